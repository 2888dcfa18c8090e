/*
 * Covers deleting and duplicating an item, retyping its YAML and replacing the text of a whole
 * file. Results are read from the file's bytes, the selection, the undo stack and the save state.
 * A write made directly through the fixture's parts plays another program: until the model reads
 * the folder again it still holds the earlier text, and the conflict tests work in that gap. Edits
 * are refused when the lines or text they began from are no longer there, and keepMyItemYAML is
 * the deliberate way past such a refusal.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString other = QStringLiteral("match/other.yml");
// Expected word for word, both from item edits and from replacing a whole file.
const QString changedOutside = QStringLiteral("The file was changed by another program.");

// Turns an error into its message so that it can be compared with a plain string; no value means
// that the edit succeeded.
std::optional<QString> sentence(const std::optional<EditError>& error)
{
    return error ? std::optional(error->message()) : std::nullopt;
}

// Starts from one file with three items and one with a single item. Items are addressed by file
// and position from 0, so :b is {base, 1}, and an item's id changes when something above it is
// added or removed.
struct ItemFileOperations : test::EditingTest {
    void SetUp() override
    {
        parts.write(base, plainItems({":a", ":b", ":c"}));
        parts.write(other, plainItems({":x"}));
        load();
    }

    // The lookup is dereferenced unchecked, so the path has to belong to a loaded set. Callers
    // that need the set after a reload take a copy.
    const SnippetSet& setOf(const QString& path) const { return *model->setContaining(path); }
    // An empty string stands for no open draft, which is how the table below expresses that
    // nothing is selected.
    QString openTrigger() const { return model->draft() ? model->draft()->trigger() : QString(); }
};

TEST_F(ItemFileOperations, DeletingSelectsTheNextRowElseTheOneBeforeAndNoneAfterTheOnlyOne)
{
    struct Case {
        const char* name;
        QString file;
        int index;
        QByteArray left;
        std::optional<Snippet::ID> selected;
        QString opened;
    };
    // Deleting :b at 1 moves :c from 2 to 1, so the selected id looks unchanged while the open
    // item is another. Deleting :c at 2 leaves no row after it, so the selection goes back to 1.
    // Removing the only item leaves an explicit empty list in the file.
    const QList<Case> cases {
        // The next row, a later item of the same file, under its index less one.
        {"middle row", base, 1, plainItems({":a", ":c"}), Snippet::ID {base, 1}, ":c"},
        {"first row", base, 0, plainItems({":b", ":c"}), Snippet::ID {base, 0}, ":b"},
        {"last row", base, 2, plainItems({":a", ":b"}), Snippet::ID {base, 1}, ":b"},
        {"only row", other, 0, "matches: []\n", std::nullopt, ""},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        // The case before this one deleted an item, so both files are put back and read again to
        // give each case the same start.
        parts.write(base, plainItems({":a", ":b", ":c"}));
        parts.write(other, plainItems({":x"}));
        model->reload();
        model->setSelectedSetID(setOf(example.file).id);
        select(example.file, example.index);

        model->deleteSelectedItem();
        EXPECT_EQ(parts.read(example.file), example.left);
        EXPECT_EQ(model->selectedSnippetID(), example.selected);
        EXPECT_EQ(openTrigger(), example.opened);
        // Only the newest entry is examined, so the check holds whether or not entries of earlier
        // cases are still on the stack.
        EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Delete Abbreviation"));
        EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
    }
}

TEST_F(ItemFileOperations, DeletingDropsPendingEditsAndTheItemsCaseNote)
{
    // The note is kept in the sidecar under the trigger and the file name, not in the YAML, so
    // deleting the lines alone would leave it behind.
    Sidecar notes;
    notes.setCaseInsensitive(true, ":b", "base.yml");
    writeNotes(notes);
    load();
    select(base, 1);
    // This edit is still unsaved when the item is deleted. It has to be dropped, not saved first,
    // which is why a single undo entry is expected below.
    typeExpansion(QStringLiteral("never written"));

    model->deleteSelectedItem();
    EXPECT_EQ(parts.read(base), plainItems({":a", ":c"}));
    EXPECT_FALSE(model->sidecar().isCaseInsensitive(":b", "base.yml"));
    // Checked on disk as well as in the model, since a note removed only in memory would return at
    // the next load.
    EXPECT_FALSE(Sidecar::decoded(parts.read(".tavrin/metadata.json")).notes.isCaseInsensitive(":b", "base.yml"));
    ASSERT_EQ(model->undoStack().size(), 1);
    // The entry holds notes because the deletion changed them as well as the file.
    EXPECT_TRUE(model->undoStack().last().notes);
    EXPECT_FALSE(model->alertMessage());

    // An item without a note records no notes.
    select(base, 0);
    model->deleteSelectedItem();
    ASSERT_EQ(model->undoStack().size(), 2);
    EXPECT_FALSE(model->undoStack().last().notes);
}

TEST_F(ItemFileOperations, AnUnsavedNewItemIsDeletedAtOnceAndOnlyFromTheEditor)
{
    // The new item exists only in the editor and has no lines in a file, so there is nothing to
    // confirm.
    model->beginNewItem();
    model->setAbbreviation(QStringLiteral(":new"));
    ASSERT_TRUE(model->isEditingNewItem());

    model->requestItemDeletion();
    EXPECT_FALSE(model->isConfirmingItemDeletion());
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b", ":c"}));
    // With the new item gone, the first row is selected and opened again. No file was changed, so
    // there is nothing to undo.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 0}));
    EXPECT_EQ(openTrigger(), QStringLiteral(":a"));
    EXPECT_TRUE(model->undoStack().isEmpty());

    // An item of a file is deleted only once the user confirms.
    model->requestItemDeletion();
    EXPECT_TRUE(model->isConfirmingItemDeletion());
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b", ":c"}));
}

TEST_F(ItemFileOperations, DeletionIsNotOfferedForWhatCantBeChanged)
{
    // An item of an installed package can be selected but not deleted, so the request does not
    // even ask for confirmation.
    parts.write("match/packages/pkg/package.yml", plainItems({":p"}));
    parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
    load();
    model->setSelectedSetID(QStringLiteral("packages/pkg"));
    select("match/packages/pkg/package.yml", 0);
    model->requestItemDeletion();
    EXPECT_FALSE(model->isConfirmingItemDeletion());

    // The set can be changed here, but no item is selected, so there is nothing to delete.
    model->setSelectedSetID(setOf(base).id);
    model->setSelectedSnippetID(std::nullopt);
    model->requestItemDeletion();
    EXPECT_FALSE(model->isConfirmingItemDeletion());
}

// One item written as an alias leaves the rest of its file editable.
TEST_F(ItemFileOperations, AFileWithAnAliasItemKeepsItsOtherItemsEditable)
{
    // The anchor is defined outside matches, and the alias is item 1 between two ordinary ones.
    // Every change below has to leave both the definition and the alias line as they are.
    const QByteArray aliased = "shared: &greet\n  trigger: \":hi\"\n  replace: \"Hello\"\n"
                               "matches:\n"
                               "  - trigger: \":a\"\n    replace: \"text of :a\"\n"
                               "  - *greet\n"
                               "  - trigger: \":b\"\n    replace: \"text of :b\"\n";
    parts.write(base, aliased);
    load();

    // The alias item can't be edited in the form, but its YAML can still be edited as text.
    select(base, 1);
    EXPECT_TRUE(model->selectedSnippet()->needsAdvancedYAML);
    EXPECT_TRUE(model->canEditSelectedItemYAML());

    select(base, 2);
    EXPECT_FALSE(model->selectedSnippet()->needsAdvancedYAML);
    typeExpansion(QStringLiteral("edited"));
    ASSERT_TRUE(model->saveNow()) << model->alertMessage().value_or("").toStdString();
    // The copy of :b goes to position 3, and then :a is deleted from position 0. What remains is
    // the alias followed by two equal :b items, both with the edited text.
    model->duplicateSelectedItem();
    select(base, 0);
    model->deleteSelectedItem();
    EXPECT_EQ(parts.read(base), "shared: &greet\n  trigger: \":hi\"\n  replace: \"Hello\"\n"
                                "matches:\n"
                                "  - *greet\n"
                                "  - trigger: \":b\"\n    replace: \"edited\"\n"
                                "  - trigger: \":b\"\n    replace: \"edited\"\n");
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    model->beginNewItem();
    model->setAbbreviation(QStringLiteral(":new"));
    ASSERT_TRUE(model->saveNow()) << model->alertMessage().value_or("").toStdString();
    // A new item is appended at the end of the file, and its empty expansion is written as an
    // empty string rather than left out.
    EXPECT_TRUE(parts.read(base).endsWith("  - trigger: \":new\"\n    replace: \"\"\n")) << parts.read(base).toStdString();
}

TEST_F(ItemFileOperations, DuplicatingSavesTheOpenItemFirstAndSelectsTheCopyBelowIt)
{
    select(base, 1);
    typeExpansion(QStringLiteral("edited"));

    model->duplicateSelectedItem();
    // The text "edited" appears in both :b items because the open draft is saved before its lines
    // are copied.
    const QByteArray duplicated = "matches:\n"
                                  "  - trigger: \":a\"\n    replace: \"text of :a\"\n"
                                  "  - trigger: \":b\"\n    replace: \"edited\"\n"
                                  "  - trigger: \":b\"\n    replace: \"edited\"\n"
                                  "  - trigger: \":c\"\n    replace: \"text of :c\"\n";
    EXPECT_EQ(parts.read(base), duplicated);
    // The copy goes directly below its original, at position 2, and :c moves to 3. The editor
    // follows the selection to the copy.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(model->editingID(), (Snippet::ID {base, 2}));
    // The save and the duplicate are separate entries, so they can be undone one at a time.
    ASSERT_EQ(model->undoStack().size(), 2);
    EXPECT_EQ(model->undoStack()[0].name, QStringLiteral("Edit Abbreviation"));
    EXPECT_EQ(model->undoStack()[1].name, QStringLiteral("Duplicate Abbreviation"));

    // An edit that can't be saved stops the duplicate; so does a new item.
    model->editDraft([](MatchDraft& draft) { draft.triggers = {QString()}; });
    // The draft now has an empty trigger as its only one, so the save that has to come first fails
    // and no copy is made.
    model->duplicateSelectedItem();
    model->beginNewItem();
    model->setAbbreviation(QStringLiteral(":new"));
    model->duplicateSelectedItem();
    EXPECT_EQ(parts.read(base), duplicated);
    EXPECT_EQ(model->undoStack().size(), 2);
}

TEST_F(ItemFileOperations, AnItemChangedByAnotherProgramIsNotDeletedDuplicatedOrReplaced)
{
    struct Case {
        const char* name;
        // The model is passed in, so the functions capture nothing and can be kept in a table.
        std::function<void(AppModel&)> operation;
    };
    const QList<Case> cases {
        {"delete", [](AppModel& model) { model.deleteSelectedItem(); }},
        {"duplicate", [](AppModel& model) { model.duplicateSelectedItem(); }},
        {"YAML", [](AppModel& model) {
             EXPECT_EQ(sentence(model.replaceSelectedItemYAML(QStringLiteral("  - trigger: \":b\"\n    replace: \"typed\""),
                                                              *model.selectedSnippet())),
                       changedOutside);
         }},
    };
    // Another program put another item where :b was; the watch has not
    // told the model yet.
    const QByteArray outside = plainItems({":a", ":z", ":c"});
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        parts.write(base, plainItems({":a", ":b", ":c"}));
        model->reload();
        select(base, 1);
        // Written after the item was selected and without a reload, so the model still believes
        // that :b is at position 1. Acting on the position alone would delete, copy or overwrite
        // :z.
        parts.write(base, outside);

        example.operation(*model);
        EXPECT_EQ(parts.read(base), outside);
        // The refusal is shown as the save state for all three operations, also for the YAML edit,
        // which returns the error as well.
        EXPECT_EQ(model->saveState(), SaveState::failed(changedOutside));
        EXPECT_TRUE(model->undoStack().isEmpty());
    }
}

TEST_F(ItemFileOperations, TypedYAMLReplacesTheItemsLinesAndAnUnchangedTextRecordsNothing)
{
    select(base, 1);
    // The replacement has one line more than the original, so :c has to move down without being
    // changed.
    const QString typed = QStringLiteral("  - trigger: \":b\"\n    replace: \"typed\"\n    word: true\n");
    EXPECT_EQ(sentence(model->replaceSelectedItemYAML(typed, *model->selectedSnippet())), std::nullopt);
    EXPECT_EQ(parts.read(base), "matches:\n"
                                "  - trigger: \":a\"\n    replace: \"text of :a\"\n"
                                "  - trigger: \":b\"\n    replace: \"typed\"\n    word: true\n"
                                "  - trigger: \":c\"\n    replace: \"text of :c\"\n");
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 1}));
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("typed"));
    ASSERT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Edit YAML"));

    // Giving back the item's own source succeeds, but no undo entry is added for a change of
    // nothing.
    EXPECT_EQ(sentence(model->replaceSelectedItemYAML(model->selectedSnippet()->source, *model->selectedSnippet())),
              std::nullopt);
    EXPECT_EQ(model->undoStack().size(), 1);

    const QByteArray before = parts.read(base);
    // The bracket is never closed. The refusal names a line, and both the file and the undo stack
    // stay as they were.
    const std::optional<QString> refused
        = sentence(model->replaceSelectedItemYAML(QStringLiteral("  - trigger: [\":b\"\n"), *model->selectedSnippet()));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->startsWith(QStringLiteral("Line "))) << refused->toStdString();
    EXPECT_EQ(parts.read(base), before);
    EXPECT_EQ(model->undoStack().size(), 1);

    // Copied before the selection is cleared. The call still receives a valid item, so what it
    // refuses is the lack of a selected one.
    const Snippet shown = *model->selectedSnippet();
    model->setSelectedSnippetID(std::nullopt);
    EXPECT_EQ(sentence(model->replaceSelectedItemYAML(typed, shown)), QStringLiteral("This item can't be changed."));
}

// Another program changed the file and the folder was read again while
// the YAML edit was open: the model's copy is then their version, but the
// typed lines replace only the ones the edit began from.
TEST_F(ItemFileOperations, TypedYAMLReplacesOnlyTheLinesTheEditBeganFrom)
{
    const QString typed = QStringLiteral("  - trigger: \":b\"\n    replace: \"typed\"\n");
    struct Case {
        const char* name;
        // The whole content of the file after the other program's write.
        QByteArray outside;
        // What Keep Mine leaves, and where the item is then.
        std::optional<QByteArray> kept;
        // Counts only where something was kept; the case with the item removed ends before it is
        // compared.
        int index;
    };
    const QByteArray typedB = "  - trigger: \":b\"\n    replace: \"typed\"\n";
    const QByteArray a = "matches:\n  - trigger: \":a\"\n    replace: \"text of :a\"\n";
    const QByteArray c = "  - trigger: \":c\"\n    replace: \"text of :c\"\n";
    // In the second case :new takes position 1 and pushes :b to 2. The typed lines have to land at
    // 2 and leave :new alone, so the position where the edit began is not enough to find the item.
    const QList<Case> cases {
        {"the item itself changed", QByteArray(plainItems({":a", ":b", ":c"})).replace("text of :b", "theirs"),
         a + typedB + c, 1},
        {"an item inserted above it", plainItems({":a", ":new", ":b", ":c"}),
         a + "  - trigger: \":new\"\n    replace: \"text of :new\"\n" + typedB + c, 2},
        {"the item removed", plainItems({":a", ":c"}), std::nullopt, 1},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        parts.write(base, plainItems({":a", ":b", ":c"}));
        model->reload();
        select(base, 1);
        // A copy of the item as it was when the edit began. The reload below brings in the other
        // program's version, so the model can't supply the old lines any more.
        const Snippet begun = *model->selectedSnippet();
        // Earlier cases may have left entries on the stack, so its size is compared with this one
        // rather than with zero.
        const qsizetype undoBefore = model->undoStack().size();
        parts.write(base, example.outside);
        model->reload();

        // After the reload the model and the disk agree, so comparing those two would find no
        // conflict. The refusal has to come from comparing with the lines in begun.
        const std::optional<EditError> refused = model->replaceSelectedItemYAML(typed, begun);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->kind(), EditError::Kind::changedOnDisk);
        EXPECT_EQ(parts.read(base), example.outside);
        EXPECT_EQ(model->undoStack().size(), undoBefore);

        // The second step after the refusal: it looks for the item again in the current file and
        // writes the typed lines over it, wherever it is now.
        const std::optional<EditError> kept = model->keepMyItemYAML(typed, begun);
        // With the item gone there is no place for the typed text. The file stays as the other
        // program left it, and the message says that the version was not saved.
        if (!example.kept) {
            // Nothing is written over another item.
            EXPECT_EQ(sentence(kept), QStringLiteral("Your version was not saved: the item you were editing can no "
                                                     "longer be found in match/base.yml."));
            EXPECT_EQ(parts.read(base), example.outside);
            continue;
        }
        EXPECT_EQ(sentence(kept), std::nullopt);
        EXPECT_EQ(parts.read(base), *example.kept);
        EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, example.index}));
        EXPECT_EQ(model->undoStack().last().name, QStringLiteral("Edit YAML"));
    }
}

TEST_F(ItemFileOperations, LoadingTheirVersionOfATypedItemSelectsItWhereItMoved)
{
    select(base, 1);
    const Snippet begun = *model->selectedSnippet();
    const QByteArray outside = plainItems({":new", ":a", ":b", ":c"});
    // There is no reload here, so takeTheirItemYAML has to read the new content itself. The item
    // :new at the top moves :b from 1 to 2, and the selection has to follow it there.
    parts.write(base, outside);

    model->takeTheirItemYAML(begun);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 2}));
    EXPECT_EQ(openTrigger(), QStringLiteral(":b"));
    // Taking the other version only reads; the file keeps exactly what the other program wrote.
    EXPECT_EQ(parts.read(base), outside);
}

TEST_F(ItemFileOperations, AWholeFileIsReplacedOnlyWhenItParsesAndStillHoldsTheTextShown)
{
    // A copy, because the set is used again after calls that change the file and the model's own
    // sets.
    const SnippetSet set = setOf(base);
    const std::optional<QString> loaded = model->fileText(set);
    ASSERT_EQ(loaded, QString::fromUtf8(plainItems({":a", ":b", ":c"})));

    // Text that does not parse: its line and the parser's message, nothing written.
    const std::optional<QString> refused
        = model->replaceFileYAML(set, QStringLiteral("matches:\n  - trigger: [\n"), *loaded);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->startsWith(QStringLiteral("Line "))) << refused->toStdString();
    // The sentence returned to the editor is also the one shown as the save state.
    EXPECT_EQ(model->saveState(), SaveState::failed(*refused));
    EXPECT_EQ(parts.read(base), plainItems({":a", ":b", ":c"}));
    EXPECT_TRUE(model->undoStack().isEmpty());

    // Changed by another program since the editor showed it: refused, not overwritten.
    const QByteArray outside = plainItems({":a", ":b", ":c", ":d"});
    parts.write(base, outside);
    // The last argument is the text the editor was showing. It lacks :d, which is now on disk, so
    // the replacement is refused even though the new text itself parses.
    EXPECT_EQ(model->replaceFileYAML(set, QString::fromUtf8(plainItems({":q"})), *loaded), changedOutside);
    EXPECT_EQ(parts.read(base), outside);

    // The text shown is what is on disk: written, and the selection is
    // taken up by the first row.
    const QString shown = *model->fileText(set);
    // The text was read again just before, so it matches the disk and the same kind of replacement
    // is now accepted.
    EXPECT_EQ(model->replaceFileYAML(set, QString::fromUtf8(plainItems({":q", ":r"})), shown), std::nullopt);
    EXPECT_EQ(parts.read(base), plainItems({":q", ":r"}));
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 0}));
    EXPECT_EQ(openTrigger(), QStringLiteral(":q"));
    ASSERT_EQ(model->undoStack().size(), 1);
    // The entry holds the file's full bytes before and after, and no notes. Its earlier bytes are
    // those of the other program, not the ones first loaded.
    EXPECT_EQ(model->undoStack().last(),
              (FileChange {{FileVersion {base, outside, plainItems({":q", ":r"})}}, std::nullopt, "Edit YAML"}));

    // The same text again changes no byte and records nothing.
    EXPECT_EQ(model->replaceFileYAML(set, *model->fileText(set), *model->fileText(set)), std::nullopt);
    EXPECT_EQ(model->undoStack().size(), 1);

    // A set without a file gives no path to write to, so it is refused with a message of its own.
    SnippetSet withoutFile = set;
    withoutFile.files.clear();
    EXPECT_EQ(model->replaceFileYAML(withoutFile, shown, shown), QStringLiteral("This file can't be changed."));
}

TEST_F(ItemFileOperations, TheFilesTextKeepsItsByteOrderMarkAndIsNoneWhenNotUTF8)
{
    // The mark is the three bytes EF BB BF at the start. It has to stay in the text given to the
    // editor, because dropping it would make the text shown differ from the disk and would lose
    // the mark on saving.
    const QByteArray marked = "\xEF\xBB\xBF" + plainItems({":a"});
    parts.write(base, marked);
    const std::optional<QString> text = model->fileText(setOf(base));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toUtf8(), marked);
    // What was shown is what is on disk, so replacing it is not refused.
    EXPECT_EQ(model->replaceFileYAML(setOf(base), *text + QStringLiteral("# noted\n"), *text), std::nullopt);
    EXPECT_EQ(parts.read(base), marked + "# noted\n");

    // The byte FF never occurs in UTF-8. Although it stands only in a YAML comment, the whole file
    // has no text to show, rather than one with a replacement character that a save would write
    // back.
    parts.write(base, "matches: []\n# \xFF\n");
    EXPECT_EQ(model->fileText(setOf(base)), std::nullopt);
}

} // namespace
