/*
 * Checks that AppModel's undo and redo put files back byte for byte, and what happens when they
 * can't. A change is kept as a FileChange with the bytes of each file before and after it; undo
 * writes the former, redo the latter, and the record passes from one stack to the other. Tests
 * write the files, load the model, make changes through the editor or moveToOther, and then
 * compare the disk, both stacks and the alert. A file that no longer holds the bytes the record
 * expects is left alone, whereas notes are merged, so later changes to them survive.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace tavrin;
using test::FaultyFileSystem;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString other = QStringLiteral("match/other.yml");

// SetUp only writes the files. Each test calls load or loadWithFaults itself, so it can put notes
// in place before the model reads the folder.
struct UndoingChanges : test::EditingTest {
    // Null unless the test calls loadWithFaults.
    std::shared_ptr<FaultyFileSystem> files;

    void SetUp() override
    {
        parts.write(base, plainItems({":a", ":b", ":c"}));
        parts.write(other, plainItems({":x"}));
    }

    // The model's file calls go through a file system that fails on request.
    void loadWithFaults()
    {
        // Wraps the file system of parts, so the model and parts.read see the same files. The
        // services must carry it before the model is built from them.
        files = std::make_shared<FaultyFileSystem>(parts.files);
        AppModel::Services services = parts.services();
        services.files = files;
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        test::await(model->load());
        test::settle();
    }

    QByteArray saveExpansion(const QString& text)
    {
        // Types into whichever item is open, but returns the bytes of base.yml, so it suits tests
        // only while an item of that file is open.
        typeExpansion(text);
        EXPECT_TRUE(model->saveNow());
        return parts.read(base);
    }

    // Moves base.yml's item at the index to the end of other.yml on disk, as
    // moving an item between sets leaves the two files, and registers the
    // move's record: the target first, then the source.
    FileChange moveToOther(int index)
    {
        // Both files are read before either is written, since the record needs their bytes from
        // before the move.
        const QByteArray sourceBefore = parts.read(base);
        const QByteArray targetBefore = parts.read(other);
        const auto copied = MatchFileEditor::copyItem(index, sourceBefore, base, targetBefore, other);
        const auto removed = MatchFileEditor::removeItem(index, sourceBefore, base);
        EXPECT_TRUE(copied && removed);
        parts.write(other, copied->bytes);
        parts.write(base, *removed);
        // Tests reach the target as files[0] and the source as files[1]. Undoing goes through the
        // list backwards, so the source is written first.
        const FileChange record {
            {FileVersion {other, targetBefore, copied->bytes}, FileVersion {base, sourceBefore, *removed}},
            std::nullopt,
            QStringLiteral("Move to Set")};
        model->registerUndo(record);
        // The files were written behind the model's back, so it has to read them again.
        model->reload();
        return record;
    }

    // Every trigger of the loaded sets, each as often as an item has it.
    QStringList loadedTriggers() const
    {
        QStringList triggers;
        for (const SnippetSet& set : model->sets()) {
            for (const Snippet& item : set.snippets)
                triggers += item.triggers;
        }
        // Sorted, so that neither the order of the sets nor an item's place in its file matters to
        // a comparison. Duplicates stay: an item held by two files shows up twice.
        triggers.sort();
        return triggers;
    }

    QString expansionShown() const { return model->draft() ? model->draft()->expansion.text() : QString(); }
};

TEST_F(UndoingChanges, UndoAndRedoWriteTheWholeFileBackAndForthAndReopenTheItem)
{
    // No test step selects an item here: after the load the first one, :a, is open.
    load();
    const QByteArray original = parts.read(base);
    const QByteArray saved = saveExpansion(QStringLiteral("first"));

    model->undo();
    EXPECT_EQ(parts.read(base), original);
    EXPECT_TRUE(model->undoStack().isEmpty());
    ASSERT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->redoStack().first().name, QStringLiteral("Edit Abbreviation"));
    EXPECT_EQ(expansionShown(), QStringLiteral("text of :a"));
    // Filling the draft from the restored file must not count as an edit, or the next save would
    // write it again as a new change.
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));

    model->redo();
    EXPECT_EQ(parts.read(base), saved);
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_EQ(expansionShown(), QStringLiteral("first"));

    // A new change after an undo ends the redo history.
    model->undo();
    // The undo above left a record to redo. Its bytes no longer follow from the file once this
    // save is made, so the redo stack must be emptied.
    saveExpansion(QStringLiteral("other"));
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_FALSE(model->canRedo());
    EXPECT_TRUE(model->canUndo());
}

TEST_F(UndoingChanges, APendingEditIsSavedBeforeUndoAndExactlyThatSaveIsUndone)
{
    load();
    const QByteArray first = saveExpansion(QStringLiteral("first"));
    typeExpansion(QStringLiteral("second"));
    ASSERT_TRUE(model->hasUnsavedChanges());

    // The pending text is saved first, which makes a second record, from "first" to "second". That
    // record is the one undone, so the file reads "first" again and the record of the first save
    // stays on the undo stack.
    model->undo();
    EXPECT_EQ(parts.read(base), first);
    EXPECT_EQ(expansionShown(), QStringLiteral("first"));
    EXPECT_EQ(model->undoStack().size(), 1);
    ASSERT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->redoStack().first().files.first().before, first);
    EXPECT_FALSE(model->alertMessage());
}

TEST_F(UndoingChanges, RedoDoesNotSaveAPendingEditAndSaysItWasDropped)
{
    load();
    const QByteArray first = saveExpansion(QStringLiteral("first"));
    model->undo();
    typeExpansion(QStringLiteral("typed after the undo"));

    // Saving the pending text would be a new change and would empty the redo stack before the redo
    // could run. So the text is dropped, and the alert tells the user.
    model->redo();
    EXPECT_EQ(parts.read(base), first);
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_EQ(expansionShown(), QStringLiteral("first"));
    ASSERT_TRUE(model->alertMessage());
    EXPECT_TRUE(model->alertMessage()->startsWith(QStringLiteral("Your changes to “:a” were not saved")));
}

TEST_F(UndoingChanges, AFileChangedByAnotherProgramKeepsItsBytesAndTheRecordIsGone)
{
    load();
    saveExpansion(QStringLiteral("first"));
    const QByteArray outside = plainItems({":a", ":b", ":c", ":d"});
    // Written without a reload, so the model can only notice the difference when it comes to undo.
    parts.write(base, outside);

    model->undo();
    EXPECT_EQ(parts.read(base), outside);
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("match/base.yml was changed by another program, so the change can't be undone."));
    // The record is dropped from the undo stack without reaching the redo stack, as its bytes no
    // longer fit the file.
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_TRUE(model->redoStack().isEmpty());

    // Redo refuses alike.
    model->setAlertMessage(std::nullopt);
    // Starts over from the original content, which the model must read before it can edit it.
    parts.write(base, plainItems({":a", ":b", ":c"}));
    model->reload();
    const QByteArray second = saveExpansion(QStringLiteral("second"));
    model->undo();
    // The undo has just put the record on the redo stack; now the file changes under it.
    parts.write(base, outside);
    model->redo();
    EXPECT_EQ(parts.read(base), outside);
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("match/base.yml was changed by another program, so the change can't be undone."));
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_NE(parts.read(base), second);
}

TEST_F(UndoingChanges, AMoveIsUndoneAndRedoneInBothFiles)
{
    load();
    const QByteArray baseBefore = parts.read(base);
    const QByteArray otherBefore = parts.read(other);
    // Moves :b, which leaves :a and :c in base.yml, and :x and :b in other.yml.
    const FileChange move = moveToOther(1);

    model->undo();
    EXPECT_EQ(parts.read(base), baseBefore);
    EXPECT_EQ(parts.read(other), otherBefore);
    model->redo();
    EXPECT_EQ(parts.read(base), move.files[1].after);
    EXPECT_EQ(parts.read(other), move.files[0].after);
    // After the redo each item exists exactly once: none was lost or doubled on the way.
    EXPECT_EQ(loadedTriggers(), (QStringList {":a", ":b", ":c", ":x"}));
}

TEST_F(UndoingChanges, AMoveWhoseFilesChangedIsNotUndoneInEither)
{
    load();
    // Either file changed: the source, which undoing writes first, or the
    // target, which it writes last.
    for (const QString& changed : {base, other}) {
        SCOPED_TRACE(changed.toStdString());
        // The round before left one file with outside content, so both are reset and reloaded.
        parts.write(base, plainItems({":a", ":b", ":c"}));
        parts.write(other, plainItems({":x"}));
        model->reload();
        const FileChange move = moveToOther(1);
        const QByteArray outside = plainItems({":new"});
        parts.write(changed, outside);

        model->undo();
        // The file changed outside keeps that content, and its partner stays as the move left it.
        // Undoing only one of the two would lose :b or leave it in both files.
        EXPECT_EQ(parts.read(base), changed == base ? outside : move.files[1].after);
        EXPECT_EQ(parts.read(other), changed == other ? outside : move.files[0].after);
        EXPECT_EQ(model->alertMessage(),
                  changed + QStringLiteral(" was changed by another program, so the change can't be undone."));
        EXPECT_TRUE(model->undoStack().isEmpty());
    }
}

// A write that fails half way through undoing a move: the source gets its
// item back first, so whatever fails after it, no item is lost.
TEST_F(UndoingChanges, AWriteThatFailsHalfWayThroughUndoingAMoveLeavesEveryItemFindable)
{
    loadWithFaults();
    const FileChange move = moveToOther(1);
    // The second write, the target's, fails at its rename.
    files->fail(FaultyFileSystem::Call::rename, ENOSPC, other);

    model->undo();
    // The source, already written, was put back: both files are as the move
    // left them, and the move can still be undone.
    EXPECT_EQ(parts.read(base), move.files[1].after);
    EXPECT_EQ(parts.read(other), move.files[0].after);
    ASSERT_TRUE(model->alertMessage());
    EXPECT_TRUE(model->alertMessage()->startsWith(QStringLiteral("match/other.yml could not be saved: ")));
    // Unlike a file changed by another program, a failed write keeps the record, so the user can
    // try again.
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_TRUE(model->redoStack().isEmpty());
    EXPECT_EQ(loadedTriggers(), (QStringList {":a", ":b", ":c", ":x"}));

    // The fault applied to one rename only, so this second try goes through and both files are as
    // before the move.
    model->undo();
    EXPECT_EQ(parts.read(base), move.files[1].before);
    EXPECT_EQ(parts.read(other), move.files[0].before);
    EXPECT_EQ(model->redoStack().size(), 1);
}

TEST_F(UndoingChanges, WhenPuttingBackFailsTooTheItemIsInBothFilesRatherThanInNone)
{
    loadWithFaults();
    const FileChange move = moveToOther(1);
    files->fail(FaultyFileSystem::Call::rename, ENOSPC, other);
    // The source's rename of the undo succeeds; that of its putting back fails.
    files->fail(FaultyFileSystem::Call::rename, EIO, base, 2);

    model->undo();
    EXPECT_EQ(parts.read(base), move.files[1].before);
    EXPECT_EQ(parts.read(other), move.files[0].after);
    // :b appears twice, once from each file: base.yml kept the item it got back, and other.yml was
    // never rewritten.
    EXPECT_EQ(loadedTriggers(), (QStringList {":a", ":b", ":b", ":c", ":x"}));
    ASSERT_TRUE(model->alertMessage());
    // The text is looked for anywhere in the alert, as the failure of other.yml may be told before
    // it.
    EXPECT_TRUE(model->alertMessage()->contains(QStringLiteral("match/base.yml could not be saved: ")));
}

TEST_F(UndoingChanges, UndoingTheChangeThatCreatedTheNotesFileRemovesIt)
{
    load();
    // The case is only tested if no notes file exists yet, so the record has to remember its
    // absence rather than empty bytes.
    ASSERT_FALSE(parts.exists(".tavrin/metadata.json"));
    // The first case note is kept in a new notes file.
    model->setCaseMode(CaseMode::insensitive);
    ASSERT_TRUE(parts.exists(".tavrin/metadata.json"));
    const QByteArray notes = parts.read(".tavrin/metadata.json");

    // One undo takes back both parts of the change, the notes file and the item in base.yml.
    model->undo();
    EXPECT_FALSE(parts.exists(".tavrin/metadata.json"));
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b", ":c"}));
    EXPECT_FALSE(model->sidecar().isCaseInsensitive(":a", "base.yml"));

    model->redo();
    EXPECT_EQ(parts.read(".tavrin/metadata.json"), notes);
    EXPECT_TRUE(model->sidecar().isCaseInsensitive(":a", "base.yml"));

    // Notes written since stay: the file is kept without the case note.
    model->updateSidecar([](Sidecar& notes) {
        // The set's name is put into the same file as the case note, after the record was made.
        SetInfo info = notes.info("base.yml");
        info.name = QStringLiteral("Basics");
        notes.setInfo(info, "base.yml");
    });
    // Deleting the file, as the first undo did, would now lose the name "Basics". Only the case
    // note of :a is taken out.
    model->undo();
    ASSERT_TRUE(parts.exists(".tavrin/metadata.json"));
    const Sidecar kept = Sidecar::decoded(parts.read(".tavrin/metadata.json")).notes;
    EXPECT_FALSE(kept.isCaseInsensitive(":a", "base.yml"));
    EXPECT_EQ(kept.info("base.yml").name, QStringLiteral("Basics"));
}

TEST_F(UndoingChanges, NotesChangedSinceTheRecordKeepThoseChangesWhenItIsUndone)
{
    Sidecar notes;
    notes.setCaseInsensitive(true, ":b", "base.yml");
    notes.setCaseInsensitive(true, ":x", "other.yml");
    writeNotes(notes);
    load();
    // Index 1 is :b, the item whose case note goes when it is deleted.
    select(base, 1);
    model->deleteSelectedItem();
    ASSERT_FALSE(model->sidecar().isCaseInsensitive(":b", "base.yml"));

    // Then the set gets a name, which leaves no record of its own.
    model->updateSidecar([](Sidecar& notes) {
        SetInfo info = notes.info("base.yml");
        info.name = QStringLiteral("Basics");
        notes.setInfo(info, "base.yml");
    });

    // The name left no record, so this undoes the deletion. Writing the recorded notes back whole
    // would erase the name; instead the note of :b is added to the notes as they are now.
    model->undo();
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b", ":c"}));
    const Sidecar restored = Sidecar::decoded(parts.read(".tavrin/metadata.json")).notes;
    EXPECT_TRUE(restored.isCaseInsensitive(":b", "base.yml"));
    EXPECT_TRUE(restored.isCaseInsensitive(":x", "other.yml"));
    EXPECT_EQ(restored.info("base.yml").name, QStringLiteral("Basics"));
    // What the model holds in memory must match what it wrote to disk.
    EXPECT_EQ(model->sidecar(), restored);
}

TEST_F(UndoingChanges, ForgettingAFileDropsTheRecordsThatNameItFromBothStacks)
{
    load();
    saveExpansion(QStringLiteral("first"));
    // Moves :a, so this record names both files. Index 0 of other.yml is still :x, since the moved
    // item went to the end.
    moveToOther(0);
    select(other, 0);
    typeExpansion(QStringLiteral("in other"));
    ASSERT_TRUE(model->saveNow());
    // Takes back the edit of other.yml, so that both stacks hold something: the edit of base.yml
    // and the move on one, this edit on the other.
    model->undo();
    ASSERT_EQ(model->undoStack().size(), 2);
    ASSERT_EQ(model->redoStack().size(), 1);

    // The move goes as well, though it also names other.yml: a record that names the forgotten
    // file anywhere is dropped whole.
    model->forgetUndoHistory(base);
    // Only the edit of other.yml is left, on the redo stack.
    EXPECT_TRUE(model->undoStack().isEmpty());
    ASSERT_EQ(model->redoStack().size(), 1);
    EXPECT_EQ(model->redoStack().first().files.first().path, other);
}

} // namespace
