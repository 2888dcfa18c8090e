#pragma once

#include <coroutine>

namespace tavrin {

// A coroutine suspended until something wakes it, resumed at most once: by
// its wake-up, or earlier by the end of the owner it waits for, which
// abandons the wait. Touched only on the coroutine's own thread; whatever
// wakes it from elsewhere hands it back there first.
class WaitingCoroutine {
public:
    explicit WaitingCoroutine(std::coroutine_handle<> coroutine)
        : m_coroutine(coroutine)
    {
    }

    // Resumes the coroutine unless that happened already.
    void resume();
    // Resumes it now, for good: what it waited for will not be handed over.
    void abandon();
    // The wait ended because its owner went: the coroutine must see that
    // and end, without touching what it waited for.
    bool wasAbandoned() const { return m_wasAbandoned; }

private:
    std::coroutine_handle<> m_coroutine;
    bool m_wasAbandoned = false;
};

} // namespace tavrin
