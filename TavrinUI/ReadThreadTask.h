#pragma once

#include "TavrinUI/CoroutineResumer.h"
#include "TavrinUI/FolderReadPool.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>

namespace tavrin {

// Work for one of the model's read threads that a coroutine awaits:
// `co_await ReadThreadTask<T>(work)` starts the work as the coroutine
// suspends and resumes it on its own thread with the result, with one
// event posted there and the result moved, never copied. The work and what
// it holds are dropped on the read thread. A failure the work throws is
// thrown again where it is awaited.
template<typename T>
class ReadThreadTask {
public:
    explicit ReadThreadTask(std::function<T()> work)
        : m_work(std::move(work))
    {
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        folderReadPool().start([this, awaiting, home = CoroutineResumer::ofThisThread()] {
            run();
            // Nothing of this awaitable is touched once the coroutine may resume.
            home.resume(awaiting);
        });
    }

    T await_resume()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(*m_result);
    }

private:
    void run()
    {
        const std::function<T()> work = std::move(m_work);
        try {
            m_result.emplace(work());
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    std::function<T()> m_work;
    std::optional<T> m_result;
    std::exception_ptr m_failure;
};

} // namespace tavrin
