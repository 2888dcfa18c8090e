/*
 * Paints one result by hand from the item it was last given. setItem stores the item and its
 * selection, updates the tooltip and the accessible texts and asks for a repaint; paintEvent then
 * lays the row out from both ends, the abbreviation's box on the left and the set's name on the
 * right, and gives the title and preview what is left between them. Mouse presses leave as signals
 * and change nothing here, so the owner has to call setItem again to show a new selection.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchRow.h"

#include "TavrinUI/Views/QuickSearch/QuickSearchPlacement.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

namespace {

constexpr int abbreviationWidth = 76;
constexpr int abbreviationHeight = 21;
constexpr int padding = 10;
constexpr int gap = 10;

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// One line of plain text in the rectangle, cut short as the mode says.
void drawLine(QPainter& painter, const QRect& box, const QString& text, Qt::TextElideMode mode,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Measured with the painter's current font, so the font has to be set before this is called.
    const QString shown = painter.fontMetrics().elidedText(text, mode, box.width());
    painter.drawText(box, int(alignment) | Qt::TextSingleLine, shown);
}

} // namespace

QuickSearchRow::QuickSearchRow(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(QuickSearchPlacement::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuickSearchRow::setItem(const QuickSearchItem& item, bool isSelected)
{
    // An unchanged row skips the repaint, which lets the owner pass items again freely.
    if (m_item == item && m_isSelected == isSelected)
        return;
    // Compared before m_item is overwritten. When just the selection moved, the tooltip and the
    // spoken name stay as they are.
    const bool sameItem = m_item == item;
    m_item = item;
    m_isSelected = isSelected;
    if (!sameItem) {
        setToolTip(item.plan ? QString() : patternToolTip);
        // The row's text is painted, not held in labels, so a screen reader needs it spelled out:
        // abbreviation, title if there is one, preview, set.
        QStringList spoken {item.abbreviation};
        if (item.title)
            spoken.append(*item.title);
        spoken << item.preview << item.setName;
        setAccessibleName(spoken.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(isSelected ? QStringLiteral("selected") : QString());
    update();
}

QSize QuickSearchRow::sizeHint() const
{
    return {400, QuickSearchPlacement::rowHeight};
}

void QuickSearchRow::paintEvent(QPaintEvent*)
{
    if (!m_item)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // The opacity applies to all that is painted after it, so one call dims the whole row.
    if (isDimmed())
        painter.setOpacity(0.5);

    const QColor primary = m_isSelected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::WindowText);
    const QColor secondary = m_isSelected ? withAlpha(primary, 0.9) : ViewStyle::secondary(colours);
    if (m_isSelected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.color(QPalette::Highlight));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

    // The abbreviation's box.
    const QRect box(padding, (height() - abbreviationHeight) / 2, abbreviationWidth, abbreviationHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_isSelected ? withAlpha(Qt::white, 0.22) : withAlpha(colours.color(QPalette::WindowText), 0.07));
    painter.drawRoundedRect(QRectF(box), 5, 5);
    painter.setFont(ViewStyle::monospaced(12));
    painter.setPen(primary);
    drawLine(painter, box.adjusted(4, 0, -4, 0), m_item->abbreviation, Qt::ElideMiddle, Qt::AlignCenter);

    // The set's name at the end, given what it needs up to half the row.
    painter.setFont(ViewStyle::font(12));
    painter.setPen(secondary);
    // The extra pixel leaves room for rounding, so that a name that fits isn't cut short. In a row
    // 554 wide, a name 80 wide gets 81 and a very long one stops at 277.
    const int setWidth = std::min(painter.fontMetrics().horizontalAdvance(m_item->setName) + 1, width() / 2);
    const QRect setBox(width() - padding - setWidth, 0, setWidth, height());
    drawLine(painter, setBox, m_item->setName, Qt::ElideRight, Qt::AlignRight | Qt::AlignVCenter);

    // The title over the preview, or the preview alone.
    const int textLeft = box.right() + 1 + gap;
    // With that row and name, the box ends at 86, the text starts at 96 and the set's box starts
    // at 463, so the text gets 463 - 8 - 96 = 359. The lower bound of 0 keeps a very narrow row
    // from giving a negative width.
    const QRect text(textLeft, 0, std::max(0, setBox.left() - 8 - textLeft), height());
    if (m_item->title) {
        const QFont titleFont = ViewStyle::font(13, QFont::DemiBold);
        const QFont previewFont = ViewStyle::font(12);
        const int titleHeight = QFontMetrics(titleFont).height();
        const int previewHeight = QFontMetrics(previewFont).height();
        // Centres the two lines as one block, whatever heights the fonts have.
        const int top = (height() - titleHeight - previewHeight) / 2;
        painter.setFont(titleFont);
        painter.setPen(primary);
        drawLine(painter, QRect(text.left(), top, text.width(), titleHeight), *m_item->title, Qt::ElideRight);
        painter.setFont(previewFont);
        painter.setPen(secondary);
        drawLine(painter, QRect(text.left(), top + titleHeight, text.width(), previewHeight), m_item->preview,
                 Qt::ElideRight);
    } else {
        painter.setFont(ViewStyle::font(13));
        painter.setPen(primary);
        drawLine(painter, text, m_item->preview, Qt::ElideRight);
    }
}

void QuickSearchRow::mousePressEvent(QMouseEvent* event)
{
    // Sent on the press, not the release, so the selection can follow at once. In a double click
    // this signal goes out before doubleClicked.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void QuickSearchRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(event->modifiers());
}

} // namespace tavrin
