/*
 * Judges a window by its flags, type and state; the stays-on-top hint rules out the normal level
 * before the type counts.
 */
#include "Platform/AppPresence.h"

#include <QWindow>

namespace tavrin {

bool AppPresence::isAtNormalLevel(const QWindow& window)
{
    if (window.flags() & Qt::WindowStaysOnTopHint)
        return false;
    switch (window.type()) {
    case Qt::Window:
    case Qt::Dialog: return true;
    default: return false;
    }
}

bool AppPresence::isOnScreen(const QWindow& window)
{
    return window.isVisible() && !(window.windowStates() & Qt::WindowMinimized);
}

} // namespace tavrin
