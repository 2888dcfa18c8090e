#pragma once

#include <QTimer>
#include <coroutine>
#include <optional>
#include <utility>

namespace tavrin {

// Hands a value from event-loop code to the one coroutine that awaits it
// (co_await completion.wait()). The first completion counts. The coroutine
// resumes from an event of its own, never from inside the code that
// completed, so it may destroy whatever completed it (a process object in the
// middle of its signal, say).
template<typename T>
class Completion {
public:
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    bool isDone() const { return value.has_value(); }

    void complete(T result)
    {
        if (value)
            return;
        value.emplace(std::move(result));
        if (waiter)
            QTimer::singleShot(0, [waiter = std::exchange(waiter, {})] { waiter.resume(); });
    }

    // The awaiter may be copied on its way into the coroutine machinery, so
    // it only points at the completion.
    struct Awaiter {
        Completion* completion;
        bool await_ready() const noexcept { return completion->value.has_value(); }
        void await_suspend(std::coroutine_handle<> awaiting) const noexcept { completion->waiter = awaiting; }
        T await_resume() const { return std::move(*completion->value); }
    };

    Awaiter wait() { return {this}; }

private:
    std::optional<T> value;
    std::coroutine_handle<> waiter;
};

} // namespace tavrin
