#pragma once

#include "TavrinUI/CoroutineResumer.h"
#include "TavrinUI/CoroutineWaits.h"
#include "TavrinUI/FolderReadPool.h"
#include "TavrinUI/WaitingCoroutine.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

// Work for one of the model's read threads that a coroutine awaits:
// `co_await ReadThreadTask<T>(work)` starts the work as the coroutine
// suspends and resumes it on its own thread with the result, with one
// event posted there and the result moved, never copied. The work and what
// it holds are dropped on the read thread. A failure the work throws is
// thrown again where it is awaited.
//
// With an owner's waits, the owner's end resumes the coroutine at once with
// an empty result (T()), which it must not take for the work's; the work
// runs on and its result is dropped on the read thread.
template<typename T>
class ReadThreadTask {
public:
    explicit ReadThreadTask(std::function<T()> work, CoroutineWaits* waits = nullptr)
        : m_outcome(std::make_shared<Outcome>())
        , m_waits(waits)
    {
        m_outcome->work = std::move(work);
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_waiting = m_waits ? m_waits->begin(awaiting) : std::make_shared<WaitingCoroutine>(awaiting);
        // The outcome is shared, not kept in the coroutine's frame: an
        // abandoned wait lets the frame go while the work still runs.
        folderReadPool().start([outcome = m_outcome, waiting = m_waiting, home = CoroutineResumer::ofThisThread()] {
            outcome->run();
            home.resume(waiting);
        });
    }

    T await_resume()
    {
        if (m_waiting->wasAbandoned())
            return T();
        if (m_outcome->failure)
            std::rethrow_exception(m_outcome->failure);
        return std::move(*m_outcome->result);
    }

private:
    struct Outcome {
        std::function<T()> work;
        std::optional<T> result;
        std::exception_ptr failure;

        void run()
        {
            const std::function<T()> taken = std::move(work);
            try {
                result.emplace(taken());
            } catch (...) {
                failure = std::current_exception();
            }
        }
    };

    std::shared_ptr<Outcome> m_outcome;
    CoroutineWaits* m_waits;
    std::shared_ptr<WaitingCoroutine> m_waiting;
};

} // namespace tavrin
