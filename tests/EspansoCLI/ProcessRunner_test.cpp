/*
 * Runs real programs, mostly small shell scripts, to pin down what a process runner promises. A
 * program that ran to its end gives a result whatever its status, while a failed launch, a
 * timeout, too much output or a cancellation gives an error. Tests that stop a program early have
 * the script write a process id to a file, then use that id to check that the process is gone.
 * Upper bounds on elapsed time tell a prompt answer from one that came only because a program
 * ended by itself.
 */
#include "EspansoCLI/ProcessRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/ProcessEnd.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;
using tavrin::test::endsSoon;
using tavrin::test::hasEnded;

namespace {

// An absolute path is required: a bare "sh" fails to launch, as a test below shows.
const QString shell = QStringLiteral("/bin/sh");

// The runner is a local, which is enough because await doesn't return before the run is over. The
// default timeout is just a bound for scripts that should end quickly.
CommandOutcome<CommandResult> runShell(const QString& script, Seconds timeout = Seconds(10),
    std::optional<EnvironmentVariables> environment = std::nullopt, std::stop_token cancellation = {})
{
    ProcessRunner runner;
    return await(runner.run(shell, {QStringLiteral("-c"), script}, std::move(environment), timeout,
        std::move(cancellation)));
}

// Gives 0 if the file is missing or holds no number, which means the script never got as far as
// writing its id.
qint64 pidIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

TEST(ProcessRunner, ReportsExitStatusesAndSignalsAsResults)
{
    // An end by signal is reported the way a shell does it, as 128 plus the signal number: TERM is
    // 15 and gives 143, KILL is 9 and gives 137, INT is 2 and gives 130.
    const struct {
        const char* script;
        qint32 exitCode;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -TERM $$", 143},
        {"kill -KILL $$", 137},
        {"kill -INT $$", 130},
    };
    for (const auto& [script, exitCode] : cases) {
        const auto outcome = runShell(QString::fromLatin1(script));
        ASSERT_TRUE(outcome.has_value()) << script << ": " << outcome.error().message().toStdString();
        EXPECT_EQ(outcome->exitCode, exitCode) << script;
        EXPECT_EQ(outcome->succeeded(), exitCode == 0) << script;
    }
}

TEST(ProcessRunner, CollectsBothStreamsAsTheyAreWithInvalidBytesReplaced)
{
    // The octal bytes 303 251 are é in UTF-8, while 377 can't occur in UTF-8 and must come out as
    // U+FFFD. The leading space and the two line ends check that nothing is trimmed.
    const auto outcome = runShell(QStringLiteral("printf ' out\\n\\n'; printf 'caf\\303\\251 \\377' >&2; exit 1"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->standardOutput, QStringLiteral(" out\n\n"));
    EXPECT_EQ(outcome->standardError, QStringLiteral("caf\u00e9 \ufffd"));
    EXPECT_EQ(outcome->exitCode, 1);
}

TEST(ProcessRunner, PassesArgumentsWithoutAShell)
{
    ProcessRunner runner;
    // After the script, sh takes the next argument as $0, so "sh" isn't printed. The rest become
    // $@, and printf repeats its format for each, so the brackets show where one argument ends;
    // the empty one appears as [].
    const QStringList arguments {QStringLiteral("-c"), QStringLiteral("printf '[%s]' \"$@\""), QStringLiteral("sh"),
        QStringLiteral("two words"), QStringLiteral("$HOME"), QString(), QStringLiteral("-x"),
        QStringLiteral("; rm -rf x"), QStringLiteral("caf\u00e9")};
    const auto outcome = await(runner.run(shell, arguments, std::nullopt, Seconds(10)));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->standardOutput, QStringLiteral("[two words][$HOME][][-x][; rm -rf x][caf\u00e9]"));
}

TEST(ProcessRunner, GivesExactlyTheEnvironmentItIsGivenElseTheInheritedOne)
{
    ProcessRunner runner;
    const QString env = QStringLiteral("/usr/bin/env");

    // The exact comparison also rules out variables added on the way.
    const auto given = await(runner.run(env, {}, EnvironmentVariables {{"A", "1"}, {"B", "two words"}}, Seconds(10)));
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->standardOutput, QStringLiteral("A=1\nB=two words\n"));

    // An empty map means no variables at all, unlike nullopt, which means the inherited ones.
    const auto empty = await(runner.run(env, {}, EnvironmentVariables {}, Seconds(10)));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->standardOutput, QString());

    qputenv("TAVRIN_RUNNER_TEST", "inherited");
    const auto inherited = await(runner.run(env, {}, std::nullopt, Seconds(10)));
    // Unset before the assertion, which would otherwise leave the test early and keep the variable
    // set for later tests.
    qunsetenv("TAVRIN_RUNNER_TEST");
    ASSERT_TRUE(inherited.has_value());
    EXPECT_TRUE(inherited->standardOutput.contains(QStringLiteral("\nTAVRIN_RUNNER_TEST=inherited\n")));
}

TEST(ProcessRunner, StandardInputIsAtEndAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    // At end of input cat prints nothing and ends, and read returns 1. With standard input left
    // open, cat would block until the timeout.
    const auto outcome = runShell(QStringLiteral("cat; read line; echo \"read: $?\""), Seconds(5));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->standardOutput, QStringLiteral("read: 1\n"));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ProcessRunner, ATimeOutEndsTheProgramBeforeItFails)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    QElapsedTimer clock;
    clock.start();
    // With exec, sleep takes over the shell's process id, so the id in the file is that of the
    // program still running when the time is up.
    const auto outcome = runShell(QStringLiteral("echo $$ > '%1'; exec sleep 30").arg(pidFile), Seconds(0.25));
    const qint64 elapsed = clock.elapsed();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), CommandError::timedOut(0.25));
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 2000);
    const qint64 pid = pidIn(pidFile);
    ASSERT_GT(pid, 1);
    // Checked straight after the run, since the program must be gone by the time the timeout is
    // reported.
    EXPECT_TRUE(hasEnded(pid));
}

