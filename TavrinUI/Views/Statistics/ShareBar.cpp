/*
 * Paints a capsule track, its filled part and a right-aligned percentage into one rectangle. Two
 * fractions stay apart on the way: length sets how far the bar fills, through fillWidth(), while
 * share is printed as text.
 */
#include "TavrinUI/Views/Statistics/ShareBar.h"

#include "TavrinUI/Views/Statistics/StatisticsFigures.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace tavrin::ShareBar {

namespace {

constexpr int textWidth = 40;
constexpr int spacing = 10;
constexpr qreal trackHeight = 7;

void capsule(QPainter& painter, const QRectF& area, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(path, color);
}

} // namespace

double fillWidth(double trackWidth, double length)
{
    // Zero and below fill nothing, so the 3 px minimum holds above zero alone. In a 200 px track
    // 0.5 fills 100 px, 0.001 gives 0.2 and is raised to 3, and 1.4 is capped at 200.
    if (length <= 0)
        return 0;
    return std::max(trackWidth * std::min(length, 1.0), 3.0);
}

void paint(QPainter& painter, const QRect& area, double share, double length, const QColor& color,
    const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An area narrower than 50 px gets a track of width 0, not a negative one.
    const qreal trackWidth = std::max(area.width() - textWidth - spacing, 0);
    const QRectF track(area.left(), area.center().y() - trackHeight / 2, trackWidth, trackHeight);
    QColor trackColor = palette.text().color();
    trackColor.setAlphaF(0.08);
    capsule(painter, track, trackColor);
    if (const double filled = fillWidth(trackWidth, length); filled > 0)
        capsule(painter, QRectF(track.left(), track.top(), filled, trackHeight), color);
    painter.setPen(ViewStyle::secondary(palette));
    // QRect::right() is left + width - 1, so the + 1 ends the text box on the area's last pixel.
    const QRect text(area.right() - textWidth + 1, area.top(), textWidth, area.height());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
        QString::number(StatisticsFigures::percent(share)) + QLatin1Char('%'));
    painter.restore();
}

} // namespace tavrin::ShareBar
