/*
 * Drives the item pane together with an app model and match files on disk, and checks what the
 * pane shows and when typed text reaches a file. The tests steer through the model's selection and
 * search or through simulated keys, clicks and focus moves, then compare the pane's widgets, the
 * model's save state and the files' bytes. The fixtures write their files before calling open(),
 * and the tests use the model and pane after that. An item is picked by selecting its set first
 * and then the snippet, whose ID joins the file's path and its index.
 */
#include "TavrinUI/Views/ItemEditor/DetailView.h"

#include "TavrinUI/LenientMatchFile.h"
#include "TavrinUI/Views/ItemEditor/BrokenFileEditor.h"
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"
#include "TavrinUI/Views/ItemEditor/ConflictBanner.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/ItemEditor/YAMLTab.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/Note.h"
#include "tests/TavrinUI/Views/CutOffParts.h"
#include "tests/TavrinUI/Views/ItemEditor/PaneTesting.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTabBar>

using namespace tavrin;
using test::plainItems;

namespace {

// Serves both as the file to read and as the first half of a snippet's ID. Set IDs leave out the
// leading folder: this file's set is "base.yml", and the package's set is "packages/greek".
const QString base = QStringLiteral("match/base.yml");

// Offers one readable set of three items, two files that don't parse because a bracket or brace
// never closes, and one package. Two broken files are needed to see what moves over when the
// selection goes from one to the other.
struct DetailViewTest : test::PaneTest {
    void SetUp() override
    {
        parts.write("match/base.yml", plainItems({":a", ":b", ":c"}));
        parts.write("match/broken.yml", "matches:\n  - trigger: [\n");
        parts.write("match/worse.yml", "matches: {\n");
        parts.write("match/packages/greek/package.yml", plainItems({":alpha"}));
        open();
    }
};

TEST_F(DetailViewTest, AnUnreadableSetTakesThePaneUnlessASearchIsActive)
{
    model->setSelectedSetID(QStringLiteral("broken.yml"));
    // A valid item is selected along with the unreadable set, to show that the set wins as long as
    // no search is active.
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    ASSERT_TRUE(pane->brokenFileEditor());
    EXPECT_EQ(pane->fileLabel()->text(), QStringLiteral("match/broken.yml"));

    model->setSearchText(QStringLiteral(":b"));
    EXPECT_EQ(pane->brokenFileEditor(), nullptr);
    // The unreadable set is still the selected one, yet an item from another file can be shown,
    // because a search reaches across sets.
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    EXPECT_TRUE(pane->showsItem());
    model->setSearchText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(pane->showsEmptyState());

    // Each unreadable set gets an editor of its own: typed text stays behind.
    model->setSearchText(QString());
    pane->brokenFileEditor()->editor()->showText(QStringLiteral("typed"));
    model->setSelectedSetID(QStringLiteral("worse.yml"));
    ASSERT_TRUE(pane->brokenFileEditor());
    EXPECT_EQ(pane->brokenFileEditor()->setID(), QStringLiteral("worse.yml"));
    // This is the text of worse.yml as written in SetUp, so neither the typed text nor the content
    // of broken.yml came along.
    EXPECT_EQ(pane->brokenFileEditor()->editor()->text(), QStringLiteral("matches: {\n"));
}

// At the pane's narrowest, 320 pixels, every control of the form stays
// inside the pane, without a vertical scroll bar and with one: rows wrap
// and no label or button is cut.
struct NarrowPaneTest : test::PaneTest {
    void SetUp() override
    {
        // The three items bring different controls into the form: a date variable, a form with two
        // fields in a long sentence, and two triggers with a long label.
        parts.write("match/base.yml",
                    "matches:\n"
                    "  - trigger: \":date\"\n    replace: \"{{today}}\"\n"
                    "    vars:\n      - name: today\n        type: date\n        params:\n          format: \"%Y-%m-%d\"\n"
                    "  - trigger: \":greet\"\n    form: \"Hello [[name]], nice to meet you! See you on [[day]].\"\n"
                    "  - triggers: [\":sig\", \":signature\"]\n    replace: \"Best regards,\"\n"
                    "    label: \"A signature for the end of a long letter\"\n");
        open();
    }
};

TEST_F(NarrowPaneTest, EveryControlFitsTheNarrowestPaneWithAndWithoutAScrollBar)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // A scroll area's content sits in its viewport, and the viewport in the area, so three steps
    // up from the form means one wrapper widget inside the scrolled content. If that nesting
    // changes the cast gives null, and the next line stops the test.
    auto* scroller = qobject_cast<QScrollArea*>(form().parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    // At 1400 the whole form fits; at 420 it doesn't, and the scroll bar has to share the 320
    // pixels of width.
    for (const int height : {1400, 420}) {
        pane->resize(320, height);
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(QStringLiteral("item %1 at %2 high").arg(index).arg(height).toStdString());
            model->setSelectedSnippetID(Snippet::ID {base, index});
            // Layout changes arrive as posted events, so positions read before this could still be
            // those of the item shown earlier.
            QApplication::processEvents();
            EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), height < 1000);
            const QStringList cut = test::cutOffParts(*pane);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            // The type bar and the Insert button each get clicks of their own.
            ExpansionSection& expansion = *form().expansionSection();
            // Both rectangles are mapped to the pane's coordinates, as rectangles measured in
            // different widgets can't be compared.
            const QRect bar(expansion.typeBar()->mapTo(pane.get(), QPoint()), expansion.typeBar()->size());
            const QRect insert(expansion.insertButton()->mapTo(pane.get(), QPoint()), expansion.insertButton()->size());
            EXPECT_FALSE(bar.intersects(insert));
        }
    }
}

