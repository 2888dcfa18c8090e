/*
 * Checks how AppModel learns the engine's state without being told: by a repeating watch that runs
 * status queries, and by scanning Espanso's log during a refresh. The watch tests use a fake
 * clock, so they advance time by hand and then let the event loop run until the watch sleeps
 * again. The log tests skip the watch and await single refreshes, comparing the status with the
 * byte position the model has reached in the file.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace std::chrono_literals;
using tavrin::test::await;

namespace {

struct EngineWatchTest : ::testing::Test {
    test::ModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The model goes first, which ends its watch, and then the leftover tasks are run to their
    // end. Both happen in the destructor body, while parts, with the clock and runner those tasks
    // may use, still exists.
    ~EngineWatchTest() override
    {
        model.reset();
        test::finishPendingTasks();
    }

    void giveClient() const
    {
        model->setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    }
    // Counts exact status queries and ignores other commands. It reads the runner rather than the
    // model, so it also works after the model is gone.
    qsizetype statusCalls() const
    {
        qsizetype count = 0;
        for (const FakeCommandRunner::Call& call : parts.runner->calls())
            count += call.arguments == QStringList {"status"};
        return count;
    }
    // Lets the watch run until it waits again.
    bool settles() const
    {
        return QTest::qWaitFor([&] { return parts.clock->pendingSleeps() == 1; }, 2000);
    }
};

TEST_F(EngineWatchTest, EachStatusHasItsTitle)
{
    const struct {
        EngineStatus status;
        std::optional<QString> holder;
        const char* title;
    } cases[] = {
        {EngineStatus::running, std::nullopt, "Espanso is running"},
        {EngineStatus::paused, std::nullopt, "Expansions paused"},
        {EngineStatus::secureInput, std::nullopt, "Secure Input is on"},
        {EngineStatus::secureInput, QStringLiteral("Terminal"), "Secure Input is on, probably in Terminal"},
        {EngineStatus::notRunning, std::nullopt, "Espanso isn't running"},
        {EngineStatus::notInstalled, std::nullopt, "Espanso wasn't found"},
    };
    for (const auto& [status, holder, title] : cases) {
        model->setEngineStatus(status);
        // Set for each case, including nullopt, so the holder from one row can't leak into the
        // next title.
        model->setSecureInputHolder(holder);
        EXPECT_EQ(model->engineStatusTitle(), QString::fromUtf8(title));
    }
}

TEST_F(EngineWatchTest, AsksNothingBeforeTheFirstLoadThenEveryIntervalAfterThePass)
{
    giveClient();
    model->startEngineWatch(3s);
    ASSERT_TRUE(settles());
    // A full interval passes and the watch goes back to sleep, yet no query is made because
    // nothing has loaded.
    parts.clock->advance(3s);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 0);

    // Loading doesn't trigger a pass by itself; the query comes when the current sleep ends, at
    // exactly 3000 ms and not at 2999.
    model->setHasLoaded(true);
    parts.clock->advance(2999ms);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 0);
    parts.clock->advance(1ms);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 1);
    EXPECT_EQ(model->engineStatus(), EngineStatus::running);

    // A slow answer delays the next pass: the interval counts from the
    // end of the refresh.
    parts.runner->setDelay(50ms);
    parts.clock->advance(3s);
    // Waits until the watch has left its sleep and is held up by the slow reply, so that the next
    // advance falls inside the refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts.clock->pendingSleeps() == 0; }, 2000));
    parts.clock->advance(3s); // while espanso answers: no sleep is there to end
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 2);
    // The new sleep began after the reply, so 2999 ms don't end it. Had the interval run from the
    // start of the refresh, a third query would have appeared by now.
    parts.clock->advance(2999ms);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 2);
}

TEST_F(EngineWatchTest, StartsOnceWhateverIntervalALaterCallGives)
{
    giveClient();
    model->setHasLoaded(true);
    model->startEngineWatch(3s);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 1); // the first pass runs at once
    // The second call is ignored: one sleep stays pending and it keeps the 3 s interval. After 1 s
    // there is still one query; after 1 + 2 = 3 s there are two.
    model->startEngineWatch(1s);
    EXPECT_TRUE(model->hasEngineWatch());
    EXPECT_EQ(parts.clock->pendingSleeps(), 1);
    parts.clock->advance(1s);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 1);
    parts.clock->advance(2s);
    ASSERT_TRUE(settles());
    EXPECT_EQ(statusCalls(), 2);
}

TEST_F(EngineWatchTest, EndsWithTheModel)
{
    giveClient();
    model->setHasLoaded(true);
    model->startEngineWatch(3s);
    ASSERT_TRUE(settles());
    model.reset();
    // Destroying the model ends the pending sleep without the clock moving.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts.clock->pendingSleeps() == 0; }, 2000));
    parts.clock->advance(10s);
    // Gives a stray pass the chance to run before the count is checked; the single query is the
    // one made when the watch started.
    QTest::qWait(10);
    EXPECT_EQ(statusCalls(), 1);
}

// The log as the status refresh reads it, with Espanso running.
struct EngineLogScanTest : EngineWatchTest {
    test::ScratchFolder runtime;

    void SetUp() override
    {
        giveClient();
        model->setEngineLog(EngineLog::inRuntimeFolder(runtime.path()));
    }
    void writeLog(const QByteArray& bytes) const { runtime.write("espanso.log", bytes); }
};

TEST_F(EngineLogScanTest, AHalfWrittenLineCountsOnceItEnds)
{
    // The pause line has no line feed yet, so the scan stops after "started" and its line feed, 8
    // bytes, and leaves the rest for the next refresh.
    writeLog("started\n[worker] toggled enabled state, is_enabled = false");
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->engineStatus(), EngineStatus::running);
    EXPECT_EQ(model->logPosition, 8u); // just after the line feed

    writeLog("started\n[worker] toggled enabled state, is_enabled = false\n");
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->engineStatus(), EngineStatus::paused);
}

TEST_F(EngineLogScanTest, ALogThatShrankIsReadFromItsStart)
{
    // Leaves the position at 4001, well past the end of the 42-byte log written next. A position
    // beyond the file's end is what makes the model start again from byte 0; otherwise the pause
    // line would be missed.
    writeLog(QByteArray(4000, 'x') + '\n');
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->logPosition, 4001u);

    // Espanso starts its log afresh when it starts.
    writeLog("toggled enabled state, is_enabled = false\n");
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->engineStatus(), EngineStatus::paused);
    EXPECT_EQ(model->logPosition, 42u);
}

TEST_F(EngineLogScanTest, TheFirstScanSeesOnlyTheLast512KiB)
{
    QByteArray bytes = "toggled enabled state, is_enabled = false\n";
    // The filler and its line feed are one byte longer than the window, so the pause line lies
    // wholly outside it. The position checked below is still an offset in the whole file, not in
    // the window.
    bytes += QByteArray(EngineLog::firstTailLength, 'x') + '\n';
    writeLog(bytes);
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->engineStatus(), EngineStatus::running); // the old pause lies before the window
    EXPECT_EQ(model->logPosition, quint64(bytes.size()));
}

TEST_F(EngineLogScanTest, ALaterEventOfOneScanWins)
{
    // Both events arrive in one scan and are applied in file order: the first line pauses, and the
    // worker start after it lifts the pause.
    writeLog("toggled enabled state, is_enabled = false\nspawning the worker process\n");
    await(model->refreshEngineStatus());
    EXPECT_FALSE(model->isPaused);
    EXPECT_EQ(model->engineStatus(), EngineStatus::running);
}

TEST_F(EngineLogScanTest, WithoutAProgramTheLogIsNeverRead)
{
    // Undoes the client from SetUp but keeps the log in place, so the unset position shows that
    // the missing program alone stops the scan.
    model->setClient(std::nullopt);
    writeLog("toggled enabled state, is_enabled = false\n");
    await(model->refreshEngineStatus());
    EXPECT_EQ(model->engineStatus(), EngineStatus::notInstalled);
    EXPECT_EQ(model->engineStatusTitle(), QStringLiteral("Espanso wasn't found"));
    EXPECT_EQ(model->logPosition, std::nullopt);
    EXPECT_TRUE(parts.runner->calls().isEmpty());
}

} // namespace
