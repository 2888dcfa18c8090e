#include "EspansoCLI/EngineLog.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace tavrin {

void PrintTo(const EngineEvent& event, std::ostream* out)
{
    *out << "event " << static_cast<int>(event.kind) << " " << event.holder.value_or("-").toStdString();
}

} // namespace tavrin

namespace {

struct EngineLogTest : ::testing::Test {
    QTemporaryDir folder;
    EngineLog log = EngineLog::inRuntimeFolder(folder.path());

    void write(const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Truncate) const
    {
        QFile file(log.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
        file.write(bytes);
    }
    void append(const QByteArray& bytes) const { write(bytes, QIODevice::Append); }
};

TEST(EngineLogEvents, ReadsStateEventsFromLines)
{
    const struct {
        const char* line;
        std::optional<EngineEvent> event;
    } cases[] = {
        {"14:00:01 [worker(12)] [INFO] toggled enabled state, is_enabled = false", EngineEvent::paused()},
        {"toggled enabled state, is_enabled = true", EngineEvent::resumed()},
        {"Toggled Enabled State, is_enabled = false", std::nullopt},
        {"[daemon(1)] [INFO] spawning the worker process...", EngineEvent::workerStarted()},
        {"spawning the worker process; secure input has been acquired", EngineEvent::workerStarted()},
        {"secure input has been acquired, caused by 'Terminal' (pid 7)",
            EngineEvent::secureInputAcquired(QStringLiteral("Terminal"))},
        {"secure input has been acquired, caused by '' (pid 7)", EngineEvent::secureInputAcquired(std::nullopt)},
        {"secure input has been acquired, caused by 'Terminal", EngineEvent::secureInputAcquired(std::nullopt)},
        {"secure input has been acquired", EngineEvent::secureInputAcquired(std::nullopt)},
        {"caused by 'A' then caused by 'B': secure input has been acquired",
            EngineEvent::secureInputAcquired(QStringLiteral("A"))},
        {"secure input has been disabled", EngineEvent::secureInputReleased()},
        {"configuration change detected, restarting worker process...", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, event] : cases)
        EXPECT_EQ(EngineLog::event(QString::fromUtf8(line)), event) << line;
}

TEST_F(EngineLogTest, FollowsCompleteLinesAndKeepsAHalfWrittenOneForLater)
{
    write("toggled enabled state, is_enabled = false\nnoise\r\nspawning the worker process\x0b"
          "secure input has been disabled\u2028toggled enabled state, is_enabled = true");
    const quint64 partStart = log.size() - QByteArrayLiteral("toggled enabled state, is_enabled = true").size();
    const auto first = log.tail(std::nullopt);
    // Lines end at any line break, but only what came before the last line
    // feed is complete.
    EXPECT_EQ(first.events, QList<EngineEvent> {EngineEvent::paused()});
    EXPECT_EQ(first.nextPosition, QByteArray("toggled enabled state, is_enabled = false\nnoise\r\n").size());

    append("\n");
    const auto second = log.tail(first.nextPosition);
    EXPECT_EQ(second.events, (QList<EngineEvent> {EngineEvent::workerStarted(), EngineEvent::secureInputReleased(),
                                 EngineEvent::resumed()}));
    EXPECT_EQ(second.nextPosition, log.size());
    EXPECT_GT(second.nextPosition, partStart);

    const auto third = log.tail(second.nextPosition);
    EXPECT_EQ(third, (EngineLog::Tail {{}, log.size()}));
}

TEST_F(EngineLogTest, ALogThatShrankIsReadFromItsBeginning)
{
    write("spawning the worker process\n");
    const auto tail = log.tail(10'000);
    EXPECT_EQ(tail.events, QList<EngineEvent> {EngineEvent::workerStarted()});
    EXPECT_EQ(tail.nextPosition, log.size());
}

TEST_F(EngineLogTest, AFirstReadTakesOnlyTheLast512KiB)
{
    const QByteArray filler = QByteArray(1000, 'x') + '\n';
    QByteArray bytes = "toggled enabled state, is_enabled = false\n";
    while (bytes.size() < 2'000'000)
        bytes += filler;
    bytes += "toggled enabled state, is_enabled = true\n";
    write(bytes);
    const auto tail = log.tail(std::nullopt);
    EXPECT_EQ(tail.events, QList<EngineEvent> {EngineEvent::resumed()});
    EXPECT_EQ(tail.nextPosition, static_cast<quint64>(bytes.size()));

    // A line cut by the start is tested like any other.
    write(QByteArray("secure input has been disabled") + QByteArray(EngineLog::firstTailLength - 10, 'y') + '\n');
    EXPECT_EQ(log.tail(std::nullopt).events, QList<EngineEvent> {});
}

TEST_F(EngineLogTest, AMissingLogReadsAsEmpty)
{
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(log.position(), std::nullopt);
    for (const std::optional<quint64> from : {std::optional<quint64>(), std::optional<quint64>(0),
             std::optional<quint64>(4096)})
        EXPECT_EQ(log.tail(from), (EngineLog::Tail {{}, 0}));
    EXPECT_FALSE(log.hasReload(0));
}

TEST_F(EngineLogTest, FindsAReloadOnlyAfterANotedPosition)
{
    write("configuration change detected, restarting worker process...\n");
    const auto noted = log.position();
    ASSERT_EQ(noted, log.size());
    EXPECT_FALSE(log.hasReload(noted));
    EXPECT_TRUE(log.hasReload(0));
    EXPECT_FALSE(log.hasReload(std::nullopt)); // no position, no confirmation

    append("14:00 [daemon(1)] [INFO] configuration change detected"); // not yet ended by a line feed
    EXPECT_TRUE(log.hasReload(noted));

    // Espanso empties its log when it starts: what is there is all new.
    write("configuration change detected\n");
    EXPECT_TRUE(log.hasReload(noted));
    write("spawning the worker process\n");
    EXPECT_FALSE(log.hasReload(noted));
}

TEST_F(EngineLogTest, WaitingAnswersAtOnceWhenTheReloadIsThere)
{
    write("configuration change detected\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(await(log.waitForReload(0, Seconds(3))));
    EXPECT_LT(clock.elapsed(), EngineLog::pollInterval.count());
}

TEST_F(EngineLogTest, WaitingSeesAReloadWrittenMeanwhile)
{
    write("spawning the worker process\n");
    const auto noted = log.position();
    QTimer::singleShot(200, [this] { append("configuration change detected\n"); });
    EXPECT_TRUE(await(log.waitForReload(noted, Seconds(3))));
}

TEST_F(EngineLogTest, WaitingGivesUpAtTheDeadlineAfterOneLastLook)
{
    write("spawning the worker process\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(await(log.waitForReload(log.position(), Seconds(0.3))));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 300 + 2 * EngineLog::pollInterval.count() + 200);

    clock.restart();
    EXPECT_FALSE(await(log.waitForReload(std::nullopt, Seconds(3))));
    EXPECT_LT(clock.elapsed(), 100);
}

TEST_F(EngineLogTest, ACancelledWaitAnswersNoAtOnce)
{
    write("spawning the worker process\n");
    std::stop_source stop;
    QTimer::singleShot(50, [&stop] { stop.request_stop(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(await(log.waitForReload(log.position(), Seconds(10), stop.get_token())));
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace
