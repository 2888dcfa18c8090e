/*
 * Paints a row of segments and turns clicks and keys into calls of one callback. Painting, hit
 * testing and the size hint all take their geometry from segmentRect, so a segment reacts exactly
 * where it is drawn. Two states are kept apart: the selected kind, which changes only in
 * setSelected, and the segment with the focus ring, which clicks, arrow keys and gaining focus
 * move. A choice shows as selected only once setSelected is called with it.
 */
#include "TavrinUI/Views/ItemEditor/ExpansionTypeBar.h"

#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int inset = 2;
constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 3;

} // namespace

ExpansionTypeBar::ExpansionTypeBar(std::function<void(ExpansionKind)> choose, QWidget* parent)
    : QWidget(parent)
    , m_choose(std::move(choose))
{
    setAccessibleName(QStringLiteral("Expansion type"));
    // Tab and a click both give the bar the focus, which it needs to receive the keys.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ExpansionTypeBar::setSelected(ExpansionKind kind)
{
    if (kind == m_selected)
        return;
    m_selected = kind;
    setAccessibleDescription(textOf(kind));
    updateGeometry();
    update();
}

QFont ExpansionTypeBar::segmentFont(bool isSelected) const
{
    return ViewStyle::font(12, isSelected ? QFont::DemiBold : QFont::Normal);
}

QSize ExpansionTypeBar::segmentSize(ExpansionKind kind) const
{
    // As wide as the semibold title, so that the bar keeps its width
    // whichever segment is selected.
    const QFontMetrics metrics(segmentFont(true));
    return {metrics.horizontalAdvance(textOf(kind)) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

// Walks the kinds from the left, adding up widths. With titles 30 and 40 pixels wide, the segments
// are 44 and 54 wide and start at 2 and 46.
QRect ExpansionTypeBar::segmentRect(ExpansionKind kind) const
{
    int left = inset;
    for (ExpansionKind each : allExpansionKinds) {
        const QSize size = segmentSize(each);
        if (each == kind)
            return {QPoint(left, inset), size};
        left += size.width();
    }
    return {};
}

QSize ExpansionTypeBar::sizeHint() const
{
    const QRect last = segmentRect(allExpansionKinds.back());
    // QRect's right() and bottom() name the last pixel inside, hence the 1 before the margin.
    return {last.right() + 1 + inset, last.bottom() + 1 + inset};
}

void ExpansionTypeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    QColor track = colours.color(QPalette::WindowText);
    track.setAlphaF(0.1f * (isEnabled() ? 1.0f : 0.6f));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(outline, track);

    for (ExpansionKind kind : allExpansionKinds) {
        const bool isSelected = kind == m_selected;
        const QRect segment = segmentRect(kind);
        if (isSelected) {
            QPainterPath shadow;
            shadow.addRoundedRect(QRectF(segment).translated(0, 0.5), 5, 5);
            // Half a pixel lower than the face painted over it, so only its bottom edge shows.
            painter.fillPath(shadow, QColor(0, 0, 0, 38));
            QPainterPath face;
            face.addRoundedRect(QRectF(segment), 5, 5);
            painter.fillPath(face, colours.color(QPalette::Base));
        }
        if (hasFocus() && int(kind) == m_focused) {
            painter.setPen(QPen(colours.color(QPalette::Highlight), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width, which keeps the stroke inside the segment.
            painter.drawRoundedRect(QRectF(segment).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        }
        painter.setFont(segmentFont(isSelected));
        QColor text = toneColour(isSelected ? Tone::primary : Tone::secondary, colours);
        if (!isEnabled())
            text.setAlphaF(text.alphaF() * 0.5f);
        painter.setPen(text);
        painter.drawText(segment, Qt::AlignCenter, textOf(kind));
    }
}

void ExpansionTypeBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (ExpansionKind kind : allExpansionKinds) {
        if (segmentRect(kind).contains(event->position().toPoint())) {
            m_focused = int(kind);
            m_choose(kind);
            return;
        }
    }
}

void ExpansionTypeBar::focusInEvent(QFocusEvent* event)
{
    // The ring starts at the selected kind again, wherever the arrow keys had left it.
    m_focused = int(m_selected);
    QWidget::focusInEvent(event);
}

void ExpansionTypeBar::keyPressEvent(QKeyEvent* event)
{
    const int count = int(allExpansionKinds.size());
    switch (event->key()) {
    // Adding the count first keeps the number from going negative: with four kinds, 0 becomes 7 -
    // 4 = 3.
    case Qt::Key_Left: m_focused = (m_focused + count - 1) % count; break;
    case Qt::Key_Right: m_focused = (m_focused + 1) % count; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    // m_focused is a kind's value elsewhere and an index here, so allExpansionKinds must list the
    // kinds in the order of their values, from 0.
    case Qt::Key_Enter: m_choose(allExpansionKinds[m_focused]); break;
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

} // namespace tavrin
