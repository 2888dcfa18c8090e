#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// One state event read from a line of Espanso's log.
struct EngineEvent {
    enum class Kind {
        secureInputAcquired, // holder: the application holding secure input, when the line names it
        paused,              // Espanso's enabled state toggled to false
        resumed,             // … and back to true
        workerStarted,
        secureInputReleased,
    };

    Kind kind = Kind::paused;
    std::optional<QString> holder;

    static EngineEvent secureInputAcquired(std::optional<QString> holder)
    {
        return {Kind::secureInputAcquired, std::move(holder)};
    }
    static EngineEvent paused() { return {Kind::paused}; }
    static EngineEvent resumed() { return {Kind::resumed}; }
    static EngineEvent workerStarted() { return {Kind::workerStarted}; }
    static EngineEvent secureInputReleased() { return {Kind::secureInputReleased}; }

    bool operator==(const EngineEvent& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::EngineEvent> {
    size_t operator()(const tavrin::EngineEvent& event) const;
};
