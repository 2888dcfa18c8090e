/*
 * Measures and paints a capsule button by hand, with a title and an optional count beside it. The
 * size hint and the painting use the same fonts, paddings and gap, so a change in one must be
 * matched in the other. The checked state picks the colours and the title's weight, and a click
 * leaves it alone because nextCheckState does nothing.
 */
#include "TavrinUI/Views/Packages/TagChip.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QPainter>

namespace tavrin {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 3;
constexpr int gap = 5;

} // namespace

TagChip::TagChip(QString title, std::optional<qsizetype> count, bool isOn, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(std::move(title))
    , m_count(count)
{
    setCheckable(true);
    setChecked(isOn);
    // The title is drawn, never set as the button's text: an "&" in a tag
    // would make a keyboard shortcut.
    setAccessibleName(m_count ? m_title + QStringLiteral(", ") + countText() : m_title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont TagChip::titleFont() const
{
    return ViewStyle::font(12, isOn() ? QFont::DemiBold : QFont::Normal);
}

// Empty without a count; a count of zero still shows as "0".
QString TagChip::countText() const
{
    return m_count ? QString::number(*m_count) : QString();
}

// With a title 40 wide and a count 14 wide the chip is 40 + 5 + 14 + 2 * 10 = 79 wide. The bolder
// title font of a chip that is on can make it wider.
QSize TagChip::sizeHint() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics count(ViewStyle::font(12));
    int width = title.horizontalAdvance(m_title);
    if (m_count)
        width += gap + count.horizontalAdvance(countText());
    return {width + 2 * horizontalPadding, title.height() + 2 * verticalPadding};
}

void TagChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the one-pixel outline, which is centred on its path, from being
    // cut off.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    QColor titleInk = palette().color(QPalette::WindowText);
    QColor countInk = ViewStyle::secondary(palette());
    if (isOn()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        titleInk = Qt::white;
        // White at 204 / 255, or 80 percent, keeps the count quieter than the title on the filled
        // capsule.
        countInk = QColor(255, 255, 255, 204);
    } else {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(capsule, radius, radius);
    if (hasFocus()) {
        // This pen is two pixels wide, so the ring is inset by a whole pixel.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

    const QFontMetrics metrics(titleFont());
    qreal x = horizontalPadding;
    painter.setFont(titleFont());
    painter.setPen(titleInk);
    painter.drawText(QRectF(x, 0, metrics.horizontalAdvance(m_title), height()), Qt::AlignVCenter, m_title);
    if (m_count) {
        x += metrics.horizontalAdvance(m_title) + gap;
        painter.setFont(ViewStyle::font(12));
        painter.setPen(countInk);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter, countText());
    }
}

} // namespace tavrin
