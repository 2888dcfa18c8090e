#pragma once

#include "TavrinUI/ModelClock.h"

namespace tavrin {

// The computer's clock and time zone; waits on the event loop's timers.
class SystemClock final : public ModelClock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
    // The boot clock.
    std::chrono::nanoseconds monotonicNow() const override;
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, std::stop_token cancellation) override;
};

} // namespace tavrin
