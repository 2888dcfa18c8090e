/*
 * Draws one line of text, cut with an ellipsis to the current width, and offers the whole text as
 * a tooltip while it is cut. Whatever changes the text, mode, font or width has to run
 * updateToolTip() again, since the tooltip is stored and not worked out on demand.
 */
#include "TavrinUI/Views/Widgets/ElidedLabel.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace tavrin {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    updateToolTip();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_elideMode, width());
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

// Both size hints ignore the mode, so the layout needs no notice here.
void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    updateToolTip();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up, and a pixel more: at exactly its rounded width a text of
    // fractional width would already be cut short.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + 1;
    return {width, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the label below its text, which is what makes it elide.
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), int(m_alignment), shownText());
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        updateToolTip();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    // An empty tooltip shows nothing, so a text that fits has none.
    setToolTip(shownText() == m_text ? QString() : m_text);
}

} // namespace tavrin
