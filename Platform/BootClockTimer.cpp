/*
 * Turns a kernel timerfd into a one-shot Qt signal. start() arms the descriptor and switches its
 * notifier on; when the descriptor turns readable the event loop calls fire(), which reads it,
 * switches the notifier off and emits timeout(). If no descriptor could be made, start() and
 * stop() work on the QTimer instead.
 */
#include "Platform/BootClockTimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace tavrin {

BootClockTimer::BootClockTimer(QObject* parent)
    : QObject(parent)
{
    descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (descriptor >= 0) {
        notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        notifier->setEnabled(false);
        connect(notifier, &QSocketNotifier::activated, this, &BootClockTimer::fire);
    } else {
        fallback.setSingleShot(true);
        fallback.setTimerType(Qt::PreciseTimer);
        connect(&fallback, &QTimer::timeout, this, &BootClockTimer::timeout);
    }
}

BootClockTimer::~BootClockTimer()
{
    if (descriptor >= 0) {
        // Deleted before the descriptor is closed, so the notifier never watches a closed number.
        delete notifier;
        ::close(descriptor);
    }
}

void BootClockTimer::start(std::chrono::nanoseconds interval)
{
    // A zero expiry would disarm a timerfd instead of firing it.
    interval = std::max(interval, std::chrono::nanoseconds(1));
    if (descriptor < 0) {
        // Rounded up: 1 ns becomes 1 ms, not 0.
        fallback.start(std::chrono::ceil<std::chrono::milliseconds>(interval));
        return;
    }
    itimerspec setting {};
    // 1.5 s splits into 1 and 500000000; it_interval stays zero, so the timer expires once.
    setting.it_value.tv_sec = static_cast<time_t>(interval.count() / 1'000'000'000);
    setting.it_value.tv_nsec = static_cast<long>(interval.count() % 1'000'000'000);
    ::timerfd_settime(descriptor, 0, &setting, nullptr);
    notifier->setEnabled(true);
}

void BootClockTimer::stop()
{
    if (descriptor < 0) {
        fallback.stop();
        return;
    }
    const itimerspec disarmed {};
    ::timerfd_settime(descriptor, 0, &disarmed, nullptr);
    notifier->setEnabled(false);
    std::uint64_t expirations = 0;
    [[maybe_unused]] const auto drained = ::read(descriptor, &expirations, sizeof expirations);
}

void BootClockTimer::fire()
{
    std::uint64_t expirations = 0;
    if (::read(descriptor, &expirations, sizeof expirations) != sizeof expirations)
        return; // spurious wake-up, or the timer was re-armed meanwhile
    // Switched off before the signal, so a slot that calls start() again keeps its notifier on.
    notifier->setEnabled(false);
    Q_EMIT timeout();
}

} // namespace tavrin
