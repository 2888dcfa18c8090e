/*
 * Works out the panel's screen, its frame and the list's height from the values passed in, without
 * asking the window system.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"

#include <algorithm>

namespace tavrin {

std::optional<qsizetype> QuickSearchPlacement::screenFor(const QList<QRect>& screens, QPoint pointer,
                                                         std::optional<qsizetype> primary)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(pointer))
            return i;
    }
    if (primary && *primary >= 0 && *primary < screens.size())
        return primary;
    if (!screens.isEmpty())
        return 0;
    return std::nullopt;
}

QRect QuickSearchPlacement::panelFrame(const QRect& available, QSize panelSize, int margin)
{
    const int left = available.left() + (available.width() - panelSize.width()) / 2;
    // Taking the margin off puts the card, not the window's edge, 12 below the top: with a margin
    // of 40 the window starts 28 above it.
    const int top = available.top() + topGap - margin;
    return {QPoint(left, top), panelSize};
}

qreal QuickSearchPlacement::listHeight(qsizetype results)
{
    // Three results give 3 × 49 + 12 = 159; from seven on it stays at 330.5.
    return std::min(visibleRows, qreal(results)) * rowHeight + 2 * listMargin;
}

} // namespace tavrin
