#pragma once

#include <QKeyCombination>
#include <QString>

namespace tavrin {

// Why a global shortcut was not taken or is not held.
struct GlobalShortcutError {
    enum class Kind {
        unavailable,     // the desktop lets no program hold keys (Wayland, no X display)
        taken,           // another program holds the key combination
        unsupportedKey,  // the key has no place on this keyboard, or is a modifier alone
        needsModifier,   // without Ctrl, Alt or Meta the key would be lost to typing
        alreadyAssigned, // another of Tavrin's shortcuts has the key combination
    };

    Kind kind = Kind::unavailable;

    QString message() const;
    // The sentence for a refusal of this combination: one another program
    // holds is named ("Another program holds Meta+Ctrl+S.").
    QString message(QKeyCombination combination) const;

    bool operator==(const GlobalShortcutError&) const = default;
};

} // namespace tavrin
