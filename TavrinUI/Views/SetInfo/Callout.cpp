/*
 * Draws a tinted, rounded box around a symbol and a wrapping text. The box takes its colours from
 * the palette at each paint, while the symbol is a pixmap made in advance, so paintSymbol() has to
 * run again whenever the tint or the palette changes.
 */
#include "TavrinUI/Views/SetInfo/Callout.h"

#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

Callout::Callout(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(6);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    m_text->setFont(ViewStyle::font(12));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Callout::setContent(const QString& text, Tint tint)
{
    m_text->setText(text);
    m_tint = tint;
    // Comes after m_tint is set, since the symbol's colour is worked out from it.
    paintSymbol();
    update();
}

QString Callout::text() const
{
    return m_text->text();
}

QColor Callout::tintColour() const
{
    if (m_tint == Tint::red)
        return ViewStyle::red(palette());
    // Lightness runs from 0 to 255. A dark window gets the bright yellow, a light one a deeper
    // shade that still shows.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    return dark ? QColor(255, 214, 10) : QColor(204, 153, 0);
}

void Callout::paintSymbol()
{
    // One line of text high, so that the symbol at the top lines up with the first line.
    const int size = QFontMetrics(m_text->font()).height();
    m_icon->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.circle.fill"), tintColour(), size, devicePixelRatioF()));
}

void Callout::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSymbol();
}

void Callout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tintColour();
    fill.setAlphaF(0.16f);
    QColor border = tintColour();
    border.setAlphaF(0.55f);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel border on pixel centres, within the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace tavrin
