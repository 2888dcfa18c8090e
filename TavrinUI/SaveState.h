#pragma once

#include "TavrinUI/EngineConfirmation.h"

#include <QString>
#include <functional>

namespace tavrin {

// The save status of the item being edited, shown under the editor.
struct SaveState {
    enum class Kind {
        invalid,  // message: why the draft can't be saved
        saved,    // confirmation: what Espanso said afterwards
        failed,   // message: why the save failed
        idle,
        conflict, // the item changed on disk while it had unsaved changes
    };

    Kind kind = Kind::idle;
    QString message;                 // of invalid and failed
    EngineConfirmation confirmation; // of saved

    static SaveState invalid(QString message) { return {Kind::invalid, std::move(message), {}}; }
    static SaveState saved(EngineConfirmation confirmation) { return {Kind::saved, {}, std::move(confirmation)}; }
    static SaveState failed(QString message) { return {Kind::failed, std::move(message), {}}; }
    static SaveState idle() { return {}; }
    static SaveState conflict() { return {Kind::conflict, {}, {}}; }

    // The same case carrying equal texts.
    bool operator==(const SaveState& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SaveState> {
    size_t operator()(const tavrin::SaveState& state) const;
};
