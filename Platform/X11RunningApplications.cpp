/*
 * Walks the window manager's client list and keeps the windows that pass the type and taskbar
 * filters and have an identity. Nothing is cached: each call waits for the server's replies and
 * shows the windows of that moment.
 */
#include "Platform/X11RunningApplications.h"

#include "Platform/X11Property.h"
#include "Platform/X11WindowIdentity.h"

#include <QGuiApplication>

namespace tavrin {

QList<RunningApplications::Window> X11RunningApplications::windows() const
{
    // The native interface is null when Qt runs on a platform other than xcb.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t* connection = x11->connection();
    // This is the root of the first screen; the client list is read from there alone.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = x11Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowType = x11Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normalType = x11Atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");

    QList<Window> windows;
    for (const xcb_window_t window : x11Property<xcb_window_t>(connection, root, clientList, XCB_ATOM_WINDOW)) {
        const QList<xcb_atom_t> types = x11Property<xcb_atom_t>(connection, window, windowType, XCB_ATOM_ATOM);
        // A window may list several types in order of preference, and the first one decides.
        if (!types.isEmpty() && types.first() != normalType)
            continue;
        if (x11Property<xcb_atom_t>(connection, window, state, XCB_ATOM_ATOM).contains(skipTaskbar))
            continue;
        // A window whose identity can't be found is left out of the list.
        if (const std::optional<WindowIdentity> identity = x11WindowIdentity(connection, window))
            windows.append({identity->appClass, identity->executable});
    }
    return windows;
}

} // namespace tavrin
