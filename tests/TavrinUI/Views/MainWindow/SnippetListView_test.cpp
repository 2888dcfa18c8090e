/*
 * Drives SnippetListView from both sides and checks that the view and the model agree. Model
 * changes such as a new selected set, a search or a sort order must show up in the content state,
 * the texts, the status bar, the table and the deletion question; clicks and keys on the widgets
 * must come back as changes of the model. Fixture tests fill the model with made-up sets through
 * load(), while the last deletion test reads and rewrites a YAML file, so it has to wait for the
 * load before it builds the view. Items are identified by file and index within that file, which
 * is not the row they take once sorted.
 */
#include "TavrinUI/Views/MainWindow/SnippetListView.h"

#include "TavrinUI/Views/MainWindow/ItemDeletionConfirmation.h"
#include "TavrinUI/Views/MainWindow/SnippetTable.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;
using test::item;
using test::set;
using Content = SnippetListView::Content;

namespace {

// Shares the building of a shown list and the reading of its placeholder, so that each test can
// state the expected placeholder as one string.
struct SnippetListViewTest : test::ViewTest {
    // The list reads the fixture's own model and workspace, so a test may change the model before
    // or after this call. It has to be shown, because Qt reports a child as visible only when its
    // ancestors are shown too, and shown() and the isVisible() checks depend on that. The fixed
    // size leaves free space below a few rows.
    std::unique_ptr<SnippetListView> makeList()
    {
        auto list = std::make_unique<SnippetListView>(*model, workspace);
        list->resize(640, 480);
        list->show();
        return list;
    }

