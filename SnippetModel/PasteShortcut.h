#pragma once

#include <QKeyCombination>
#include <QStringView>
#include <optional>

namespace tavrin {

// Espanso's paste_shortcut option: key names joined by "+", such as
// CTRL+SHIFT+V or SHIFT+INSERT. First the modifiers, CTRL, SHIFT, ALT (or
// OPTION) and META (or CMD), then one key: a letter A to Z, N0 to N9 for the
// digits, F1 to F20, or ENTER, TAB, SPACE, INSERT, DELETE, BACKSPACE, ESC,
// HOME, END, PAGEUP, PAGEDOWN, UP, DOWN, LEFT or RIGHT. Names are read in
// any letter case, with spaces around them.
struct PasteShortcut {
    // None for a text that names no such combination.
    static std::optional<QKeyCombination> parse(QStringView text);
};

} // namespace tavrin
