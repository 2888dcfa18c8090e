#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QSocketNotifier;

namespace tavrin {

// A one-shot timer on the boot clock (see BootClock): it fires once the
// interval has passed, counting the time the computer slept. Lives on the
// thread that made it and fires from that thread's event loop.
class BootClockTimer : public QObject {
    Q_OBJECT

public:
    explicit BootClockTimer(QObject* parent = nullptr);
    ~BootClockTimer() override;

    // Starts (or restarts) the timer; an interval of zero or less fires at
    // the next turn of the event loop.
    void start(std::chrono::nanoseconds interval);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    void fire();

    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    // Used only when the system gives no boot-clock timer (no descriptor
    // left); it does not count the time the computer slept.
    QTimer fallback;
};

} // namespace tavrin
