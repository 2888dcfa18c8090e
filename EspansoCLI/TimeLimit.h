#pragma once

#include "EspansoCLI/CommandRunner.h"

#include <algorithm>

namespace tavrin {

// A time-out in seconds as a clock interval: zero, negative or not-a-number
// time-outs end at once, and the longest (about 31 years) keeps the
// nanoseconds from overflowing.
inline std::chrono::nanoseconds clockInterval(Seconds timeout)
{
    constexpr double longest = 1e9;
    const double seconds = timeout.count();
    if (!(seconds > 0))
        return std::chrono::nanoseconds(0);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(std::min(seconds, longest)));
}

} // namespace tavrin
