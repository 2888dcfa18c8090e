#pragma once

#include <QStyledItemDelegate>

namespace tavrin {

// Draws the Options column of the item table: the row's marks side by
// side, each with its help text as the tooltip where the pointer rests.
class OptionGlyphDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace tavrin
