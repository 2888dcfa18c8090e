/*
 * Translates a Qt key into an X11 key symbol: ranges whose codes run in parallel are shifted by
 * arithmetic, and the editing and cursor keys go through a table.
 */
#include "Platform/X11KeySymbols.h"

#include <X11/keysym.h>

namespace tavrin {

std::optional<quint32> x11KeySymbolOf(Qt::Key key)
{
    // Qt's codes of Latin-1 characters are the X11 symbols, with letters in
    // upper case; the key is found by its lower-case symbol.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key) - Qt::Key_A + XK_a;
    // The upper-case letters lie inside this range too, so their test has to come first.
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) || (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis))
        return quint32(key);
    // Both sides number the function keys in a row: F5 is four past F1 in Qt and in X11.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return quint32(key) - Qt::Key_F1 + XK_F1;
    switch (key) {
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Return: return XK_Return;
    // Qt's Key_Enter is the keypad's key; the main one is Key_Return.
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Pause: return XK_Pause;
    case Qt::Key_Print: return XK_Print;
    case Qt::Key_SysReq: return XK_Sys_Req;
    case Qt::Key_Clear: return XK_Clear;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_PageUp: return XK_Page_Up;
    case Qt::Key_PageDown: return XK_Page_Down;
    case Qt::Key_Menu: return XK_Menu;
    case Qt::Key_Help: return XK_Help;
    // X11ShortcutGrabber::grab reports such a key as unsupportedKey.
    default: return std::nullopt;
    }
}

} // namespace tavrin
