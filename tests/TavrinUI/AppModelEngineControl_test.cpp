/*
 * Drives the engine commands of AppModel (pause, resume, restart, start) and some of its window,
 * selection and quick-define logic against a fake command runner. The model gets its collaborators
 * from the shared parts, and a command reaches the runner only once a client has been installed.
 * The runner then records the call and its timeout and gives a scripted reply. With a client, an
 * operation runs its own command, then a status query, so the tests look at the recorded calls as
 * well as at the message, pause flag and status left in the model.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

struct EngineControlTest : ::testing::Test {
    test::ModelParts parts;
    // Built from parts, so it must stay declared after it: members are initialised in declaration
    // order and destroyed in reverse, which lets the model go before the runner it uses.
    std::unique_ptr<AppModel> model = parts.makeModel();

    // Installs a client on the fake runner. Kept out of the fixture's setup because one test needs
    // the model without a client.
    void giveClient() const
    {
        model->setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    }
};

using Operation = QCoro::Task<> (AppModel::*)();

// One row per operation, shared by three tests. The first two rows expect the 5 seconds handed to
// the client in giveClient, while restart and start expect 15 regardless of that value. A new
// operation needs a row here to be covered by those tests.
const struct {
    const char* name;
    Operation operation;
    QStringList arguments;
    bool isPausedAfter;
    Seconds timeout;
} operations[] = {
    {"pause", &AppModel::pauseExpansions, {"cmd", "disable"}, true, Seconds(5)},
    {"resume", &AppModel::resumeExpansions, {"cmd", "enable"}, false, Seconds(5)},
    {"restart", &AppModel::restartEngine, {"restart"}, false, Seconds(15)},
    {"start", &AppModel::startEngine, {"service", "start"}, false, Seconds(15)},
};

TEST_F(EngineControlTest, EachCommandRunsItsEspansoCommandThenRefreshes)
{
    giveClient();
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        // A leftover message makes the later nullopt check meaningful: it passes only if the
        // operation cleared it.
        model->setEngineMessage(QStringLiteral("An earlier failure."));
        // Starts from the opposite of the expected flag, so an operation that leaves it alone
        // fails. Restart and start therefore begin paused and must end unpaused.
        model->isPaused = !op.isPausedAfter;
        // The runner keeps its calls across the loop, so this count is the index of the command
        // about to run; the status query follows at before + 1.
        const qsizetype before = parts.runner->calls().size();

        await(((*model).*op.operation)());

        // ASSERT rather than EXPECT, because the indexing below needs the new entries to exist.
        ASSERT_EQ(parts.runner->calls().size(), before + 2);
        const FakeCommandRunner::Call& command = parts.runner->calls()[before];
        EXPECT_EQ(command.arguments, op.arguments);
        EXPECT_EQ(command.timeout, op.timeout);
        EXPECT_EQ(parts.runner->lastCall().arguments, QStringList {"status"});
        EXPECT_EQ(model->engineMessage(), std::nullopt);
        EXPECT_EQ(model->isPaused, op.isPausedAfter);
        EXPECT_EQ(model->engineStatus(), op.isPausedAfter ? EngineStatus::paused : EngineStatus::running);
    }
}

TEST_F(EngineControlTest, AFailureLeavesItsSentenceAndThePauseStateAndStillRefreshes)
{
    giveClient();
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        // Scripts a timeout for this command alone; the status query gets its own successful
        // reply, so the refresh after the failure still works.
        parts.runner->setReply(op.arguments, std::unexpected(CommandError::timedOut(op.timeout.count())));
        parts.runner->setReply({"status"}, CommandResult {});
        // Set again on each turn. Since resume, restart and start would clear the flag on success,
        // finding it still true shows that a failed command doesn't touch it.
        model->isPaused = true;
        model->isEngineRunning = true;

        await(((*model).*op.operation)());

        EXPECT_EQ(model->engineMessage(), QStringLiteral("Espanso didn't answer in time."));
        EXPECT_TRUE(model->isPaused);
        EXPECT_EQ(parts.runner->lastCall().arguments, QStringList {"status"});
        EXPECT_EQ(model->engineStatus(), EngineStatus::paused);
    }

    // A stopped Espanso found by the refresh after a failed restart.
    parts.runner->setReply({"status"}, CommandResult {4, {}, "espanso is not running"});
    // The timeout scripted for restart in the loop still applies. What differs is the status
    // reply: exit code 4 makes the refresh report a stopped engine and drop the pause flag, which
    // the successful replies above had left in place.
    await(model->restartEngine());
    EXPECT_EQ(model->engineStatus(), EngineStatus::notRunning);
    EXPECT_FALSE(model->isPaused);
}

TEST_F(EngineControlTest, WithoutAProgramNothingRunsAndTheMessageSaysSo)
{
    // The flag is set so that its survival shows that no operation altered it. No client is
    // installed in this test.
    model->isPaused = true;
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        await(((*model).*op.operation)());
        EXPECT_EQ(model->engineMessage(), QStringLiteral("Espanso wasn't found on this computer."));
    }
    EXPECT_TRUE(parts.runner->calls().isEmpty());
    EXPECT_TRUE(model->isPaused);
    // A refresh without a client would have given notInstalled, so notRunning is still the model's
    // initial status.
    EXPECT_EQ(model->engineStatus(), EngineStatus::notRunning); // not refreshed
}

// Only a failed command with output passes on Espanso's own words, cut to one line. Leading line
// breaks, here CR, LF and U+2028, are skipped, and the chosen line keeps its spaces, hence the two
// blanks after the colon in the fourth case. Empty output and the remaining error kinds fall back
// to the general sentence, so details such as "crashed" don't reach the user.
TEST_F(EngineControlTest, FailuresBecomeOneSentence)
{
    const struct {
        CommandError error;
        const char* message;
    } cases[] = {
        {CommandError::launchFailed("No such file or directory"), "The espanso program couldn't be started."},
        {CommandError::timedOut(5), "Espanso didn't answer in time."},
        {CommandError::failed(1, "unable to connect to the worker\nsecond line"),
            "Espanso: unable to connect to the worker"},
        {CommandError::failed(1, "\r\n\u2028 first line kept as it is  \nsecond"), "Espanso:  first line kept as it is  "},
        {CommandError::failed(1, ""), "Espanso reported an error."},
        {CommandError::unexpectedOutput("???"), "Espanso reported an error."},
        {CommandError::outputTooLarge(), "Espanso reported an error."},
        {CommandError::cancelled(), "Espanso reported an error."},
        {CommandError::processError("crashed"), "Espanso reported an error."},
    };
    for (const auto& [error, message] : cases)
        EXPECT_EQ(AppModel::message(error), QString::fromUtf8(message)) << message;
}

TEST_F(EngineControlTest, FailingThenSucceedingClearsTheMessage)
{
    giveClient();
    // A command that ran but exited with 2 is a failure too, and its error text becomes the
    // message. The status query has no scripted failure, so the engine still counts as running and
    // unpaused.
    parts.runner->setReply({"cmd", "disable"}, CommandResult {2, {}, "worker is busy"});
    await(model->pauseExpansions());
    EXPECT_EQ(model->engineMessage(), QStringLiteral("Espanso: worker is busy"));
    EXPECT_FALSE(model->isPaused);
    EXPECT_EQ(model->engineStatus(), EngineStatus::running);

    // Replaces the earlier reply for the same arguments, so the second attempt succeeds.
    parts.runner->setReply({"cmd", "disable"}, CommandResult {});
    await(model->pauseExpansions());
    EXPECT_EQ(model->engineMessage(), std::nullopt);
    EXPECT_EQ(model->engineStatus(), EngineStatus::paused);
}

TEST_F(EngineControlTest, AReopenOpensTheMainWindowOnlyWhenNoneIsOnScreen)
{
    QStringList opened;
    // The reopen is remembered in wasReopened even though there is no opener to call.
    model->handleReopen(false); // no opener installed yet: nothing opens
    EXPECT_TRUE(model->wasReopened);

    model->openWindow = [&](const QString& window) { opened.append(window); };
    // The argument says whether a window is already on screen; true opens nothing.
    model->handleReopen(true);
    EXPECT_TRUE(opened.isEmpty());
    model->handleReopen(false);
    EXPECT_EQ(opened, QStringList {"main"});
    // Unlike handleReopen, this asks for the window unconditionally, so a second "main" is added.
    model->showMainWindow();
    EXPECT_EQ(opened, (QStringList {"main", "main"}));
}

TEST_F(EngineControlTest, RevealingAnItemClearsTheSearchSelectsItAndBringsTheMainWindowForward)
{
    model->setSets({test::set("base.yml", {test::item("match/base.yml", 0, {":a"}), test::item("match/base.yml", 1, {":b"})}),
                    test::set("work.yml", {test::item("match/work.yml", 0, {":w"}), test::item("match/work.yml", 1, {":x"})})});
    QStringList opened;
    model->openWindow = [&](const QString& window) { opened.append(window); };
    // The search matches an item of the other set, so revealing ":x" has to clear it as well as
    // change the selected set.
    model->setSearchText(QStringLiteral(":a"));

    // The ID pairs a file with an index: 1 is the second item of match/work.yml. The model finds
    // the owning set from it, then selects the item and puts it in editing.
    model->reveal({"match/work.yml", 1});
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("work.yml"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 1}));
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/work.yml", 1}));
    EXPECT_EQ(opened, QStringList {"main"});

    // An item of a set that is gone changes nothing, and opens nothing.
    model->reveal({"match/deleted.yml", 0});
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 1}));
    EXPECT_EQ(opened, QStringList {"main"});
}

// A set qualifies if its kind is abbreviations, it has at least one file and none of its problems
// is unreadable. Each rejected set here breaks exactly one of these rules. A skipped item doesn't
// disqualify a set, nor does an ID with a leading underscore, and the result keeps the order given
// to setSets.
TEST_F(EngineControlTest, QuickDefineTakesReadableAbbreviationSetsWithAFile)
{
    const auto setOf = [](const QString& id, SnippetSet::Kind kind, QList<SetFile> files, QList<SetProblem> problems = {}) {
        return SnippetSet::make(id, id, kind, true, std::move(files), {}, std::move(problems), std::nullopt);
    };
    const QList<SetFile> file {{"match/x.yml", "/c/match/x.yml"}};
    model->setSets({
        setOf("base.yml", SnippetSet::Kind::abbreviations, file),
        setOf("patterns.yml", SnippetSet::Kind::regularExpressions, file),
        setOf("packages/emoji", SnippetSet::Kind::package, file),
        setOf("broken.yml", SnippetSet::Kind::abbreviations, file,
              {{SetProblem::Severity::unreadable, "match/broken.yml", 3, "The file doesn't parse."}}),
        setOf("skipped.yml", SnippetSet::Kind::abbreviations, file,
              {{SetProblem::Severity::skipped, "match/skipped.yml", 3, "One item was left out."}}),
        setOf("fileless.yml", SnippetSet::Kind::abbreviations, {}),
        setOf("_off.yml", SnippetSet::Kind::abbreviations, file),
    });
    QStringList ids;
    for (const SnippetSet& set : model->quickDefineSets())
        ids.append(set.id);
    EXPECT_EQ(ids, (QStringList {"base.yml", "skipped.yml", "_off.yml"}));
}

} // namespace
