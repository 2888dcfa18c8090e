/*
 * Drives the parts of AppModel behind the window for a quick new item and behind the recent uses
 * of Quick Search. The first fixture hands the model its sets directly and puts recorders or plain
 * members in place of the clipboard and the opening of windows. The second works on real files: it
 * loads a folder, saves an item and compares the file with its bytes from before. A save also
 * changes the sidecar notes, the selection, the remembered set and the undo stack, so the tests
 * look at these beside the file.
 */
#include "Platform/FakeInsertionDevice.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace tavrin;
using test::item;

namespace {

// Item IDs and recent uses carry the path with its folder, while a set's ID is just base.yml; the
// two forms can't be exchanged.
const QString base = QStringLiteral("match/base.yml");

// A headless model with one set of two items and a second set, whose
// windows are opened through a recorder.
struct QuickDefineActions : ::testing::Test {
    test::ModelParts parts;
    std::optional<QString> clipboard;
    // Built by a member initializer, so parts and clipboard have to be declared above it. The
    // lambda reads the member when it is called, which lets a test change the clipboard by plain
    // assignment.
    std::unique_ptr<AppModel> model = [this] {
        AppModel::Services services = parts.services();
        services.readClipboard = [this] { return clipboard; };
        return std::make_unique<AppModel>(AppEnvironment {}, services);
    }();
    QStringList opened;

    void SetUp() override
    {
        model->setSets({test::set("base.yml", {item(base, 0, {":a", ":alias"}), item(base, 1, {":b"})}),
                        test::set("work.yml", {})});
        model->openWindow = [this](const QString& window) { opened.append(window); };
    }

    // Resets the model ahead of the members' own destruction: opened is declared after it and
    // would go first, while the model still holds a hook into it.
    void TearDown() override
    {
        model.reset();
        test::finishPendingTasks();
    }

