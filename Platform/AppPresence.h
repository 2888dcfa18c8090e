#pragma once

#include <QList>

class QWindow;

namespace tavrin {

// How Tavrin is present on the desktop: with an entry of its own in the
// taskbar and the pager (regular), or reachable only through its tray icon
// (accessory), for every window it has and every window it shows later;
// and what a switch needs to put the windows back as they were: which of
// Tavrin's windows are in front, in which order and on which workspace.
class AppPresence {
public:
    enum class Policy { regular, accessory };

    virtual ~AppPresence() = default;

    virtual Policy policy() const = 0;
    // Switches every window, now and later; false when the desktop can't
    // be told (no X server), the policy then being taken all the same.
    virtual bool setPolicy(Policy policy) = 0;

    // Whether one of Tavrin's windows has the focus.
    virtual bool isActive() const = 0;
    // The window with the focus, if any.
    virtual QWindow* keyWindow() const = 0;
    // Tavrin's top-level windows, the front-most first.
    virtual QList<QWindow*> orderedWindows() const = 0;
    // Whether the window is on the workspace shown now (or on all of them).
    virtual bool isOnActiveSpace(const QWindow& window) const = 0;
    virtual void activate() = 0;
    virtual void orderFront(QWindow& window) = 0;
    virtual void makeKey(QWindow& window) = 0;

    // A window at the level of ordinary windows: not kept above the others
    // (a floating panel), not a popup, tool tip or splash screen.
    static bool isAtNormalLevel(const QWindow& window);
    // Shown and not minimised.
    static bool isOnScreen(const QWindow& window);
};

} // namespace tavrin
