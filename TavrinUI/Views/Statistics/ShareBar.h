#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QPalette;

namespace tavrin {

// A row's share of all uses: a capsule track with the filled part scaled to
// the most used row (never thinner than 3 px while above zero), and the
// share as a whole percentage beside it.
namespace ShareBar {

void paint(QPainter& painter, const QRect& area, double share, double length, const QColor& color,
    const QPalette& palette);
// The filled part's width in a track: at least 3 px while length is above 0.
double fillWidth(double trackWidth, double length);

} // namespace ShareBar

} // namespace tavrin
