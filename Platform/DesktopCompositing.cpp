/*
 * Asks the X server twice, first for the atom of the screen's selection name, then for that
 * selection's owner; no connection or a failed reply counts as no compositing.
 */
#include "Platform/DesktopCompositing.h"

#include "Platform/XcbReply.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace tavrin {

bool desktopComposites()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen of ":0.1" is 1; ":0" means the first.
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    // A dot counts only after the last colon: in "a.b:0" it belongs to the host, and the screen
    // stays 0.
    if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
        screen = display.mid(dot + 1).toInt();
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The `true` asks only for an existing atom: XCB_NONE means the name was never interned, so
    // nobody owns the selection.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, quint16(selection.size()), selection.constData()), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace tavrin
