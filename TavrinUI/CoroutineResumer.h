#pragma once

#include <QObject>
#include <coroutine>
#include <memory>
#include <mutex>

namespace tavrin {

// Resumes coroutines from the event loop of one thread, each with one posted
// event. Work that ends on another thread hands its coroutine back this way
// without a QFutureWatcher, which posts an event for each of the future's
// steps (each waking the thread) and is made and deleted for every await.
class CoroutineResumer final : public QObject {
public:
    // The way to a thread's resumer, which any thread may hold and use, even
    // past the end of that thread's event loop: nothing is resumed then.
    class Link {
    public:
        // Resumes the coroutine on the resumer's thread once its event loop
        // comes to it. Events of a lower priority wait for every pending one
        // of a higher priority; repaints are of low priority.
        void resume(std::coroutine_handle<> coroutine, Qt::EventPriority priority = Qt::NormalEventPriority) const;

    private:
        friend class CoroutineResumer;
        struct State {
            std::mutex mutex;
            CoroutineResumer* resumer = nullptr;
        };
        std::shared_ptr<State> m_state;
    };

    // The calling thread's, made on first use; it lives as long as that
    // thread's event loop does.
    static Link ofThisThread();

    ~CoroutineResumer() override;

protected:
    void customEvent(QEvent* event) override;

private:
    explicit CoroutineResumer(QObject* parent);

    Link m_link;
};

// Lets the events pending on the thread's event loop come first, repaints
// included: `co_await AfterPendingEvents()` resumes on a later turn, once
// they are handled. For work that can wait until a change is shown.
struct AfterPendingEvents {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine) const
    {
        CoroutineResumer::ofThisThread().resume(coroutine, Qt::LowEventPriority);
    }
    void await_resume() const noexcept {}
};

} // namespace tavrin
