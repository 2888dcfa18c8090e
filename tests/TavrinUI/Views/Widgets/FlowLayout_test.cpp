/*
 * Checks the row breaking on plain sizes first, then the same arithmetic through real widgets,
 * whose geometry is set directly so no window has to be shown.
 */
#include "TavrinUI/Views/Widgets/FlowLayout.h"
#include "tests/support/QtPrinters.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(FlowLayout, WrapsOnlyWhenAnItemWouldEndBeyondTheWidth)
{
    const QList<FlowLayout::Row> rows = FlowLayout::rows({QSize(40, 20), QSize(55, 30), QSize(10, 10)}, 5, 100);
    ASSERT_EQ(rows.size(), 2);
    // 40 + 5 + 55 ends at exactly 100 and still fits; the third item would end at 115, so it opens
    // a row at 30 + 5 = 35.
    EXPECT_EQ(rows[0], (FlowLayout::Row {{{0, 0, QSize(40, 20)}, {1, 45, QSize(55, 30)}}, 0, 30, 100}));
    EXPECT_EQ(rows[1], (FlowLayout::Row {{{2, 0, QSize(10, 10)}}, 35, 10, 10}));
}

TEST(FlowLayout, AnItemWiderThanTheRowSitsAloneAndNothingGivesOneEmptyRow)
{
    const QList<FlowLayout::Row> rows = FlowLayout::rows({QSize(150, 20), QSize(10, 20)}, 5, 100);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].items.size(), 1);
    EXPECT_EQ(rows[0].width, 150);
    EXPECT_EQ(FlowLayout::rows({}, 5, 100), QList<FlowLayout::Row>({FlowLayout::Row {}}));
}

TEST(FlowLayout, PlacesItemsCentredInTheirRowAndTakesItsHeightForTheWidth)
{
    QWidget box;
    auto* flow = new FlowLayout(5, &box);
    QList<QWidget*> items;
    for (const QSize size : {QSize(40, 20), QSize(55, 30), QSize(30, 10)}) {
        auto* item = new QWidget;
        item->setFixedSize(size);
        flow->addWidget(item);
        items.append(item);
    }
    EXPECT_EQ(flow->sizeHint(), QSize(40 + 5 + 55 + 5 + 30, 30)) << "unbounded, everything is on one row";
    EXPECT_EQ(flow->heightForWidth(100), 30 + 5 + 10);
    flow->setGeometry(QRect(10, 10, 100, 45));
    // The first row is 30 high, so the item of height 20 drops by (30 - 20) / 2 = 5, from 10 to
    // 15.
    EXPECT_EQ(items[0]->geometry(), QRect(10, 15, 40, 20));
    EXPECT_EQ(items[1]->geometry(), QRect(55, 10, 55, 30));
    EXPECT_EQ(items[2]->geometry(), QRect(10, 45, 30, 10));
}

} // namespace