    // Needs a use to have been recorded before, since dereferencing an empty optional is
    // undefined. The test of ignored uses therefore asks the defaults directly.
    QString stored() const { return *parts.defaults->text("quickSearchRecents"); }
};

TEST_F(QuickDefineActions, AnItemUsedTwiceIsOneRecentUseWithTheLaterDate)
{
    const QDateTime first = parts.clock->now();
    const QDateTime later = first.addSecs(60);
    // :a is used at 0 seconds, :b at 30 and :a again at 60. The last use replaces the first one
    // and goes ahead of :b, which leaves :a at 60 and :b at 30.
    model->recordQuickSearchUse({base, 0}, first);
    model->recordQuickSearchUse({base, 1}, first.addSecs(30));
    model->recordQuickSearchUse({base, 0}, later);

    // A use names its item by file and first trigger instead of its place in the file; the :alias
    // of item 0 doesn't appear.
    const QList<RecentUse> expected {{base, ":a", later}, {base, ":b", first.addSecs(30)}};
    EXPECT_EQ(model->recentUses(), expected);
    EXPECT_EQ(RecentUse::fromStoredForm(stored().toUtf8()), expected);
    // And so it is after a restart.
    EXPECT_EQ(parts.makeModel()->recentUses(), expected);
}

TEST_F(QuickDefineActions, GarbageUnderTheRecentsReadsAsNoneAndIsOverwritten)
{
    // Wrong in two ways: the array isn't closed, and file is a number where a path belongs.
    parts.defaults->plant("quickSearchRecents", QStringLiteral("[{\"file\": 3}"));
    // A new model over the same defaults stands for a restart. It needs its sets again, because a
    // use is looked up in them to find the trigger.
    model = parts.makeModel();
    model->setSets({test::set("base.yml", {item(base, 0, {":a"})})});
    EXPECT_TRUE(model->recentUses().isEmpty());

    model->recordQuickSearchUse({base, 0}, parts.clock->now());
    EXPECT_EQ(RecentUse::fromStoredForm(stored().toUtf8()),
              (QList<RecentUse> {{base, ":a", parts.clock->now()}}));
}

TEST_F(QuickDefineActions, AUseOfAnItemThatIsGoneOrHasNoTriggerIsNotRemembered)
{
    Snippet pattern = item(base, 1, {});
    pattern.setRegex(QStringLiteral("x+"));
    model->setSets({test::set("base.yml", {item(base, 0, {":a"}), pattern})});
    // Place 5 is past the end of the two items, and place 1 is the regex item. A recent use is
    // stored under a trigger, so neither can be named.
    model->recordQuickSearchUse({base, 5}, parts.clock->now());
    model->recordQuickSearchUse({base, 1}, parts.clock->now());
    EXPECT_TRUE(model->recentUses().isEmpty());
    // The key stays absent; not even an empty list is written.
    EXPECT_EQ(parts.defaults->text("quickSearchRecents"), std::nullopt);
}

TEST_F(QuickDefineActions, EspansosRecentExpansionsNameTheItemsThatMadeThem)
{
    // An old entry is put in to show that a reload which finds nothing empties the list instead of
    // keeping it.
    model->engineRecents = {{base, ":old", parts.clock->now()}};
    model->reloadEngineRecents();
    EXPECT_TRUE(model->engineRecents.isEmpty()); // no config folder

    test::ScratchFolder folder;
    model->setConfigFolder(folder.path());
    model->reloadEngineRecents();
    EXPECT_TRUE(model->engineRecents.isEmpty()); // no database

    // Needs the sqlite3 command line tool: execute() returns its exit code, or a negative number
    // if it can't be started. The expansions are :alias at 10:00, :gone at 11:00 and :b at 09:00.
    ASSERT_EQ(QProcess::execute("sqlite3",
                                {folder.pathOf("stats.db"),
                                 "CREATE TABLE triggers(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
                                 "CREATE TABLE expansions(id INTEGER PRIMARY KEY, trigger_id INTEGER NOT NULL,"
                                 " timestamp TEXT NOT NULL);"
                                 "INSERT INTO triggers VALUES (1, ':alias'), (2, ':gone'), (3, ':b');"
                                 "INSERT INTO expansions VALUES (1, 1, '2024-05-01 10:00:00'),"
                                 " (2, 2, '2024-05-01 11:00:00'), (3, 3, '2024-05-01 09:00:00');"}),
              0);
    model->reloadEngineRecents();
    // The timestamps carry no zone and are read as UTC. The newest comes first; :gone at 11:00
    // would lead, but no item has that trigger, so it is dropped.
    const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());
    const QDateTime nine(QDate(2024, 5, 1), QTime(9, 0), QTimeZone::utc());
    // An alias stands for its item, which Quick Search names by its first trigger.
    EXPECT_EQ(model->engineRecents, (QList<RecentUse> {{base, ":a", ten}, {base, ":b", nine}}));
}

TEST_F(QuickDefineActions, TheClipboardsTextOpensTheNewItemWindow)
{
    clipboard = QStringLiteral("  ");
    model->newItemFromClipboard();
    ASSERT_TRUE(model->quickDefine());
    EXPECT_EQ(model->quickDefine()->source, QuickDefineRequest::Source::clipboard);
    EXPECT_EQ(model->quickDefine()->text, "  "); // white space is text
    EXPECT_EQ(model->quickDefine()->title(), "New Item from Clipboard");
    EXPECT_EQ(opened, QStringList {"quick-define"});

    // The same text again is a new request.
    const QUuid first = model->quickDefine()->id;
    model->newItemFromClipboard();
    // Source and text are the same in both requests, so the id is what tells them apart.
    EXPECT_NE(model->quickDefine()->id, first);

    // No text and an empty text are treated alike: no request is made, and the main window is
    // opened in place of the quick one.
    for (const std::optional<QString>& nothing : {std::optional<QString>(), std::optional<QString>("")}) {
        // Without this the request and the window name left from before would hide what this round
        // does.
        model->setQuickDefine(std::nullopt);
        opened.clear();
        clipboard = nothing;
        model->newItemFromClipboard();
        EXPECT_EQ(model->quickDefine(), std::nullopt);
        EXPECT_EQ(model->alertMessage(), "The clipboard holds no text.");
        EXPECT_EQ(opened, QStringList {"main"});
    }
}