    // Joins title, description and button text with '|', and leaves the button out when it is
    // hidden. An expected string with two parts therefore also proves that no button is offered,
    // as in "No Abbreviations|This set is empty.". The list must be visible itself, or the button
    // would be missing from every result.
    static QString shown(const SnippetListView& list)
    {
        const UnavailableView& view = *list.unavailableView();
        QString text = view.titleLabel()->text() + u'|' + view.descriptionLabel()->text();
        if (view.actionButton()->isVisible())
            text += u'|' + view.actionButton()->text();
        return text;
    }
};

TEST_F(SnippetListViewTest, ShowsTheFirstStateThatApplies)
{
    const std::unique_ptr<SnippetListView> list = makeList();
    // Before the first load only the spinner and the status bar show, even
    // with a folder known.
    model->setConfigFolder(QStringLiteral("/c"));
    EXPECT_EQ(list->content(), Content::loading);
    EXPECT_FALSE(list->unavailableView()->isVisible());
    EXPECT_FALSE(list->table()->isVisible());
    EXPECT_TRUE(list->subtitleLabel()->isVisible());

    // Both the folder and the sets are missing now, and the missing folder wins. Once the folder
    // is set again below, the same empty model reads as having no sets.
    model->setConfigFolder(std::nullopt);
    model->setHasLoaded(true);
    EXPECT_EQ(list->content(), Content::noFolder);
    EXPECT_EQ(shown(*list), QStringLiteral("No Espanso Folder Found|Install Espanso and start it once, then open Tavrin again."));

    model->setConfigFolder(QStringLiteral("/c"));
    EXPECT_EQ(list->content(), Content::noSets);
    EXPECT_EQ(shown(*list), QStringLiteral("No Abbreviation Sets|The match folder has no files yet."));

    // Three sets cover the cases that follow: one with an item, one empty and of the user's own,
    // and one empty package. The package is later selected by the ID packages/empty-package, with
    // a prefix that the name given here lacks.
    load({set("base.yml", {item("match/base.yml", 0, {":sig"}, "Best regards")}), set("empty.yml", {}),
          test::package("empty-package", {})});
    // Nothing selected reads as an empty set, without a button.
    EXPECT_EQ(list->content(), Content::emptySet);
    EXPECT_EQ(shown(*list), QStringLiteral("No Abbreviations|This set is empty."));

    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(list->content(), Content::table);
    EXPECT_TRUE(list->table()->isVisible());
    EXPECT_FALSE(list->unavailableView()->isVisible());

    // An empty set of the user's own offers a new item; a package does not.
    model->setSelectedSetID(QStringLiteral("empty.yml"));
    EXPECT_EQ(list->content(), Content::emptySet);
    EXPECT_EQ(shown(*list), QStringLiteral("No Abbreviations|This set is empty.|New Abbreviation"));
    model->setSelectedSetID(QStringLiteral("packages/empty-package"));
    EXPECT_EQ(list->content(), Content::emptySet);
    EXPECT_EQ(shown(*list), QStringLiteral("No Abbreviations|This set is empty."));

    // The empty package is still selected, so this shows that a search without hits takes
    // precedence over the empty set's own message.
    model->setSearchText(QStringLiteral("zebra"));
    EXPECT_EQ(list->content(), Content::noResults);
    EXPECT_EQ(shown(*list), QStringLiteral("No Results for \u201czebra\u201d|Check the spelling or try a new search."));
    // A search of spaces is no search.
    model->setSearchText(QStringLiteral("   "));
    EXPECT_EQ(list->content(), Content::emptySet);
    // The only match is the expansion "Best regards" in base.yml, while the empty package stays
    // selected: a search looks beyond the selected set.
    model->setSearchText(QStringLiteral("regards"));
    EXPECT_EQ(list->content(), Content::table);
}

TEST_F(SnippetListViewTest, TheNewItemButtonStartsAnItemOfTheSetsKind)
{
    // The kind decides the wording of the button: a set of regular expressions offers a rule, the
    // plain set further down an abbreviation.
    SnippetSet rules = set("rules.yml", {}, SnippetSet::Kind::regularExpressions);
    load({set("empty.yml", {}), rules});
    const std::unique_ptr<SnippetListView> list = makeList();
    model->setSelectedSetID(QStringLiteral("rules.yml"));
    EXPECT_EQ(shown(*list), QStringLiteral("No Abbreviations|This set is empty.|New Rule"));

    model->setSelectedSetID(QStringLiteral("empty.yml"));
    // The click goes through the view to the model, and the list then has to leave its placeholder
    // for the table, although the set has nothing saved in it.
    list->unavailableView()->actionButton()->click();
    // The unsaved new item is listed, and selected, in its set.
    EXPECT_TRUE(model->isEditingNewItem());
    EXPECT_EQ(list->content(), Content::table);
    // A new item has no place in the file yet, so its ID carries the index -1 instead of a
    // position.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/empty.yml", -1}));
    EXPECT_EQ(list->table()->rows().rowCount(), 1);
}

TEST_F(SnippetListViewTest, AnUnreadableSetSaysWhereAndWhyUnlessSearching)
{
    SnippetSet broken = test::unreadableSet("broken.yml", 12, "A mapping value is not allowed here.");
    // The view shows the problem even when the model still lists rows for the set.
    broken.snippets = {item("match/broken.yml", 0, {":left"}, "over")};
    // Without a line number the location is the path alone, with no ", line" after it.
    SnippetSet noLine = test::unreadableSet("noline.yml", std::nullopt, "The file is not UTF-8.");
    noLine.problems.prepend({SetProblem::Severity::skipped, "match/noline.yml", 3, "One item was skipped."});
    SnippetSet withoutFile = test::unreadableSet("nofile.yml", 1, "Gone.");
    // With no file in the set there is nothing to open, so the button is hidden. The text still
    // names match/nofile.yml, which shows that the path is not taken from this list.
    withoutFile.files.clear();
    load({broken, noLine, withoutFile});
    const std::unique_ptr<SnippetListView> list = makeList();

    model->setSelectedSetID(QStringLiteral("broken.yml"));
    EXPECT_EQ(list->content(), Content::unreadable);
    EXPECT_EQ(shown(*list), QStringLiteral("This File Can't Be Read|match/broken.yml, line 12\nA mapping value is not "
                                           "allowed here.\nFix the YAML in the pane on the right.|Open in External Editor"));
    // The workspace is handed the full path, with the folder /c in front of the relative path that
    // the description shows.
    list->unavailableView()->actionButton()->click();
    EXPECT_EQ(workspace->opened(), QStringList {"/c/match/broken.yml"});

    model->setSelectedSetID(QStringLiteral("noline.yml"));
    EXPECT_EQ(shown(*list), QStringLiteral("This File Can't Be Read|match/noline.yml\nThe file is not UTF-8.\nFix the YAML "
                                           "in the pane on the right.|Open in External Editor"));

    model->setSelectedSetID(QStringLiteral("nofile.yml"));
    EXPECT_EQ(shown(*list), QStringLiteral("This File Can't Be Read|match/nofile.yml, line 1\nGone.\nFix the YAML in the "
                                           "pane on the right."));

    // While searching, the results are shown instead.
    model->setSelectedSetID(QStringLiteral("broken.yml"));
    // The row left in the broken set has the trigger ":left", so this search finds it and the
    // table replaces the problem. The next search, "right", matches no item and gives the message
    // for no results, not the one for the unreadable file.
    model->setSearchText(QStringLiteral("left"));
    EXPECT_EQ(list->content(), Content::table);
    model->setSearchText(QStringLiteral("right"));
    EXPECT_EQ(list->content(), Content::noResults);
}

TEST_F(SnippetListViewTest, TheStatusBarNamesTheCountAndTheSortColumnWhileThereAreRows)
{
    // Two of the three items share :a. The status bar counts triggers that repeat, not the items
    // that carry them, so this reads as 1 duplicate trigger among 3 abbreviations.
    load({set("base.yml", {item("match/base.yml", 0, {":a"}), item("match/base.yml", 1, {":a"}),
                           item("match/base.yml", 2, {":b"})}),
          set("empty.yml", {})});
    const std::unique_ptr<SnippetListView> list = makeList();
    // With no set selected the count uses the neutral word "items"; a selected set supplies its
    // own word, as the empty set does at the end.
    EXPECT_EQ(list->subtitleLabel()->text(), QStringLiteral("0 items"));
    EXPECT_FALSE(list->sortNoteLabel()->isVisible());

    model->setSelectedSetID(QStringLiteral("base.yml"));
    EXPECT_EQ(list->subtitleLabel()->text(), QStringLiteral("3 abbreviations · 1 duplicate trigger: :a is used more than once"));
    EXPECT_TRUE(list->sortNoteLabel()->isVisible());
    EXPECT_EQ(list->sortNoteLabel()->text(), QStringLiteral("Sorted by Abbreviation"));
    // The note names the column of the sort key and leaves the direction out: this key is
    // descending and the next one ascending, and both read alike.
    model->setSortOrder({{RowSortKey::Column::expansion, Qt::DescendingOrder}});
    EXPECT_EQ(list->sortNoteLabel()->text(), QStringLiteral("Sorted by Expansion"));
    model->setSortOrder({{RowSortKey::Column::description, Qt::AscendingOrder}});
    EXPECT_EQ(list->sortNoteLabel()->text(), QStringLiteral("Sorted by Description"));

    // A narrow list cuts the subtitle short rather than widening the window.
    list->resize(200, 300);
    // shownText() is what fits the width, while text() stays complete. The tooltip carries the
    // full text, so nothing is lost to a reader of the narrow list.
    EXPECT_TRUE(list->subtitleLabel()->shownText().endsWith(u'…'));
    EXPECT_EQ(list->subtitleLabel()->toolTip(), list->subtitleLabel()->text());

    model->setSelectedSetID(QStringLiteral("empty.yml"));
    // An empty set still names its kind in the count, but with no rows the note on sorting is
    // hidden.
    EXPECT_EQ(list->subtitleLabel()->text(), QStringLiteral("0 abbreviations"));
    EXPECT_FALSE(list->sortNoteLabel()->isVisible());
}

TEST_F(SnippetListViewTest, TheTableAndTheModelSelectTheSameItem)
{
    // The file order is :b, :a, :c, so sorted rows and file indexes differ: row 0 is index 1, row
    // 1 is index 0 and row 2 is index 2. A mix-up of row and index would fail the checks below.
    load({set("base.yml", {item("match/base.yml", 0, {":b"}, "bee"), item("match/base.yml", 1, {":a"}, "ay"),
                           item("match/base.yml", 2, {":c"}, "see")})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    const std::unique_ptr<SnippetListView> list = makeList();
    SnippetTable& table = *list->table();
    // Gives -1 when nothing is selected, so that one comparison covers both the row and the empty
    // selection.
    auto selectedRow = [&] {
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    // Sorted by abbreviation: :a, :b, :c; the set's first row is selected.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));
    EXPECT_EQ(selectedRow(), 0);

    // From the model to the table: index 2 is :c, which sorts last.
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 2});
    EXPECT_EQ(selectedRow(), 2);

    // visualRect() answers in coordinates of the viewport, so the click is sent to the viewport
    // and not to the table itself.
    const QRect second = table.visualRect(table.rows().index(1, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, second.center());
    // From the table to the model: the clicked row 1 is :b, the first item of the file.
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(selectedRow(), 1);

    // A search that hides the selected item moves the model's selection to
    // the first result, and the table with it.
    model->setSearchText(QStringLiteral("see"));
    EXPECT_EQ(table.rows().rowCount(), 1);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 2}));
    EXPECT_EQ(selectedRow(), 0);
    // Ending the search does not bring the earlier selection back. The item stays :c, and its row
    // changes from 0 to 2 because all three are listed again.
    model->setSearchText({});
    EXPECT_EQ(selectedRow(), 2);