TEST_F(DetailViewTest, TheHeaderCountsTheItemAmongTheListedRows)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 2});
    // The ID counts from 0 and the header from 1, so index 2 reads as 3.
    EXPECT_EQ(pane->positionText(), QStringLiteral("3 of 3"));
    model->setSearchText(QStringLiteral(":c"));
    // The item is selected again after each new search, so the result doesn't depend on what a
    // search does to the selection.
    model->setSelectedSnippetID(Snippet::ID {base, 2});
    EXPECT_EQ(pane->positionText(), QStringLiteral("1 of 1"));
    // The search "text of" lists all three; the sort order moves the item.
    model->setSearchText(QStringLiteral("text of"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    // Four rows match: the three items of base.yml and :alpha from the package, whose text is
    // built the same way.
    EXPECT_EQ(pane->positionText(), QStringLiteral("1 of 4"));
    model->setSearchText(QStringLiteral(":alpha"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    // The selected item is not among the rows found for :alpha, so the header shows no position at
    // all.
    EXPECT_EQ(pane->positionText(), QString());
}

TEST_F(DetailViewTest, TheFooterNamesTheFileAndTheSaveStatus)
{
    model->setSelectedSetID(std::nullopt);
    model->setSelectedSnippetID(std::nullopt);
    EXPECT_EQ(pane->fileLabel()->text(), QStringLiteral("No file"));
    // isVisibleTo tells whether the row would show if the pane did, so the answer doesn't depend
    // on the window being on screen.
    EXPECT_FALSE(pane->statusRow()->isVisibleTo(pane.get()));

    model->setSelectedSetID(QStringLiteral("packages/greek"));
    model->setSelectedSnippetID(Snippet::ID {QStringLiteral("match/packages/greek/package.yml"), 0});
    EXPECT_EQ(pane->fileLabel()->text(), QStringLiteral("match/packages/greek/package.yml"));
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Package, read-only"));
    // The state is set by hand, with no real clash on disk, and its wording takes the place of the
    // package's.
    model->setSaveState(SaveState::conflict());
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Changed by another program"));
    EXPECT_EQ(pane->statusRow()->toolTip(), QStringLiteral("Changed by another program"));

    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    // The conflict from a moment ago belongs to the item left behind and must not follow to this
    // one.
    EXPECT_FALSE(pane->statusRow()->isVisibleTo(pane.get()));
    typeExpansion(QStringLiteral("saved"));
    ASSERT_TRUE(model->saveNow());
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Saved"));
}

TEST_F(DetailViewTest, AFocusMoveSavesOnceAndOnlyWhatChanged)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    // Writes are counted through the undo stack's signal, which is expected once for a save that
    // changed something.
    QSignalSpy writes(model.get(), &AppModel::undoStackChanged);
    // Leaving a field is what sets off a save; here nothing was typed, so the count has to stay at
    // 0.
    form().triggerField()->setFocus(Qt::TabFocusReason);
    form().descriptionField()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(pane->focus(), DetailView::FormField::description);
    EXPECT_EQ(writes.count(), 0);

    test::PaneTest::type(*form().descriptionField(), QStringLiteral("Second"));
    // The first move after typing writes, and the move back below finds nothing new, so the count
    // stays at 1.
    form().triggerField()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(model->saveState().kind, SaveState::Kind::saved);
    form().descriptionField()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(writes.count(), 1);
    // The description is stored under the key "label".
    EXPECT_TRUE(parts.read("match/base.yml").contains("label: Second"));
}

TEST_F(DetailViewTest, ReturnInTheTriggerOrDescriptionSavesAtOnce)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    test::PaneTest::type(*form().triggerField(), QStringLiteral(":bee"));
    // Typing alone has written nothing yet; the file changes with the Return key below.
    EXPECT_FALSE(parts.read("match/base.yml").contains(":bee"));
    QTest::keyClick(form().triggerField(), Qt::Key_Return);
    EXPECT_TRUE(parts.read("match/base.yml").contains("trigger: \":bee\""));

    test::PaneTest::type(*form().descriptionField(), QStringLiteral("Busy bee"));
    QTest::keyClick(form().descriptionField(), Qt::Key_Return);
    EXPECT_TRUE(parts.read("match/base.yml").contains("Busy bee"));
    // An invalid draft is not written; its problem stays under the trigger.
    test::PaneTest::type(*form().triggerField(), QString());
    form().triggerField()->clear();
    // QLineEdit doesn't emit textEdited when cleared from code, so the model is given the empty
    // trigger directly.
    model->setAbbreviation(QString());
    const QByteArray before = parts.read("match/base.yml");
    // Return is pressed in the description, though the trigger is what's invalid: a save covers
    // the whole draft, and one bad field holds back the rest.
    QTest::keyClick(form().descriptionField(), Qt::Key_Return);
    EXPECT_EQ(parts.read("match/base.yml"), before);
    EXPECT_EQ(model->saveState().kind, SaveState::Kind::invalid);
    ASSERT_FALSE(form().shownTriggerNotes().isEmpty());
    // One message appears in three places: the save state, the last note under the trigger, and
    // the footer after "Not saved".
    EXPECT_EQ(form().shownTriggerNotes().last()->text(), model->saveState().message);
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Not saved \u00B7 ") + model->saveState().message);
}

TEST_F(DetailViewTest, ANewItemForcesTheEditorTabWithTheCaretInTheTrigger)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    // Starts from the YAML tab, so that the switch to the editor is a real change.
    pane->tabPicker()->setCurrentIndex(1);
    ASSERT_EQ(pane->tab(), DetailView::Tab::yaml);
    model->beginNewItem();
    EXPECT_EQ(pane->tab(), DetailView::Tab::editor);
    // The tabs stay locked until the item has been written to the file, which the last check of
    // this test confirms.
    EXPECT_FALSE(pane->tabPicker()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form().triggerField());
    EXPECT_EQ(pane->focus(), DetailView::FormField::abbreviation);
    // The footer already names the file the new item will be written to.
    EXPECT_EQ(pane->fileLabel()->text(), base);

    test::PaneTest::type(*form().triggerField(), QStringLiteral(":new"));
    QTest::keyClick(form().triggerField(), Qt::Key_Return);
    EXPECT_TRUE(parts.read("match/base.yml").contains("trigger: \":new\""));
    EXPECT_TRUE(pane->tabPicker()->isEnabled());
}

