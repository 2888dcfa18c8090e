/*
 * Turns key combinations into passive grabs on the root windows and reports their presses. grab()
 * translates the combination through a freshly read keyboard, asks the server for the key under
 * each lock state and remembers it in m_grabs only if all requests succeed. The event filter then
 * passes Qt's native events to handleKeyEvent(), which matches them against m_grabs and calls
 * reportPress() once per press. release() and the destructor undo the grabs with the keycode and
 * masks stored at grab time.
 */
#include "Platform/X11ShortcutGrabber.h"

#include "Platform/X11KeySymbols.h"
#include "Platform/X11Keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tavrin {

// Leads Qt's native events to the grabber. Returning true ends Qt's own handling of the event.
class X11ShortcutGrabber::EventFilter final : public QAbstractNativeEventFilter {
public:
    explicit EventFilter(X11ShortcutGrabber& grabber)
        : m_grabber(grabber)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The type is checked first because the message is an xcb event only on the xcb platform.
        return eventType == "xcb_generic_event_t" && m_grabber.handleKeyEvent(message);
    }

private:
    X11ShortcutGrabber& m_grabber;
};

X11ShortcutGrabber::X11ShortcutGrabber()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // m_connection stays null here, which makes isAvailable() false and every later grab() fail
    // with unavailable.
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screen.rem;
         xcb_screen_next(&screen))
        m_roots.append(screen.data->root);
    m_filter = std::make_unique<EventFilter>(*this);
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

X11ShortcutGrabber::~X11ShortcutGrabber()
{
    // Without the application the connection is gone, and the server has
    // dropped the grabs with it.
    if (!m_connection || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
    for (const Grab& grab : std::as_const(m_grabs))
        ungrab(grab);
    // Requests wait in xcb's buffer until a flush sends them.
    xcb_flush(m_connection);
}

std::expected<void, GlobalShortcutError> X11ShortcutGrabber::grab(QKeyCombination combination)
{
    if (!m_connection)
        return std::unexpected(GlobalShortcutError {GlobalShortcutError::Kind::unavailable});
    // Grabbing a held combination again succeeds without a second entry, so a single release()
    // gives it up however often it was grabbed.
    for (const Grab& held : std::as_const(m_grabs)) {
        if (held.combination == combination)
            return {};
    }
    const std::optional<X11Keyboard> keyboard = X11Keyboard::read(m_connection);
    if (!keyboard)
        return std::unexpected(GlobalShortcutError {GlobalShortcutError::Kind::unavailable});
    const std::optional<quint32> symbol = x11KeySymbolOf(combination.key());
    const std::optional<xcb_keycode_t> keycode = symbol ? keyboard->keycodeOf(*symbol) : std::nullopt;
    if (!keycode)
        return std::unexpected(GlobalShortcutError {GlobalShortcutError::Kind::unsupportedKey});

    Grab grab;
    grab.combination = combination;
    grab.keycode = *keycode;
    // The keycode and masks are kept with the grab, so that ungrab() names the same key and
    // modifiers even if the keyboard mapping has changed since.
    grab.modifiers = keyboard->maskOf(combination.keyboardModifiers());
    grab.shortcutMask = keyboard->shortcutMask();
    grab.numLockMask = keyboard->numLockMask();

    // All requests go out before the first is checked, so that they don't each cost a round trip
    // of their own.
    QList<xcb_void_cookie_t> requests;
    for (const quint32 root : std::as_const(m_roots)) {
        // With owner_events 0 the server reports the key relative to the root window, which
        // handleKeyEvent() relies on.
        for (const quint16 modifiers : variantsOf(grab))
            requests.append(xcb_grab_key_checked(m_connection, 0, root, modifiers, grab.keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    std::optional<GlobalShortcutError> failure;
    // The loop goes on after a failure so that every request's error is collected and freed; the
    // first failure is the one returned.
    for (const xcb_void_cookie_t request : std::as_const(requests)) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, request)) {
            // BadAccess: another client holds the key with these modifiers.
            const bool isTaken = error->error_code == XCB_ACCESS;
            std::free(error);
            if (!failure)
                failure = GlobalShortcutError {isTaken ? GlobalShortcutError::Kind::taken
                                                       : GlobalShortcutError::Kind::unsupportedKey};
        }
    }
    if (failure) {
        // Ungrabbing releases only this client's grabs: the variants that
        // succeeded, never the other program's.
        ungrab(grab);
        xcb_flush(m_connection);
        return std::unexpected(*failure);
    }
    m_grabs.append(grab);
    return {};
}

void X11ShortcutGrabber::release(QKeyCombination combination)
{
    for (qsizetype i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs[i].combination == combination) {
            ungrab(m_grabs.takeAt(i));
            xcb_flush(m_connection);
            return;
        }
    }
}

// For Ctrl+Alt with Alt on Mod1 and NumLock on Mod2, modifiers are 0x0c and the variants 0x0c,
// 0x0e, 0x1c and 0x1e. Without a NumLock modifier there are only the first two.
QList<quint16> X11ShortcutGrabber::variantsOf(const Grab& grab) const
{
    QList<quint16> variants {grab.modifiers, quint16(grab.modifiers | XCB_MOD_MASK_LOCK)};
    if (grab.numLockMask != 0) {
        variants.append(grab.modifiers | grab.numLockMask);
        variants.append(grab.modifiers | grab.numLockMask | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

void X11ShortcutGrabber::ungrab(const Grab& grab) const
{
    for (const quint32 root : std::as_const(m_roots)) {
        for (const quint16 modifiers : variantsOf(grab))
            xcb_ungrab_key(m_connection, grab.keycode, root, modifiers);
    }
}

bool X11ShortcutGrabber::handleKeyEvent(const void* message)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event another client sent with SendEvent; it is not part of the type.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (!m_roots.contains(key->event))
        return false;
    // Several grabs may share a keycode and differ in modifiers, so a mismatch moves on to the
    // next grab.
    for (Grab& grab : m_grabs) {
        if (grab.keycode != key->detail)
            continue;
        if (type == XCB_KEY_RELEASE) {
            // The modifiers are not compared on a release, since the user may let go of Ctrl
            // before the key; isDown tells which grab was pressed.
            if (!grab.isDown)
                continue;
            grab.isDown = false;
            // A press at this same time is a repeat: after a release at 5000, a press at 5000 is
            // swallowed and one at 5120 counts as new.
            grab.releaseTime = key->time;
            return true;
        }
        // The mask drops the lock bits: with Shift, Ctrl, Alt and Meta at 0x4d, a state of 0x1e
        // becomes 0x0c and matches Ctrl+Alt.
        if ((key->state & grab.shortcutMask) != grab.modifiers)
            continue;
        // A held key repeats as a release and a press at the same moment:
        // one press of the shortcut runs the action once.
        const bool isRepeat = grab.isDown || grab.releaseTime == key->time;
        // Set for repeats too: otherwise the next release would be skipped, its time not kept, and
        // the press after it taken for a new one.
        grab.isDown = true;
        if (isRepeat)
            return true;
        // The action may grab or release shortcuts, changing the list: it is
        // not touched after the report.
        const QKeyCombination pressed = grab.combination;
        reportPress(pressed);
        return true;
    }
    return false;
}

} // namespace tavrin
