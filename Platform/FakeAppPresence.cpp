/*
 * Counts the policy changes asked for and lists, in the test's order, the windows that still
 * exist.
 */
#include "Platform/FakeAppPresence.h"

namespace tavrin {

bool FakeAppPresence::setPolicy(Policy policy)
{
    ++switches;
    m_policy = policy;
    return !refuses;
}

QList<QWindow*> FakeAppPresence::orderedWindows() const
{
    QList<QWindow*> ordered;
    for (const QPointer<QWindow>& window : windows) {
        // A QPointer turns null once its window is destroyed.
        if (window)
            ordered.append(window);
    }
    return ordered;
}

} // namespace tavrin
