/*
 * Exercises SnippetTable and its SnippetTableModel from the outside in. Clicks, keys, resizing and
 * drags on a live table show how input becomes changes of the application's model; a table of
 * cases pins down the sort order after a click; and the row model alone is checked for the signals
 * it sends when its rows are replaced. Those signals matter to the last test, where a reload has
 * to keep the selection and the scroll place, which a full reset would endanger.
 */
#include "TavrinUI/Views/MainWindow/SnippetTable.h"

#include "TavrinUI/Views/MainWindow/SnippetListView.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using test::item;
using test::set;
using Column = RowSortKey::Column;

namespace {

// Holds the list for the length of a test, because showSet() returns a reference to the table
// inside it. Being a member of the derived fixture, the list is destroyed before the model it
// refers to. A second call of showSet() replaces it and ends the life of the earlier table.
struct SnippetTableTest : test::ViewTest {
    std::unique_ptr<SnippetListView> list;

    // A list showing a set of three items, the first selected.
    SnippetTable& showSet()
    {
        // The expansions are chosen so that each order starts with another item: by abbreviation
        // "yak" comes first, by expansion "xylophone", and by expansion backwards "zebra".
        load({set("base.yml", {item("match/base.yml", 0, {":b"}, "zebra"), item("match/base.yml", 1, {":a"}, "yak"),
                               item("match/base.yml", 2, {":c"}, "xylophone")})});
        model->setSelectedSetID(QStringLiteral("base.yml"));
        // Index 0 is :b, first in the file but second in the table when sorted by abbreviation.
        model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
        list = std::make_unique<SnippetListView>(*model, workspace);
        list->resize(640, 400);
        list->show();
        return *list->table();
    }

    // Aims at the middle of the section, away from its edges, where a press would start resizing
    // the column. The position is relative to the header's viewport, so the click is sent there.
    static void clickHeader(SnippetTable& table, int column)
    {
        QHeaderView* header = table.horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

};

// A right click as the desktop gives it: the press, the menu's event, the
// release.
void rightClick(QAbstractItemView& view, const QPoint& at)
{
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    // The test's mouse press brings no menu event with it, so one is made here. It carries the
    // point twice, in the viewport's coordinates and on the screen, and sendEvent() returns only
    // after it has been handled.
    QContextMenuEvent opening(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &opening);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
}

TEST_F(SnippetTableTest, TheHeaderShowsTheModelsOrderAndAClickPutsItsColumnFirst)
{
    // Watching starts before the list is built, so that an order written back during its first
    // update would be counted too.
    QSignalSpy orders(model.get(), &AppModel::sortOrderChanged);
    SnippetTable& table = showSet();
    // The tester follows the model's signals during the whole test and reports broken rules of
    // Qt's model interface as warnings, without ending the run. It asks for a non-const model,
    // hence the cast.
    QAbstractItemModelTester tester(const_cast<SnippetTableModel*>(&table.rows()),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QHeaderView* header = table.horizontalHeader();
    // The first update shows the model's order and writes nothing back.
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::abbreviation));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(orders.count(), 0);

    // The clicked column becomes the first key, ascending, and the former first key stays behind
    // it to order rows with equal expansions.
    clickHeader(table, SnippetTableModel::expansion);
    EXPECT_EQ(model->sortOrder(), (QList<RowSortKey> {{Column::expansion, Qt::AscendingOrder},
                                                      {Column::abbreviation, Qt::AscendingOrder}}));
    EXPECT_EQ(list->sortNoteLabel()->text(), QStringLiteral("Sorted by Expansion"));
    EXPECT_EQ(table.rows().rows().first().expansion, QStringLiteral("xylophone"));
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::expansion));

    // A second click on the column already in front turns its direction round, so "zebra" moves
    // from the last row to the first.
    clickHeader(table, SnippetTableModel::expansion);
    EXPECT_EQ(model->sortOrder().first(), (RowSortKey {Column::expansion, Qt::DescendingOrder}));
    EXPECT_EQ(table.rows().rows().first().expansion, QStringLiteral("zebra"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Options does not sort, and the header keeps showing the model's order.
    const QList<RowSortKey> before = model->sortOrder();
    // QHeaderView moves its sort indicator by itself on a click. The section is therefore checked
    // along with the order: it has to be back on the expansion column.
    clickHeader(table, SnippetTableModel::options);
    EXPECT_EQ(model->sortOrder(), before);
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::expansion));

    // A key on the set's name has no column: no indicator.
    model->setSortOrder({{Column::setName, Qt::AscendingOrder}});
    // Qt uses the section -1 for a header without an indicator.
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

