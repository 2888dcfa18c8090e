/*
 * Tracks the unfinished waits of one owner, so that the destructor can abandon them.
 */
#include "TavrinUI/CoroutineWaits.h"

#include <algorithm>

namespace tavrin {

CoroutineWaits::CoroutineWaits(QObject* owner)
    : QObject(owner)
{
}

CoroutineWaits::~CoroutineWaits()
{
    // The list is moved out first, so that a coroutine calling begin while it is being abandoned
    // cannot change the vector being walked.
    for (const std::weak_ptr<WaitingCoroutine>& wait : std::exchange(m_waits, {})) {
        if (const std::shared_ptr<WaitingCoroutine> waiting = wait.lock())
            waiting->abandon();
    }
}

std::shared_ptr<WaitingCoroutine> CoroutineWaits::begin(std::coroutine_handle<> coroutine)
{
    std::erase_if(m_waits, [](const std::weak_ptr<WaitingCoroutine>& wait) { return wait.expired(); });
    auto waiting = std::make_shared<WaitingCoroutine>(coroutine);
    m_waits.push_back(waiting);
    return waiting;
}

} // namespace tavrin
