/*
 * Paints the card behind the Quick Search view and turns two events into callbacks: a key press
 * that reaches the window and opens the editor, and the loss of activation. The margin given to
 * the constructor decides the look: above 0 the window is see-through, with a shadow and round
 * corners; at 0 it is a plain square card.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchWindow.h"

#include "TavrinUI/Views/QuickSearch/QuickSearchKeys.h"
#include "TavrinUI/Views/QuickSearch/QuickSearchView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr qreal cornerRadius = 14;
// The shadow reaches 18 + 8 = 26 pixels below the card and 18 - 8 = 10 above it, so a narrower
// margin than 26 would cut it off at the bottom.
constexpr int shadowRadius = 18;
constexpr int shadowOffset = 8;
constexpr qreal shadowAlpha = 0.28;

// A soft shadow under the card: rings that fade outwards, drawn once per
// paint, which stays cheap at the card's size.
void drawShadow(QPainter& painter, const QRectF& card)
{
    painter.setPen(Qt::NoPen);
    const QRectF under = card.translated(0, shadowOffset);
    for (int ring = shadowRadius; ring > 0; --ring) {
        const qreal strength = 1.0 - qreal(ring) / (shadowRadius + 1);
        // The rings are filled and overlap, so the shade adds up towards the card. Ring 18 has a
        // strength of 1 - 18/19, about 0.05, and ring 1 about 0.95; squaring keeps the outer edge
        // faint.
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(shadowAlpha * strength * strength / shadowRadius * 3)));
        painter.drawRoundedRect(under.adjusted(-ring, -ring, ring, ring), cornerRadius + ring, cornerRadius + ring);
    }
}

} // namespace

QuickSearchWindow::QuickSearchWindow(QuickSearchView* view, int margin)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_view(view)
    , m_margin(margin)
{
    setWindowTitle(QStringLiteral("Quick Search"));
    if (margin > 0)
        setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The window takes the layout's size hint, so it grows and shrinks with the view.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
}

void QuickSearchWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    if (m_margin > 0)
        drawShadow(painter, card);
    // Without see-through corners the card fills the window to its edges.
    const qreal radius = m_margin > 0 ? cornerRadius : 0;
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor stroke = palette().color(QPalette::WindowText);
    stroke.setAlphaF(0.12f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPath(shape);
}

void QuickSearchWindow::keyPressEvent(QKeyEvent* event)
{
    if (QuickSearchKeys::opensInEditor(event->key(), event->modifiers())) {
        event->accept();
        onCommandReturn();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QuickSearchWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        onDeactivate();
    return QWidget::event(event);
}

} // namespace tavrin