// The order is worked out by a static function from the old keys and the clicked column, so no
// table and no fixture are needed.
TEST(SnippetTableOrderTest, AClickedColumnGoesFirstAndTheOthersFollow)
{
    const RowSortKey abbreviation {Column::abbreviation, Qt::AscendingOrder};
    const RowSortKey descriptionBack {Column::description, Qt::DescendingOrder};
    const RowSortKey setName {Column::setName, Qt::AscendingOrder};
    // One click: the keys before it, the column clicked and the keys expected after it.
    struct Case {
        QList<RowSortKey> before;
        Column clicked;
        QList<RowSortKey> after;
    };
    // The clicked column ends up in front and is not listed twice. Abbreviation, ascending, turns
    // descending; Description, descending, turns ascending from either place; Expansion, not
    // listed before, starts ascending. In the fourth case the set's name is dropped and
    // abbreviation, now alone, turns descending.
    const Case cases[] = {
        {{abbreviation}, Column::abbreviation, {{Column::abbreviation, Qt::DescendingOrder}}},
        {{abbreviation, descriptionBack}, Column::description, {{Column::description, Qt::AscendingOrder}, abbreviation}},
        {{descriptionBack, abbreviation}, Column::description, {{Column::description, Qt::AscendingOrder}, abbreviation}},
        // The set's name is no column of the table and is left out.
        {{setName, abbreviation}, Column::abbreviation, {{Column::abbreviation, Qt::DescendingOrder}}},
        {{}, Column::expansion, {{Column::expansion, Qt::AscendingOrder}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnippetTable::orderAfterClick(c.before, c.clicked), c.after) << int(c.clicked);
}

TEST_F(SnippetTableTest, TheDeleteKeysAskForTheSelectedItemsDeletionOnly)
{
    SnippetTable& table = showSet();
    table.setFocus();
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        // Taken back before each key, so that the second key can't pass on the strength of the
        // first.
        model->setIsConfirmingItemDeletion(false);
        QTest::keyClick(&table, key);
        EXPECT_TRUE(model->isConfirmingItemDeletion()) << key;
    }
    model->setIsConfirmingItemDeletion(false);
    // With no item selected the key has nothing to ask about, and the model must not be left
    // waiting for an answer.
    model->setSelectedSnippetID(std::nullopt);
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_FALSE(model->isConfirmingItemDeletion());
}

TEST_F(SnippetTableTest, TheTableHasFixedRowsAndColumnsWithinTheirBounds)
{
    SnippetTable& table = showSet();
    EXPECT_EQ(table.rowHeight(0), 22);
    QHeaderView* header = table.horizontalHeader();
    EXPECT_EQ(header->sectionSize(SnippetTableModel::abbreviation), 110);
    // Each column has its own limits: a width of 20 is raised to 80 here, while Options is cut
    // from 300 to 110 and raised from 10 to 64. One minimum for the whole header could not give
    // both 80 and 64.
    header->resizeSection(SnippetTableModel::abbreviation, 20);
    EXPECT_EQ(header->sectionSize(SnippetTableModel::abbreviation), 80);
    header->resizeSection(SnippetTableModel::options, 300);
    EXPECT_EQ(header->sectionSize(SnippetTableModel::options), 110);
    header->resizeSection(SnippetTableModel::options, 10);
    EXPECT_EQ(header->sectionSize(SnippetTableModel::options), 64);
}

TEST_F(SnippetTableTest, ARowIsDraggedAsItsItemsDragText)
{
    SnippetTable& table = showSet();
    const SnippetTableModel& rows = table.rows();
    EXPECT_TRUE(rows.flags(rows.index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(rows.supportedDragActions(), Qt::CopyAction | Qt::MoveAction);
    // The index names column 1, yet the text belongs to the whole row: any cell stands for its
    // item. The caller owns the returned data, so it is kept in a smart pointer.
    const std::unique_ptr<QMimeData> data(rows.mimeData({rows.index(2, 1)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), SnippetRow::dragPayload(rows.rows()[2].id));
    // With no rows there is no data, and a Qt view starts no drag when it is given null.
    EXPECT_EQ(rows.mimeData({}), nullptr);
}

using RowMenuTest = test::ViewTestWith<test::FolderModelParts>;

TEST_F(RowMenuTest, ARightClickKeepsTheSelectionUntilAnEntryIsChosen)
{
    // Uses a file on disk, since the effect of Duplicate is checked in the text that it writes.
    parts.write("match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"a\"\n  - trigger: \":b\"\n    replace: \"b\"\n");
    test::await(model->load());
    test::settle();
    model->setSelectedSetID(QStringLiteral("base.yml"));
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
    SnippetListView list(*model, workspace);
    list.resize(640, 400);
    list.show();
    SnippetTable& table = *list.table();

    const QPoint second = table.visualRect(table.rows().index(1, 1)).center();
    // Row 1 is not the selected one. An item view would normally select a row on the press, so
    // both the model and the table are checked for still being on row 0.
    rightClick(table, second);
    ASSERT_NE(table.rowMenu(), nullptr);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 0);
    const QList<QAction*> entries = table.rowMenu()->actions();
    // Stops the test if the number differs, as the entries are then read by position.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Duplicate"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Delete\u2026"));

    // The entry acts on the row under the pointer, not on the selected one: the copy that appears
    // after the second item is another \":b\", while \":a\" stays single.
    entries[0]->trigger();
    test::settle();
    EXPECT_EQ(parts.read("match/base.yml"), "matches:\n  - trigger: \":a\"\n    replace: \"a\"\n  - trigger: \":b\"\n    replace: \"b\"\n"
                                            "  - trigger: \":b\"\n    replace: \"b\"\n");
    table.rowMenu()->close();
    // The closed menu is deleted later, through the event queue. Carrying that out now makes
    // rowMenu() null, so that the check below speaks of the second click and not of a menu left
    // over from the first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Below the rows no menu opens.
    rightClick(table, QPoint(20, table.viewport()->height() - 4));
    EXPECT_EQ(table.rowMenu(), nullptr);
    model.reset();
    test::settle();
}

// New rows are told to the views by what changed: rows both lists begin and
// end with stay, the rows between are changed in place, and those beyond
// are inserted or removed; lists with nothing in common at either end are
// a new list, and equal lists tell nothing.
TEST(SnippetTableModelTest, NewRowsAreToldByWhatChanged)
{
    // The index makes both the ID and the abbreviation, the text only the expansion. Another text
    // with the same index is thus a changed item, and another index a different item.
    const auto rowOf = [](int index, const QString& text) {
        SnippetRow row;
        row.id = {QStringLiteral("match/base.yml"), index};
        row.abbreviation = QStringLiteral(":%1").arg(index);
        row.expansion = text;
        return row;
    };
    const auto rowsOf = [&](const QList<std::pair<int, QString>>& made) {
        QList<SnippetRow> rows;
        for (const auto& [index, text] : made)
            rows.append(rowOf(index, text));
        return rows;
    };
    // The rows in place before each case. The other lists are variations of these four.
    const QList<SnippetRow> shown = rowsOf({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
    // The numbers count rows, not signals, so a case holds whether the model reports neighbouring
    // rows together or one by one.
    struct Case {
        const char* what;
        QList<SnippetRow> rows;
        int changed;  // rows told as changed in place
        int inserted;
        int removed;
        bool reset;
    };
    // In "a row changed and one added" the lists share row 0 at the start and rows 2 and 3 at the
    // end. Between them one old row faces two new ones, so the first is changed in place and the
    // second inserted. In "rows removed" the two old rows between face none. An empty new list
    // shares nothing with the old one and counts as a reset, not as four removals.
    const Case cases[] = {
        {"equal rows", shown, 0, 0, 0, false},
        {"one row changed", rowsOf({{0, "a"}, {1, "B"}, {2, "c"}, {3, "d"}}), 1, 0, 0, false},
        {"two rows changed", rowsOf({{0, "a"}, {1, "B"}, {2, "C"}, {3, "d"}}), 2, 0, 0, false},
        {"a row added at the end", rowsOf({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}), 0, 1, 0, false},
        {"a row added in the middle", rowsOf({{0, "a"}, {1, "b"}, {5, "x"}, {2, "c"}, {3, "d"}}), 0, 1, 0, false},
        {"a row changed and one added", rowsOf({{0, "a"}, {1, "B"}, {5, "x"}, {2, "c"}, {3, "d"}}), 1, 1, 0, false},
        {"rows removed", rowsOf({{0, "a"}, {3, "d"}}), 0, 0, 2, false},
        {"every row", rowsOf({{7, "x"}, {8, "y"}}), 0, 0, 0, true},
        {"no rows", {}, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnippetTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // Filled before the spies exist, so the signals of this first filling are not counted.
        model.setRows(shown);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The return value tells whether anything changed, which is false only for the case with
        // equal rows.
        EXPECT_EQ(model.setRows(c.rows), c.rows != shown);
        EXPECT_EQ(model.rows(), c.rows);
        int changedRows = 0;
        // The signal carries the first and the last cell, both included, hence the 1 added: a
        // change from row 1 to row 2 counts as 2 rows.
        for (const QList<QVariant>& signal : changed)
            changedRows += signal[1].toModelIndex().row() - signal[0].toModelIndex().row() + 1;
        EXPECT_EQ(changedRows, c.changed);
        int insertedRows = 0;
        // The arguments are the parent, the first and the last row, so the row numbers start at 1
        // in the list. An insertion from 4 to 4 counts as 1 row.
        for (const QList<QVariant>& signal : inserted)
            insertedRows += signal[2].toInt() - signal[1].toInt() + 1;
        EXPECT_EQ(insertedRows, c.inserted);
        int removedRows = 0;
        for (const QList<QVariant>& signal : removed)
            removedRows += signal[2].toInt() - signal[1].toInt() + 1;
        EXPECT_EQ(removedRows, c.removed);
        EXPECT_EQ(reset.count(), c.reset ? 1 : 0);
        // The lookup from ID to row has to follow every kind of change: with a row added in the
        // middle, the item with index 2 moves from row 2 to row 3.
        for (int row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(model.position(c.rows[row].id), row);
        EXPECT_EQ(model.position(Snippet::ID {QStringLiteral("match/base.yml"), 99}), std::nullopt);
    }
}

// A reload of the set shown, in which one item changed and one came at the
// end, keeps the selected row and the scroll place, and a change of another
// set leaves the table as it is.
TEST_F(SnippetTableTest, AReloadKeepsTheSelectionAndTheScrollPlace)
{
    QList<Snippet> items;
    // The numbers are padded to three digits so that sorting by text gives the order of the file.
    // Without the zeros \":i10\" would come before \":i2\", and index and row would part.
    for (int index = 0; index < 200; ++index)
        items.append(item("match/base.yml", index, {QStringLiteral(":i%1").arg(index, 3, 10, QLatin1Char('0'))}));
    const SnippetSet other = set("other.yml", {item("match/other.yml", 0, {":o"})});
    load({set("base.yml", items), other});
    model->setSelectedSetID(QStringLiteral("base.yml"));
    // Selected before the list is built, so that the table opens scrolled down to row 150.
    model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 150});
    list = std::make_unique<SnippetListView>(*model, workspace);
    list->resize(640, 300);
    list->show();
    QApplication::processEvents();
    SnippetTable& table = *list->table();
    const int scrolled = table.verticalScrollBar()->value();
    // At 0 the later comparison would prove nothing, since a table that jumped back to the top
    // would pass as well.
    ASSERT_GT(scrolled, 0);
    QSignalSpy reset(&table.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&table.rows(), &QAbstractItemModel::dataChanged);

    QList<Snippet> changedItems = items;
    // Row 10 lies well before the selected row, and the new \":i200\" sorts to the end, so neither
    // moves row 150. The lists still share their first ten rows, which is what spares them a
    // reset, although their last rows differ.
    changedItems[10].expansion = Expansion::of(Expansion::Kind::text, QStringLiteral("changed"));
    changedItems.append(item("match/base.yml", 200, {":i200"}));
    model->setSets({set("base.yml", changedItems), model->sets()[1]});
    QApplication::processEvents();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(table.rows().rows()[10].expansion, QStringLiteral("changed"));
    EXPECT_EQ(table.rows().rows().size(), 201);
    EXPECT_EQ(table.verticalScrollBar()->value(), scrolled);
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 150);

    // base.yml stays selected while the other set gains an item. The spies keep counting from
    // before, so the 1 expected below is still the signal of the first reload, and this change has
    // to add none.
    QList<SnippetSet> otherChanged = model->sets();
    otherChanged[1] = set("other.yml", {item("match/other.yml", 0, {":o"}), item("match/other.yml", 1, {":p"})});
    model->setSets(otherChanged);
    QApplication::processEvents();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(table.verticalScrollBar()->value(), scrolled);
}

} // namespace
