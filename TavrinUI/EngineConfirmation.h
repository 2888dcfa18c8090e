#pragma once

#include <QString>
#include <functional>

namespace tavrin {

// What Espanso said after a save, as the save status under the editor shows it.
struct EngineConfirmation {
    enum class Kind {
        rejected,     // Espanso refused the files; message: its first error line
        checking,     // the question is under way
        reloaded,     // its log shows the reload
        notRunning,
        notConfirmed, // it runs, but no reload was seen in time
        setIsOff,     // the saved set is switched off, so Espanso does not load it
    };

    Kind kind = Kind::checking;
    QString message; // of rejected only

    static EngineConfirmation rejected(QString message) { return {Kind::rejected, std::move(message)}; }
    static EngineConfirmation checking() { return {Kind::checking, {}}; }
    static EngineConfirmation reloaded() { return {Kind::reloaded, {}}; }
    static EngineConfirmation notRunning() { return {Kind::notRunning, {}}; }
    static EngineConfirmation notConfirmed() { return {Kind::notConfirmed, {}}; }
    static EngineConfirmation setIsOff() { return {Kind::setIsOff, {}}; }

    bool operator==(const EngineConfirmation& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::EngineConfirmation> {
    size_t operator()(const tavrin::EngineConfirmation& confirmation) const;
};
