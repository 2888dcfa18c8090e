/*
 * Paints a rounded fill behind the text and leaves the text itself to QLabel.
 */
#include "TavrinUI/Views/Widgets/CapsuleLabel.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

CapsuleLabel::CapsuleLabel(const QString& text, Look look, QWidget* parent)
    : QLabel(text, parent)
    , m_look(look)
{
    setTextFormat(Qt::PlainText);
    setFont(ViewStyle::font(11));
    // The margins are part of QLabel's size hint, so the fixed size leaves room for the fill
    // around the text.
    setContentsMargins(m_look.horizontalPadding, 2, m_look.horizontalPadding, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget; two
        // can't be active at once.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(float(m_look.fillAlpha));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Without a set radius, a label 20 pixels high gets 10.
        const qreal radius = m_look.cornerRadius.value_or(height() / 2.0);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    QLabel::paintEvent(event);
}

} // namespace tavrin