    // A click below the last row clears both.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, table.viewport()->height() - 5));
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(model->selectedSnippetID(), std::nullopt);
}

TEST_F(SnippetListViewTest, ArrowKeysMoveTheSelectionTabLeavesTheTableAndTheFocusSpansTheRow)
{
    // File order and sorted order are the same here, so the row number equals the item's index
    // throughout this test.
    load({set("base.yml", {item("match/base.yml", 0, {":a"}, "ay"), item("match/base.yml", 1, {":b"}, "bee"),
                           item("match/base.yml", 2, {":c"}, "see")})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // The list gets a window with a second field after it, because leaving the table by Tab can be
    // observed only if there is somewhere for the focus to go. The layout makes the window the
    // parent of both widgets, which then deletes them.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new SnippetListView(*model, workspace);
    auto* next = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(next);
    window.resize(640, 480);
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in an active window. Without it the focus checks would fail for
    // reasons that have nothing to do with the table, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SnippetTable& table = *list->table();
    table.setFocus(Qt::TabFocusReason);

    // The set's first row was selected at the start, so one step down reaches index 1.
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));
    // Sideways moves stay on the item.
    QTest::keyClick(&table, Qt::Key_Right);
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));

    // The focus frame is drawn at both ends of the row, not around a cell.
    const QRect row = table.visualRect(table.rows().index(1, 0));
    const QImage shown = table.viewport()->grab().toImage();
    const QColor frame = table.palette().color(QPalette::HighlightedText);
    // The two points lie just inside the left and the right edge of the viewport. A frame around a
    // single cell would leave at least one of them in another colour.
    for (const int x : {2, table.viewport()->width() - 3})
        EXPECT_EQ(shown.pixelColor(x, row.center().y()).rgb(), frame.rgb()) << x;

    // Item views can use Tab to step from cell to cell. Here it has to leave the table in both
    // directions, forwards to the field and backwards with Shift, and the selected item must
    // survive each move.
    QTest::keyClick(&table, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));
    QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(table.hasFocus());
    QTest::keyClick(&table, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(table.hasFocus());
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 1}));
}

