/*
 * Covers the state the model holds and the signals and answers it derives from it, mostly without
 * any files. Setters compare by value and announce only a real change, except for the duplicate
 * index. The engine status is computed in two steps: a refresh collects whether Espanso runs,
 * whether secure input is on and what the log has added, and updateEngineStatus() then combines
 * the stored flags. Other tests cover lookups by ID, what is read from the preferences store at
 * construction, and the single decision whether to close the window at launch.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

// Shortens the shared helper to the usual case here, an item with exactly one trigger.
Snippet item(const QString& file, int index, const QString& trigger)
{
    return test::item(file, index, {trigger});
}

using test::set;

struct AppModelStateTest : ::testing::Test {
    test::ModelParts parts;
};

TEST_F(AppModelStateTest, ANewModelIsEmptyAndHasDoneNothing)
{
    const auto model = parts.makeModel();
    EXPECT_TRUE(model->sets().isEmpty());
    EXPECT_EQ(model->configFolder(), std::nullopt);
    EXPECT_EQ(model->writer(), std::nullopt);
    EXPECT_EQ(model->client(), std::nullopt);
    EXPECT_EQ(model->engineStatus(), EngineStatus::notRunning);
    EXPECT_FALSE(model->hasLoaded());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->sortOrder(), (QList<RowSortKey> {{RowSortKey::Column::abbreviation, Qt::AscendingOrder}}));
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_EQ(model->sidecar(), Sidecar());
    EXPECT_EQ(model->statisticsPeriod(), StatisticsPeriod::today);
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::database);
    EXPECT_EQ(model->packagesTab(), PackagesTab::installed);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(model->clientEnvironment(), std::nullopt);
    EXPECT_FALSE(model->isConfigFolderOverridden());
    EXPECT_FALSE(model->isSecureInputOn());
    EXPECT_EQ(model->preferences().autosaveDelay(), 500);
    // Constructing a model runs no command and writes no preference; both wait until something is
    // asked of it.
    EXPECT_TRUE(parts.runner->calls().isEmpty());
    EXPECT_TRUE(parts.defaults->writtenKeys().isEmpty());
}

TEST_F(AppModelStateTest, RecentUsesAreReadFromTheStoreWholeOrNotAtAll)
{
    // Planted before the model is made, since the store is read at construction. The text is
    // deliberately uneven: an escaped slash, keys in another order, a whole and a fractional date
    // and an unknown key must all be accepted.
    parts.defaults->plant("quickSearchRecents",
                          QStringLiteral(R"([{"file":"match\/base.yml","trigger":":a","date":790000000.5},)"
                                         R"({"trigger":":b","date":790000001,"file":"match\/work.yml","extra":1}])"));
    const auto model = parts.makeModel();
    ASSERT_EQ(model->recentUses().size(), 2);
    EXPECT_EQ(model->recentUses()[0].file, QStringLiteral("match/base.yml"));
    EXPECT_EQ(model->recentUses()[1].trigger, QStringLiteral(":b"));

    // The entry lacks its date. One bad entry empties the whole list instead of being skipped.
    parts.defaults->plant("quickSearchRecents", QStringLiteral(R"([{"file":"match/base.yml","trigger":":a"}])"));
    EXPECT_TRUE(parts.makeModel()->recentUses().isEmpty());
    parts.defaults->plant("quickSearchRecents", QStringLiteral("garbage"));
    EXPECT_TRUE(parts.makeModel()->recentUses().isEmpty());
    // Text that can't be read stays in the store: reading it does not overwrite it.
    EXPECT_EQ(parts.defaults->value("quickSearchRecents"), QVariant(QStringLiteral("garbage")));
}

TEST_F(AppModelStateTest, AFailedTemplateCopyIsTheAlert)
{
    AppEnvironment environment;
    environment.configFolderOverride = QStringLiteral("/tmp/tavrin-config-x");
    environment.templateProblem = QStringLiteral("The config template /nowhere does not exist.");
    const auto model = parts.makeModel(environment);
    EXPECT_EQ(model->alertMessage(), environment.templateProblem);
}

TEST_F(AppModelStateTest, EspansoRunsWithTheOverriddenFolderInTavrinsEnvironment)
{
    AppEnvironment environment;
    environment.configFolderOverride = QStringLiteral("/srv/espanso-config");
    const auto model = parts.makeModel(environment);
    EXPECT_TRUE(model->isConfigFolderOverridden());
    // Without an override this is std::nullopt, as the test of a new model shows.
    const std::optional<EnvironmentVariables> variables = model->clientEnvironment();
    ASSERT_TRUE(variables.has_value());
    EXPECT_EQ(variables->value("ESPANSO_CONFIG_DIR"), QStringLiteral("/srv/espanso-config"));
    // The override is added to the environment of the running process, not put in its place;
    // Espanso would otherwise run without its PATH.
    EXPECT_EQ(variables->value("PATH"), qEnvironmentVariable("PATH"));
}

TEST_F(AppModelStateTest, ObservedPropertiesAnnounceOnlyRealChanges)
{
    const auto model = parts.makeModel();
    QSignalSpy setsChanged(model.get(), &AppModel::setsChanged);
    QSignalSpy folderChanged(model.get(), &AppModel::configFolderChanged);
    QSignalSpy duplicatesChanged(model.get(), &AppModel::duplicatesChanged);
    QSignalSpy stateChanged(model.get(), &AppModel::saveStateChanged);

    model->setSets({set("base.yml", {item("match/base.yml", 0, ":a")})});
    // Equal to the sets before but built anew, so the comparison has to go by content.
    model->setSets({set("base.yml", {item("match/base.yml", 0, ":a")})});
    model->setConfigFolder(QStringLiteral("/c"));
    model->setConfigFolder(QStringLiteral("/c"));
    model->setSaveState(SaveState::invalid(QStringLiteral("Add an abbreviation.")));
    model->setSaveState(SaveState::invalid(QStringLiteral("Add an abbreviation.")));
    // The same message in another kind of state is a change, which makes two announcements in all.
    model->setSaveState(SaveState::failed(QStringLiteral("Add an abbreviation.")));
    // The duplicate index has no equality worth asking: every write counts,
    // and so does the one that comes with new sets.
    model->setDuplicates(DuplicateIndex());
    model->setDuplicates(DuplicateIndex());

    EXPECT_EQ(setsChanged.count(), 1);
    EXPECT_EQ(folderChanged.count(), 1);
    EXPECT_EQ(stateChanged.count(), 2);
    // One comes from the first setSets and two from the setDuplicates calls. The second setSets
    // brought equal sets and adds none.
    EXPECT_EQ(duplicatesChanged.count(), 3);
}

// A reload hands over sets that mostly share the data of the ones shown:
// a change in any member of one of them, wherever it stands, is still told,
// and the very same sets again are not.
TEST_F(AppModelStateTest, AChangedSetAmongSharedOnesIsAnnounced)
{
    const auto model = parts.makeModel();
    QList<SnippetSet> shown;
    for (int place = 0; place < 5; ++place) {
        const QString file = QStringLiteral("s%1.yml").arg(place);
        shown.append(set(file, {item(QStringLiteral("match/") + file, 0, QStringLiteral(":a"))}));
    }
    model->setSets(shown);
    // Each entry alters a single member, so a member left out of the comparison fails under its
    // own name.
    const std::pair<const char*, std::function<void(SnippetSet&)>> changes[] = {
        {"an item", [](SnippetSet& changed) { changed.snippets.first().triggers = {QStringLiteral(":b")}; }},
        {"the name", [](SnippetSet& changed) { changed.name = QStringLiteral("Other"); }},
        {"the switch", [](SnippetSet& changed) { changed.isEnabled = false; }},
        {"the notes", [](SnippetSet& changed) { changed.info.notes = QStringLiteral("Mine."); }},
        {"a problem", [](SnippetSet& changed) { changed.problems.append(SetProblem {SetProblem::Severity::skipped, changed.id, 2, QStringLiteral("An item was left out.")}); }},
        {"the version", [](SnippetSet& changed) { changed.packageVersion = QStringLiteral("1.0.0"); }},
        {"the editability", [](SnippetSet& changed) { changed.globalVariablesAreEditable = false; }},
    };
    // The first, a middle and the last place, so a comparison that stops early is noticed. The
    // changes pile up in the model, but a place meets each change just once, so it is a real
    // difference every time.
    for (const qsizetype place : {0, 2, 4}) {
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(testing::Message() << what << " of the set at " << place);
            // A new spy for each change starts its count at zero.
            QSignalSpy setsChanged(model.get(), &AppModel::setsChanged);
            QList<SnippetSet> next = model->sets();
            // The list is shared with the model until this write detaches it, so the model still
            // holds the old set when setSets compares the two.
            change(next[place]);
            model->setSets(next);
            EXPECT_EQ(setsChanged.count(), 1);
            EXPECT_EQ(model->sets(), next);
            // Rebuilt one by one, the list has storage of its own. Finding it equal therefore
            // can't rest on both being the same list.
            QList<SnippetSet> copies;
            for (const SnippetSet& shownSet : model->sets())
                copies.append(shownSet);
            model->setSets(copies);
            EXPECT_EQ(setsChanged.count(), 1);
        }
    }
}

TEST_F(AppModelStateTest, QueriesFindSetsAndItemsByTheirIdentity)
{
    const auto model = parts.makeModel();
    // The items have the indices 0 and 2. An ID names the item's index within the file, not its
    // place in the list, so 2 must find ":b" although it is the second item, and 1 must find
    // nothing.
    model->setSets({set("base.yml", {item("match/base.yml", 0, ":a"), item("match/base.yml", 2, ":b")}),
                    set("regex.yml", {}, SnippetSet::Kind::regularExpressions),
                    set("work.yml", {item("match/work.yml", 0, ":w")})});
    model->setConfigFolder(QStringLiteral("/c/sub/.."));

    // The writer's root is the folder with "sub/.." resolved.
    EXPECT_EQ(model->writer()->root(), QStringLiteral("/c"));
    EXPECT_EQ(model->sets(SnippetSet::Kind::abbreviations).size(), 2);
    EXPECT_EQ(model->sets(SnippetSet::Kind::regularExpressions).first().id, QStringLiteral("regex.yml"));
    EXPECT_EQ(model->sets(SnippetSet::Kind::package).size(), 0);

    EXPECT_EQ(model->selectedSet(), nullptr);
    model->setSelectedSetID(QStringLiteral("work.yml"));
    ASSERT_NE(model->selectedSet(), nullptr);
    EXPECT_EQ(model->selectedSet()->id, QStringLiteral("work.yml"));
    // An ID that no set has stays selected but gives no set, so callers must be ready for a null
    // pointer.
    model->setSelectedSetID(QStringLiteral("gone.yml"));
    EXPECT_EQ(model->selectedSet(), nullptr);

    EXPECT_EQ(model->snippet(Snippet::ID {"match/base.yml", 2})->triggers, QStringList {":b"});
    EXPECT_EQ(model->snippet(Snippet::ID {"match/base.yml", 1}), std::nullopt); // an index no item has
    EXPECT_EQ(model->snippet(std::nullopt), std::nullopt);
}

TEST_F(AppModelStateTest, TheUnsavedNewItemIsFoundAsBuiltFromTheDraft)
{
    const auto model = parts.makeModel();
    model->setSets({set("base.yml", {item("match/base.yml", 0, ":a")})});
    MatchDraft draft;
    draft.triggers = {":new"};
    draft.expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("fresh"));
    model->setDraft(draft);
    // The index -1 stands for a new item that is not in the file yet. It is found only through the
    // draft and this ID together.
    model->setEditingID(Snippet::ID {"match/base.yml", -1});

    const std::optional<Snippet> found = model->snippet(Snippet::ID {"match/base.yml", -1});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->triggers, QStringList {":new"});
    EXPECT_EQ(found->expansion.payload, QStringLiteral("fresh"));
    EXPECT_EQ(found->label, std::nullopt);
    // The item has no place in a file, so there is neither a range nor source text to show.
    EXPECT_EQ(found->sourceRange, std::nullopt);
    EXPECT_EQ(found->source, QString());
    // The whole ID has to match the one being edited: -1 in another file is not this draft.
    EXPECT_EQ(model->snippet(Snippet::ID {"match/work.yml", -1}), std::nullopt);
}

TEST_F(AppModelStateTest, TheEngineStatusFollowsTheStoredAnswers)
{
    const auto model = parts.makeModel();
    // With no client set, the status is "not installed" whatever the flags say.
    model->updateEngineStatus();
    EXPECT_EQ(model->engineStatus(), EngineStatus::notInstalled);

    model->setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    // The rows fix the order of precedence. Not running comes before everything, even with both
    // other flags set; then secure input; then the pause; running is what remains.
    struct Case {
        bool running, secureInput, paused;
        EngineStatus expected;
    };
    const Case cases[] = {
        {false, false, false, EngineStatus::notRunning},
        {false, true, true, EngineStatus::notRunning},
        {true, false, false, EngineStatus::running},
        {true, false, true, EngineStatus::paused},
        {true, true, true, EngineStatus::secureInput}, // secure input outranks a pause
    };
    for (const Case& c : cases) {
        model->isEngineRunning = c.running;
        model->isSecureInputActive = c.secureInput;
        model->isPaused = c.paused;
        model->updateEngineStatus();
        EXPECT_EQ(model->engineStatus(), c.expected) << c.running << c.secureInput << c.paused;
    }

    // The last row left the engine running with secure input on. Once the flag is off, the update
    // must clear the holder too, or an old name would be shown next time.
    model->setSecureInputHolder(QStringLiteral("KeePassXC"));
    model->isSecureInputActive = false;
    model->updateEngineStatus();
    EXPECT_EQ(model->secureInputHolder(), std::nullopt);
}

TEST_F(AppModelStateTest, RefreshingAsksEspansoAndReadsTheNewLogEvents)
{
    test::ScratchFolder runtime;
    bool secureInput = false;
    AppModel::Services services = parts.services();
    // Captured by reference, so the test can switch secure input on and off after the model has
    // been made.
    services.isSecureInputOn = [&] { return secureInput; };
    AppModel model({}, services);

    await(model.refreshEngineStatus());
    EXPECT_EQ(model.engineStatus(), EngineStatus::notInstalled);
    // With no client there is nothing to ask, so no command is run.
    EXPECT_TRUE(parts.runner->calls().isEmpty());

    model.setClient(EspansoClient("/usr/bin/espanso", parts.runner, std::nullopt, Seconds(5)));
    model.setEngineLog(EngineLog::inRuntimeFolder(runtime.path()));
    runtime.write("espanso.log", "old line\n");
    await(model.refreshEngineStatus());
    EXPECT_EQ(parts.runner->lastCall().arguments, QStringList {"status"});
    EXPECT_EQ(model.engineStatus(), EngineStatus::running);
    // "old line" and its line break are 9 bytes: the whole log has been taken in, and the next
    // refresh starts from there.
    EXPECT_EQ(model.logPosition, 9u);

    // The file is written anew but begins with the same 9 bytes, so only the two added lines are
    // new. The first one pauses the engine.
    runtime.write("espanso.log", "old line\n[worker] toggled enabled state, is_enabled = false\n"
                                 "secure input has been acquired, caused by 'KeePassXC' (pid 7)\n");
    await(model.refreshEngineStatus());
    EXPECT_EQ(model.engineStatus(), EngineStatus::paused);
    EXPECT_EQ(model.secureInputHolder(), std::nullopt); // the system says secure input is off

    runtime.write("espanso.log", QByteArray("old line\n[worker] toggled enabled state, is_enabled = false\n"
                                            "secure input has been acquired, caused by 'KeePassXC' (pid 7)\n")
                                     + "secure input has been acquired, caused by 'Terminal' (pid 9)\n");
    // Secure input now outranks the pause from the earlier refresh, and the holder is the one
    // named by the newly added line.
    secureInput = true;
    await(model.refreshEngineStatus());
    EXPECT_EQ(model.engineStatus(), EngineStatus::secureInput);
    EXPECT_EQ(model.secureInputHolder(), QStringLiteral("Terminal"));

    // A stopped Espanso is never shown as paused.
    parts.runner->setReply({"status"}, CommandResult {1, {}, "espanso is not running"});
    secureInput = false;
    await(model.refreshEngineStatus());
    EXPECT_EQ(model.engineStatus(), EngineStatus::notRunning);
    // The pause itself is cleared, not merely hidden behind the stopped state, so a later start
    // doesn't show as paused.
    EXPECT_FALSE(model.isPaused);
}

} // namespace

TEST(AppModelLaunchWindow, TheLaunchWindowClosesOnceAndOnlyWithThePreferenceOffAndNoReopening)
{
    // The window closes in one combination only: the preference is off and the app was not
    // reopened. Either of the other two rows is enough to keep it.
    const struct {
        bool showsAtLaunch;
        bool wasReopened;
        bool closes;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& entry : cases) {
        tavrin::test::ModelParts parts;
        const auto model = parts.makeModel();
        model->preferences().setShowsMainWindowAtLaunch(entry.showsAtLaunch);
        model->wasReopened = entry.wasReopened;
        EXPECT_EQ(model->shouldCloseLaunchWindow(), entry.closes);
        // The first call uses up the decision whichever way it goes, so a window opened later by
        // the user stays open. This is also why each row needs a model of its own.
        EXPECT_TRUE(model->hasHandledLaunchWindow);
        EXPECT_FALSE(model->shouldCloseLaunchWindow()) << "later appearances never close";
    }
}
