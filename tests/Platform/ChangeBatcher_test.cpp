#include "Platform/ChangeBatcher.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

const ChangeBatcher::Clock::time_point start {};

TEST(ChangeBatcher, ABurstWithinTheLatencyIsOneBatchDeliveredWhenItCloses)
{
    ChangeBatcher batcher(200ms);
    EXPECT_EQ(batcher.dueTime(), std::nullopt);
    EXPECT_EQ(batcher.takeIfDue(start + 1h), std::nullopt);

    batcher.add("/c/match/.base.yml.1a2b.tmp", start);
    batcher.add("/c/match/base.yml", start + 10ms);
    batcher.add("/c/match/.base.yml.1a2b.tmp", start + 20ms);
    batcher.add("/c/match/base.yml", start + 190ms);
    EXPECT_EQ(batcher.dueTime(), start + 200ms);
    EXPECT_EQ(batcher.takeIfDue(start + 199ms), std::nullopt);

    EXPECT_EQ(batcher.takeIfDue(start + 200ms),
              QStringList({"/c/match/.base.yml.1a2b.tmp", "/c/match/base.yml"}));
    EXPECT_EQ(batcher.dueTime(), std::nullopt);
    EXPECT_EQ(batcher.takeIfDue(start + 300ms), std::nullopt);
}

TEST(ChangeBatcher, ASteadyStreamStillGivesOneBatchPerLatencyAndAQuietSpellOpensAFreshOne)
{
    ChangeBatcher batcher(200ms);
    batcher.add("/c/a.yml", start);
    batcher.add("/c/b.yml", start + 150ms);
    batcher.add("/c/c.yml", start + 199ms);
    EXPECT_EQ(batcher.takeIfDue(start + 200ms), QStringList({"/c/a.yml", "/c/b.yml", "/c/c.yml"}));

    batcher.add("/c/a.yml", start + 5s);
    EXPECT_EQ(batcher.dueTime(), start + 5s + 200ms);
    EXPECT_EQ(batcher.takeIfDue(start + 6s), QStringList {"/c/a.yml"});
}

} // namespace
