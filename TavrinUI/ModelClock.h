#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <stop_token>

namespace tavrin {

// The App model's sense of time: the moment that previews render dates
// for, and the waits of the autosave and the status polling. Tests use a
// clock they move by hand, so nothing in them sleeps.
class ModelClock {
public:
    virtual ~ModelClock() = default;

    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;
    // A reading of a monotonic clock that keeps counting while the computer
    // sleeps, for deadlines: only differences between readings mean anything.
    virtual std::chrono::nanoseconds monotonicNow() const = 0;
    // Suspends the calling coroutine on the GUI thread for the duration.
    // True when the time passed; false as soon as the token asks to stop.
    virtual QCoro::Task<bool> sleep(std::chrono::milliseconds duration, std::stop_token cancellation) = 0;
};

} // namespace tavrin
