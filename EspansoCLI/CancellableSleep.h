#pragma once

#include <QCoro/QCoroTask>
#include <chrono>
#include <stop_token>

namespace tavrin {

// Suspends the calling coroutine for the duration, on its thread's event
// loop. True when the time passed; false as soon as the token asks to stop
// (at once when it already has).
QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, std::stop_token cancellation);

} // namespace tavrin
