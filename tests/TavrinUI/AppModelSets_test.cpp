/*
 * Drives the model's operations on whole sets (rename, switch on, delete, duplicate, create,
 * reorder) against real files in a scratch folder. After an operation the tests compare the bytes
 * on disk, the includes in the app configs, the sidecar notes and the selection, since a set's ID
 * comes from its file name and these have to move together. The fixture writes its files first and
 * loads the model last. Many expectations rest on whether a typed name equals the one its file
 * name already gives, because only a differing name is stored. Refusals are checked as well: they
 * leave files and notes as they were.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::await;

namespace {

const QString corpusFolder = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
const QByteArray workFile = "matches:\n  - trigger: \":mtg\"\n    replace: \"meeting\"\n";

// A model over a copy of a user's config folder, with two switched-off sets
// of its own: one that an app config includes, and "_work.yml".
struct SetOperationsTest : ::testing::Test {
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        for (const char* path : {"config/default.yml", "config/vscode.yml", "match/base.yml", "match/date-time.yml"})
            parts.write(path, test::fixtureBytes(corpusFolder + path));
        parts.write("match/_code_snippets.yml", "matches:\n  - trigger: \":fn\"\n    replace: \"function\"\n");
        parts.write("match/_work.yml", workFile);
        // The trailing comment holds the file name a second time, so a rename that replaced text
        // blindly would alter it too. The contents expected below change the path and leave the
        // comment alone.
        parts.write("config/work.yml", "filter_class: Slack\nextra_includes:\n  - ../match/_work.yml # was _work.yml\n");
        model = parts.makeModel();
        await(model->load());
        // A fatal failure in SetUp keeps the test body from running. The order is alphabetical as
        // if the leading underscore were not there: base, code_snippets, date-time, work. The
        // indices given to moveSets count places in this list.
        ASSERT_EQ(ids(), (QStringList {"base.yml", "_code_snippets.yml", "date-time.yml", "_work.yml"}));
    }

    QStringList ids() const
    {
        QStringList all;
        for (const SnippetSet& set : model->sets())
            all.append(set.id);
        return all;
    }

    // Read from the disk rather than from the model, and in plain name order, so the underscored
    // files come first, unlike in ids().
    QStringList matchFiles() const { return parts.scratch.entries("cf/match"); }

    // Notes of the kinds a set carries: its settings and an item's case note.
    void noteWork()
    {
        model->updateSidecar([](Sidecar& notes) {
            // The info is read, altered and put back whole, so its other fields keep what they
            // held.
            SetInfo info = notes.info("_work.yml");
            info.prefix = ";";
            notes.setInfo(info, "_work.yml");
            notes.setCaseInsensitive(true, ":mtg", "_work.yml");
        });
        model->reload();
    }
};

TEST_F(SetOperationsTest, RenamingTheFileStoresOnlyANameTheFileDoesNotGive)
{
    noteWork();
    model->setSelectedSetID("_work.yml");

    // The blanks around the name are cut, "Work notes" becomes work-notes, and the old file's
    // underscore and extension are kept: _work-notes.yml. That file name already gives the shown
    // name "Work notes", so no name is stored.
    ASSERT_TRUE(model->renameSet("_work.yml", "  Work notes\t", true));
    EXPECT_EQ(matchFiles(), (QStringList {"_code_snippets.yml", "_work-notes.yml", "base.yml", "date-time.yml"}));
    EXPECT_EQ(parts.read("match/_work-notes.yml"), workFile);
    EXPECT_EQ(parts.read("config/work.yml"),
              "filter_class: Slack\nextra_includes:\n  - ../match/_work-notes.yml # was _work.yml\n");
    // The settings and item notes moved with the file; the name is the file's.
    const SetInfo moved = model->sidecar().info("_work-notes.yml");
    EXPECT_EQ(moved.name, std::nullopt);
    EXPECT_EQ(moved.prefix, QStringLiteral(";"));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(":mtg", "_work-notes.yml"));
    EXPECT_FALSE(model->sidecar().sets.contains("_work.yml"));
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("_work-notes.yml"));
    // An item's ID holds the path of its file, so a selection left at match/_work.yml would point
    // to nothing after the rename.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/_work-notes.yml", 0}));
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    // The same file name: only the notes change, and the comparison is exact.
    EXPECT_FALSE(AppModel::renamesFile("Work Notes", "_work-notes.yml"));
    // "Work Notes" leads to work-notes again, so the file stays. The file name gives "Work notes"
    // with a small n, which differs from the typed name, so this time the name has to be stored.
    ASSERT_TRUE(model->renameSet("_work-notes.yml", "Work Notes", true));
    EXPECT_EQ(matchFiles(), (QStringList {"_code_snippets.yml", "_work-notes.yml", "base.yml", "date-time.yml"}));
    EXPECT_EQ(model->sidecar().info("_work-notes.yml").name, QStringLiteral("Work Notes"));
    EXPECT_EQ(model->setWithID("_work-notes.yml")->name, QStringLiteral("Work Notes"));

    // And back.
    ASSERT_TRUE(model->renameSet("_work-notes.yml", "Work", true));
    EXPECT_EQ(matchFiles(), (QStringList {"_code_snippets.yml", "_work.yml", "base.yml", "date-time.yml"}));
    EXPECT_EQ(parts.read("config/work.yml"),
              "filter_class: Slack\nextra_includes:\n  - ../match/_work.yml # was _work.yml\n");
    // _work.yml gives "Work" by itself, so the stored "Work Notes" is dropped rather than
    // replaced. The prefix in the same info must survive that.
    EXPECT_EQ(model->sidecar().info("_work.yml").name, std::nullopt);
    EXPECT_EQ(model->sidecar().info("_work.yml").prefix, QStringLiteral(";"));
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("_work.yml"));
}

TEST_F(SetOperationsTest, RenamingWithoutTheFileChangesOnlyTheNotes)
{
    // With false as the last argument the file keeps its name, although "Team Work" would lead to
    // another one. The ID stays the same and only the shown name changes.
    ASSERT_TRUE(model->renameSet("_work.yml", "Team Work", false));
    EXPECT_TRUE(parts.exists("match/_work.yml"));
    EXPECT_EQ(model->sidecar().info("_work.yml").name, QStringLiteral("Team Work"));
    EXPECT_EQ(model->setWithID("_work.yml")->name, QStringLiteral("Team Work"));

    // Nothing to rename: an empty name, an unknown set or a package.
    const Sidecar notes = model->sidecar();
    // Tabs and spaces alone count as an empty name once they are cut.
    EXPECT_FALSE(model->renameSet("_work.yml", " \t ", true));
    EXPECT_FALSE(model->renameSet("gone.yml", "Gone", true));
    EXPECT_EQ(model->sidecar(), notes);
    // These refusals are silent, unlike a file name that is already taken, which sets an alert.
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(SetOperationsTest, RenamedFileNamesKeepTheUnderscoreAndTheExtension)
{
    // The result is a bare file name: the folder team/ is dropped. One or two leading underscores
    // both come out as one, accents are removed and letters lowered (Café Menü to cafe-menu),
    // .yaml stays .yaml, and a path without an extension gets .yml.
    const struct {
        QString name;
        QString path;
        QString fileName;
    } cases[] = {
        {"Work notes", "_work.yml", "_work-notes.yml"},
        {"Work notes", "__work.yml", "_work-notes.yml"},
        {"Café Menü", "team/Old Stuff.yaml", "cafe-menu.yaml"},
        {"Notes", "notes", "notes.yml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppModel::renamedFileName(c.name, c.path), c.fileName) << c.path.toStdString();
    // "WORK" leads to work.yml, which the file is called already. Below, Work.yml and work.yml
    // differ in one capital, and that counts as a rename.
    EXPECT_FALSE(AppModel::renamesFile("WORK", "team/work.yml"));
    EXPECT_TRUE(AppModel::renamesFile("Work", "team/Work.yml"));
}

TEST_F(SetOperationsTest, ARefusedRenameLosesNothing)
{
    noteWork();
    model->setSelectedSetID("_work.yml");
    parts.write("match/Base-Two.yml", "matches: []\n");
    model->reload();
    const Sidecar notes = model->sidecar();
    // Neither wanted name is in the folder letter for letter. "Base" leads to _base.yml and meets
    // base.yml; "base two" leads to _base-two.yml and meets Base-Two.yml. A clash is therefore
    // judged without the underscore and without letter case.
    for (const char* name : {"Base", "base two"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that an alert left from the round before can't stand in for
        // this one.
        model->setAlertMessage(std::nullopt);
        EXPECT_FALSE(model->renameSet("_work.yml", name, true));
        // The alert names the file the rename would have made, underscore included, not the
        // existing file it clashes with.
        const QString taken = AppModel::renamedFileName(name, "_work.yml");
        EXPECT_EQ(model->alertMessage(), "A file named " + taken + " already exists.");
        EXPECT_EQ(parts.read("match/_work.yml"), workFile);
        EXPECT_EQ(parts.read("config/work.yml"),
                  "filter_class: Slack\nextra_includes:\n  - ../match/_work.yml # was _work.yml\n");
        EXPECT_EQ(model->sidecar(), notes);
        EXPECT_EQ(model->selectedSetID(), QStringLiteral("_work.yml"));
    }
}

TEST_F(SetOperationsTest, SwitchingOnAndOffKeepsTheSelectionAndTheNotes)
{
    noteWork();
    model->setSelectedSetID("_work.yml");
    // Switching on removes the leading underscore, so it is a rename too: the include, the
    // selected ID, the settings and the item notes all have to follow to work.yml.
    ASSERT_TRUE(model->setEnabled(true, "_work.yml"));
    EXPECT_TRUE(parts.exists("match/work.yml"));
    EXPECT_EQ(parts.read("config/work.yml"), "filter_class: Slack\nextra_includes:\n  - ../match/work.yml # was _work.yml\n");
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("work.yml"));
    EXPECT_TRUE(model->setWithID("work.yml")->isEnabled);
    EXPECT_EQ(model->sidecar().info("work.yml").prefix, QStringLiteral(";"));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(":mtg", "work.yml"));

    // Another set: the selection stays where it is.
    ASSERT_TRUE(model->setEnabled(true, "_code_snippets.yml"));
    // The expected bytes have quotes around the path and no line break at the end, so the rewrite
    // may touch nothing but the path.
    EXPECT_EQ(parts.read("config/vscode.yml"), "filter_class: \"VSCode\"\n\nextra_includes:\n  - \"../match/code_snippets.yml\"");
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("work.yml"));
}

TEST_F(SetOperationsTest, DeletingMovesTheFileToTheTrashAndForgetsItsNotes)
{
    noteWork();
    model->setSelectedSetID("_work.yml");
    ASSERT_TRUE(model->deleteSet("_work.yml"));
    // The Trash is given the path with links resolved, so the expected one is built from the
    // canonical folder. A temporary folder reached through a link would otherwise not compare
    // equal.
    EXPECT_EQ(parts.trash->trashedPaths(), QStringList {QDir(parts.folder).canonicalPath() + "/match/_work.yml"});
    EXPECT_FALSE(parts.exists("match/_work.yml"));
    // The deleted set was the only entry of extra_includes, so the key goes as well and no empty
    // list stays behind.
    EXPECT_EQ(parts.read("config/work.yml"), "filter_class: Slack\n");
    EXPECT_FALSE(model->sidecar().sets.contains("_work.yml"));
    EXPECT_FALSE(model->sidecar().matches.contains("_work.yml"));
    EXPECT_FALSE(ids().contains("_work.yml"));
    // The selected set is gone, and the selection falls to the first one in the list.
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("base.yml"));

    // What could not be updated is named.
    parts.write("config/bracketed.yml", "filter_class: Term\nincludes: [../match/date-time.yml]\n");
    // The include stands in a bracketed list, which is not rewritten. The deletion still succeeds,
    // and the alert tells which config is left with the old name.
    ASSERT_TRUE(model->deleteSet("date-time.yml"));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("These files still mention the old file name and need a look: config/bracketed.yml"));

    // The Trash refuses: nothing changes.
    parts.trash->failWith(FileError {EACCES});
    EXPECT_FALSE(model->deleteSet("base.yml"));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("base.yml could not be moved to the Trash: Permission denied"));
    EXPECT_TRUE(parts.exists("match/base.yml"));
}

TEST_F(SetOperationsTest, ADuplicateIsNamedAfterTheShownNameAndSelected)
{
    noteWork();
    // Moves the fourth set, _work.yml, to the front, which gives it a stored place of 0 that the
    // duplicate below must not inherit.
    model->moveSets(SnippetSet::Kind::abbreviations, {3}, 0);
    ASSERT_EQ(model->sidecar().info("_work.yml").order, 0);
    ASSERT_TRUE(model->renameSet("_work.yml", "Work Notes", false));
    ASSERT_TRUE(model->duplicateSet("_work.yml"));
    // The file is named after the source file (_work to _work-copy), while the shown name comes
    // from the shown name "Work Notes".
    EXPECT_EQ(parts.read("match/_work-copy.yml"), workFile);
    const SetInfo copy = model->sidecar().info("_work-copy.yml");
    EXPECT_EQ(copy.name, QStringLiteral("Work Notes copy"));
    // A copied place would put two sets at 0.
    EXPECT_EQ(copy.order, std::nullopt);
    EXPECT_EQ(copy.prefix, QStringLiteral(";"));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(":mtg", "_work-copy.yml"));
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("_work-copy.yml"));
    EXPECT_EQ(model->setWithID("_work-copy.yml")->name, QStringLiteral("Work Notes copy"));

    EXPECT_FALSE(model->duplicateSet("gone.yml"));
    EXPECT_EQ(matchFiles().size(), 5);
}

TEST_F(SetOperationsTest, NewSetsAreSelectedWithTheirNameAndKindNoted)
{
    ASSERT_TRUE(model->createSet("  Work log\t", false));
    EXPECT_EQ(parts.read("match/work-log.yml"), "matches: []\n");
    // Equal to an empty info: work-log.yml gives "Work log" by itself, and a set of plain
    // abbreviations needs no note of its kind.
    EXPECT_EQ(model->sidecar().info("work-log.yml"), SetInfo());
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("work-log.yml"));

    // "_work.yml" takes the name: the file is work-2.yml, and the name is kept.
    ASSERT_TRUE(model->createSet("Work", true));
    const SetInfo info = model->sidecar().info("work-2.yml");
    EXPECT_EQ(info.name, QStringLiteral("Work"));
    // The new file holds no items that could tell its kind, so the kind is kept in the notes.
    EXPECT_EQ(info.holdsRegularExpressions, true);
    EXPECT_EQ(model->selectedSetID(), QStringLiteral("work-2.yml"));
    EXPECT_EQ(model->setWithID("work-2.yml")->kind, SnippetSet::Kind::regularExpressions);

    // Imported items make a set of their own, with the caller's notes.
    const Snippet item = test::item("match/other.yml", 0, {":imp"}, "imported");
    // The item still carries the ID of match/other.yml. In the new set it becomes item 0 of the
    // new file. The callback gets the outcome because the set's ID is settled only once the file
    // name is chosen.
    ASSERT_TRUE(model->createSetWithItems("Imported Things", {item}, [](Sidecar& notes, const SetManager::Outcome& outcome) {
        AppModel::recordSetInfo(notes, outcome.id, "Imported Things");
    }));
    EXPECT_EQ(parts.read("match/imported-things.yml"), "matches:\n  - trigger: \":imp\"\n    replace: imported\n");
    EXPECT_EQ(model->sidecar().info("imported-things.yml").name, QStringLiteral("Imported Things"));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/imported-things.yml", 0}));
}

TEST_F(SetOperationsTest, ReorderingStoresThePlaceOfEverySetOfTheKind)
{
    // Moving the first of four sets to the end.
    model->moveSets(SnippetSet::Kind::abbreviations, {0}, 4);
    EXPECT_EQ(ids(), (QStringList {"_code_snippets.yml", "date-time.yml", "_work.yml", "base.yml"}));
    // The move touched one set, yet all four get a place from 0 to 3, so the order no longer
    // depends on the names.
    for (const auto& [id, order] : {std::pair {"_code_snippets.yml", 0}, {"date-time.yml", 1}, {"_work.yml", 2}, {"base.yml", 3}})
        EXPECT_EQ(model->sidecar().info(id).order, order) << id;

    // Two sets up front, in their own order.
    model->moveSets(SnippetSet::Kind::abbreviations, {3, 1}, 0);
    // Places 3 and 1 are base.yml and date-time.yml. They land in the order of the list, not in
    // that of the indices given.
    EXPECT_EQ(ids(), (QStringList {"date-time.yml", "base.yml", "_code_snippets.yml", "_work.yml"}));
}

TEST_F(SetOperationsTest, SetOperationsSaveAPendingEditAndForgetTheOldFilesUndoRecords)
{
    model->setSelectedSetID("_work.yml");
    // Selecting the set also opened a draft of its item; without one the next line would
    // dereference an empty value.
    ASSERT_TRUE(model->draft());
    MatchDraft edited = *model->draft();
    edited.expansion.payload = QStringLiteral("standup");
    model->setDraft(edited);
    model->registerUndo(FileChange {{FileVersion {"match/base.yml", "a", "b"}}, std::nullopt, "Edit Abbreviation"});

    // The pending edit has to reach the file before the file moves: the new file is expected to
    // hold "standup", with the quotes of the old text.
    ASSERT_TRUE(model->renameSet("_work.yml", "Meetings", true));
    EXPECT_EQ(parts.read("match/_meetings.yml"), "matches:\n  - trigger: \":mtg\"\n    replace: \"standup\"\n");
    // The record for match/base.yml stays. One for match/_work.yml must be gone, since undoing it
    // would write to a path the rename has given up.
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().first().files.first().path, QStringLiteral("match/base.yml"));
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST(SetOperationsWithoutFolderTest, NothingHappens)
{
    test::ModelParts parts;
    const auto model = parts.makeModel();
    EXPECT_FALSE(model->createSet("Work", false));
    // The operation passed in reports success, so the false can only come from the model having no
    // folder to work in.
    EXPECT_FALSE(model->performSetOperation(std::nullopt, {}, [](const SetManager&) {
        return std::expected<SetManager::Outcome, EditError>(SetManager::Outcome {});
    }));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

} // namespace
