/*
 * Checks how large a chip is, where its symbol and title lie in the capsule, and which colours it
 * is painted with. Sizes and positions are compared as numbers. The colours are read from single
 * pixels of an image painted in memory, so no window is needed.
 */
#include "TavrinUI/Views/ItemEditor/ChipCell.h"
#include "TavrinUI/Views/ItemEditor/ChipMetrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tavrin;

// A title 40.3 wide is raised to 41 and gives 41 + 35 = 76, the same as a title of exactly 41. An
// empty title leaves the bare 35.
TEST(ChipMetrics, AChipIsItsTitleRaisedToWholePixelsPlus35By19)
{
    EXPECT_EQ(ChipMetrics::cellSize(QString()), QSizeF(35, 19));
    EXPECT_EQ(ChipMetrics::cellSizeForTitleWidth(40.3), QSizeF(76, 19));
    EXPECT_EQ(ChipMetrics::cellSizeForTitleWidth(41), QSizeF(76, 19));
    const QSizeF named = ChipMetrics::cellSize(QStringLiteral("name"));
    EXPECT_EQ(named.width(), std::ceil(ChipMetrics::titleSize(QStringLiteral("name")).width()) + 35);
}

// Width alone decides: 20 by 16 is scaled by 14 / 20 = 0.7 to 14 by 11.2, keeping its proportions.
// Tall symbols such as 1 by 30 stay as they are, and small ones are not enlarged.
TEST(ChipMetrics, AWideSymbolShrinksTo14PixelsAndANarrowOneKeepsItsSize)
{
    struct Case {
        QSizeF natural, drawn;
    };
    for (const Case& c : {Case {{20, 16}, {14, 11.2}}, Case {{14, 20}, {14, 20}}, Case {{9, 13}, {9, 13}},
                          Case {{1, 30}, {1, 30}}}) {
        const QSizeF drawn = ChipMetrics::drawnSymbolSize(c.natural);
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1e-9) << c.natural.width();
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1e-9) << c.natural.width();
    }
}

// The capsule is the frame less 1.5 at the left and right and 0.5 at the top and bottom, so a
// frame at 10 gives 11.5 and a width of 80 gives 77. The title starts at 36.5 in both cases, which
// keeps it in place when a symbol is not found.
TEST(ChipCell, TheTitleStands25PixelsIntoTheCapsuleWithOrWithoutASymbol)
{
    const QRectF frame(10, 20, 80, 19);
    const ChipCell unknown({QStringLiteral("date"), QStringLiteral("no.such.symbol"), ChipStyle::Tone::variable});
    const ChipCell known({QStringLiteral("date"), QStringLiteral("photo"), ChipStyle::Tone::variable});

    const ChipCell::Layout bare = unknown.layout(frame);
    EXPECT_EQ(bare.capsule, QRectF(11.5, 20.5, 77, 18));
    EXPECT_FALSE(bare.symbol);
    EXPECT_EQ(bare.title.left(), 11.5 + 25);
    EXPECT_NEAR(bare.title.center().y(), bare.capsule.center().y(), 1e-9);

    const ChipCell::Layout full = known.layout(frame);
    ASSERT_TRUE(full.symbol);
    EXPECT_EQ(full.title.left(), bare.title.left());
    EXPECT_NEAR(full.symbol->center().x(), 11.5 + 6 + 7.5, 1e-9);
    EXPECT_LE(full.symbol->width(), 14);
}

TEST(ChipCell, TheCapsuleFollowsThePalette)
{
    const ChipCell cursor({QStringLiteral("cursor"), QStringLiteral("text.cursor"), ChipStyle::Tone::cursor});
    for (const QColor accent : {QColor(Qt::red), QColor(Qt::blue)}) {
        QPalette palette;
        palette.setColor(QPalette::Highlight, accent);
        QImage image(90, 19, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        cursor.drawChip(painter, QRectF(0, 0, 90, 19), palette);
        painter.end();
        // Inside the capsule, left of the symbol: the accent at 16 % over white.
        const QColor inside = image.pixelColor(4, 9);
        // White has no hue, so the blend keeps the accent's. Red at 16 % over white is about (255,
        // 214, 214), whose saturation is 41 / 255, or 0.16.
        EXPECT_EQ(inside.hue(), accent.hue()) << accent.name().toStdString();
        EXPECT_NEAR(inside.saturationF(), 0.16, 0.03);
        EXPECT_EQ(image.pixelColor(0, 9), QColor(Qt::white)) << "the inset stays clear";
    }
}

TEST(ChipCell, InkLiesBetweenTheToneAndTheTextColour)
{
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    // Three fifths of the tone are left over black text: 200, 100 and 50 become 120, 60 and 30.
    EXPECT_EQ(ChipCell::ink(QColor(200, 100, 50), palette), QColor(120, 60, 30));
}
