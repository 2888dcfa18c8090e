#include "ConfigStore/ParallelLoop.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tavrin {

namespace {

QThreadPool& loadPool()
{
    // Never destroyed: a helper may still be leaving while the process exits.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return threads;
    }();
    return *pool;
}

// How many helpers each helper starts when it arrives. Starting a thread
// costs its starter a few microseconds, and a sleeping thread takes far
// longer to wake: the caller starts only the first few and goes to work,
// and every helper that finds work left brings in more.
constexpr qsizetype helpersStartedByEach = 2;

// A helper's last index usually ends within a few tens of microseconds of
// the caller's; sleeping then would cost the caller the time the system
// takes to wake it, often longer than the wait itself.
constexpr std::chrono::microseconds spinBeforeSleeping {300};

// Shared with the helpers, which may start only after the caller has
// returned (the pool busy with another load); such a helper finds every
// index taken and leaves without touching the work.
struct Progress : std::enable_shared_from_this<Progress> {
    qsizetype count = 0;
    const std::function<void(qsizetype)>* work = nullptr;
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> done = 0;
    std::atomic<qsizetype> helpersToStart = 0;

    void startHelpers(qsizetype most)
    {
        for (qsizetype started = 0; started < most && next.load(std::memory_order_relaxed) < count; ++started) {
            if (helpersToStart.fetch_sub(1) <= 0)
                return;
            loadPool().start([progress = shared_from_this()] {
                progress->startHelpers(helpersStartedByEach);
                progress->takeWork();
            });
        }
    }

    void takeWork()
    {
        for (qsizetype index = next++; index < count; index = next++) {
            (*work)(index);
            if (++done == count)
                done.notify_all();
        }
    }

    void waitUntilDone()
    {
        const auto spinEnd = std::chrono::steady_clock::now() + spinBeforeSleeping;
        while (done.load() < count && std::chrono::steady_clock::now() < spinEnd)
            std::this_thread::yield();
        for (qsizetype finished = done; finished < count; finished = done)
            done.wait(finished);
    }
};

} // namespace

void ParallelLoop::run(qsizetype count, const std::function<void(qsizetype index)>& work)
{
    if (count <= 0)
        return;
    const auto progress = std::make_shared<Progress>();
    progress->count = count;
    progress->work = &work;
    // A helper that wakes for one index costs about what it gives: each is
    // asked in for two or more.
    progress->helpersToStart = std::min<qsizetype>(count / 2, idleThreads());
    progress->startHelpers(helpersStartedByEach);
    progress->takeWork();
    // Every index is taken; wait for those that helpers are still working on.
    progress->waitUntilDone();
}

int ParallelLoop::idleThreads()
{
    const QThreadPool& pool = loadPool();
    // On one core the pool's one thread can't work beside the caller.
    return std::max(0, std::min(pool.maxThreadCount() - pool.activeThreadCount(), QThread::idealThreadCount() - 1));
}

} // namespace tavrin
