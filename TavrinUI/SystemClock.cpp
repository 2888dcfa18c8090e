/*
 * Answers from the system at each call and keeps no state. now() and monotonicNow() read different
 * clocks, so a deadline made from one must be checked against the same one.
 */
#include "TavrinUI/SystemClock.h"

#include "EspansoCLI/CancellableSleep.h"
#include "Platform/BootClock.h"

namespace tavrin {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QTimeZone SystemClock::timeZone() const
{
    return QTimeZone::systemTimeZone();
}

std::chrono::nanoseconds SystemClock::monotonicNow() const
{
    return BootClock::now().time_since_epoch();
}

QCoro::Task<bool> SystemClock::sleep(std::chrono::milliseconds duration, std::stop_token cancellation)
{
    return sleepUnlessCancelled(duration, std::move(cancellation));
}

} // namespace tavrin
