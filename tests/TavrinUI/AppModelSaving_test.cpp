/*
 * Tests how an edited item travels from the draft into its match file, and what the model does
 * when that can't happen. Most tests type into the open item, trigger a save by saveNow(), by
 * moving to another item or by advancing a fake clock, and then compare the file's bytes with the
 * save state, undo stack and selection. Conflicts are made by writing the file behind the model's
 * back between the edit and the save; keepMyVersion() or takeTheirVersion() then settles them. The
 * last tests use copied real configurations, one of them behind a linked folder.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include "ConfigStore/MatchFileCache.h"
#include "ConfigStore/MatchFileParser.h"
#include "TavrinUI/LenientMatchFile.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

// Snippet ids carry the path from the config folder, "match/base.yml". Set ids and the notes leave
// out "match/", so the same file is "base.yml" there; mixing the two finds nothing.
const QString base = QStringLiteral("match/base.yml");

struct SavingItems : test::EditingTest {
    // Loading alone opens the first item, and the tests rely on this when they type at once. The
    // assertion stops a test here instead of letting it edit something else.
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        load();
        ASSERT_EQ(model->editingID(), (Snippet::ID {base, 0}));
    }
};

TEST_F(SavingItems, EachSaveIsOneUndoRecordWhoseBytesFollowOnFromTheLast)
{
    const QByteArray original = parts.read("match/base.yml");
    typeExpansion(QStringLiteral("first"));
    ASSERT_TRUE(model->saveNow());
    const QByteArray afterFirst = parts.read("match/base.yml");
    typeExpansion(QStringLiteral("second"));
    ASSERT_TRUE(model->saveNow());

    // The stack lists the oldest record first, so records[0] holds the save of "first" and last()
    // is the newest one.
    const QList<FileChange>& records = model->undoStack();
    ASSERT_EQ(records.size(), 2);
    // A record holds each file's bytes before and after, the notes' change and a name. The notes
    // are nullopt because a text edit leaves them alone.
    EXPECT_EQ(records[0], (FileChange {{FileVersion {base, original, afterFirst}}, std::nullopt, "Edit Abbreviation"}));
    EXPECT_EQ(records[1].files[0].before, afterFirst);
    EXPECT_EQ(records[1].files[0].after, parts.read("match/base.yml"));
    // Whole files are kept: the second record's before-bytes are the first
    // record's after-bytes, one buffer.
    EXPECT_EQ(records[1].files[0].before.constData(), records[0].files[0].after.constData());
    EXPECT_TRUE(model->redoStack().isEmpty());
}

TEST_F(SavingItems, RevealingAnotherItemSavesTheOpenOneFirst)
{
    typeExpansion(QStringLiteral("kept"));
    model->reveal(Snippet::ID {base, 2});
    // The reveal may finish in queued work, so the file and the selection are read after that has
    // run.
    test::settle();
    EXPECT_TRUE(parts.read("match/base.yml").contains("replace: \"kept\""));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(model->undoStack().size(), 1);
}

TEST_F(SavingItems, SeveralEditsWithinTheDelayGiveOneWrite)
{
    // A save that changes bytes adds one undo record, so this signal serves as a count of writes.
    QSignalSpy written(model.get(), &AppModel::undoStackChanged);
    for (const char* text : {"o", "on", "one"}) {
        typeExpansion(QString::fromUtf8(text));
        // Each edit restarts the delay. Edits come at 0, 400 and 800 ms and the clock stops at
        // 1200, when just 400 ms have passed since the last one, so nothing is written. The
        // further 100 ms reach 1300, which is 500 after the last edit, and one write follows with
        // the final text. Without the restart the first write would have come at 500.
        parts.clock->advance(std::chrono::milliseconds(400));
        test::settle();
    }
    EXPECT_EQ(written.count(), 0);
    parts.clock->advance(std::chrono::milliseconds(100));
    test::settle();
    EXPECT_EQ(written.count(), 1);
    EXPECT_TRUE(parts.read("match/base.yml").contains("replace: \"one\""));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(model->saveState().kind, SaveState::Kind::saved);
}

TEST_F(SavingItems, TheDelayIsThePreferenceUnlessOverridden)
{
    // Both sides of the limit are tested: at 1999 ms the edit is still unsaved, at 2000 it is
    // saved.
    model->preferences().setAutosaveDelay(2000);
    typeExpansion(QStringLiteral("slow"));
    parts.clock->advance(std::chrono::milliseconds(1999));
    test::settle();
    EXPECT_TRUE(model->hasUnsavedChanges());
    parts.clock->advance(std::chrono::milliseconds(1));
    test::settle();
    EXPECT_FALSE(model->hasUnsavedChanges());

    // The preference still says 2000 ms, so a save after 100 shows that the override wins.
    model->setAutosaveDelayOverride(std::chrono::milliseconds(100));
    typeExpansion(QStringLiteral("fast"));
    parts.clock->advance(std::chrono::milliseconds(100));
    test::settle();
    EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(SavingItems, SavingWithNothingToSaveTouchesNoFileAndInConflictSavesNothing)
{
    const QByteArray original = parts.read("match/base.yml");
    // With no change there is nothing that could fail, so saveNow() returns true. Callers can read
    // false as "changes remain unsaved".
    EXPECT_TRUE(model->saveNow());
    EXPECT_TRUE(model->undoStack().isEmpty());

    typeExpansion(QStringLiteral("mine"));
    // The state is set by hand while the file is untouched. The refusal therefore comes from the
    // conflict state itself: a save must not go through until the user has chosen a side.
    model->setSaveState(SaveState::conflict());
    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(model->saveState(), SaveState::conflict());
    EXPECT_EQ(parts.read("match/base.yml"), original);
}

// Another program changed the file and the folder watch has not told the
// model yet: the save finds the item is no longer the one the edit began
// from, and writes nothing.
TEST_F(SavingItems, ASaveOfAnItemChangedOnDiskIsAConflictAndLeavesTheFileAlone)
{
    // Each case makes the item at index 0 differ from the one the edit began from. In the third,
    // index 0 still names an item, but it is \":b\"; a save that trusted the index would overwrite
    // it.
    struct Case {
        const char* name;
        QByteArray outside;
    };
    const QList<Case> cases {
        {"edited", plainItems({":a2", ":b", ":c"})},
        {"gone", "matches:\n"},
        {"another item at its index", plainItems({":b", ":c"})},
        {"no longer parses", "matches: [\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        // The file, the model and the draft are put back for each case. Otherwise the conflict and
        // the text \"mine\" from the case before would carry over, and the save would be refused
        // for the wrong reason.
        model->reload();
        model->beginEditing();
        typeExpansion(QStringLiteral("mine"));
        parts.write("match/base.yml", c.outside);
        EXPECT_FALSE(model->saveNow());
        EXPECT_EQ(model->saveState(), SaveState::conflict());
        EXPECT_EQ(parts.read("match/base.yml"), c.outside);
        // The draft survives the refusal, so that the user can still choose to keep it.
        EXPECT_EQ(model->draft()->expansion.payload, QStringLiteral("mine"));
        EXPECT_TRUE(model->undoStack().isEmpty());
    }
}

// A save parses only the bytes it wrote: the bytes it edits are the ones the
// last load or save parsed, and the reload that follows finds the written
// ones parsed. A change made outside in between is still found.
TEST_F(SavingItems, ASaveReusesTheParsesOfTheLastLoadAndSave)
{
    const MatchFileCache& cache = *model->matchFileCache();
    const int loaded = cache.parses();
    for (const char* text : {"first", "second"}) {
        typeExpansion(QString::fromUtf8(text));
        ASSERT_TRUE(model->saveNow());
    }
    // Two saves give two parses, one for each text written. A save that parsed the old bytes again
    // would give four.
    EXPECT_EQ(cache.parses(), loaded + 2);
    model->reload();
    EXPECT_EQ(cache.parses(), loaded + 2);
    EXPECT_EQ(model->snippet(Snippet::ID {base, 0})->expansion.payload, QStringLiteral("second"));

    typeExpansion(QStringLiteral("mine"));
    const QByteArray outside = plainItems({":a2", ":b", ":c"});
    parts.write("match/base.yml", outside);
    // Reusing a parse depends on the bytes being the same. Here the file holds other bytes than
    // the last save wrote, so the cached items must not be taken for its content.
    EXPECT_FALSE(model->saveNow());
    EXPECT_EQ(model->saveState(), SaveState::conflict());
    EXPECT_EQ(parts.read("match/base.yml"), outside);
}

// In a large file a one-item save parses only the bytes it wrote, and once:
// the old bytes come parsed from the last load, and the edit's own check of
// the new ones is the parse the model takes and the next reload finds. What
// the model holds then is what a load of the file reads. So for an edited
// item and for a new one.
TEST_F(SavingItems, AOneItemSaveInALargeFileParsesTheWrittenBytesOnceAndNothingElse)
{
    struct Case {
        const char* name;
        bool isNew;
        Snippet::ID saved;
    };
    // The triggers :t0 to :t499 take the indices 0 to 499. Item 250 keeps its index when edited,
    // and the new item is appended as 500.
    const Case cases[] = {
        {"an edited item", false, {base, 250}},
        {"a new item", true, {base, 500}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QStringList triggers;
        for (int i = 0; i < 500; ++i)
            triggers << QStringLiteral(":t%1").arg(i);
        parts.write("match/base.yml", plainItems(triggers));
        model->reload();
        // Both branches end with an item open in the editor, so the steps from typeExpansion on
        // are the same for both. A new item needs its abbreviation as well.
        if (test.isNew) {
            model->beginNewItem();
            model->setAbbreviation(QStringLiteral(":new"));
        } else {
            select(base, 250);
        }
        const MatchFileCache& cache = *model->matchFileCache();
        // parseCount() counts the parser's own runs, including those that go past this model's
        // cache, while parses() counts those of the cache. One more in each means that the single
        // parse of the new bytes is also the one kept.
        const qint64 parsed = MatchFileParser::parseCount();
        const int stored = cache.parses();

        typeExpansion(QStringLiteral("edited"));
        ASSERT_TRUE(model->saveNow());
        EXPECT_EQ(MatchFileParser::parseCount(), parsed + 1);
        EXPECT_EQ(cache.parses(), stored + 1);

        // The test parses the file on its own, so the model's items are compared with the file and
        // not with what the model remembers.
        const std::optional<ParsedMatchFile> read = parseLeniently(parts.read("match/base.yml"), base);
        ASSERT_TRUE(read);
        ASSERT_TRUE(model->setContaining(base));
        EXPECT_EQ(model->setContaining(base)->snippets, read->snippets);
        EXPECT_EQ(model->editingID(), test.saved);
        EXPECT_EQ(model->snippet(test.saved)->expansion.payload, QStringLiteral("edited"));
        const QList<SnippetSet> saved = model->sets();
        // The count is taken again here because the test's own parse came after the earlier one.
        // From this point a reload must add nothing.
        const qint64 afterSave = MatchFileParser::parseCount();
        model->reload();
        EXPECT_EQ(MatchFileParser::parseCount(), afterSave);
        EXPECT_EQ(model->sets(), saved);
    }
}

// The duplicate marks follow every save, whether it changed the triggers
// or only what they expand to.
TEST_F(SavingItems, AfterASaveTheDuplicatesAreThoseOfTheSavedItems)
{
    // The cases build on one another, as the file is not reset: the first gives item 0 the trigger
    // \":b\", the second changes its text while the clash remains, and the third ends the clash
    // with \":z\". Their order matters.
    struct Case {
        const char* name;
        std::function<void(MatchDraft&)> edit;
        bool sharesATrigger;
    };
    const QList<Case> cases {
        {"trigger taken from another item", [](MatchDraft& draft) { draft.triggers = {":b"}; }, true},
        {"expansion only", [](MatchDraft& draft) { draft.expansion = Expansion::of(Expansion::Kind::text, "x"); }, true},
        {"trigger made unique again", [](MatchDraft& draft) { draft.triggers = {":z"}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->editDraft(c.edit);
        ASSERT_TRUE(model->saveNow());
        // The expected index is built afresh from all sets, so a mark left over from before the
        // save would show up as a difference.
        EXPECT_EQ(model->duplicates(), DuplicateIndex(model->sets()));
        EXPECT_EQ(model->duplicates().conflicts(Snippet::ID {base, 0}).isEmpty(), !c.sharesATrigger);
    }
}

// "Keep Mine" writes the draft over the item the user was editing, found
// again in the changed file, and never over another item.
TEST_F(SavingItems, KeepMineWritesOverTheItemTheEditBeganFrom)
{
    struct Case {
        const char* name;
        QByteArray outside;
        QStringList expected; // the file's triggers afterwards
        int index;            // where the draft went
    };
    // Here \":a\" keeps its text but moves from index 0 to 1, so the draft has to follow the item.
    // In editedInPlace it keeps its index but its text becomes \"theirs\". Neither the position
    // nor the whole text is enough to find the item in both.
    const QByteArray above = "matches:\n  - trigger: \":new\"\n    replace: \"added above\"\n"
                             "  - trigger: \":a\"\n    replace: \"text of :a\"\n"
                             "  - trigger: \":b\"\n    replace: \"text of :b\"\n";
    const QByteArray editedInPlace = "matches:\n  - trigger: \":a\"\n    replace: \"theirs\"\n"
                                     "  - trigger: \":b\"\n    replace: \"text of :b\"\n";
    const QList<Case> cases {
        {"changed in place", editedInPlace, {":a", ":b"}, 0},
        {"moved down", above, {":new", ":a", ":b"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.write("match/base.yml", plainItems({":a", ":b"}));
        model->reload();
        model->beginEditing();
        typeExpansion(QStringLiteral("mine"));
        parts.write("match/base.yml", c.outside);
        // The refused save is what brings the model into conflict; keepMyVersion() is the answer
        // to it.
        ASSERT_FALSE(model->saveNow());
        model->keepMyVersion();

        const std::optional<ParsedMatchFile> file = parseLeniently(parts.read("match/base.yml"), base);
        ASSERT_TRUE(file);
        QStringList triggers;
        for (const Snippet& item : file->snippets)
            triggers += item.triggers;
        EXPECT_EQ(triggers, c.expected);
        EXPECT_EQ(file->snippets[c.index].expansion.payload, QStringLiteral("mine"));
        for (const Snippet& item : file->snippets) {
            // The right item holding \"mine\" is not enough: a second copy elsewhere would mean
            // that another item was overwritten.
            if (item.id.index != c.index) {
                EXPECT_NE(item.expansion.payload, QStringLiteral("mine"));
            }
        }
        // Editor and selection both move to the new index. In the second case, staying at 0 would
        // aim the next save at \":new\".
        EXPECT_EQ(model->editingID(), (Snippet::ID {base, c.index}));
        EXPECT_EQ(model->selectedSnippetID(), model->editingID());
        EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
        EXPECT_FALSE(model->hasUnsavedChanges());
    }
}

TEST_F(SavingItems, KeepMineRefusesWhenTheItemIsGoneAndKeepsTheConflict)
{
    typeExpansion(QStringLiteral("mine"));
    // The item was deleted; its index now names ":b".
    parts.write("match/base.yml", plainItems({":b", ":c"}));
    ASSERT_FALSE(model->saveNow());
    model->keepMyVersion();
    // Comparing the whole file shows that \":b\", now at index 0, was not given the draft. The
    // conflict and the draft stay as well, so the text is not lost.
    EXPECT_EQ(parts.read("match/base.yml"), plainItems({":b", ":c"}));
    EXPECT_EQ(model->saveState(), SaveState::conflict());
    EXPECT_EQ(model->draft()->expansion.payload, QStringLiteral("mine"));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("Your version was not saved: the item you were editing can no longer be found in match/base.yml."));
}

TEST_F(SavingItems, LoadFromDiskOpensTheItemAsTheFileHoldsItWithNothingUnsaved)
{
    // The second item is used so that both changes hit it at once: \":b\" moves from index 1 to 2
    // and gets another text. It must be found again and then read from the file.
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    typeExpansion(QStringLiteral("mine"));
    // Another program added an item above and changed this one.
    const QByteArray theirs = "matches:\n  - trigger: \":new\"\n    replace: \"added above\"\n"
                              "  - trigger: \":a\"\n    replace: \"text of :a\"\n"
                              "  - trigger: \":b\"\n    replace: \"theirs\"\n";
    parts.write("match/base.yml", theirs);
    ASSERT_FALSE(model->saveNow());
    model->takeTheirVersion();
    EXPECT_EQ(model->editingID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(model->selectedSnippetID(), model->editingID());
    EXPECT_EQ(model->draft()->expansion.payload, QStringLiteral("theirs"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    // The state is idle and not saved, because taking the file's text writes nothing.
    EXPECT_EQ(model->saveState(), SaveState::idle());
    EXPECT_EQ(parts.read("match/base.yml"), theirs);
}

TEST_F(SavingItems, TheFirstSaveOfANewItemAppendsItAndLaterOnesEditIt)
{
    model->beginNewItem();
    model->setAbbreviation(QStringLiteral(":n"));
    typeExpansion(QStringLiteral("new text"));
    ASSERT_TRUE(model->saveNow());
    const std::optional<ParsedMatchFile> file = parseLeniently(parts.read("match/base.yml"), base);
    ASSERT_TRUE(file);
    // The file held three items, so the appended one is the fourth and has index 3.
    ASSERT_EQ(file->snippets.size(), 4);
    EXPECT_EQ(file->snippets[3].triggers, QStringList {":n"});
    EXPECT_EQ(model->editingID(), (Snippet::ID {base, 3}));
    EXPECT_EQ(model->selectedSnippetID(), model->editingID());
    // The editor's source must now be the item's text in the file. The next save checks against it
    // and edits the item in place, so the count stays at four and the record is named \"Edit
    // Abbreviation\".
    EXPECT_EQ(model->editingSource(), file->snippets[3].source);
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("New Abbreviation"));

    typeExpansion(QStringLiteral("new text, edited"));
    ASSERT_TRUE(model->saveNow());
    EXPECT_EQ(model->undoStack().size(), 2);
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Edit Abbreviation"));
    EXPECT_EQ(parseLeniently(parts.read("match/base.yml"), base)->snippets.size(), 4);
}

// The open item is saved before another item or a new one opens; when that
// save fails, the changes are dropped and the alert says so.
TEST_F(SavingItems, AFailedSaveOnTheWayToAnotherItemIsAnnounced)
{
    // An index of -1 marks a new item that has no place in the file yet.
    struct Case {
        const char* name;
        std::function<void(AppModel&)> moveOn;
        Snippet::ID opened;
    };
    const QList<Case> cases {
        {"another item", [](AppModel& m) { m.setSelectedSnippetID(Snippet::ID {base, 1}); }, {base, 1}},
        {"a new item", [](AppModel& m) { m.beginNewItem(); }, {base, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        model->reload();
        // The case before leaves another item open and an alert set. Item 0 is opened again and
        // the alert cleared, so that what is checked below comes from this case.
        model->setSelectedSnippetID(Snippet::ID {base, 0});
        model->setAlertMessage(std::nullopt);
        typeExpansion(QStringLiteral("mine"));
        parts.write("match/base.yml", plainItems({":a2", ":b", ":c"}));
        // Unlike a direct saveNow(), which would keep the draft, moving on goes through even
        // though the save fails. That is why the alert has to name the item that lost its changes.
        c.moveOn(*model);
        EXPECT_EQ(model->editingID(), c.opened);
        EXPECT_EQ(model->alertMessage(),
                  QStringLiteral("Your changes to “:a” were not saved: The file was changed by another program."));
        EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a2", ":b", ":c"}));
    }
}

TEST_F(SavingItems, TheCaseNoteFollowsTheAbbreviationAndGoesIntoTheUndoRecord)
{
    // Choosing a case mode saves at once, so the notes and the undo record can be read without a
    // call to saveNow().
    model->setCaseMode(CaseMode::insensitive);
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(QStringLiteral(":a"), QStringLiteral("base.yml")));
    const QByteArray notesAfterFirst = parts.read(".tavrin/metadata.json");
    ASSERT_TRUE(model->undoStack().last().notes);
    // There was no notes file before this save. nullopt records that, which differs from a file
    // that was empty.
    EXPECT_EQ(model->undoStack().last().notes->before, std::nullopt);
    EXPECT_EQ(model->undoStack().last().notes->after, notesAfterFirst);

    model->setAbbreviation(QStringLiteral(":x"));
    ASSERT_TRUE(model->saveNow());
    // Notes are kept under the trigger and the set, so renaming \":a\" to \":x\" has to move the
    // entry. A note left under \":a\" would later apply to any item given that trigger.
    EXPECT_FALSE(model->sidecar().isCaseInsensitive(QStringLiteral(":a"), QStringLiteral("base.yml")));
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(QStringLiteral(":x"), QStringLiteral("base.yml")));
    EXPECT_EQ(model->sidecar(), Sidecar::decoded(parts.read(".tavrin/metadata.json")).notes);
    const FileChange::Notes& notes = *model->undoStack().last().notes;
    // The pointers are compared, not the bytes: the second record shares the first one's buffer
    // for the notes, as the records do for match files.
    EXPECT_EQ(notes.before->constData(), model->undoStack()[0].notes->after->constData());
}

TEST_F(SavingItems, ASaveWhoseNotesCantBeWrittenStillSavesTheItem)
{
    // A folder standing where the notes file belongs makes writing the notes fail while the match
    // file can still be written.
    parts.scratch.makeFolder("cf/.tavrin/metadata.json");
    model->setCaseMode(CaseMode::insensitive);
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
    // The mode is also written into the match file, with \":A\" among its text. The item works
    // from there even when the note is lost.
    EXPECT_TRUE(parts.read("match/base.yml").contains(":A"));
    ASSERT_TRUE(model->alertMessage());
    EXPECT_TRUE(model->alertMessage()->startsWith("The app's notes (.tavrin/metadata.json) could not be saved: "));
    // The record leaves the notes out, as an undo must not restore something that was not changed.
    EXPECT_EQ(model->undoStack().last().notes, std::nullopt);
}

TEST_F(SavingItems, AnOutsideChangeMeetingUnsavedEditsStopsThePendingAutosave)
{
    typeExpansion(QStringLiteral("mine"));
    ASSERT_TRUE(hasPendingAutosave());
    parts.write("match/base.yml", plainItems({":a2", ":b", ":c"}));
    // This time the watch reports the change, so the conflict arises without a save being tried.
    parts.changed("match/base.yml");
    test::settle();
    EXPECT_EQ(model->saveState(), SaveState::conflict());
    EXPECT_FALSE(hasPendingAutosave());
    // The time at which the autosave would have run is let pass. A timer still running could write
    // the draft over the other program's text.
    waitOutTheDelay();
    EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a2", ":b", ":c"}));
}

// Only the trigger form changed, and the file already holds what it stands
// for: nothing is recorded, and there is no reload for Espanso to make.
TEST_F(SavingItems, ASaveThatLeavesTheFilesBytesAsTheyAreIsSavedAndConfirmed)
{
    model->editTriggerForm([](TriggerForm& form) { form.usesAffixes = false; });
    ASSERT_TRUE(model->hasUnsavedChanges());
    ASSERT_TRUE(model->saveNow());
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(model->undoStack().isEmpty());
    // Other saves here end in checking(), waiting for the engine. With no byte changed there is
    // nothing to wait for, so the state goes straight to reloaded().
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::reloaded()));
}

TEST(SavingFailures, AFailedWriteShowsItsSentenceAndKeepsTheDraftAndTheFile)
{
    test::FolderModelParts parts;
    parts.write("match/base.yml", plainItems({":a"}));
    const auto files = std::make_shared<test::FaultyFileSystem>();
    AppModel::Services services = parts.services();
    // The file system is exchanged before the model is built, since the model receives it with its
    // services. This is why the test doesn't use the SavingItems fixture.
    services.files = files;
    auto model = std::make_unique<AppModel>(AppEnvironment {}, services);
    test::await(model->load());
    test::settle();
    // The failure is set up after loading and hits the rename, with the error for a full disk. The
    // match file must still have its old bytes then.
    files->fail(test::FaultyFileSystem::Call::rename, ENOSPC, "match/base.yml", 0);
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("mine"); });
    EXPECT_FALSE(model->saveNow());
    ASSERT_EQ(model->saveState().kind, SaveState::Kind::failed);
    EXPECT_TRUE(model->saveState().message.startsWith("match/base.yml could not be saved: ")) << model->saveState().message.toStdString();
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(parts.read("match/base.yml"), plainItems({":a"}));
    // The model goes first, and settle() then runs what is still queued while the folder and the
    // file system exist.
    model.reset();
    test::settle();
}

// A real user's folder: one item edited through the model changes only that
// item's lines.
TEST(SavingCorpus, AnEditThroughTheModelChangesOnlyThatItemsLines)
{
    test::FolderModelParts parts;
    test::copyCorpusFolder(parts);
    std::unique_ptr<AppModel> model = parts.makeModel();
    test::await(model->load());
    test::settle();
    const QByteArray original = parts.read("match/base.yml");
    const QStringList before = QString::fromUtf8(original).split('\n');

    model->setSelectedSetID(QStringLiteral("base.yml"));
    const SnippetSet* set = model->selectedSet();
    ASSERT_TRUE(set);
    // A copy is taken because the save replaces the model's sets, while the item's old line range
    // is needed afterwards.
    const Snippet target = set->snippets[4]; // triggers: [':mgi', 'mngi']
    ASSERT_EQ(target.triggers, (QStringList {":mgi", "mngi"}));
    model->setSelectedSnippetID(target.id);
    // The aliases are the triggers after the first, so \":mgi\" is not listed and still comes
    // first in the saved item.
    model->setAliases({QStringLiteral("mngi"), QStringLiteral("mgid")});
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("{_id: ObjectId(\"$|$\")}"); });
    ASSERT_TRUE(model->saveNow());

    const QStringList after = QString::fromUtf8(parts.read("match/base.yml")).split('\n');
    const int first = target.sourceRange->first, last = target.sourceRange->last;
    const int unchangedBelow = int(before.size()) - last;
    EXPECT_EQ(after.mid(0, first - 1), before.mid(0, first - 1));
    EXPECT_EQ(after.mid(after.size() - unchangedBelow), before.mid(last));
    // The item itself reads back as edited.
    const std::optional<ParsedMatchFile> file = parseLeniently(parts.read("match/base.yml"), base);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->snippets[4].triggers, (QStringList {":mgi", "mngi", "mgid"}));
    EXPECT_EQ(file->snippets[4].expansion.payload, QStringLiteral("{_id: ObjectId(\"$|$\")}"));
    model.reset();
    test::settle();
}

// A user who keeps the sets in a dotfiles repository, with match/ a link to
// it: items are edited, moved and new sets made in the repository's files.
TEST(SavingCorpus, SetsReachedThroughAMatchFolderLinkAreSavedThroughIt)
{
    test::FolderModelParts parts;
    test::ScratchFolder dotfiles;
    const QString corpus = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
    for (const char* file : {"match/base.yml", "match/date-time.yml"})
        dotfiles.copyFixture(corpus + file, QStringLiteral("espanso/") + file);
    parts.scratch.copyFixture(corpus + "config/default.yml", QStringLiteral("cf/config/default.yml"));
    // The link is to take the name cf/match, so a folder of that name has to go first.
    ASSERT_TRUE(QDir(parts.scratch.pathOf("cf/match")).removeRecursively());
    parts.scratch.makeLink("cf/match", dotfiles.pathOf("espanso/match"));
    std::unique_ptr<AppModel> model = parts.makeModel();
    test::await(model->load());
    test::settle();
    // The bytes are kept so that the later startsWith check can show that the moved item was added
    // behind them.
    const QByteArray dates = dotfiles.read("espanso/match/date-time.yml");

    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    ASSERT_EQ(model->draft()->triggers, QStringList {":espanso"});
    model->editDraft([](MatchDraft& d) { d.expansion.payload = QStringLiteral("Hi from the repository!"); });
    ASSERT_TRUE(model->saveNow()) << model->alertMessage().value_or("").toStdString();
    EXPECT_TRUE(dotfiles.read("espanso/match/base.yml").contains("Hi from the repository!"));

    // The item is gone from one file and present in the other, so this is a move across two files
    // behind the link.
    ASSERT_TRUE(model->transferItems({{base, 1}}, "date-time.yml", false)) << model->alertMessage().value_or("").toStdString();
    EXPECT_FALSE(dotfiles.read("espanso/match/base.yml").contains("echo 'Hello from your shell'"));
    EXPECT_TRUE(dotfiles.read("espanso/match/date-time.yml").startsWith(dates));
    EXPECT_TRUE(dotfiles.read("espanso/match/date-time.yml").contains("echo 'Hello from your shell'"));

    ASSERT_TRUE(model->createSet(QStringLiteral("Work"), false)) << model->alertMessage().value_or("").toStdString();
    EXPECT_TRUE(dotfiles.exists("espanso/match/work.yml"));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    // Writing must go through the link. Had a real folder taken its place, the repository would no
    // longer receive later changes.
    EXPECT_TRUE(QFileInfo(parts.scratch.pathOf("cf/match")).isSymLink());
    model.reset();
    test::settle();
}

} // namespace
