#pragma once

#include "TavrinUI/CoroutineWaits.h"
#include "TavrinUI/WaitingCoroutine.h"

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
        // comes to it, unless its wait was abandoned by then. Events of a
        // lower priority wait for every pending one of a higher priority;
        // repaints are of low priority.
        void resume(std::shared_ptr<WaitingCoroutine> waiting,
                    Qt::EventPriority priority = Qt::NormalEventPriority) const;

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
// they are handled. For work that can wait until a change is shown. With
// an owner's waits, the owner's end resumes it at once.
class AfterPendingEvents {
public:
    explicit AfterPendingEvents(CoroutineWaits* waits = nullptr)
        : m_waits(waits)
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine)
    {
        m_waiting = m_waits ? m_waits->begin(coroutine) : std::make_shared<WaitingCoroutine>(coroutine);
        CoroutineResumer::ofThisThread().resume(m_waiting, Qt::LowEventPriority);
    }
    void await_resume() const noexcept {}

private:
    CoroutineWaits* m_waits;
    std::shared_ptr<WaitingCoroutine> m_waiting;
};

} // namespace tavrin