TEST_F(SnippetListViewTest, TheTableReloadsOnlyForOtherRowsAndSelectsTheFirstOfAnItemsRows)
{
    test::ViewTest::load({set("base.yml", {item("match/base.yml", 0, {":a"})})});
    // A table without a list around it, so that the test alone decides when showRows() is called
    // and with what.
    SnippetTable table(*model);
    SnippetRow first;
    // Both rows carry this one ID and differ in their abbreviation. The ID alone therefore does
    // not tell which row to select, and the first one is expected.
    first.id = {"match/base.yml", 4};
    first.abbreviation = QStringLiteral(":x");
    SnippetRow second = first;
    second.abbreviation = QStringLiteral(":y");

    QSignalSpy resets(&table.rows(), &QAbstractItemModel::modelReset);
    table.showRows({first, second}, Snippet::ID {"match/base.yml", 4});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 0);
    // Equal rows must not reset the model, so the count stays at 1 from the first call. A reset
    // would make the view drop its selection and current index.
    table.showRows({first, second}, Snippet::ID {"match/base.yml", 4});
    EXPECT_EQ(resets.count(), 1);

    // An item that is not listed is shown as no selection, and showing the
    // model's state never writes back to it.
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    table.showRows({first, second}, model->selectedSnippetID());
    EXPECT_TRUE(table.selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
}

