#include "TavrinUI/Views/QuickSearch/QuickSearchKeys.h"

namespace tavrin {

namespace {

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keypad flag comes with the keypad's keys (Enter, and the arrows
// with Num Lock off): it is where the key is, not a key held.
Qt::KeyboardModifiers held(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~Qt::KeypadModifier;
}

} // namespace

QuickSearchKeys::FieldCommand QuickSearchKeys::fieldCommand(int key, Qt::KeyboardModifiers modifiers)
{
    if (held(modifiers) != Qt::NoModifier)
        return FieldCommand::none;
    if (key == Qt::Key_Up)
        return FieldCommand::moveUp;
    if (key == Qt::Key_Down)
        return FieldCommand::moveDown;
    if (isReturn(key))
        return FieldCommand::insert;
    if (key == Qt::Key_Escape)
        return FieldCommand::close;
    return FieldCommand::none;
}

bool QuickSearchKeys::opensInEditor(int key, Qt::KeyboardModifiers modifiers)
{
    return isReturn(key) && held(modifiers) == Qt::ControlModifier;
}

} // namespace tavrin
