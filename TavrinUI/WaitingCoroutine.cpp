/*
 * Both ways of waking empty the handle before the coroutine runs, so calls made meanwhile do
 * nothing.
 */
#include "TavrinUI/WaitingCoroutine.h"

#include <utility>

namespace tavrin {

void WaitingCoroutine::resume()
{
    if (const std::coroutine_handle<> coroutine = std::exchange(m_coroutine, nullptr))
        coroutine.resume();
}

void WaitingCoroutine::abandon()
{
    if (!m_coroutine)
        return;
    // Set before resuming, so that the coroutine finds it when it wakes.
    m_wasAbandoned = true;
    resume();
}

} // namespace tavrin
