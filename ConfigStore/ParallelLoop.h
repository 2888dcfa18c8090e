#pragma once

#include <QtGlobal>
#include <functional>

namespace tavrin {

// Runs work(0) … work(count - 1) on the calling thread and on the threads of
// one pool that every load shares, and returns once all have run. Each index
// runs once, in no particular order; the work must not touch shared state
// without a lock. Loads read and parse their files this way, so a folder of
// many files loads in a fraction of the time one thread would take.
class ParallelLoop {
public:
    static void run(qsizetype count, const std::function<void(qsizetype index)>& work);
};

} // namespace tavrin
