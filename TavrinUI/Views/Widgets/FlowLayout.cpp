/*
 * Turns the items' size hints into rows with one static function and answers both the size
 * questions and the placement from those rows. Because heightForWidth() and setGeometry() share
 * that arithmetic, the height promised for a width is the height the rows then take. Margins stay
 * outside it: they come off the width first and are added to the result.
 */
#include "TavrinUI/Views/Widgets/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace tavrin {

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // QLayout leaves its items to the subclass, so they are deleted here; takeAt() gives null once
    // the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QList<FlowLayout::Row> FlowLayout::rows(const QList<QSize>& sizes, int spacing, int maxWidth)
{
    QList<Row> rows {Row {}};
    for (int index = 0; index < sizes.size(); ++index) {
        const QSize size = sizes[index];
        int x = 0;
        if (!rows.last().items.isEmpty()) {
            const Row& current = rows.last();
            x = current.width + spacing;
            // With spacing 5 and a width of 100, a row 60 wide puts the next item at 65: one 35
            // wide ends at 100 and stays, one 36 wide wraps.
            if (qint64(x) + size.width() > maxWidth) {
                rows.append(Row {{}, current.y + current.height + spacing, 0, 0});
                x = 0;
            }
        }
        Row& current = rows.last();
        current.items.append({index, x, size});
        current.height = std::max(current.height, size.height());
        current.width = x + size.width();
    }
    return rows;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    // An empty item, such as a hidden widget, keeps its place in the list, so that Placed::index
    // stays an index into m_items.
    for (const QLayoutItem* item : m_items)
        sizes.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

int FlowLayout::height(const QList<Row>& rows)
{
    return rows.last().y + rows.last().height;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return height(rows(itemSizes(), m_spacing, width - margins.left() - margins.right())) + margins.top()
         + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QList<Row> oneRow = rows(itemSizes(), m_spacing);
    const QMargins margins = contentsMargins();
    return QSize(oneRow.last().width, height(oneRow)).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    int widest = 0;
    for (const QSize& size : itemSizes())
        widest = std::max(widest, size.width());
    const QMargins margins = contentsMargins();
    // The height is the one at that width: items 40, 30 and 30 wide take three rows at 40.
    return QSize(widest + margins.left() + margins.right(), heightForWidth(widest + margins.left() + margins.right()));
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    for (const Row& row : rows(itemSizes(), m_spacing, area.width())) {
        for (const Placed& placed : row.items) {
            const QPoint origin(area.x() + placed.x, area.y() + row.y + (row.height - placed.size.height()) / 2);
            m_items[placed.index]->setGeometry(QRect(origin, placed.size));
        }
    }
}

} // namespace tavrin
