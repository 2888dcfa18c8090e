#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace tavrin {

// The measures of a chip. Across its width lie, from the left: the
// capsule's 1.5-pixel inset, a 6-pixel margin, the 15-pixel symbol box, a
// 4-pixel gap, the title's width raised to whole pixels, 7 pixels and the
// capsule's 1.5-pixel inset on the right.
namespace ChipMetrics {

constexpr qreal height = 19;
constexpr qreal horizontalInset = 1.5;
constexpr qreal verticalInset = 0.5;
constexpr qreal symbolMargin = 6;
constexpr qreal symbolBox = 15;
constexpr qreal widestSymbol = 14;
constexpr qreal titleGap = 4;
constexpr qreal trailingSpace = 7;
// Everything but the title: 35 pixels.
constexpr qreal fixedWidth = 2 * horizontalInset + symbolMargin + symbolBox + titleGap + trailingSpace;
// From the capsule's left edge to the title: 25 pixels.
constexpr qreal titleOffset = symbolMargin + symbolBox + titleGap;
constexpr qreal cornerRadius = 5;

QFont titleFont();
QSizeF titleSize(const QString& title);
// The title's width raised to whole pixels plus 35, by 19.
QSizeF cellSize(const QString& title);
QSizeF cellSizeForTitleWidth(qreal titleWidth);
// A symbol wider than 14 pixels shrinks to 14, keeping its proportions; a
// narrower one is never enlarged.
QSizeF drawnSymbolSize(QSizeF natural);

} // namespace ChipMetrics

} // namespace tavrin