TEST_F(DetailViewTest, SelectingAnotherItemDropsAnOpenYAMLEdit)
{
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {base, 0});
    pane->setTab(DetailView::Tab::yaml);
    YAMLTab& tab = *pane->yamlTab();
    tab.beginEdit();
    // The bracket never closes, so save() reports an error and the edit stays open, which is the
    // state the next selection has to clear.
    tab.editor()->showText(QStringLiteral("  - trigger: [\n"));
    tab.save();
    ASSERT_TRUE(tab.yamlError());
    const QByteArray before = parts.read("match/base.yml");
    model->setSelectedSnippetID(Snippet::ID {base, 1});
    EXPECT_FALSE(tab.isEditing());
    EXPECT_FALSE(tab.yamlError());
    EXPECT_EQ(parts.read("match/base.yml"), before);
    // The tab stays as chosen.
    EXPECT_EQ(pane->tab(), DetailView::Tab::yaml);
}

// Their version changes the expansion of :b while the typed one changes its description, so a
// result shows which side it came from, and a mix of both would be noticed.
struct ConflictTest : DetailViewTest {
    // Another program changed the open item's expansion.
    const QByteArray theirs = QByteArray(plainItems({":a", ":b", ":c"})).replace("text of :b", "theirs");

    // The open item has unsaved changes when another program edits it.
    void enterConflict()
    {
        model->setSelectedSetID(QStringLiteral("base.yml"));
        model->setSelectedSnippetID(Snippet::ID {base, 1});
        test::PaneTest::type(*form().descriptionField(), QStringLiteral("mine"));
        // Written straight to disk after the typing, so the model learns of it when saveNow()
        // refuses to overwrite the file.
        parts.write("match/base.yml", theirs);
        ASSERT_FALSE(model->saveNow());
        ASSERT_EQ(model->saveState(), SaveState::conflict());
    }
};