TEST_F(SnippetListViewTest, DeletingAsksFirstWhileTheTableShows)
{
    const std::unique_ptr<SnippetListView> list = makeList();
    load({set("base.yml", {item("match/base.yml", 0, {";addr"}), item("match/base.yml", 1, {";b"})}),
          set("empty.yml", {})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});

    // The request sets the model's confirming state and the list answers it with the question. The
    // call returns while the question is still open, which is why the test can fetch it and press
    // its buttons.
    model->requestItemDeletion();
    ItemDeletionConfirmation* confirmation = list->deletionConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), "Delete “;addr”?");
    EXPECT_EQ(confirmation->informativeText(), "The item is removed from match/base.yml. You can undo this.");
    EXPECT_EQ(confirmation->deleteButton()->text(), "Delete");
    // Escape has to mean Cancel, so that dismissing the question by key can't delete anything.
    EXPECT_EQ(confirmation->escapeButton(), confirmation->cancelButton());

    // Cancel closes it and deletes nothing.
    confirmation->cancelButton()->click();
    // The question is asked for afresh after this, and the old pointer is not used again once its
    // button has been clicked.
    test::settle();
    EXPECT_FALSE(model->isConfirmingItemDeletion());
    EXPECT_EQ(list->deletionConfirmation(), nullptr);
    EXPECT_EQ(model->selectedSet()->snippets.size(), 2);

    // Without the table nothing is shown until it is.
    model->setSelectedSetID(QStringLiteral("empty.yml"));
    // The state is set while the empty set shows its placeholder. It stays pending in the model,
    // and selecting base.yml, which brings the table back, is enough to open the question.
    model->setIsConfirmingItemDeletion(true);
    EXPECT_EQ(list->deletionConfirmation(), nullptr);
    model->setSelectedSetID(QStringLiteral("base.yml"));
    ASSERT_NE(list->deletionConfirmation(), nullptr);
    // The model taking the question back takes it down.
    model->setIsConfirmingItemDeletion(false);
    test::settle();
    EXPECT_EQ(list->deletionConfirmation(), nullptr);

    // An item that is gone is named as nothing in "its file".
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 7});
    // Both texts are worked out from the model alone, so they can be checked without a question on
    // screen.
    EXPECT_EQ(ItemDeletionConfirmation::titleFor(*model), "Delete “”?");
    EXPECT_EQ(ItemDeletionConfirmation::messageFor(*model), "The item is removed from its file. You can undo this.");
}

using DeletionOnDiskTest = test::ViewTestWith<test::FolderModelParts>;

TEST_F(DeletionOnDiskTest, DeleteRemovesTheItemFromItsFile)
{
    // The expected result further down is this text without its first item, byte for byte: the
    // heading, the indentation and the quotes of the other item have to stay as written.
    parts.write("match/base.yml", "matches:\n  - trigger: \";addr\"\n    replace: \"a\"\n  - trigger: \";b\"\n    replace: \"b\"\n");
    // The model has to finish reading the folder before an item can be selected, so the load is
    // awaited and the events it leaves behind are handled before the view is built.
    test::await(model->load());
    test::settle();
    SnippetListView list(*model, workspace);
    list.show();
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    model->requestItemDeletion();
    ASSERT_NE(list.deletionConfirmation(), nullptr);
    list.deletionConfirmation()->deleteButton()->click();
    test::settle();
    EXPECT_FALSE(model->isConfirmingItemDeletion());
    EXPECT_EQ(parts.read("match/base.yml"), "matches:\n  - trigger: \";b\"\n    replace: \"b\"\n");
    // The deletion is recorded under a name on the undo stack, which backs the promise "You can
    // undo this." in the question.
    EXPECT_EQ(model->undoStack().last().name, "Delete Abbreviation");
    model.reset();
    test::settle();
}

