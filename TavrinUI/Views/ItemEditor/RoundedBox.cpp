/*
 * Paints a rounded box from palette colours looked up at each paint, so no colour is stored that a
 * palette change could leave stale.
 */
#include "TavrinUI/Views/ItemEditor/RoundedBox.h"

#include <QPainter>

namespace tavrin {

RoundedBox::RoundedBox(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(m_look.fill);
    fill.setAlphaF(fill.alphaF() * m_look.fillOpacity);
    painter.setBrush(fill);
    painter.setPen(m_look.isOutlined ? QPen(palette().color(QPalette::Mid), 1) : QPen(Qt::NoPen));
    // Half a pixel in on each side, the 1-pixel line falls wholly within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
}

} // namespace tavrin
