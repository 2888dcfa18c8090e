/*
 * Tests editing an item's own lines as text, checked against the bytes of its match file. The
 * fixture selects the first of two items and brings the YAML tab to the front; a test then begins
 * an edit, replaces the draft with retype() and saves or cancels. A save can go through, be
 * refused with an error, or meet a conflict with a change on disk. In the last two cases the typed
 * text must stay in the editor and the file must stay as it was.
 */
#include "TavrinUI/Views/ItemEditor/YAMLTab.h"

#include "TavrinUI/Views/ItemEditor/ConflictBanner.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>

using namespace tavrin;
using test::plainItems;

namespace {

const QString base = QStringLiteral("match/base.yml");
const QString firstItem = QStringLiteral("  - trigger: \":a\"\n    replace: \"text of :a\"\n");

struct YAMLTabTest : test::PaneTest {
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":a", ":b"}));
        parts.write("match/packages/greek/package.yml", plainItems({":alpha"}));
        open();
        model->setSelectedSetID(QStringLiteral("base.yml"));
        select(base, 0);
        pane->setTab(DetailView::Tab::yaml);
    }

    YAMLTab& tab() const { return *pane->yamlTab(); }

    // Replaces the whole draft through the editor's own editing calls, so the change is noticed as
    // typing would be. An edit must have begun before this.
    void retype(const QString& text) const
    {
        tab().editor()->selectAll();
        tab().editor()->insertPlainText(text);
    }
};

TEST_F(YAMLTabTest, TheItemsLinesAreShownAndSaveWaitsForADifference)
{
    EXPECT_FALSE(tab().isEditing());
    EXPECT_TRUE(tab().sourceView()->text().startsWith(QStringLiteral("  - trigger: \":a\"")));
    EXPECT_TRUE(tab().editButton()->isEnabled());
    EXPECT_EQ(tab().editButton()->toolTip(), QStringLiteral("Change anything the form can't"));

    tab().editButton()->click();
    ASSERT_TRUE(tab().isEditing());
    EXPECT_EQ(QApplication::focusWidget(), tab().editor());
    EXPECT_EQ(pane->focus(), DetailView::FormField::yaml);
    EXPECT_FALSE(tab().saveButton()->isEnabled());
    const QString lines = *tab().yamlDraft();
    retype(lines + QStringLiteral("\n    label: \"Hi\""));
    EXPECT_TRUE(tab().saveButton()->isEnabled());
    // Save goes back to disabled once the text equals the original, so it depends on a real
    // difference and not on whether something was typed.
    retype(lines);
    EXPECT_FALSE(tab().saveButton()->isEnabled());
}

TEST_F(YAMLTabTest, ARefusedSaveKeepsTheTextAndCancelDropsBoth)
{
    const QByteArray before = parts.read("match/base.yml");
    tab().beginEdit();
    // The opening bracket starts a list that is not closed, so these lines can't be parsed.
    retype(QStringLiteral("  - trigger: [\n"));
    tab().saveButton()->click();
    // Asserted, because the error is dereferenced two lines below.
    ASSERT_TRUE(tab().yamlError());
    EXPECT_TRUE(tab().errorNote()->isVisibleTo(&tab()));
    EXPECT_EQ(tab().errorNote()->text(), *tab().yamlError());
    EXPECT_EQ(tab().editor()->text(), QStringLiteral("  - trigger: [\n"));
    EXPECT_EQ(parts.read("match/base.yml"), before);

    tab().cancelButton()->click();
    EXPECT_FALSE(tab().isEditing());
    EXPECT_FALSE(tab().yamlError());
    EXPECT_EQ(parts.read("match/base.yml"), before);
}

TEST_F(YAMLTabTest, ASavedEditReplacesTheItemsLinesAndShowsThemReadOnly)
{
    tab().beginEdit();
    retype(QStringLiteral("  - trigger: \":a\"\n    replace: \"typed\"\n"));
    tab().saveButton()->click();
    EXPECT_EQ(tab().yamlError(), std::nullopt);
    EXPECT_FALSE(tab().isEditing());
    // The expected file is the original with one value exchanged, so the second item and
    // everything around the edited lines must be byte for byte the same.
    EXPECT_EQ(parts.read("match/base.yml"),
              plainItems({":a", ":b"}).replace("replace: \"text of :a\"", "replace: \"typed\""));
    EXPECT_TRUE(tab().sourceView()->text().contains(QStringLiteral("typed")));
}

