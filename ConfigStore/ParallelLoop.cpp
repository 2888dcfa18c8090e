#include "ConfigStore/ParallelLoop.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>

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

// Shared with the helpers, which may start only after the caller has
// returned (the pool busy with another load); such a helper finds every
// index taken and leaves without touching the work.
struct Progress {
    qsizetype count = 0;
    const std::function<void(qsizetype)>* work = nullptr;
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> done = 0;

    void takeWork()
    {
        for (qsizetype index = next++; index < count; index = next++) {
            (*work)(index);
            if (++done == count)
                done.notify_all();
        }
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
    QThreadPool& pool = loadPool();
    const qsizetype helpers = std::min<qsizetype>(count - 1, idleThreads());
    for (qsizetype helper = 0; helper < helpers; ++helper)
        pool.start([progress] { progress->takeWork(); });
    progress->takeWork();
    // Every index is taken; wait for those that helpers are still working on.
    for (qsizetype done = progress->done; done < count; done = progress->done)
        progress->done.wait(done);
}

int ParallelLoop::idleThreads()
{
    const QThreadPool& pool = loadPool();
    // On one core the pool's one thread can't work beside the caller.
    return std::max(0, std::min(pool.maxThreadCount() - pool.activeThreadCount(), QThread::idealThreadCount() - 1));
}

} // namespace tavrin
