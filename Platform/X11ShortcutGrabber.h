#pragma once

#include "Platform/ShortcutGrabber.h"

#include <QList>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace tavrin {

// Holds shortcuts with passive key grabs on the X server's root windows,
// through the connection Qt's xcb platform opened, so that presses arrive on
// the GUI thread with Qt's own events. Each combination is grabbed four
// times, with and without CapsLock and NumLock, so that neither lock stops
// it. Where Qt runs on another platform (Wayland, offscreen) every grab
// fails with unavailable; a combination another program holds fails with
// taken. Errors come back as the replies of checked requests, so Xlib's
// error handler, which ends the process, never sees them.
class X11ShortcutGrabber final : public ShortcutGrabber {
public:
    X11ShortcutGrabber();
    ~X11ShortcutGrabber() override;
    X11ShortcutGrabber(const X11ShortcutGrabber&) = delete;
    X11ShortcutGrabber& operator=(const X11ShortcutGrabber&) = delete;

    bool isAvailable() const { return m_connection != nullptr; }

    std::expected<void, GlobalShortcutError> grab(QKeyCombination combination) override;
    void release(QKeyCombination combination) override;

private:
    class EventFilter;

    struct Grab {
        QKeyCombination combination;
        quint8 keycode = 0;
        quint16 modifiers = 0;    // the X modifier bits of the combination
        quint16 shortcutMask = 0; // the bits that tell shortcuts apart
        quint16 numLockMask = 0;
        bool isDown = false;
        std::optional<quint32> releaseTime; // of the last release, in server time
    };

    QList<quint16> variantsOf(const Grab& grab) const;
    void ungrab(const Grab& grab) const;
    // Handles a key event on a root window; true when it was a held shortcut's.
    bool handleKeyEvent(const void* event);

    xcb_connection_t* m_connection = nullptr;
    QList<quint32> m_roots;
    QList<Grab> m_grabs;
    std::unique_ptr<EventFilter> m_filter;
};

} // namespace tavrin
