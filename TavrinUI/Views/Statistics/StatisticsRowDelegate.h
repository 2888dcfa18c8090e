#pragma once

#include <QStyledItemDelegate>

namespace tavrin {

// Draws the trigger table's cells: secondary texts in the secondary colour,
// the share column as a bar, and the keyboard focus on the whole row.
class StatisticsRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tavrin
