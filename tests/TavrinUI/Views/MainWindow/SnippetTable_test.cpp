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
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using test::item;
using test::set;
using Column = RowSortKey::Column;

namespace {

struct SnippetTableTest : test::ViewTest {
    std::unique_ptr<SnippetListView> list;

    // A list showing a set of three items, the first selected.
    SnippetTable& showSet()
    {
        load({set("base.yml", {item("match/base.yml", 0, {":b"}, "zebra"), item("match/base.yml", 1, {":a"}, "yak"),
                               item("match/base.yml", 2, {":c"}, "xylophone")})});
        model->setSelectedSetID(QStringLiteral("base.yml"));
        model->setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
        list = std::make_unique<SnippetListView>(*model, workspace);
        list->resize(640, 400);
        list->show();
        return *list->table();
    }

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
    QContextMenuEvent opening(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &opening);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
}

TEST_F(SnippetTableTest, TheHeaderShowsTheModelsOrderAndAClickPutsItsColumnFirst)
{
    QSignalSpy orders(model.get(), &AppModel::sortOrderChanged);
    SnippetTable& table = showSet();
    QAbstractItemModelTester tester(const_cast<SnippetTableModel*>(&table.rows()),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QHeaderView* header = table.horizontalHeader();
    // The first update shows the model's order and writes nothing back.
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::abbreviation));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(orders.count(), 0);

    clickHeader(table, SnippetTableModel::expansion);
    EXPECT_EQ(model->sortOrder(), (QList<RowSortKey> {{Column::expansion, Qt::AscendingOrder},
                                                      {Column::abbreviation, Qt::AscendingOrder}}));
    EXPECT_EQ(list->sortNoteLabel()->text(), QStringLiteral("Sorted by Expansion"));
    EXPECT_EQ(table.rows().rows().first().expansion, QStringLiteral("xylophone"));
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::expansion));

    clickHeader(table, SnippetTableModel::expansion);
    EXPECT_EQ(model->sortOrder().first(), (RowSortKey {Column::expansion, Qt::DescendingOrder}));
    EXPECT_EQ(table.rows().rows().first().expansion, QStringLiteral("zebra"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Options does not sort, and the header keeps showing the model's order.
    const QList<RowSortKey> before = model->sortOrder();
    clickHeader(table, SnippetTableModel::options);
    EXPECT_EQ(model->sortOrder(), before);
    EXPECT_EQ(header->sortIndicatorSection(), int(SnippetTableModel::expansion));

    // A key on the set's name has no column: no indicator.
    model->setSortOrder({{Column::setName, Qt::AscendingOrder}});
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

TEST(SnippetTableOrderTest, AClickedColumnGoesFirstAndTheOthersFollow)
{
    const RowSortKey abbreviation {Column::abbreviation, Qt::AscendingOrder};
    const RowSortKey descriptionBack {Column::description, Qt::DescendingOrder};
    const RowSortKey setName {Column::setName, Qt::AscendingOrder};
    struct Case {
        QList<RowSortKey> before;
        Column clicked;
        QList<RowSortKey> after;
    };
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
        model->setIsConfirmingItemDeletion(false);
        QTest::keyClick(&table, key);
        EXPECT_TRUE(model->isConfirmingItemDeletion()) << key;
    }
    model->setIsConfirmingItemDeletion(false);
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
    const std::unique_ptr<QMimeData> data(rows.mimeData({rows.index(2, 1)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), SnippetRow::dragPayload(rows.rows()[2].id));
    EXPECT_EQ(rows.mimeData({}), nullptr);
}

using RowMenuTest = test::ViewTestWith<test::FolderModelParts>;

TEST_F(RowMenuTest, ARightClickKeepsTheSelectionUntilAnEntryIsChosen)
{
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
    rightClick(table, second);
    ASSERT_NE(table.rowMenu(), nullptr);
    EXPECT_EQ(model->selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 0);
    const QList<QAction*> entries = table.rowMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Duplicate"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Delete\u2026"));

    entries[0]->trigger();
    test::settle();
    EXPECT_EQ(parts.read("match/base.yml"), "matches:\n  - trigger: \":a\"\n    replace: \"a\"\n  - trigger: \":b\"\n    replace: \"b\"\n"
                                            "  - trigger: \":b\"\n    replace: \"b\"\n");
    table.rowMenu()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Below the rows no menu opens.
    rightClick(table, QPoint(20, table.viewport()->height() - 4));
    EXPECT_EQ(table.rowMenu(), nullptr);
    model.reset();
    test::settle();
}

} // namespace
