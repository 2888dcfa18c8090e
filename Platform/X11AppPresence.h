#pragma once

#include "Platform/AppPresence.h"

#include <QObject>
#include <cstdint>

struct xcb_connection_t;

namespace tavrin {

// Tavrin's presence on an X11 desktop: as an accessory every top-level
// window carries _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER,
// set on the window before it is mapped and asked of the window manager
// once it is; windows shown later get them as they are shown. The stacking
// order and the workspaces are the window manager's EWMH properties.
// Without an X server (another platform plugin) nothing is marked and a
// switch reports that.
class X11AppPresence final : public QObject, public AppPresence {
    Q_OBJECT

public:
    X11AppPresence();
    ~X11AppPresence() override;

    Policy policy() const override { return m_policy; }
    bool setPolicy(Policy policy) override;
    bool isActive() const override;
    QWindow* keyWindow() const override;
    QList<QWindow*> orderedWindows() const override;
    bool isOnActiveSpace(const QWindow& window) const override;
    void activate() override;
    void orderFront(QWindow& window) override;
    void makeKey(QWindow& window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tavrin's top-level windows that exist on the server.
    static QList<QWindow*> nativeWindows();
    void mark(QWindow& window, bool skips);
    std::uint32_t atom(const char* name) const;
    // The 32-bit values of a property of the window; empty when it has none.
    QList<std::uint32_t> values(std::uint32_t window, std::uint32_t property, std::uint32_t type) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    // _NET_WM_STATE and the two states it is given.
    std::uint32_t m_state = 0;
    std::uint32_t m_skipTaskbar = 0;
    std::uint32_t m_skipPager = 0;
    Policy m_policy = Policy::regular;
};

} // namespace tavrin
