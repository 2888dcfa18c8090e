#pragma once

#include "Platform/AppPresence.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWindow>

namespace tavrin {

// A presence for tests: the windows, their order, the focus and the
// workspace are what the test says; it records what it is asked to do to
// windows, by their titles.
class FakeAppPresence final : public AppPresence {
public:
    Policy policy() const override { return m_policy; }
    bool setPolicy(Policy policy) override;
    bool isActive() const override { return active; }
    QWindow* keyWindow() const override { return key; }
    QList<QWindow*> orderedWindows() const override;
    bool isOnActiveSpace(const QWindow& window) const override { return !elsewhere.contains(&window); }
    void activate() override { calls.append(QStringLiteral("activate")); }
    void orderFront(QWindow& window) override { calls.append(QStringLiteral("front ") + window.title()); }
    void makeKey(QWindow& window) override { calls.append(QStringLiteral("key ") + window.title()); }

    // What the test sets.
    bool refuses = false;
    bool active = true;
    QPointer<QWindow> key;
    QList<QPointer<QWindow>> windows; // front to back
    QSet<const QWindow*> elsewhere;   // on another workspace

    // What the fake was asked.
    int switches = 0;
    QStringList calls;

private:
    Policy m_policy = Policy::regular;
};

} // namespace tavrin
