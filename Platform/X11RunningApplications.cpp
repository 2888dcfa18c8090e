#include "Platform/X11RunningApplications.h"

#include "Platform/XcbReply.h"

#include <QFile>
#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>

namespace tavrin {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, qstrlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The property's value as a list of items of its format; empty when the
// window does not have it.
template<typename Item>
QList<Item> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->format != sizeof(Item) * 8)
        return {};
    const auto* items = static_cast<const Item*>(xcb_get_property_value(reply.get()));
    return QList<Item>(items, items + xcb_get_property_value_length(reply.get()) / sizeof(Item));
}

} // namespace

QList<RunningApplications::Window> X11RunningApplications::windows() const
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowType = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normalType = atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t processID = atom(connection, "_NET_WM_PID");

    QList<Window> windows;
    for (const xcb_window_t window : property<xcb_window_t>(connection, root, clientList, XCB_ATOM_WINDOW)) {
        const QList<xcb_atom_t> types = property<xcb_atom_t>(connection, window, windowType, XCB_ATOM_ATOM);
        if (!types.isEmpty() && types.first() != normalType)
            continue;
        if (property<xcb_atom_t>(connection, window, state, XCB_ATOM_ATOM).contains(skipTaskbar))
            continue;
        // WM_CLASS holds the instance name and then the class, each ended by a NUL.
        const QList<char> wmClass = property<char>(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        const QList<QByteArray> names = QByteArray(wmClass.constData(), wmClass.size()).split('\0');
        if (names.size() < 2 || names[1].isEmpty())
            continue;
        Window found {QString::fromLocal8Bit(names[1]), std::nullopt};
        const QList<quint32> pid = property<quint32>(connection, window, processID, XCB_ATOM_CARDINAL);
        if (!pid.isEmpty()) {
            const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid.first()));
            if (!program.isEmpty())
                found.executable = program;
        }
        windows.append(found);
    }
    return windows;
}

} // namespace tavrin