TEST_F(YAMLTabTest, CtrlSSavesOnlyWhileSaveIsEnabled)
{
    // The undo stack changes when an edit is written, so its signal serves as a count of saves.
    QSignalSpy writes(model.get(), &AppModel::undoStackChanged);
    tab().beginEdit();
    QTest::keyClick(tab().editor(), Qt::Key_S, Qt::ControlModifier);
    // A shortcut presses the button with a short delay. Without the wait, the count would be zero
    // even if a save were about to happen.
    test::PaneTest::letTheButtonClick();
    EXPECT_EQ(writes.count(), 0);
    retype(*tab().yamlDraft() + QStringLiteral("\n    label: \"Hi\""));
    QTest::keyClick(tab().editor(), Qt::Key_S, Qt::ControlModifier);
    // Waits for the same delay, this time until the save has arrived.
    EXPECT_TRUE(test::waitUntil([&] { return writes.count() == 1; }));
    EXPECT_FALSE(tab().isEditing());
    EXPECT_TRUE(parts.read("match/base.yml").contains("label: \"Hi\""));
}

TEST_F(YAMLTabTest, EditAsYAMLStartsFromTheLinesAsJustSaved)
{
    // Leaves a change in the form that is not yet saved. Beginning the edit has to write it first,
    // or the YAML draft would start from older lines and a later save would undo the change.
    typeExpansion(QStringLiteral("pending"));
    tab().beginEdit();
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(tab().yamlDraft()->contains(QStringLiteral("pending")));

    // A draft that can't be saved leaves the lines as they stand.
    tab().cancelEdit();
    // An empty abbreviation is what makes the draft unsavable here. The edit still opens, with
    // ":a" as it stands in the file.
    model->setAbbreviation(QString());
    tab().beginEdit();
    EXPECT_TRUE(tab().yamlDraft()->contains(QStringLiteral("trigger: \":a\"")));
}

// Another program put an item above the one being edited, and the folder
// was read again: the typed lines would have replaced the new item.
TEST_F(YAMLTabTest, AnotherProgramsChangeMeetsTheConflictBannerNotAnOverwrite)
{
    const QString typed = QStringLiteral("  - trigger: \":a\"\n    replace: \"typed\"\n");
    // The new item takes index 0 and moves ":a" to index 1, so a save that trusted the old
    // position would overwrite ":new".
    const QByteArray outside = plainItems({":new", ":a", ":b"});
    for (const bool keepsMine : {true, false}) {
        SCOPED_TRACE(keepsMine ? "Keep Mine" : "Load from Disk");
        // Each round starts from the same file and selection, as the round before has changed
        // both.
        parts.write(base, plainItems({":a", ":b"}));
        model->reload();
        select(base, 0);
        tab().beginEdit();
        retype(typed);
        // The outside change has to come after the edit has begun. The reload that follows must
        // leave the edit open, with its typed text.
        parts.write(base, outside);
        model->reload();
        ASSERT_TRUE(tab().isEditing());

        tab().saveButton()->click();
        // Pressing Save writes nothing yet; the file changes once the user has chosen.
        EXPECT_EQ(parts.read(base), outside);
        EXPECT_TRUE(tab().isInConflict());
        EXPECT_TRUE(tab().conflictBanner()->isVisibleTo(&tab()));
        // A conflict is not a refusal of the text, so the banner appears without the error note.
        EXPECT_FALSE(tab().errorNote()->isVisibleTo(&tab()));
        EXPECT_EQ(tab().editor()->text(), typed);

        if (keepsMine) {
            tab().conflictBanner()->keepMineButton()->click();
            // The typed lines replace ":a" at its new place, and ":new" is kept.
            EXPECT_EQ(parts.read(base), plainItems({":new", ":a", ":b"}).replace("replace: \"text of :a\"", "replace: \"typed\""));
            // The selection follows the item from index 0 to index 1, with either answer.
            EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 1}));
        } else {
            tab().conflictBanner()->loadFromDiskButton()->click();
            // Loading from disk drops the typed lines and leaves the other program's file alone.
            EXPECT_EQ(parts.read(base), outside);
            EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {base, 1}));
            EXPECT_TRUE(tab().sourceView()->text().contains(QStringLiteral("text of :a")));
        }
        EXPECT_FALSE(tab().isEditing());
        EXPECT_FALSE(tab().isInConflict());
    }
}

TEST_F(YAMLTabTest, APackageItemCanOnlyBeRead)
{
    // A package set is identified by its folder, without the file name that the ids of ordinary
    // sets end in.
    model->setSelectedSetID(QStringLiteral("packages/greek"));
    select(QStringLiteral("match/packages/greek/package.yml"), 0);
    EXPECT_TRUE(tab().sourceView()->text().contains(QStringLiteral(":alpha")));
    EXPECT_FALSE(tab().editButton()->isEnabled());
    EXPECT_EQ(tab().editButton()->toolTip(), QStringLiteral("This item can't be changed"));
}

} // namespace
