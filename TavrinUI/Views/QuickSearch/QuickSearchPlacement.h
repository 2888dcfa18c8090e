#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace tavrin {

// Where the Quick Search panel opens and how tall its list is, as plain
// arithmetic on the screens' rectangles.
struct QuickSearchPlacement {
    static constexpr int cardWidth = 566;
    // Room around the card for its shadow, where the desktop can show
    // through a window; none elsewhere.
    static constexpr int shadowMargin = 40;
    // Between the top of the screen's free area and the card.
    static constexpr int topGap = 12;
    static constexpr int rowHeight = 49;
    // Around the rows, inside the list.
    static constexpr int listMargin = 6;
    // Rows shown before the list scrolls; the half row hints at more.
    static constexpr qreal visibleRows = 6.5;

    // The screen the panel opens on, by its index: the first whose whole
    // geometry holds the pointer, else the primary one, else the first;
    // none without screens.
    static std::optional<qsizetype> screenFor(const QList<QRect>& screens, QPoint pointer,
                                              std::optional<qsizetype> primary);
    // The panel's frame on a screen's free area: centred across it, with the
    // card (`margin` inside the panel's edges) `topGap` below its top.
    static QRect panelFrame(const QRect& available, QSize panelSize, int margin);
    // The list's height for so many results.
    static qreal listHeight(qsizetype results);
};

} // namespace tavrin
