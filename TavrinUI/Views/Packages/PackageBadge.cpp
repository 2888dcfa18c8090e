/*
 * Paints one word on a rounded, tinted capsule. setContent stores the text and the colour choice,
 * and both size and painting derive from them: sizeHint measures the text in the font paintEvent
 * draws with, so the capsule fits its word. The actual colour is looked up again at each paint.
 */
#include "TavrinUI/Views/Packages/PackageBadge.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 2;

QFont badgeFont()
{
    return ViewStyle::font(11, QFont::DemiBold);
}

} // namespace

PackageBadge::PackageBadge(QString text, Colour colour, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setContent(std::move(text), colour);
}

void PackageBadge::setContent(QString text, Colour colour)
{
    m_text = std::move(text);
    m_colour = colour;
    setAccessibleName(m_text);
    // The size hint depends on the text and the size policy is fixed, so the layout must ask for
    // the hint again; repainting alone would keep the old width.
    updateGeometry();
    update();
}

QColor PackageBadge::colourIn(Colour colour, const QPalette& palette)
{
    switch (colour) {
    case Colour::green: return ViewStyle::green(palette);
    case Colour::orange: return ViewStyle::orange(palette);
    case Colour::featured: return QColor::fromRgbF(0.72f, 0.50f, 0.05f);
    }
    return ViewStyle::green(palette);
}

QSize PackageBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(m_text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void PackageBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = colourIn(m_colour, palette());
    QColor fill = ink;
    fill.setAlphaF(0.18f);
    // Keeps the natural height and centres it: in a widget 24 high with a hint of 18, the capsule
    // starts 3 down.
    const QRectF capsule = QRectF(QPointF(0, 0), sizeHint()).translated(0, (height() - sizeHint().height()) / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(badgeFont());
    painter.setPen(ink);
    painter.drawText(capsule, Qt::AlignCenter, m_text);
}

} // namespace tavrin