TEST_F(QuickDefineActions, TheSelectionIsReadAsItStandsWithoutTouchingTheClipboard)
{
    FakeInsertionDevice device;
    device.clipboard = FakeInsertionDevice::plainText("mine");
    device.selection = QStringLiteral(" two\nlines ");
    model->newItemFromSelection(device);
    ASSERT_TRUE(model->quickDefine());
    EXPECT_EQ(model->quickDefine()->source, QuickDefineRequest::Source::selection);
    EXPECT_EQ(model->quickDefine()->text, " two\nlines ");
    EXPECT_EQ(model->quickDefine()->title(), "New Item from Selection");
    EXPECT_EQ(opened, QStringList {"quick-define"});
    // The device recorded no call and its clipboard is unchanged, so the text was read from the
    // selection itself and not by way of a copy.
    EXPECT_TRUE(device.calls.isEmpty());
    EXPECT_EQ(device.clipboard, FakeInsertionDevice::plainText("mine"));

    // An absent and an empty selection get the same sentence. In the last row there is a
    // selection, yet the desktop doesn't share it, and that reason wins.
    const struct {
        const char* name;
        bool shares;
        std::optional<QString> selection;
        const char* alert;
    } refusals[] = {
        {"nothing selected", true, std::nullopt, "No text is selected in the frontmost app."},
        {"empty selection", true, QString(), "No text is selected in the frontmost app."},
        {"no shared selection", false, QStringLiteral("x"),
         "This desktop doesn't share the selected text, so Tavrin can't read it."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        model->setQuickDefine(std::nullopt);
        opened.clear();
        device.sharesSelection = refusal.shares;
        device.selection = refusal.selection;
        model->newItemFromSelection(device);
        EXPECT_EQ(model->quickDefine(), std::nullopt);
        EXPECT_EQ(model->alertMessage(), refusal.alert);
        EXPECT_EQ(opened, QStringList {"main"});
        EXPECT_TRUE(device.calls.isEmpty());
    }
}

TEST_F(QuickDefineActions, ThePreselectedSetIsTheRememberedThenTheSelectedThenTheFirst)
{
    // Two sets that can't be offered stand at the front: an unreadable one and one for regular
    // expressions. The default must then be the first offered set, base.yml, and not simply the
    // first set.
    SnippetSet broken = test::set("broken.yml", {});
    broken.problems = {SetProblem {SetProblem::Severity::unreadable, "match/broken.yml", 1, "Bad."}};
    SnippetSet patterns = test::set("patterns.yml", {}, SnippetSet::Kind::regularExpressions);
    model->setSets({broken, patterns, test::set("base.yml", {}), test::set("work.yml", {})});
    QStringList offered;
    for (const SnippetSet& set : model->quickDefineSets())
        offered.append(set.id);
    EXPECT_EQ(offered, (QStringList {"base.yml", "work.yml"}));

    EXPECT_EQ(model->defaultQuickDefineSet(), "base.yml");
    model->setSelectedSetID(QStringLiteral("work.yml"));
    EXPECT_EQ(model->defaultQuickDefineSet(), "work.yml");
    // Written past the model straight into the defaults. The next call sees it, so the default is
    // worked out anew when asked for.
    parts.defaults->setText("quickDefineSet", "base.yml");
    EXPECT_EQ(model->defaultQuickDefineSet(), "base.yml");
    // A remembered set that is gone is passed over, and the selected work.yml counts again. Once
    // patterns.yml is selected, which isn't offered either, the first offered set is left.
    parts.defaults->setText("quickDefineSet", "deleted.yml");
    EXPECT_EQ(model->defaultQuickDefineSet(), "work.yml");
    model->setSelectedSetID(QStringLiteral("patterns.yml"));
    EXPECT_EQ(model->defaultQuickDefineSet(), "base.yml");

    // patterns.yml exists but gets no path, just as it is missing from the offered sets.
    EXPECT_EQ(model->quickDefineFilePath(QStringLiteral("work.yml")), "match/work.yml");
    EXPECT_EQ(model->quickDefineFilePath(QStringLiteral("patterns.yml")), std::nullopt);
    EXPECT_EQ(model->quickDefineFilePath(std::nullopt), std::nullopt);

    model->setSets({});
    EXPECT_EQ(model->defaultQuickDefineSet(), std::nullopt);
}

// Saving into a copy of a user's config folder.
struct SavingQuickDefine : ::testing::Test {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;
    QByteArray original;

    void SetUp() override
    {
        const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
        for (const char* path : {"config/default.yml", "match/base.yml", "match/date-time.yml"})
            parts.write(path, test::fixtureBytes(corpus + path));
        // The files have to be in place by now, since load() reads the folder as it stands.
        model = parts.makeModel();
        test::await(model->load());
        test::settle();
        // Taken after the load, so that a change made by loading would not be counted as made by a
        // save.
        original = parts.read("match/base.yml");
    }

    void TearDown() override
    {
        model.reset();
        test::settle();
    }

    // Starts from the set's present info, so fields other than these three keep their values. The
    // reload lets the model read its sets again with the new notes.
    void setInfo(const QString& prefix, CaseMode defaultCase, ExpandMode expand = ExpandMode::onMatch)
    {
        model->updateSidecar([&](Sidecar& notes) {
            SetInfo info = notes.info("base.yml");
            info.prefix = prefix;
            info.defaultCase = defaultCase;
            info.defaultExpand = expand;
            notes.setInfo(info, "base.yml");
        });
        model->reload();
    }

    // The item saving appended, read back from the file.
    Snippet appended() const
    {
        // EXPECT_TRUE doesn't end the test, so a missing set gives an empty Snippet instead of a
        // null dereference. last() needs at least one item, which holds after a save.
        const SnippetSet* set = model->setWithID("base.yml");
        EXPECT_TRUE(set);
        return set ? set->snippets.last() : Snippet {};
    }

    // What the save added to the file: everything before it is unchanged.
    QString addedText() const
    {
        // mid() cuts at the old length even if the check fails, so the result is meaningful when
        // the file still begins with the original bytes.
        const QByteArray now = parts.read("match/base.yml");
        EXPECT_TRUE(now.startsWith(original)) << now.toStdString();
        return QString::fromUtf8(now.mid(original.size()));
    }
};

TEST_F(SavingQuickDefine, AppendsTheTrimmedAbbreviationWithTheSetsPrefixAndKeepsTheText)
{
    setInfo(QStringLiteral("P"), CaseMode::mustMatch, ExpandMode::wordBreak);
    // The preview takes the abbreviation as typed and puts the prefix before it, spaces included.
    // Saving trims first: sig with spaces and a tab around it becomes sig, then Psig.
    EXPECT_EQ(model->quickDefineTriggers(QStringLiteral(" sig "), "base.yml"), QStringList {"P sig "});
    // An empty optional means the item was saved; otherwise the result is the sentence that tells
    // why not.
    EXPECT_EQ(model->saveQuickDefine(QStringLiteral("  sig\t"), QStringLiteral(" Signature  "),
                                     QStringLiteral("  Best,\n  Me  "), QStringLiteral("base.yml")),
              std::nullopt);

    const Snippet added = appended();
    EXPECT_EQ(added.triggers, QStringList {"Psig"});
    EXPECT_EQ(added.label, "Signature");
    EXPECT_EQ(added.expansion.payload, "  Best,\n  Me  ");
    EXPECT_TRUE(added.options.word);
    EXPECT_FALSE(added.options.propagateCase);
    // The spaces at both ends and the line break put the text in double quotes, with the break as
    // an escape. The word line comes from the wordBreak default, while mustMatch adds no line.
    EXPECT_EQ(addedText(), "\n  - trigger: Psig\n    replace: \"  Best,\\n  Me  \"\n    label: Signature\n    word: true\n");
    EXPECT_FALSE(model->sidecar().isCaseInsensitive("sig", "base.yml"));

    // A successful save also remembers the set for next time, clears the request and selects the
    // new item.
    EXPECT_EQ(parts.defaults->text("quickDefineSet"), "base.yml");
    EXPECT_EQ(model->quickDefine(), std::nullopt);
    EXPECT_EQ(model->selectedSetID(), "base.yml");
    EXPECT_EQ(model->selectedSnippetID(), added.id);
    ASSERT_TRUE(model->canUndo());
    EXPECT_EQ(model->undoStack().last().name, "New Abbreviation");
    // Saving is one step on the undo stack, so a single undo brings back the file byte for byte.
    model->undo();
    EXPECT_EQ(parts.read("match/base.yml"), original);
}

TEST_F(SavingQuickDefine, ASetThatIgnoresCaseGetsTheCaseFormsAndACaseNote)
{
    setInfo(QString(), CaseMode::insensitive);
    EXPECT_EQ(model->saveQuickDefine(QStringLiteral(" brb "), QString(), QStringLiteral("be right back"),
                                     QStringLiteral("base.yml")),
              std::nullopt);
    // Ignoring case is spelled out as three triggers: brb, Brb and BRB. The sidecar note is kept
    // under the plain abbreviation, without the spaces it was typed with.
    EXPECT_EQ(appended().triggers, (QStringList {"brb", "Brb", "BRB"}));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive("brb", "base.yml"));
    // Called for the check inside it as well: the file still begins with its old content.
    EXPECT_FALSE(addedText().isEmpty());

    // A set that propagates case writes the one trigger and no note.
    setInfo(QString(), CaseMode::affectsExpansion);
    EXPECT_EQ(model->saveQuickDefine(QStringLiteral("omw"), QString(), QStringLiteral("on my way"),
                                     QStringLiteral("base.yml")),
              std::nullopt);
    // The item of the first save is still in the file; appended() takes the last one, which is now
    // omw.
    EXPECT_EQ(appended().triggers, QStringList {"omw"});
    EXPECT_TRUE(appended().options.propagateCase);
    EXPECT_FALSE(model->sidecar().isCaseInsensitive("omw", "base.yml"));
}

