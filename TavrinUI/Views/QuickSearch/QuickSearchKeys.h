#pragma once

#include <Qt>

namespace tavrin {

// What the keys of the Quick Search panel do.
struct QuickSearchKeys {
    enum class FieldCommand { none, moveUp, moveDown, insert, close };

    // A key pressed in the search field; none leaves it to the field.
    static FieldCommand fieldCommand(int key, Qt::KeyboardModifiers modifiers);
    // Ctrl+Return or Ctrl+Enter (the keypad's), and no other modifier:
    // opens the selected item in the editor.
    static bool opensInEditor(int key, Qt::KeyboardModifiers modifiers);
};

} // namespace tavrin
