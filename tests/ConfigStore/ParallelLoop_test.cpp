/*
 * Counts and sums indexes to check that ParallelLoop::run handles each one once and finishes all
 * work before it returns, even when called from several threads or from within itself. The bodies
 * share nothing but atomics, and results are read without further waiting.
 */
#include "ConfigStore/ParallelLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tavrin;

namespace {

TEST(ParallelLoop, RunsEveryIndexOnceBeforeItReturns)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(1000)}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        ParallelLoop::run(count, [&](qsizetype index) { ++runs[static_cast<size_t>(index)]; });
        for (qsizetype index = 0; index < count; ++index)
            EXPECT_EQ(runs[static_cast<size_t>(index)], 1) << count << " " << index;
    }
}

TEST(ParallelLoop, LoadsOnSeveralThreadsShareThePoolWithoutWaitingForEachOther)
{
    std::atomic<qsizetype> total = 0;
    std::vector<std::thread> loads;
    for (int load = 0; load < 4; ++load)
        loads.emplace_back([&] { ParallelLoop::run(500, [&](qsizetype index) { total += index; }); });
    for (std::thread& load : loads)
        load.join();
    // One load adds 0 to 499, which is 124750; four make 499000.
    EXPECT_EQ(total, 4 * (499 * 500 / 2));
}

// A file parsed in chunks during a load shares the pool the load keeps busy.
TEST(ParallelLoop, WorkThatRunsALoopOfItsOwnFinishes)
{
    std::atomic<qsizetype> total = 0;
    ParallelLoop::run(40, [&](qsizetype) { ParallelLoop::run(40, [&](qsizetype index) { total += index; }); });
    // The inner sum is 780, taken 40 times: 31200. An outer body that merely waited for a free
    // pool thread could hang here.
    EXPECT_EQ(total, 40 * (39 * 40 / 2));
}

} // namespace
