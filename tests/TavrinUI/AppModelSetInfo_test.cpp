/*
 * Drives saveSetInfo and checks four things it can touch: the match file, the notes file, the undo
 * stack and the save state. Tests write their files first, then load the model, then save and
 * compare the bytes with those read before. A save that rewrites triggers leaves a record to undo,
 * while one that changes only the notes leaves none. The last tests cover the item open in the
 * form, whose unsaved changes meet the save or the opening of the sheet.
 */
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString notesFile = QStringLiteral(".tavrin/metadata.json");

struct SetInfoChanges : test::EditingTest {
    // The set's notes with these affixes, before the load.
    void writeAffixes(const QString& prefix, const QString& suffix = {})
    {
        // Starts from empty notes, so the affixes are all they hold about the set.
        Sidecar notes;
        SetInfo info;
        info.prefix = prefix;
        info.suffix = suffix;
        notes.setInfo(info, QStringLiteral("base.yml"));
        writeNotes(notes);
    }

    // Dereferenced unchecked: call it only after load(), with a file at base.
    const SnippetSet& baseSet() const { return *model->setContaining(base); }

    SetInfo infoWith(const QString& prefix, const QString& suffix = {}) const
    {
        // Copies the loaded info so that a save changes the affixes and carries the other fields
        // over as they were.
        SetInfo info = baseSet().info;
        info.prefix = prefix;
        info.suffix = suffix;
        return info;
    }

    // A missing notes file reads as empty bytes, so before and after can be compared even when no
    // notes were written.
    QByteArray notesBytes() const { return parts.exists(notesFile) ? parts.read(notesFile) : QByteArray(); }
};

TEST_F(SetInfoChanges, ANewPrefixRewritesEveryTriggerAsOneUndoableChange)
{
    // The third item has a regex and no trigger, so a new prefix must pass it by.
    parts.write(base, plainItems({"a", "b"}) + "  - regex: \"x(\\\\d)\"\n    replace: \"y\"\n");
    load();
    const QByteArray before = parts.read(base);
    EXPECT_EQ(model->affixPreview("base.yml", "", ""), AffixPreview {});
    // Two triggers would change, not three: the regex item isn't counted.
    EXPECT_EQ(model->affixPreview("base.yml", ";", ""), (AffixPreview {{";a", ";b"}, 2, {}, false}));

    // The first flag adopts affixes the triggers already carry, the second renames the file to fit
    // the name. A result of nullopt means there is no problem to report.
    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "", "base.yml", false, false), std::nullopt);

    // replace() edits in place, hence the copy of before. "a" becomes ";a" and "b" becomes ";b";
    // the regex line has no "trigger:" to match.
    EXPECT_EQ(parts.read(base), QByteArray(before).replace("trigger: \"", "trigger: \";"));
    EXPECT_EQ(baseSet().info.prefix, ";");
    ASSERT_EQ(model->undoStack().size(), 1);
    // The record pairs the bytes before and after for the match file and the notes. The nullopt
    // says there was no notes file before, which is why undoing removes it.
    EXPECT_EQ(model->undoStack().last(),
              (FileChange {{{base, before, parts.read(base)}}, FileChange::Notes {std::nullopt, notesBytes()}, "Change Prefix"}));
    EXPECT_EQ(model->saveState(), SaveState::saved(EngineConfirmation::checking()));
    // The open item shows its abbreviation without the prefix.
    ASSERT_TRUE(model->triggerForm());
    EXPECT_EQ(model->triggerForm()->abbreviation, "a");

    // Undoing gives back the triggers and the notes file as they were.
    model->undo();
    EXPECT_EQ(parts.read(base), before);
    EXPECT_FALSE(parts.exists(notesFile));
    EXPECT_EQ(baseSet().info.prefix, "");
}

