#pragma once

#include <QStyledItemDelegate>

namespace tavrin {

// A row of the abbreviation chooser: the trigger in the fixed-width font,
// the detail in the secondary colour on one line, and at the far end the
// set's name, small and faint.
class TriggerChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tavrin
