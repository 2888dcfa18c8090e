#pragma once

#include <QtGlobal>
#include <functional>

namespace tavrin {

// Runs work(0) … work(count - 1) on the calling thread and on the threads of
// one pool that every load shares, and returns once all have run. Each index
// runs once, in no particular order; the work must not touch shared state
// without a lock. Loads read and parse their files this way, so a folder of
// many files loads in a fraction of the time one thread would take. Only
// threads that are idle are asked to help: called from a thread of the pool
// while the pool is busy (a file parsed during a load), the caller does all
// the work itself.
class ParallelLoop {
public:
    static void run(qsizetype count, const std::function<void(qsizetype index)>& work);
    // The pool's threads that have nothing to do now.
    static int idleThreads();
};

} // namespace tavrin