TEST_F(SetInfoChanges, AdoptingAPrefixEveryTriggerCarriesChangesOnlyTheNotes)
{
    parts.write(base, plainItems({";a", ";bc"}));
    load();
    const QByteArray before = parts.read(base);
    // Both ";a" and ";bc" already start with ";", so the prefix can be adopted.
    ASSERT_TRUE(model->affixPreview("base.yml", ";", "").canAdopt);

    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "", "base.yml", true, false), std::nullopt);

    EXPECT_EQ(parts.read(base), before);
    EXPECT_EQ(baseSet().info.prefix, ";");
    EXPECT_TRUE(model->undoStack().isEmpty());
    ASSERT_TRUE(model->triggerForm());
    EXPECT_EQ(model->triggerForm()->abbreviation, "a");
    EXPECT_TRUE(model->triggerForm()->usesAffixes);
}

// Stripping ":" from a trigger that is only ":" and adding nothing gives it
// back as it was: the file's bytes stay, so there is nothing to undo and
// nothing to ask Espanso.
TEST_F(SetInfoChanges, APrefixChangeThatChangesNoByteRecordsNoUndo)
{
    parts.write(base, plainItems({":"}));
    // Must come before load(), so that ":" is the old prefix the save strips.
    writeAffixes(":");
    load();
    const QByteArray before = parts.read(base);

    EXPECT_EQ(model->saveSetInfo(infoWith(""), "", "base.yml", false, false), std::nullopt);

    EXPECT_EQ(parts.read(base), before);
    EXPECT_EQ(baseSet().info.prefix, "");
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->saveState(), SaveState::idle());
}

TEST_F(SetInfoChanges, ItemsOnlyTheirYAMLCanChangeStopTheRewriteAndTheNotes)
{
    // The unknown custom_key puts the second item beyond the form. One such item blocks the whole
    // save, so even "a" keeps its trigger.
    parts.write(base, plainItems({"a"}) + "  - trigger: \"odd\"\n    replace: \"x\"\n    custom_key: 1\n");
    load();
    const QByteArray before = parts.read(base);
    const QByteArray notes = notesBytes();
    EXPECT_EQ(model->affixPreview("base.yml", ";", "").blockedItems, QStringList {"odd"});

    // The name "Work" is refused along with the prefix: the notes must keep their bytes too.
    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "Work", "base.yml", false, false),
              "These items use YAML the form can't change, so the triggers were left as they are: odd. Change them on "
              "the YAML tab first.");
    EXPECT_EQ(parts.read(base), before);
    EXPECT_EQ(notesBytes(), notes);
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(SetInfoChanges, SetsThatCanNotBeChangedAndUnreadableSets)
{
    parts.write(base, plainItems({"a"}));
    // The bracket is never closed, so this file can't be parsed.
    parts.write("match/broken.yml", "matches: [\n");
    parts.write("match/packages/pkg/package.yml", plainItems({":p"}));
    parts.write("match/packages/pkg/_manifest.yml", "name: pkg\ntitle: Pkg\nversion: 0.1.0\n");
    load();

    for (const QString& set : {QStringLiteral("packages/pkg"), QStringLiteral("none.yml")})
        EXPECT_EQ(model->saveSetInfo(infoWith(";"), "", set, false, false), "This set can't be changed.") << set.toStdString();

    // An unreadable set keeps its file; the notes take the affixes.
    const QByteArray broken = parts.read("match/broken.yml");
    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "", "broken.yml", false, false), std::nullopt);
    EXPECT_EQ(parts.read("match/broken.yml"), broken);
    EXPECT_EQ(model->sidecar().info("broken.yml").prefix, ";");
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(SetInfoChanges, TheNameIsStoredOnlyWhereTheFileNameDoesNotGiveIt)
{
    parts.write(base, plainItems({"a"}));
    load();
    struct Case {
        QString typed;
        std::optional<QString> stored;
    };
    const QByteArray before = parts.read(base);
    // Copied once, before any name is stored, so the name that survives the empty input below
    // can't come from here.
    SetInfo info = baseSet().info;
    info.defaultExpand = ExpandMode::wordBreak;
    // The cases build on each other. Surrounding blanks are trimmed; an empty name keeps the
    // stored "Work Notes"; "Base" is what base.yml already gives, so the stored name is dropped.
    for (const Case& c : {Case {"\t Work Notes ", "Work Notes"}, Case {"", "Work Notes"}, Case {" Base", std::nullopt}}) {
        EXPECT_EQ(model->saveSetInfo(info, c.typed, "base.yml", false, false), std::nullopt);
        EXPECT_EQ(model->sidecar().info("base.yml").name, c.stored) << c.typed.toStdString();
    }
    EXPECT_EQ(model->sidecar().info("base.yml").defaultExpand, ExpandMode::wordBreak);
    // Only the notes changed, which can't be undone.
    EXPECT_EQ(parts.read(base), before);
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(SetInfoChanges, RenamingTheFileComesAfterTheRewriteAndTakesItsRecordAlong)
{
    parts.write(base, plainItems({"a"}));
    load();
    const QByteArray before = parts.read(base);

    // "Work" gives the file name work.yml, which in turn gives the name back, so none is stored
    // under the new ID.
    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "Work", "base.yml", false, true), std::nullopt);

    EXPECT_FALSE(parts.exists(base));
    EXPECT_EQ(parts.read("match/work.yml"), QByteArray(before).replace("trigger: \"a", "trigger: \";a"));
    EXPECT_EQ(model->sidecar().info("work.yml").prefix, ";");
    EXPECT_EQ(model->sidecar().info("work.yml").name, std::nullopt);
    // The record named the old file, which no longer exists.
    EXPECT_TRUE(model->undoStack().isEmpty());
}

