#pragma once

#include "TavrinUI/WaitingCoroutine.h"

#include <QObject>
#include <coroutine>
#include <memory>
#include <vector>

namespace tavrin {

// The waits of an owner's coroutines for work on another thread or for a
// later turn of the event loop. A child of the owner, so it goes after the
// owner's guards (QPointers to it) are cleared: every coroutine still
// waiting is then resumed at once with its wait abandoned, sees the owner
// gone and ends, instead of waiting for an event that may never come (the
// event loop may have ended, as when Tavrin quits) and leaving its frame
// behind. For coroutines nobody awaits: one that others await would resume
// them in the middle of the owner's end.
class CoroutineWaits final : public QObject {
public:
    explicit CoroutineWaits(QObject* owner);
    ~CoroutineWaits() override;

    // A wait of the coroutine that ends with the owner at the latest.
    std::shared_ptr<WaitingCoroutine> begin(std::coroutine_handle<> coroutine);

private:
    // Those already woken have no other holder left.
    std::vector<std::weak_ptr<WaitingCoroutine>> m_waits;
};

} // namespace tavrin
