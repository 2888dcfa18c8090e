/*
 * Checks how the model follows changes made to its folder from outside: what it reads again, what
 * it then shows, and what becomes of the selection and an unsaved edit. A test writes a file in a
 * scratch folder, reports the path through a fake watch and lets the event loop run until the
 * model has read the file and applied the result as one new picture. A sweep of the folder follows
 * to find what was not reported. To look at a moment in between, tests close a gate on the file
 * system, wait for an arrival there, act, and open it again.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;
using test::matchFile;
using test::settle;
using test::waitUntil;

namespace {

// Starts a test with two loaded sets and the first item of match/base.yml open. parts is declared
// before model, so the model is destroyed first and does not outlive the folder and fakes it was
// made from.
struct WatchingTest : ::testing::Test {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        parts.write("match/base.yml", matchFile({":a", ":b", ":c"}));
        parts.write("match/work.yml", matchFile({":w"}));
        model = parts.makeModel();
        await(model->load());
        // A snippet is identified by its file and its index in that file, not by its trigger. Many
        // tests below count on index 0 being open, and a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    }

    // Another program changes a file; the watch reports it and the model reloads.
    void changeOutside(const QString& path, const QByteArray& bytes)
    {
        // The bytes have to be on disk before the report, since the report is what makes the model
        // read them. Without settle() the caller would look at the model before the reload had
        // run.
        parts.write(path, bytes);
        parts.changed(path);
        settle();
    }

    void removeOutside(const QString& path)
    {
        parts.remove(path);
        parts.changed(path);
        settle();
    }

    // An edit of the open item that is not saved yet.
    void editDraft()
    {
        // Starts from the draft that is open, so the payload is the one difference from the saved
        // item. The ASSERT below leaves this helper alone; the calling test would still go on.
        MatchDraft edited = *model->draft();
        edited.expansion.payload = QStringLiteral("typed but not saved");
        model->setDraft(edited);
        ASSERT_TRUE(model->hasUnsavedChanges());
    }
};

TEST_F(WatchingTest, ABurstOfChangesGivesOneReloadAndTavrinsOwnFilesNone)
{
    // Counts pictures applied. The signal comes with a reload even when no trigger is shared, as
    // in this folder, so one signal stands for one reload.
    QSignalSpy applied(model.get(), &AppModel::duplicatesChanged);
    parts.watch.deliver({parts.scratch.pathOf("cf/.tavrin/metadata.json"), parts.scratch.pathOf("cf/match/x.tmp")});
    settle();
    EXPECT_EQ(applied.count(), 0);

    parts.write("match/work.yml", matchFile({":w", ":v"}));
    // The five reports come in before settle() gives the reload a chance to finish, so they have
    // to be merged into one.
    for (int i = 0; i < 5; ++i)
        parts.changed("match/work.yml");
    settle();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(model->sets()[1].snippets.size(), 2);
}

TEST_F(WatchingTest, ChangesDuringAReloadGiveOneMoreReload)
{
    QSignalSpy applied(model.get(), &AppModel::duplicatesChanged);
    // The watch's read opens only the file it reported.
    parts.files->gateOpensOf(QStringLiteral("/cf/match/work.yml"));
    // The gate is closed before the report, so the reload's read stops at the open of work.yml.
    // Waiting for the arrival proves the reload is under way before the next changes come.
    parts.files->close();
    parts.changed("match/work.yml");
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
    for (int i = 0; i < 3; ++i) {
        parts.write("match/work.yml", matchFile({":w", QStringLiteral(":v%1").arg(i)}));
        parts.changed("match/work.yml");
        QCoreApplication::processEvents(); // each change reaches the model while the reload runs
    }
    // Releases the first read. The three reports made meanwhile add up to one further reload, not
    // three: two opens of the file and two pictures, the last with ":v2", the trigger written
    // last.
    parts.files->open();
    settle();
    EXPECT_EQ(parts.files->backgroundOpens(), 2);
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(model->sets()[1].snippets[1].triggers, QStringList {":v2"});
}

TEST_F(WatchingTest, DeletingTheSelectedSetsFileSelectsTheFirstSetAndRow)
{
    // A set is named by its path below match/, a snippet by its path from the folder's root, hence
    // "work.yml" here and "match/work.yml" below. Selecting a set also opens its first row, which
    // the next line makes sure of.
    model->setSelectedSetID(QStringLiteral("work.yml"));
    ASSERT_EQ(model->editingID(), (Snippet::ID {"match/work.yml", 0}));
    removeOutside("match/work.yml");
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("base.yml"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", 0}));

    // With the last set gone there is nothing to fall back on, so selection and draft become empty
    // instead of keeping an item whose file no longer exists.
    removeOutside("match/base.yml");
    EXPECT_EQ(model->selectedSetID(), std::nullopt);
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
    EXPECT_EQ(model->draft(), std::nullopt);
}

TEST_F(WatchingTest, AnItemGoneFromTheListMovesTheSelectionToTheFirstRow)
{
    // Index 2 is ":c". The new file has just indexes 0 and 1, so the selected item is gone. The
    // rows are ordered by trigger, not by place in the file, which makes ":a" at index 1 the first
    // row.
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 2});
    changeOutside("match/base.yml", matchFile({":b", ":a"}));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1})); // ":a", the first row
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", 1}));

    // While searching, the rows are the matches of every set.
    model->setSearchText(QStringLiteral("text of :"));
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    // Index 0 was ":b" and is now ":a". The selection stays because an item still exists at that
    // place and still matches the search.
    changeOutside("match/base.yml", matchFile({":a"}));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    model->setSearchText(QStringLiteral(":w"));
    // ":x" does not match ":w", so the search has no rows left. The selection becomes empty and
    // does not fall back to a row outside the search.
    changeOutside("match/work.yml", matchFile({":x"}));
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
}

TEST_F(WatchingTest, AnOutsideEditOfTheOpenItemWithUnsavedChangesIsAConflict)
{
    editDraft();
    const std::optional<MatchDraft> mine = model->draft();
    const std::optional<QString> source = model->editingSource();
    // Changes index 0, the open item, from ":a" to ":a2" under an edit that is not saved. The
    // reload must neither overwrite the draft nor replace the source text the edit started from;
    // it reports a conflict and leaves the selection where it is.
    changeOutside("match/base.yml", matchFile({":a2", ":b", ":c"}));
    EXPECT_EQ(model->saveState(), SaveState::conflict());
    EXPECT_EQ(model->draft(), mine);
    EXPECT_EQ(model->editingSource(), source);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
}

TEST_F(WatchingTest, AnOutsideEditOfTheOpenItemWithoutUnsavedChangesReopensIt)
{
    // With nothing unsaved there is nothing to lose, so the new text simply replaces the draft,
    // the saved draft and the source together. If one of them stayed behind, the item would look
    // edited.
    changeOutside("match/base.yml", matchFile({":a2", ":b", ":c"}));
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_EQ(model->draft()->triggers, QStringList {":a2"});
    EXPECT_EQ(model->savedDraft(), model->draft());
    EXPECT_TRUE(model->editingSource()->contains(":a2"));
}

TEST_F(WatchingTest, AnOutsideEditOfAnotherItemLeavesTheEditAlone)
{
    editDraft();
    const std::optional<MatchDraft> mine = model->draft();
    // The file changes, but the item at index 0 does not. A conflict is a matter of the open
    // item's own text, not of its file.
    changeOutside("match/base.yml", matchFile({":a", ":b", ":c2"}));
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_EQ(model->draft(), mine);
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/base.yml", 0}));
}

TEST_F(WatchingTest, AnItemInsertedAboveTheOpenOneTakesItsPlace)
{
    // Identity is file and index, so inserting ":new" on top moves ":a" to index 1 and leaves
    // ":new" under the selected ID. Without unsaved changes the model just opens it.
    changeOutside("match/base.yml", matchFile({":new", ":a", ":b", ":c"}));
    EXPECT_EQ(model->draft()->triggers, QStringList {":new"}); // the item now at index 0

    editDraft();
    // The same shift under an unsaved edit: index 0 was ":new" and is now ":newer". The edit
    // belongs to an item that is no longer at its place, so this counts as a conflict.
    changeOutside("match/base.yml", matchFile({":newer", ":new", ":a", ":b", ":c"}));
    EXPECT_EQ(model->saveState(), SaveState::conflict());
}

TEST_F(WatchingTest, AnUnsavedNewItemIsNeverInConflict)
{
    // Builds by hand the state of an item not yet in a file: index -1, an empty saved draft and no
    // source text. The draft is set before the IDs, and the ASSERT at the end makes sure that
    // selecting the ID did not replace it.
    MatchDraft fresh;
    fresh.triggers = {":fresh"};
    fresh.expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("typed"));
    model->setDraft(fresh);
    model->setSavedDraft(MatchDraft {});
    model->setEditingSource(std::nullopt);
    model->setEditingID(Snippet::ID {"match/base.yml", -1});
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", -1});
    ASSERT_EQ(model->draft(), fresh);

    // The new item has no source that an outside edit could differ from. So the file may change
    // around it, even at index 0, while draft, selection and idle state stay.
    changeOutside("match/base.yml", matchFile({":a2", ":b"}));
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_EQ(model->draft(), fresh);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", -1}));
}

TEST_F(WatchingTest, ASearchKeepsTheSelectedItemWhileItMatches)
{
    // The open item matches "text", so the selection does not move. The next search, ":w", no
    // longer includes it, and the selection goes to the first match, which lies in another set.
    model->setSearchText(QStringLiteral("text"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    model->setSearchText(QStringLiteral(":w"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 0}));
    EXPECT_EQ(model->editingID(), (Snippet::ID {"match/work.yml", 0}));
    model->setSearchText(QStringLiteral(":w"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 0}));
    // The same text written again is still checked against the selection.
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 1});
    model->setSearchText(QStringLiteral(":w"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/work.yml", 0}));
    // No rows are left, so the open item is closed as well; selection and draft go empty together.
    model->setSearchText(QStringLiteral("nothing like it"));
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
    EXPECT_EQ(model->draft(), std::nullopt);
}

TEST_F(WatchingTest, AnotherFoldersLoadEndsTheOldWatchAndDropsItsReload)
{
    // Keeps a copy of each watch the model asks for. The copy shares its state with the one the
    // model holds, so delivering through the list reaches the model, and the list still gives
    // access to a watch the model has dropped.
    QList<FakeFolderWatch> watches;
    AppModel::Services services = parts.services();
    services.makeFolderWatch = [&watches] {
        watches.append(FakeFolderWatch());
        return std::make_unique<FakeFolderWatch>(watches.last());
    };
    AppModel switching({}, services);
    await(switching.load());
    ASSERT_EQ(watches.size(), 1);

    // Holds the old folder's reload at its read while the model loads another folder. The gate
    // opens only after that load is done, so the old result comes in late.
    parts.files->close();
    watches[0].deliver({parts.scratch.pathOf("cf/match/base.yml")});
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
    parts.scratch.write("other/match/other.yml", matchFile({":o"}));
    parts.reportFolder(parts.scratch.pathOf("other"));
    await(switching.load());
    parts.files->open();
    settle();
    // The second load asked for a watch of its own and stopped the first. The late result must not
    // bring back base.yml or work.yml: the one set shown is the new folder's.
    ASSERT_EQ(watches.size(), 2);
    EXPECT_FALSE(watches[0].state().isRunning);
    EXPECT_EQ(switching.sets().size(), 1);
    EXPECT_EQ(switching.sets().first().id, QStringLiteral("other.yml"));

    QSignalSpy applied(&switching, &AppModel::duplicatesChanged);
    // A report through the old watch must go nowhere, even though the path it names exists.
    watches[0].deliver({parts.scratch.pathOf("cf/match/base.yml")});
    settle();
    EXPECT_EQ(applied.count(), 0);
}

// Destroys a model at three points where work is pending: while the runner has yet to answer,
// while the folder is read, and while the watch reloads. The tasks of the two loads are kept, so
// the test can see that they still finish without their model.
TEST(ModelTeardown, AModelDestroyedWithTasksPendingNeitherCrashesNorWrites)
{
    test::FolderModelParts parts;
    parts.write("match/base.yml", matchFile({":a"}));

    // While espanso answers.
    parts.runner->setDelay(std::chrono::milliseconds(10));
    auto waiting = parts.makeModel();
    QCoro::Task<> first = waiting->load();
    // The model goes before the delayed answer comes. The load must still become ready, or whoever
    // awaits it would wait forever.
    waiting.reset();
    ASSERT_TRUE(waitUntil([&] { return first.isReady(); }));
    parts.runner->setDelay(std::chrono::milliseconds(0));

    // While the folder is read.
    auto reading = parts.makeModel();
    parts.files->close();
    QCoro::Task<> second = reading->load();
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
    // Destroyed with the read held, then released: the load has to stop there, without writing
    // config/tavrin.yml or asking the runner for more.
    reading.reset();
    parts.files->open();
    ASSERT_TRUE(waitUntil([&] { return second.isReady(); }));
    settle();
    EXPECT_FALSE(parts.exists("config/tavrin.yml"));
    EXPECT_EQ(parts.runner->calls().size(), 3); // version; then version and path; no status

    // While the watch reloads.
    auto watching = parts.makeModel();
    await(watching->load());
    parts.files->close();
    parts.changed("match/base.yml");
    // The count goes on from the earlier load, which made the first arrival; opening the gate does
    // not reset it. Hence 2 here.
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 2; }));
    // What follows has no expectations. The test passes if the released read comes back to a
    // destroyed model without a crash.
    watching.reset();
    parts.files->open();
    settle();
}

// The model goes while its reload waits for the read of the reported file,
// or for the sweep after it, and the event loop runs no more, as when
// Tavrin quits: nothing would resume the reload, whose frame holds what was
// read. It ends with the model (LeakSanitizer tells otherwise).
TEST(ModelTeardown, AReloadWaitingWhenTheModelGoesEndsWithIt)
{
    // Runs the same ending at both waiting points. In the second round no open is gated, so the
    // read passes and the sweep is what waits.
    for (const bool holdsTheRead : {true, false}) {
        SCOPED_TRACE(holdsTheRead ? "read" : "sweep");
        test::FolderModelParts parts;
        parts.write("match/base.yml", matchFile({":a"}));
        auto watching = parts.makeModel();
        await(watching->load());
        // The read opens only the reported file; the sweep lists config/.
        if (holdsTheRead)
            parts.files->gateOpensOf(QStringLiteral("/cf/match/base.yml"));
        parts.files->close();
        parts.write("match/base.yml", matchFile({":a", ":b"}));
        parts.changed("match/base.yml");
        ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
        // Tells the two points apart: with the read held the old single item is still shown; with
        // the sweep held the read has been applied, giving ":a" and ":b".
        EXPECT_EQ(watching->sets().first().snippets.size(), holdsTheRead ? 1 : 2);
        // The order matters. The model goes while the worker is still held, the gate then lets the
        // worker end, and waitForDone() waits for it without running the event loop, so no queued
        // continuation gets to run. With the gate still closed that wait would not return.
        watching.reset();
        parts.files->open();
        folderReadPool().waitForDone();
    }
}

// Two sets that share a trigger, a set in a subfolder, a package and a
// config file, loaded by two models that show the first item: one follows
// the watch, the twin (watched by nobody) loads the whole folder again.
struct LoadedFolder {
    // Declared before both models, so it is destroyed after them.
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppModel> twin;

    LoadedFolder()
    {
        parts.write("match/base.yml", matchFile({":a", ":b", ":shared"}));
        parts.write("match/work/mail.yml", matchFile({":m", ":shared"}));
        parts.write("match/packages/greek/package.yml", matchFile({":alpha"}));
        parts.write("config/default.yml", "toggle_key: OFF\n");
        model = parts.makeModel();
        await(model->load());
        // The twin reads the same folder through the same services except for the watch. Its own
        // fake is one that parts.changed() does not reach, so the twin changes only when a test
        // loads it or sets something on it.
        AppModel::Services unwatched = parts.services();
        unwatched.makeFolderWatch = [] { return std::make_unique<FakeFolderWatch>(); };
        twin = std::make_unique<AppModel>(AppEnvironment(), unwatched);
        await(twin->load());
    }

    // Another program changes a file; the watch reports it and the model reloads.
    void changeOutside(const QString& path, const QByteArray& bytes)
    {
        parts.write(path, bytes);
        parts.changed(path);
        settle();
    }

    // The twin's full load shows the same.
    void expectSameAsAFullLoad() const
    {
        // Reads the folder afresh and is then the measure for the watched model. The selection is
        // compared too, so whatever a test selects in one model it must also select in the other.
        await(twin->load());
        EXPECT_EQ(model->sets(), twin->sets());
        EXPECT_EQ(model->configFiles(), twin->configFiles());
        EXPECT_EQ(model->sidecar(), twin->sidecar());
        EXPECT_EQ(model->duplicates(), twin->duplicates());
        EXPECT_EQ(model->selectedSetID(), twin->selectedSetID());
        EXPECT_EQ(model->selectedSnippetID(), twin->selectedSnippetID());
        EXPECT_EQ(model->rows(), twin->rows());
    }
};

TEST(AppModelReload, TheWatchsReloadReadsWhatChangedAndShowsWhatAFullLoadShows)
{
    struct Case {
        const char* name;
        std::function<void(const test::FolderModelParts&)> change;
        // Paths relative to cf/. They need not name the file that changed: with "scripts/run.sh"
        // the reload has to find the change itself.
        QStringList reported;
        int parses; // match files parsed by the reload
        // Done to both models before the change: what they show then.
        std::function<void(AppModel&)> show = {};
    };
    // work/mail.yml comes after base.yml in the order, so selecting it checks that the selection
    // does not jump back to the first set.
    const auto selectMail = [](AppModel& model) { model.setSelectedSetID(QStringLiteral("work/mail.yml")); };
    // The parse counts follow from the cache: a match file is parsed when its content is new to
    // the cache under its path. So an unchanged file costs 0 though it was reported, a removed
    // file, a config file or the notes cost 0, and a changed file costs 1 even when another path
    // was reported.
    const Case cases[] = {
        {"a reported file", [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m", ":n"})); },
         {"match/work/mail.yml"}, 1},
        {"a file changed without a report of its own",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m"})); }, {"scripts/run.sh"}, 1},
        {"a reported file whose bytes did not change", [](const auto&) {}, {"match/base.yml"}, 0},
        {"a file added", [](const auto& p) { p.write("match/added.yml", matchFile({":shared"})); },
         {"match/added.yml"}, 1},
        {"the shown set's file removed", [](const auto& p) { p.remove("match/base.yml"); }, {"match/base.yml"}, 0},
        {"a file renamed",
         [](const auto& p) {
             QFile::rename(p.scratch.pathOf("cf/match/base.yml"), p.scratch.pathOf("cf/match/_base.yml"));
         },
         {"match/base.yml", "match/_base.yml"}, 1}, // a file is cached under its path
        {"a package folder added",
         [](const auto& p) { p.write("match/packages/emoji/package.yml", matchFile({":smile", ":a"})); },
         {"match/packages/emoji"}, 1},
        {"a duplicate appears in a changed set",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m", ":shared", ":b"})); },
         {"match/work/mail.yml"}, 1},
        {"a duplicate goes away with a changed set",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m", ":n"})); }, {"match/work/mail.yml"}, 1},
        {"the selected set, late in the order, changed",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m2", ":shared", ":b"})); },
         {"match/work/mail.yml"}, 1, selectMail},
        {"the selected item gone from the selected set",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m"})); }, {"match/work/mail.yml"}, 1,
         [](AppModel& model) { model.setSelectedSnippetID(Snippet::ID {"match/work/mail.yml", 1}); }},
        {"another set changed than the selected one",
         [](const auto& p) { p.write("match/base.yml", matchFile({":a", ":m"})); }, {"match/base.yml"}, 1, selectMail},
        {"a search on while a matching item goes",
         [](const auto& p) { p.write("match/work/mail.yml", matchFile({":m"})); }, {"match/work/mail.yml"}, 1,
         [](AppModel& model) {
             // The search comes first because it may move the selection: the first item, ":a",
             // does not match ":shared". Index 1 of mail.yml is the ":shared" that the change then
             // takes away.
             model.setSearchText(QStringLiteral(":shared"));
             model.setSelectedSnippetID(Snippet::ID {"match/work/mail.yml", 1});
         }},
        {"a shared trigger's set renamed in the notes alone",
         [](const auto& p) {
             // Writes nothing but the notes. Both sets hold ":shared", so the duplicates have to
             // agree with the twin's after the rename, though no match file is parsed.
             Sidecar notes;
             SetInfo renamed;
             renamed.name = QStringLiteral("Post");
             notes.setInfo(renamed, "work/mail.yml");
             p.write(".tavrin/metadata.json", notes.encodedData());
         },
         {"scripts/run.sh"}, 0},
        {"a config file changed", [](const auto& p) { p.write("config/default.yml", "toggle_key: ALT\n"); },
         {"config/default.yml"}, 0},
        {"the notes changed beside a reported change",
         [](const auto& p) {
             // Gives an order as well as a name, so the sets' sequence is compared under changed
             // notes too. The match files stay as they were, hence 0 parses.
             Sidecar notes;
             SetInfo first;
             first.order = 0;
             first.name = QStringLiteral("Mail first");
             notes.setInfo(first, "work/mail.yml");
             p.write(".tavrin/metadata.json", notes.encodedData());
         },
         {"scripts/run.sh"}, 0},
    };
    // After a first read of a change the model reads from a spare of its
    // sets and takes the loader's word for which sets it built again.
    for (const bool afterAFirstChange : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (afterAFirstChange ? ", after a first change" : ""));
        // A new folder and new models for each case, so that no case sees the files or the cache
        // of another.
        LoadedFolder loaded;
        if (afterAFirstChange) {
            // Changes the greek package, a file that none of the cases touch, so this first read
            // does not alter what a case expects.
            loaded.parts.write("match/packages/greek/package.yml", matchFile({":alpha", ":beta"}));
            loaded.parts.changed("match/packages/greek/package.yml");
            settle();
        }
        if (c.show) {
            c.show(*loaded.model);
            c.show(*loaded.twin);
        }
        // shown shares its buffer with the model's list, as Qt containers do when copied.
        // shownValues is built from the elements and has a buffer of its own. If the reload wrote
        // into the shared buffer, shown would change and shownValues would not, which the last
        // check would catch.
        const QList<SnippetSet> shown = loaded.model->sets();
        const QList<SnippetSet> shownValues(shown.cbegin(), shown.cend());
        // Taken after the first change and after show, so the difference counts the parses of this
        // case alone.
        const int parsesBefore = loaded.model->matchFileCache()->parses();
        c.change(loaded.parts);
        QStringList paths;
        for (const QString& path : c.reported)
            paths << loaded.parts.scratch.pathOf("cf/" + path);
        // Hands over the paths in one report, once the whole change is on disk. For the rename,
        // old and new path therefore arrive together.
        loaded.parts.watch.deliver(paths);
        settle();
        EXPECT_EQ(loaded.model->matchFileCache()->parses() - parsesBefore, c.parses);
        loaded.expectSameAsAFullLoad();
        // The read filled a list of its own, not one the model gave out.
        EXPECT_EQ(shown, shownValues);
    }
}

// The signals of a picture applied.
struct AppliedSignals {
    // Counting starts here, so build it after the changes that should not count.
    explicit AppliedSignals(AppModel& model)
        : sets(&model, &AppModel::setsChanged)
        , configFiles(&model, &AppModel::configFilesChanged)
        , duplicates(&model, &AppModel::duplicatesChanged)
    {
    }

    // Goes up only when the sets really differ from those shown before; duplicates goes up with
    // each picture applied. The tests below use the first to see a change and the second to count
    // pictures.
    QSignalSpy sets;
    QSignalSpy configFiles;
    QSignalSpy duplicates;
};

TEST(AppModelReload, ASetReadAgainAsItWasIsNoChangeAndAChangedOneIsOneChange)
{
    LoadedFolder loaded;
    const auto changeOutside = [&](const QString& path, const QByteArray& bytes) { loaded.changeOutside(path, bytes); };
    // Made before the spies, so that the changes that follow are not the model's first.
    changeOutside("match/work/mail.yml", matchFile({":m", ":n"}));
    AppliedSignals applied(*loaded.model);
    changeOutside("match/base.yml", matchFile({":a", ":b", ":shared"}));
    EXPECT_EQ(applied.sets.count(), 0);
    // Adds ":n", which mail.yml also holds, so a new item and a new duplicate come as one change.
    // Writing the same bytes again must leave the count at 1, and dropping ":n" from mail.yml
    // makes it 2.
    changeOutside("match/base.yml", matchFile({":a", ":b", ":shared", ":n"}));
    EXPECT_EQ(applied.sets.count(), 1);
    loaded.expectSameAsAFullLoad();
    changeOutside("match/base.yml", matchFile({":a", ":b", ":shared", ":n"}));
    EXPECT_EQ(applied.sets.count(), 1);
    changeOutside("match/work/mail.yml", matchFile({":m"}));
    EXPECT_EQ(applied.sets.count(), 2);
    loaded.expectSameAsAFullLoad();
}

TEST(AppModelReload, TheModelsOwnReloadFindsTheFilesItWroteWithoutAReport)
{
    LoadedFolder loaded;
    ASSERT_EQ(loaded.model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    MatchDraft edited = *loaded.model->draft();
    edited.expansion.payload = QStringLiteral("saved text");
    loaded.model->setDraft(edited);
    ASSERT_TRUE(loaded.model->saveNow());
    // Another program's change beside it, which only its times tell.
    loaded.parts.write("match/work/mail.yml", matchFile({":m", ":o"}));
    // Nothing was reported, so the reload has to notice by itself both base.yml, which the model
    // saved, and mail.yml, which it did not write.
    loaded.model->reload();
    loaded.expectSameAsAFullLoad();
    EXPECT_EQ(loaded.model->sets()[0].snippets[0].expansion.payload, "saved text");
}

TEST(AppModelSweep, AChangeTheWatchMissedIsShownOnceTheSweepAfterTheReportedReadFindsIt)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    const std::optional<Snippet> mailBefore = loaded.model->snippet(Snippet::ID {"match/work/mail.yml", 0});
    // The sweep lists config/; it waits there while the gate is closed.
    parts.files->close();
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    // Behind the watch's back: the same size, and the second it had.
    const QString mail = parts.scratch.pathOf("cf/match/work/mail.yml");
    // Read before the write below, which would set a new time.
    const QDateTime modified = QFileInfo(mail).lastModified();
    parts.write("match/work/mail.yml", matchFile({":n", ":shared"}));
    QFile file(mail);
    // setFileTime() needs an open file, and ReadWrite opens it without emptying it, which
    // WriteOnly alone would do.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    parts.changed("match/base.yml");
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
    // The reported read is applied before the sweep ends: base.yml already shows four items, while
    // mail.yml, changed from ":m" to ":n" without a report, still shows the old one. The model
    // counts as reading until the sweep is done.
    EXPECT_EQ(loaded.model->sets()[0].snippets.size(), 4);
    EXPECT_EQ(loaded.model->snippet(Snippet::ID {"match/work/mail.yml", 0}), mailBefore);
    EXPECT_TRUE(loaded.model->isReadingOutsideChanges());

    // Built after the first picture, so the single signal expected below is the sweep's own.
    AppliedSignals applied(*loaded.model);
    parts.files->open();
    ASSERT_TRUE(waitUntil([&] { return !loaded.model->isReadingOutsideChanges(); }));
    settle();
    EXPECT_EQ(applied.duplicates.count(), 1);
    EXPECT_EQ(loaded.model->snippet(Snippet::ID {"match/work/mail.yml", 0})->triggers, QStringList {":n"});
    loaded.expectSameAsAFullLoad();
}

TEST(AppModelSweep, ASweepThatFindsNothingAppliesNothing)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    AppliedSignals applied(*loaded.model);
    // The loads before this may have counted as well, so the test compares differences, not
    // totals.
    const int sweepsBefore = parts.files->backgroundReads();
    const int parsesBefore = loaded.model->matchFileCache()->parses();
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    parts.changed("match/base.yml");
    settle();
    EXPECT_FALSE(loaded.model->isReadingOutsideChanges());
    EXPECT_EQ(parts.files->backgroundReads() - sweepsBefore, 1); // the sweep listed config/ once
    EXPECT_EQ(loaded.model->matchFileCache()->parses() - parsesBefore, 1);
    EXPECT_EQ(applied.sets.count(), 1);
    EXPECT_EQ(applied.duplicates.count(), 1);
    EXPECT_EQ(applied.configFiles.count(), 0);
    loaded.expectSameAsAFullLoad();
}

// Reads one after another, with the model's own reload between them, and
// a rename that moves a set in the order.
TEST(AppModelSweep, ReadsAfterASweepShowWhatAFullLoadShows)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    // An ASSERT in a lambda leaves the lambda, not the test, so after a failure the later steps
    // still run.
    const auto changeOutside = [&](const QString& path, const QByteArray& bytes) {
        loaded.changeOutside(path, bytes);
        ASSERT_FALSE(loaded.model->isReadingOutsideChanges());
        loaded.expectSameAsAFullLoad();
    };
    changeOutside("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    changeOutside("match/work/mail.yml", matchFile({":m", ":n"}));
    changeOutside("match/base.yml", matchFile({":a"}));
    // Puts the model's own reload between two watched reads: the next read has to build on what
    // this reload left, not on the picture of the read before it.
    loaded.model->reload();
    changeOutside("match/work/mail.yml", matchFile({":m"}));
    // Moves the set from before work/mail.yml to after it, though its bytes stay the same. The
    // last change then goes to the file under its new name.
    QFile::rename(parts.scratch.pathOf("cf/match/base.yml"), parts.scratch.pathOf("cf/match/zebra.yml"));
    parts.watch.deliver({parts.scratch.pathOf("cf/match/base.yml"), parts.scratch.pathOf("cf/match/zebra.yml")});
    settle();
    loaded.expectSameAsAFullLoad();
    changeOutside("match/zebra.yml", matchFile({":z"}));
}

TEST(AppModelSweep, AReportThatComesDuringTheSweepIsReadAndSweptAfter)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    const int sweepsBefore = parts.files->backgroundReads();
    parts.files->close();
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    parts.changed("match/base.yml");
    // The read of base.yml went through; what waits at the gate is the sweep. The report for
    // mail.yml below therefore falls into the sweep.
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));

    AppliedSignals applied(*loaded.model);
    parts.write("match/work/mail.yml", matchFile({":m", ":n"}));
    parts.changed("match/work/mail.yml");
    QCoreApplication::processEvents(); // the report reaches the model while the sweep runs
    parts.files->open();
    ASSERT_TRUE(waitUntil([&] { return !loaded.model->isReadingOutsideChanges(); }));
    settle();
    // The released sweep and the second report may give just one more picture between them,
    // although the change to mail.yml was on disk before the sweep went on. The later read still
    // gets a sweep of its own, which makes two.
    EXPECT_EQ(applied.duplicates.count(), 1);
    EXPECT_EQ(parts.files->backgroundReads() - sweepsBefore, 2);
    EXPECT_EQ(loaded.model->snippet(Snippet::ID {"match/work/mail.yml", 1})->triggers, QStringList {":n"});
    loaded.expectSameAsAFullLoad();
}

// The sweep starts only once what the applied picture set off is handled
// (repaints among it): a report or a stop that comes in meanwhile is taken
// as it is during the sweep.
TEST(AppModelSweep, AReportThatComesAsThePictureIsAppliedIsReadAndSweptAfter)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    const int sweepsBefore = parts.files->backgroundReads();
    bool hasReported = false;
    // The handler runs inside the signal, between the applied picture and the start of the sweep.
    // It reports a change that itself leads to another picture and signal, so without the flag it
    // would write and report again each time.
    QObject::connect(loaded.model.get(), &AppModel::duplicatesChanged, loaded.model.get(), [&] {
        if (std::exchange(hasReported, true))
            return;
        parts.write("match/work/mail.yml", matchFile({":m", ":n"}));
        parts.changed("match/work/mail.yml");
    });
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    parts.changed("match/base.yml");
    // hasReported is part of the condition because the model may not count as reading before the
    // first report is taken up; the wait could otherwise end too early.
    ASSERT_TRUE(waitUntil([&] { return hasReported && !loaded.model->isReadingOutsideChanges(); }));
    settle();
    EXPECT_EQ(parts.files->backgroundReads() - sweepsBefore, 2);
    EXPECT_EQ(loaded.model->snippet(Snippet::ID {"match/work/mail.yml", 1})->triggers, QStringList {":n"});
    loaded.expectSameAsAFullLoad();
}

TEST(AppModelSweep, AWatchStoppedAsThePictureIsAppliedStartsNoSweep)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    const int sweepsBefore = parts.files->backgroundReads();
    // Stops the watch from inside the signal, after the read is applied and before its sweep would
    // start.
    QObject::connect(loaded.model.get(), &AppModel::duplicatesChanged, loaded.model.get(),
                     [&] { loaded.model->startWatching(std::nullopt); });
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    parts.changed("match/base.yml");
    // Waits for the read itself to show, then settles, so that a sweep started by mistake would
    // have had its chance to be counted.
    ASSERT_TRUE(waitUntil([&] { return loaded.model->sets()[0].snippets.size() == 4; }));
    settle();
    EXPECT_FALSE(loaded.model->isReadingOutsideChanges());
    EXPECT_EQ(parts.files->backgroundReads(), sweepsBefore);
}

TEST(AppModelSweep, AStoppedWatchDropsItsSweep)
{
    LoadedFolder loaded;
    test::FolderModelParts& parts = loaded.parts;
    parts.files->close();
    parts.write("match/base.yml", matchFile({":a", ":b", ":shared", ":c"}));
    parts.write("match/work/mail.yml", matchFile({":m", ":n"})); // which the sweep finds
    parts.changed("match/base.yml");
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));

    // Another folder loaded, whose file of that path then changes unseen:
    // the old watch's findings, read there, would show it.
    parts.scratch.write("other/match/work/mail.yml", matchFile({":o"}));
    parts.reportFolder(parts.scratch.pathOf("other"));
    await(loaded.model->load());
    parts.scratch.write("other/match/work/mail.yml", matchFile({":o", ":p"}));
    // Built after the other folder's load, so that its signals do not count. From here on no set
    // may change and no file may be parsed: ":p" was not reported, and the held sweep belongs to
    // the stopped watch, so one item stays shown.
    AppliedSignals applied(*loaded.model);
    const int parsesBefore = loaded.model->matchFileCache()->parses();
    parts.files->open();
    settle();
    EXPECT_FALSE(loaded.model->isReadingOutsideChanges());
    EXPECT_EQ(applied.sets.count(), 0);
    EXPECT_EQ(loaded.model->matchFileCache()->parses(), parsesBefore);
    ASSERT_EQ(loaded.model->sets().size(), 1);
    EXPECT_EQ(loaded.model->sets().first().snippets.size(), 1);
}

} // namespace