// Search results come from every set; each row names its set then, and
// only then.
TEST_F(SnippetListViewTest, WhileSearchingEachRowShowsItsSet)
{
    // Both expansions contain "regards", so one search yields a row from each set.
    load({set("base.yml", {item("match/base.yml", 0, {":sig"}, "Best regards")}),
          set("work.yml", {item("match/work.yml", 0, {":wsig"}, "Kind regards")})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    const std::unique_ptr<SnippetListView> list = makeList();
    SnippetTable& table = *list->table();
    EXPECT_TRUE(table.isColumnHidden(SnippetTableModel::set));

    model->setSearchText(QStringLiteral("regards"));
    ASSERT_EQ(table.rows().rowCount(), 2);
    EXPECT_FALSE(table.isColumnHidden(SnippetTableModel::set));
    // Qt gives a hidden column the width 0, so this also makes sure that the column takes up room
    // once it is back.
    EXPECT_GT(table.columnWidth(SnippetTableModel::set), 0);
    QStringList sets;
    for (int row = 0; row < 2; ++row)
        sets.append(table.rows().data(table.rows().index(row, SnippetTableModel::set)).toString());
    // Sorted first, because the order of the results is not the subject here.
    sets.sort();
    EXPECT_EQ(sets, (QStringList {"Base", "Work"}));

    model->setSearchText({});
    EXPECT_TRUE(table.isColumnHidden(SnippetTableModel::set));
}

TEST_F(SnippetListViewTest, CellsShowTheRowsTextsWithAliasesAsTooltip)
{
    // The second trigger is the alias. The cell lists both, joined by a comma, and the label fills
    // the Description column.
    Snippet aliased = item("match/base.yml", 0, {":addr", ":address"}, "1 Main Street");
    aliased.label = QStringLiteral("Home address");
    load({set("base.yml", {aliased, item("match/base.yml", 1, {":b"}, "bee")})});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    const std::unique_ptr<SnippetListView> list = makeList();
    const SnippetTableModel& rows = list->table()->rows();

    const QStringList headers {"Abbreviation", "Expansion", "Description", "Set", "Options"};
    // The loop runs over the model's own column count, so a column added there needs its heading
    // in the list above, or the index goes past its end.
    for (int column = 0; column < rows.columnCount(); ++column)
        EXPECT_EQ(rows.headerData(column, Qt::Horizontal).toString(), headers[column]);

    // Row 0 is the item with the alias, as ":addr" sorts before ":b".
    auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return rows.data(rows.index(row, column), role); };
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral(":addr, :address"));
    EXPECT_EQ(cell(0, 0, Qt::ToolTipRole).toString(), QStringLiteral(":addr, :address"));
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("1 Main Street"));
    EXPECT_EQ(cell(0, 2).toString(), QStringLiteral("Home address"));
    // QFontInfo describes the font that is really used rather than the one asked for, so the check
    // needs a fixed-pitch font on the machine running it.
    EXPECT_TRUE(QFontInfo(cell(0, 0, Qt::FontRole).value<QFont>()).fixedPitch());
    EXPECT_TRUE(cell(0, 2, Qt::ForegroundRole).isValid());
    // Without aliases the abbreviation has no tooltip.
    EXPECT_EQ(cell(1, 0).toString(), QStringLiteral(":b"));
    EXPECT_FALSE(cell(1, 0, Qt::ToolTipRole).isValid());
    // Without a label the description is empty text.
    EXPECT_EQ(cell(1, 2).toString(), QString());
}

} // namespace
