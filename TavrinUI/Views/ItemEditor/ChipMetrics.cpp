/*
 * Derives chip sizes from the title's font and the fixed measures, so layout and drawing agree.
 */
#include "TavrinUI/Views/ItemEditor/ChipMetrics.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tavrin::ChipMetrics {

QFont titleFont()
{
    return ViewStyle::font(12);
}

QSizeF titleSize(const QString& title)
{
    const QFontMetricsF metrics(titleFont());
    return {metrics.horizontalAdvance(title), metrics.height()};
}

QSizeF cellSize(const QString& title)
{
    return cellSizeForTitleWidth(titleSize(title).width());
}

QSizeF cellSizeForTitleWidth(qreal titleWidth)
{
    // A title 40.2 wide gives 41 + 35 = 76.
    return {std::ceil(titleWidth) + fixedWidth, height};
}

QSizeF drawnSymbolSize(QSizeF natural)
{
    // A 28 by 20 symbol becomes 14 by 10. Widths up to 1 skip the division, which also covers
    // zero.
    const qreal scale = natural.width() <= 1 ? 1 : std::min<qreal>(1, widestSymbol / natural.width());
    return natural * scale;
}

} // namespace tavrin::ChipMetrics
