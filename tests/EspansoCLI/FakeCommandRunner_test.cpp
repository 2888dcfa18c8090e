/*
 * Checks a scripted command runner: a reply is chosen by the argument list, a default covers the
 * rest, and the calls are kept in order for later inspection.
 */
#include "EspansoCLI/FakeCommandRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

TEST(FakeCommandRunner, RecordsCallsAndAnswersFromItsScript)
{
    FakeCommandRunner runner;
    runner.setReply({"status"}, CommandResult {4, {}, "espanso is not running"});
    // The default is an error while the scripted reply is a result with status 4, so both kinds of
    // outcome pass through; a non-zero exit status is not an error.
    runner.setDefaultReply(std::unexpected(CommandError::launchFailed("no")));

    const auto status = await(runner.run("/bin/espanso", {"status"}, EnvironmentVariables {{"A", "1"}}, Seconds(5)));
    const auto other = await(runner.run("/bin/espanso", {"path"}, std::nullopt, Seconds(7)));

    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exitCode, 4);
    EXPECT_EQ(other, std::unexpected(CommandError::launchFailed("no")));
    ASSERT_EQ(runner.calls().size(), 2);
    EXPECT_EQ(runner.calls()[0].executable, QStringLiteral("/bin/espanso"));
    EXPECT_EQ(runner.calls()[0].environment, (EnvironmentVariables {{"A", "1"}}));
    EXPECT_EQ(runner.lastCall().arguments, QStringList {"path"});
    EXPECT_EQ(runner.lastCall().timeout, Seconds(7));
}

TEST(FakeCommandRunner, ADelayedReplyCanBeCancelled)
{
    FakeCommandRunner runner;
    // The delay is far longer than the 20 ms before the stop request, so the reply can't win. The
    // timer can fire because await runs an event loop while it waits.
    runner.setDelay(std::chrono::milliseconds(5000));
    std::stop_source stop;
    QTimer::singleShot(20, [&stop] { stop.request_stop(); });
    const auto outcome = await(runner.run("/bin/espanso", {"status"}, std::nullopt, Seconds(5), stop.get_token()));
    EXPECT_EQ(outcome, std::unexpected(CommandError::cancelled()));
}

} // namespace
