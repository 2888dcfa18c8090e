#pragma once

#include <chrono>

namespace tavrin {

// A monotonic clock that keeps counting while the computer sleeps
// (CLOCK_BOOTTIME), for time-outs and deadlines: a wait that spans a suspend
// ends when its time is up in the user's world, not later.
struct BootClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<BootClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

} // namespace tavrin
