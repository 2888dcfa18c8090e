#include "Platform/X11AppPresence.h"

#include "Platform/XcbReply.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// _NET_WM_STATE's actions.
constexpr std::uint32_t removeState = 0;
constexpr std::uint32_t addState = 1;
// The request comes from an application, not a pager.
constexpr std::uint32_t fromApplication = 1;
constexpr std::uint32_t onAllDesktops = 0xFFFFFFFF;

} // namespace

X11AppPresence::X11AppPresence()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        m_connection = x11->connection();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_state = atom("_NET_WM_STATE");
        m_skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
        m_skipPager = atom("_NET_WM_STATE_SKIP_PAGER");
    }
    // Windows shown later are marked as they are shown.
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

X11AppPresence::~X11AppPresence() = default;

bool X11AppPresence::setPolicy(Policy policy)
{
    m_policy = policy;
    if (!m_connection)
        return false;
    for (QWindow* window : nativeWindows())
        mark(*window, policy == Policy::accessory);
    xcb_flush(m_connection);
    return true;
}

bool X11AppPresence::isActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QWindow* X11AppPresence::keyWindow() const
{
    return QGuiApplication::focusWindow();
}

QList<QWindow*> X11AppPresence::orderedWindows() const
{
    const QList<QWindow*> windows = nativeWindows();
    if (!m_connection)
        return windows;
    // The window manager's list runs from the bottom of the stack to its top.
    const QList<std::uint32_t> stacking =
        values(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    QList<QWindow*> ordered;
    for (auto id = stacking.crbegin(); id != stacking.crend(); ++id) {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const QWindow* window) { return window->winId() == *id; });
        if (found != windows.end())
            ordered.append(*found);
    }
    // Without a window manager there is no such list: Tavrin's own order.
    return stacking.isEmpty() ? windows : ordered;
}

bool X11AppPresence::isOnActiveSpace(const QWindow& window) const
{
    if (!m_connection)
        return true;
    const QList<std::uint32_t> desktop = values(std::uint32_t(window.winId()), atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    const QList<std::uint32_t> current = values(m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    if (desktop.isEmpty() || current.isEmpty() || desktop.first() == onAllDesktops)
        return true;
    return desktop.first() == current.first();
}

void X11AppPresence::activate()
{
    // An X11 application has no activation apart from its windows': the
    // window made key is the one the window manager activates.
}

void X11AppPresence::orderFront(QWindow& window)
{
    window.raise();
}

void X11AppPresence::makeKey(QWindow& window)
{
    window.requestActivate();
}

bool X11AppPresence::eventFilter(QObject* watched, QEvent* event)
{
    // A window is told before it is mapped, so that it never shows in the
    // taskbar; Qt keeps states it finds set when it maps the window.
    if (event->type() == QEvent::Show && m_connection && m_policy == Policy::accessory) {
        if (auto* window = qobject_cast<QWindow*>(watched); window && !window->parent() && window->handle()) {
            mark(*window, true);
            xcb_flush(m_connection);
        }
    }
    return QObject::eventFilter(watched, event);
}

QList<QWindow*> X11AppPresence::nativeWindows()
{
    QList<QWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && (window->type() == Qt::Window || window->type() == Qt::Dialog))
            windows.append(window);
    }
    return windows;
}

void X11AppPresence::mark(QWindow& window, bool skips)
{
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = m_state;
    const xcb_atom_t hints[] = {m_skipTaskbar, m_skipPager};

    // The property itself, which the window manager reads when it maps the
    // window and which holds the state where there is no window manager.
    QList<std::uint32_t> states = values(id, state, XCB_ATOM_ATOM);
    for (const xcb_atom_t hint : hints) {
        states.removeAll(hint);
        if (skips)
            states.append(hint);
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                        states.constData());

    // A mapped window's state belongs to the window manager, which is asked.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
    if (!attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = skips ? addState : removeState;
    message.data.data32[1] = hints[0];
    message.data.data32[2] = hints[1];
    message.data.data32[3] = fromApplication;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

std::uint32_t X11AppPresence::atom(const char* name) const
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

QList<std::uint32_t> X11AppPresence::values(std::uint32_t window, std::uint32_t property, std::uint32_t type) const
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QList<std::uint32_t>(data, data + reply->value_len);
}

} // namespace tavrin