TEST_F(ConflictTest, KeepMineWritesTheTypedVersion)
{
    enterConflict();
    ConflictBanner& banner = *form().conflictBanner();
    EXPECT_TRUE(banner.isVisibleTo(pane.get()));
    EXPECT_EQ(banner.message()->text(), QStringLiteral("This item was changed by another program while you were editing it."));
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Changed by another program"));
    QTest::mouseClick(banner.keepMineButton(), Qt::LeftButton);
    const std::optional<ParsedMatchFile> file = parseLeniently(parts.read("match/base.yml"), base);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->snippets[1].label, QStringLiteral("mine"));
    // The expansion is back to the old text: the typed version replaces the item whole and is not
    // merged with theirs.
    EXPECT_EQ(file->snippets[1].expansion.text(), QStringLiteral("text of :b"));
    EXPECT_FALSE(banner.isVisibleTo(pane.get()));
}

TEST_F(ConflictTest, LoadFromDiskShowsTheirVersion)
{
    enterConflict();
    QTest::mouseClick(form().conflictBanner()->loadFromDiskButton(), Qt::LeftButton);
    EXPECT_EQ(parts.read("match/base.yml"), theirs);
    EXPECT_FALSE(form().conflictBanner()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->statusRow()->isVisibleTo(pane.get()));
    EXPECT_EQ(model->draft()->expansion.text(), QStringLiteral("theirs"));
    // Their version has no label, so the typed description is gone from the field.
    EXPECT_EQ(form().descriptionField()->text(), QString());
}

TEST(DetailViewCorpus, ATypedTriggerIsAutosavedChangingOnlyThatItemsLines)
{
    // Uses a copied folder in place of the fixture's small files, so the model is made and loaded
    // by hand, and has to settle before the pane is built.
    test::FolderModelParts parts;
    test::copyCorpusFolder(parts);
    std::unique_ptr<AppModel> model = parts.makeModel();
    test::await(model->load());
    test::settle();
    DetailView pane(*model);
    pane.show();
    const QByteArray original = parts.read("match/base.yml");
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // A copy, so it stays valid when the model's own snippets change; the triggers are checked
    // next in case the corpus has another item at index 4.
    const Snippet target = model->selectedSet()->snippets[4];
    ASSERT_EQ(target.triggers, (QStringList {":mgi", "mngi"}));
    model->setSelectedSnippetID(target.id);

    QLineEdit& trigger = *pane.form()->triggerField();
    EXPECT_EQ(trigger.text(), QStringLiteral(":mgi"));
    trigger.setFocus();
    // Moves the caret to the end without selecting, so the typed letter is appended: ":mgi"
    // becomes ":mgid".
    trigger.end(false);
    QTest::keyClicks(&trigger, QStringLiteral("d"));
    EXPECT_EQ(parts.read("match/base.yml"), original);
    // The test clock is moved on by exactly the autosave delay, so the save falls due without real
    // waiting.
    parts.clock->advance(std::chrono::milliseconds(model->preferences().autosaveDelay()));
    test::settle();

    const QStringList before = QString::fromUtf8(original).split(u'\n');
    const QStringList after = QString::fromUtf8(parts.read("match/base.yml")).split(u'\n');
    // Has to hold before the loop, which uses one index for both lists; an added or removed line
    // would also shift everything after it.
    ASSERT_EQ(after.size(), before.size());
    QStringList changed;
    for (qsizetype line = 0; line < before.size(); ++line) {
        if (before[line] != after[line])
            changed.append(after[line]);
    }
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed[0].contains(QStringLiteral(":mgid"))) << changed[0].toStdString();
    model.reset();
    test::settle();
}

} // namespace
