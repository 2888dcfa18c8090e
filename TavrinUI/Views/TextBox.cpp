/*
 * Paints a filled, outlined rounded rectangle behind its children, in palette colours.
 */
#include "TavrinUI/Views/TextBox.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin {

TextBox::TextBox(QWidget* parent)
    : QWidget(parent)
{
}

void TextBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards centres the one-pixel outline on whole pixels, keeping its straight
    // edges sharp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape);
}

} // namespace tavrin