TEST(ProcessRunner, AProgramThatIgnoresSigtermIsKilledAfterTheGracePeriod)
{
    QElapsedTimer clock;
    clock.start();
    // A signal ignored by the shell stays ignored in the programs it starts, so sleep doesn't
    // react to SIGTERM either. The run therefore lasts at least the 100 ms timeout plus the grace
    // period.
    const auto outcome = runShell(QStringLiteral("trap '' TERM; sleep 30"), Seconds(0.1));
    const qint64 elapsed = clock.elapsed();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), CommandError::timedOut(0.1));
    EXPECT_GE(elapsed, 100 + ProcessRunner::teardownGrace.count());
    EXPECT_LT(elapsed, 2000);
}

TEST(ProcessRunner, ATimeOutEndsTheChildrenTooEvenThoseThatIgnoreSigterm)
{
    QTemporaryDir folder;
    const QString childFile = folder.filePath(QStringLiteral("child"));
    // The child keeps the output pipes open; the program itself ends on SIGTERM.
    const auto outcome = runShell(
        QStringLiteral("(trap '' TERM; exec sleep 30) & echo $! > '%1'; wait").arg(childFile), Seconds(0.2));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), CommandError::timedOut(0.2));
    const qint64 child = pidIn(childFile);
    ASSERT_GT(child, 1);
    EXPECT_TRUE(endsSoon(child));
}

TEST(ProcessRunner, AProgramThatEndsBeforeTheClockYieldsItsResult)
{
    const auto outcome = runShell(QStringLiteral("sleep 0.05; echo done"), Seconds(0.5));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->standardOutput, QStringLiteral("done\n"));
}

TEST(ProcessRunner, AProgramThatCantStartFailsToLaunchWhateverTheTimeOut)
{
    QTemporaryDir folder;
    const QString notExecutable = folder.filePath(QStringLiteral("script"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hi\n");
    file.close();

    ProcessRunner runner;
    // Besides a missing file, one without an execute bit and a folder, this covers a bare name and
    // a relative path: neither is looked up, although sh would be found through PATH.
    for (const QString& program : {folder.filePath(QStringLiteral("missing")), notExecutable, folder.path(),
             QStringLiteral("sh"), QStringLiteral("bin/sh")}) {
        QElapsedTimer clock;
        clock.start();
        // With an hour on the clock, a quick failure can only come from the launch itself.
        const auto outcome = await(runner.run(program, {}, std::nullopt, Seconds(3600)));
        ASSERT_FALSE(outcome.has_value()) << program.toStdString();
        EXPECT_EQ(outcome.error().kind, CommandError::Kind::launchFailed) << program.toStdString();
        EXPECT_FALSE(outcome.error().text.isEmpty());
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST(ProcessRunner, OutputOverItsLimitFailsTheRun)
{
    // The accepted size, or -1 for output over the limit.
    const struct {
        const char* script;
        qsizetype accepted;
    } cases[] = {
        {"head -c 1048576 /dev/zero >&2", 1048576},
        {"head -c 1048577 /dev/zero >&2", -1},
        {"head -c 2097152 /dev/zero >&2", -1},
        {"head -c 2097152 /dev/zero", 2097152},
        {"head -c 16777217 /dev/zero", -1},
        {"exec yes >&2", -1}, // never ends by itself
        {"exec yes", -1},
    };
    for (const auto& [script, accepted] : cases) {
        // A runner that missed the limit would let yes run until these 20 seconds are up and
        // report a timeout, which the comparison of errors below would catch.
        const auto outcome = runShell(QString::fromLatin1(script), Seconds(20));
        if (accepted < 0) {
            ASSERT_FALSE(outcome.has_value()) << script;
            EXPECT_EQ(outcome.error(), CommandError::outputTooLarge()) << script;
        } else {
            ASSERT_TRUE(outcome.has_value()) << script;
            // Zero bytes decode to one character each, so the size in characters equals the size
            // in bytes.
            EXPECT_EQ(outcome->standardOutput.size() + outcome->standardError.size(), accepted) << script;
        }
    }
}

TEST(ProcessRunner, CancellationEndsTheProgramAndFailsTheRun)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    std::stop_source stop;
    // Fires inside the event loop of await, about 100 ms into the run, which leaves the script
    // time to write its process id first.
    QTimer::singleShot(100, [&stop] { stop.request_stop(); });
    QElapsedTimer clock;
    clock.start();
    const auto outcome = runShell(QStringLiteral("echo $$ > '%1'; exec sleep 30").arg(pidFile), Seconds(30),
        std::nullopt, stop.get_token());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), CommandError::cancelled());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(hasEnded(pidIn(pidFile)));
}

TEST(ProcessRunner, ARunCancelledBeforeItStartsStartsNothing)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("ran"));
    std::stop_source stop;
    // Requested before the run is created, so the marker file would exist only if the program had
    // been started regardless.
    stop.request_stop();
    const auto outcome = runShell(QStringLiteral("touch '%1'").arg(marker), Seconds(10), std::nullopt,
        stop.get_token());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), CommandError::cancelled());
    EXPECT_FALSE(QFile::exists(marker));
}

} // namespace