TEST_F(SavingQuickDefine, RefusalsWriteNothing)
{
    // Set so that the test can tell whether a refused save disturbs the main window's search.
    model->setSearchText(QStringLiteral("mongo"));
    // White space alone trims down to an empty abbreviation. A null sentence means that a refusal
    // is expected but its wording isn't compared.
    const struct {
        const char* name;
        QString abbreviation;
        QString set;
        const char* sentence;
    } refusals[] = {
        {"no set", "sig", "", "Choose a set."},
        {"a set that is gone", "sig", "gone.yml", "Choose a set."},
        {"an empty abbreviation", "   ", "base.yml", nullptr},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const std::optional<QString> sentence =
            model->saveQuickDefine(refusal.abbreviation, QString(), QStringLiteral("text"), refusal.set);
        ASSERT_TRUE(sentence);
        if (refusal.sentence)
            EXPECT_EQ(*sentence, refusal.sentence);
        EXPECT_EQ(parts.read("match/base.yml"), original);
        EXPECT_EQ(model->searchText(), "mongo");
    }
}

TEST_F(SavingQuickDefine, AnItemOfTheMainWindowThatCantBeSavedComesFirst)
{
    model->setSearchText(QString());
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // A single empty trigger makes a draft that can't be saved, so the pending edit can't be
    // settled on the way to the new item.
    model->editDraft([](MatchDraft& draft) { draft.triggers = QStringList {QString()}; });
    ASSERT_TRUE(model->hasUnsavedChanges());
    // Abbreviation and set are fine here, so the refusal comes from the draft alone. The target is
    // another set, which lets the check of the selection show that the main window didn't move.
    EXPECT_EQ(model->saveQuickDefine(QStringLiteral("sig"), QString(), QStringLiteral("text"),
                                     QStringLiteral("date-time.yml")),
              "Finish the item being edited in the main window first.");
    EXPECT_EQ(parts.read("match/base.yml"), original);
    EXPECT_EQ(model->selectedSetID(), "base.yml");
}

} // namespace