// The reload after the save opens the selected item afresh, so changes of
// the open item that can't be saved are announced, not dropped in silence.
TEST_F(SetInfoChanges, ChangesOfTheOpenItemThatCanNotBeSavedAreAnnounced)
{
    parts.write(base, plainItems({"a"}));
    load();
    select(base, 0);
    // An empty trigger makes the draft impossible to save.
    model->editDraft([](MatchDraft& draft) { draft.triggers = {QString()}; });
    // Kept now, because the save below reloads the set and the alert must quote this message.
    const QString problem = model->saveState().message;
    ASSERT_FALSE(problem.isEmpty());

    EXPECT_EQ(model->saveSetInfo(infoWith(";"), "", "base.yml", false, false), std::nullopt);
    EXPECT_EQ(model->alertMessage(), "Your changes to “a” were not saved: " + problem);
    // The draft comes from the rewritten file, not from the emptied trigger.
    EXPECT_EQ(model->draft()->triggers, QStringList {";a"});
}

// Saving first, so the sheet shows the set as its file holds it.
TEST_F(SetInfoChanges, ShowingTheSheetSavesTheOpenItemFirst)
{
    parts.write(base, plainItems({"a"}));
    parts.write("match/packages/greek/package.yml", plainItems({"alpha"}));
    load();
    select(base, 0);
    // Leaves an unsaved change, so the file shows whether a call saved it.
    typeExpansion("changed");

    // An unknown set, a package and no selection open nothing and save nothing.
    model->showSetInfo(QStringLiteral("nowhere.yml"));
    model->showSetInfo(QStringLiteral("packages/greek"));
    EXPECT_EQ(model->setShowingInfo(), std::nullopt);
    EXPECT_EQ(parts.read(base), plainItems({"a"}));

    // Without an argument the selected set is shown.
    model->showSetInfo();
    EXPECT_EQ(model->setShowingInfo(), "base.yml");
    EXPECT_TRUE(parts.read(base).contains("changed"));

    // Cleared first, so the nullopt at the end proves the last call opened nothing.
    model->setSetShowingInfo(std::nullopt);
    model->setSelectedSetID(std::nullopt);
    model->showSetInfo();
    EXPECT_EQ(model->setShowingInfo(), std::nullopt);
}

} // namespace
