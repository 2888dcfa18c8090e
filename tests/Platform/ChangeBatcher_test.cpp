/*
 * Checks when gathered file changes are handed out as a batch. The batcher is told the time with
 * each call, so the tests pass made-up times and never sleep. Changes go in through add, dueTime
 * tells when they are due, and takeIfDue hands them over once and empties the batch.
 */
#include "Platform/ChangeBatcher.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

const ChangeBatcher::Clock::time_point start {};

TEST(ChangeBatcher, TheFirstChangeAfterAQuietSpellIsDueAtOnce)
{
    ChangeBatcher batcher(200ms);
    EXPECT_EQ(batcher.dueTime(), std::nullopt);
    EXPECT_EQ(batcher.takeIfDue(start + 1h), std::nullopt);

    batcher.add("/c/match/base.yml", start);
    EXPECT_EQ(batcher.dueTime(), start);
    EXPECT_EQ(batcher.takeIfDue(start), QStringList {"/c/match/base.yml"});
    EXPECT_EQ(batcher.dueTime(), std::nullopt);

    // A change long after is again reported without delay.
    batcher.add("/c/match/other.yml", start + 5s);
    EXPECT_EQ(batcher.takeIfDue(start + 5s), QStringList {"/c/match/other.yml"});
}

TEST(ChangeBatcher, ChangesFollowingABatchAreGatheredUntilItsLatencyIsOver)
{
    ChangeBatcher batcher(200ms);
    batcher.add("/c/match/.base.yml.1a2b.tmp", start);
    EXPECT_EQ(batcher.takeIfDue(start + 1ms), QStringList {"/c/match/.base.yml.1a2b.tmp"});

    batcher.add("/c/match/base.yml", start + 10ms);
    batcher.add("/c/match/.base.yml.1a2b.tmp", start + 20ms);
    batcher.add("/c/match/base.yml", start + 190ms);
    // The wait runs from the last batch, taken at 1 ms, and not from the first new change at 10
    // ms: 1 + 200 = 201.
    EXPECT_EQ(batcher.dueTime(), start + 201ms);
    EXPECT_EQ(batcher.takeIfDue(start + 200ms), std::nullopt);
    // A path added twice is reported once, at the place of its first add.
    EXPECT_EQ(batcher.takeIfDue(start + 201ms), QStringList({"/c/match/base.yml", "/c/match/.base.yml.1a2b.tmp"}));
    EXPECT_EQ(batcher.dueTime(), std::nullopt);
}

TEST(ChangeBatcher, ASteadyStreamGivesOneBatchPerLatency)
{
    ChangeBatcher batcher(200ms);
    QList<ChangeBatcher::Clock::time_point> taken;
    // Changes come every 50 ms, so after a batch three are held back and the fourth, 200 ms on,
    // releases them all.
    for (auto now = start; now < start + 1s; now += 50ms) {
        batcher.add("/c/a.yml", now);
        if (batcher.takeIfDue(now))
            taken.append(now);
    }
    EXPECT_EQ(taken, (QList<ChangeBatcher::Clock::time_point> {start, start + 200ms, start + 400ms, start + 600ms,
                                                               start + 800ms}));
}

} // namespace
