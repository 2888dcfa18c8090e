/*
 * Checks how a save turns Espanso's reaction into the save status, by saving through a complete
 * AppModel that runs a scripted espanso as a real process. The model's clock and folder watch stay
 * under the test's control. A test starts Espanso, saves, which leaves the status at "checking",
 * and then has outcome() move the clock until an answer replaces it, so outcome() has to follow a
 * save. The last test leaves the model out and calls AppModel::probeReload directly with canned
 * command replies.
 */
#include "EspansoCLI/ProcessRunner.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

// A model over the stand-in espanso, whose config folder it loads: after a
// save the stand-in is asked for real, and while it "runs" it logs a reload
// when a match file changed, as Espanso's file watcher would.
struct ConfirmingSaves : ::testing::Test {
    test::StandIn espanso;
    test::ModelParts parts;
    FakeFolderWatch watch;
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        espanso.writeFile("config/match/base.yml", plainItems({":a", ":b"}));
        espanso.writeFile("config/match/_off.yml", plainItems({":o"}));
        AppModel::Services services = parts.services();
        services.runner = std::make_shared<ProcessRunner>();
        services.locator = EspansoLocator {espanso.executable(), {}, [](const QString&) { return true; }};
        services.makeFolderWatch = [watch = watch] { return std::make_unique<FakeFolderWatch>(watch); };
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        test::await(model->load());
        test::settle();
        ASSERT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", 0}));
    }

    // The model is dropped by hand so that settle() runs after it is gone but while the members
    // declared before it, the executable among them, still exist.
    void TearDown() override
    {
        model.reset();
        test::settle();
    }

    // Espanso starts, and with it its log.
    void startEspanso()
    {
        // Stopped first, so that the start is a fresh one even when an earlier case left Espanso
        // running.
        espanso.setRunning(false);
        ASSERT_TRUE(test::await(model->client()->startService()));
    }

    // The text must differ from what the file holds: a save that changes no byte asks Espanso
    // nothing and would not end in "checking".
    void save(const QString& text)
    {
        model->editDraft([&](MatchDraft& d) { d.expansion.payload = text; });
        ASSERT_TRUE(model->saveNow());
        ASSERT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
    }

    // The confirmation's answer, once Espanso was asked (and, when it waits
    // for the reload line, once the wait is over).
    SaveState outcome()
    {
        const SaveState checking = SaveState::saved(EngineConfirmation::checking());
        // The first wait ends when the answer is there or when the probe sleeps on the manual
        // clock. Advancing by the whole reload wait plus 200 ms then ends that sleep, and the
        // second wait picks up the answer.
        test::waitUntil([&] { return model->saveState() != checking || parts.clock->pendingSleeps() > 0; });
        parts.clock->advance(AppModel::reloadWait + std::chrono::milliseconds(200));
        test::waitUntil([&] { return model->saveState() != checking; });
        return model->saveState();
    }
};

TEST_F(ConfirmingSaves, EveryAnswerOfEspansoBecomesTheSaveStatus)
{
    struct Case {
        const char* name;
        std::function<void(test::StandIn&)> arrange;
        Snippet::ID item;
        EngineConfirmation expected;
    };
    const Snippet::ID base {"match/base.yml", 0};
    const QList<Case> cases {
        {"reloaded", [](test::StandIn&) {}, base, EngineConfirmation::reloaded()},
        {"rejected",
         [](test::StandIn& e) {
             // Of the three lines only the first reaches the expected answer; "Caused by:" and
             // what follows are cut off.
             e.failCommand("match-list", 1, "unable to list matches: invalid YAML at line 3\nCaused by:\n    more");
         },
         base, EngineConfirmation::rejected("unable to list matches: invalid YAML at line 3")},
        {"set is off", [](test::StandIn&) {}, {"match/_off.yml", 0}, EngineConfirmation::setIsOff()},
        {"not running", [](test::StandIn& e) { e.setRunning(false); }, base, EngineConfirmation::notRunning()},
        {"not confirmed", [](test::StandIn& e) { e.setReloads(false); }, base, EngineConfirmation::notConfirmed()},
    };
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one executable, so the reloading and the failure an earlier case
        // arranged are undone before Espanso starts and this case arranges its own.
        espanso.setReloads(true);
        QFile::remove(espanso.folder() + "/fail-match-list");
        startEspanso();
        c.arrange(espanso);
        // Drops the six characters of "match/": "match/_off.yml" gives the set id "_off.yml".
        model->setSelectedSetID(c.item.file.mid(6));
        model->setSelectedSnippetID(c.item);
        const qsizetype callsBefore = espanso.calls().size();
        // Counting up gives each save a new text, so that none of them leaves the file as it was.
        save(QStringLiteral("save %1").arg(++saves));
        EXPECT_EQ(outcome(), SaveState::saved(c.expected));
        const QStringList asked = espanso.calls().mid(callsBefore);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), QStringLiteral("match list --json"));
        // A refused file and a set that is off need no further question.
        const bool asksStatus = c.expected.kind != EngineConfirmation::Kind::rejected
                             && c.expected.kind != EngineConfirmation::Kind::setIsOff;
        EXPECT_EQ(asked.contains(QStringLiteral("status")), asksStatus);
    }
}

