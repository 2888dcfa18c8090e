/*
 * Paints a rounded background and a border behind one content widget, which the layout adopts as a
 * child and insets from the edges.
 */
#include "TavrinUI/Views/Packages/ToolbarSearchFieldChrome.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrin {

ToolbarSearchFieldChrome::ToolbarSearchFieldChrome(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 4, 7, 4);
    layout->addWidget(content);
}

void ToolbarSearchFieldChrome::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset keeps the one-pixel border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace tavrin