TEST_F(ConfirmingSaves, AReloadMarksEspansoRunningAndNotRunningMarksItStopped)
{
    ASSERT_EQ(model->engineStatus(), EngineStatus::notRunning);
    startEspanso();
    save(QStringLiteral("one"));
    ASSERT_EQ(outcome(), SaveState::saved(EngineConfirmation::reloaded()));
    EXPECT_EQ(model->engineStatus(), EngineStatus::running);

    // Set by hand to show that learning Espanso has stopped also clears the pause.
    model->isPaused = true;
    espanso.setRunning(false);
    save(QStringLiteral("two"));
    ASSERT_EQ(outcome(), SaveState::saved(EngineConfirmation::notRunning()));
    EXPECT_EQ(model->engineStatus(), EngineStatus::notRunning);
    EXPECT_FALSE(model->isPaused);
}

TEST_F(ConfirmingSaves, OfTwoQuickSavesOnlyTheSecondOutcomeIsShown)
{
    startEspanso();
    // Every state is recorded, since an answer to the first save could be shown briefly and
    // replaced before the final check.
    QList<SaveState> shown;
    QObject::connect(model.get(), &AppModel::saveStateChanged, [&] { shown.append(model->saveState()); });
    // The first save, in a set that is off, would be answered first.
    model->setSelectedSetID(QStringLiteral("_off.yml"));
    save(QStringLiteral("one"));
    model->setSelectedSetID(QStringLiteral("base.yml"));
    save(QStringLiteral("two"));
    EXPECT_EQ(outcome(), SaveState::saved(EngineConfirmation::reloaded()));
    test::settle();
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::reloaded()));
    EXPECT_FALSE(shown.contains(SaveState::saved(EngineConfirmation::setIsOff())));
}

TEST_F(ConfirmingSaves, AnEditBeforeTheAnswerKeepsTheEditsState)
{
    startEspanso();
    save(QStringLiteral("one"));
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("typing on"); });
    // Once status was asked the probe is past the match list, so settle() gives its answer a real
    // chance to replace the idle state of the edit.
    test::waitUntil([&] { return !espanso.calls().isEmpty() && espanso.calls().last() == "status"; });
    test::settle();
    EXPECT_EQ(model->saveState(), SaveState::idle());
}

TEST_F(ConfirmingSaves, ASaveThatChangesNoByteAsksEspansoNothing)
{
    startEspanso();
    const qsizetype callsBefore = espanso.calls().size();
    // The form differs but the triggers don't, so there is something to save and yet the file's
    // bytes come out the same.
    model->editTriggerForm([](TriggerForm& form) { form.usesAffixes = false; });
    ASSERT_TRUE(model->saveNow());
    test::settle();
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::reloaded()));
    EXPECT_EQ(espanso.calls().size(), callsBefore);
}

// Without espanso, or without its log, nothing can confirm a reload.
TEST(ConfirmationProbe, WithoutAClientOrALogNoReloadCanBeConfirmed)
{
    // Nothing advances this clock, so each answer below has to come without sitting out a reload
    // wait.
    const auto clock = std::make_shared<ManualClock>();
    EXPECT_EQ(test::await(AppModel::probeReload(std::nullopt, std::nullopt, 0, false, clock)),
              EngineConfirmation::notRunning());

    const auto runner = std::make_shared<FakeCommandRunner>();
    // Both commands answer well, so in the next two checks only the absent log or the absent third
    // argument can prevent a confirmation.
    runner->setReply({"match", "list", "--json"}, CommandResult {0, "[]", {}});
    runner->setReply({"status"}, CommandResult {0, "espanso is running\n", {}});
    const EspansoClient client(QStringLiteral("/opt/espanso/espanso"), runner, std::nullopt, Seconds(5));
    const EngineLog log {QStringLiteral("/nonexistent/espanso.log")};
    EXPECT_EQ(test::await(AppModel::probeReload(client, std::nullopt, 0, false, clock)), EngineConfirmation::notConfirmed());
    EXPECT_EQ(test::await(AppModel::probeReload(client, log, std::nullopt, false, clock)), EngineConfirmation::notConfirmed());

    // A match list that fails otherwise than by its exit status.
    runner->setReply({"match", "list", "--json"}, CommandResult {0, "not json", {}});
    EXPECT_EQ(test::await(AppModel::probeReload(client, log, 0, false, clock)), EngineConfirmation::notConfirmed());
    // An empty error message is carried as it is.
    runner->setReply({"match", "list", "--json"}, CommandResult {1, {}, {}});
    EXPECT_EQ(test::await(AppModel::probeReload(client, log, 0, false, clock)), EngineConfirmation::rejected({}));
}

} // namespace
