/*
 * Paints a cell in layers: the style's item panel for background and selection, then a share bar
 * or elided text, then the row's focus frame. What to draw is read from the index's roles, so the
 * delegate keeps no state between cells and relies on StatisticsTableModel's columns and roles.
 */
#include "TavrinUI/Views/Statistics/StatisticsRowDelegate.h"

#include "TavrinUI/Views/Statistics/ShareBar.h"
#include "TavrinUI/Views/Statistics/StatisticsTableModel.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QPainter>

namespace tavrin {

namespace {

QColor barColor(int tone, const QPalette& palette)
{
    switch (StatisticsTableModel::BarTone(tone)) {
    case StatisticsTableModel::BarTone::accent: return palette.highlight().color();
    case StatisticsTableModel::BarTone::orange: return ViewStyle::orange(palette);
    case StatisticsTableModel::BarTone::grey: return ViewStyle::grey(palette);
    }
    // Reached when the number matches no enumerator, which an int cast to BarTone can do.
    return ViewStyle::grey(palette);
}

} // namespace

void StatisticsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    // Fills the copy with the model's text, font and alignment. The option passed in stays
    // unchanged, and its state is read again for the focus at the end.
    initStyleOption(&cell, index);
    // The row frame below stands for the focus; cells draw none of their own.
    cell.state &= ~QStyle::State_HasFocus;
    // The cell's background and selection, its text drawn below.
    QStyleOptionViewItem background = cell;
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    if (index.column() == StatisticsTableModel::share) {
        ShareBar::paint(*painter, option.rect.adjusted(4, 0, -8, 0), index.data(StatisticsTableModel::shareRole).toDouble(),
            index.data(StatisticsTableModel::lengthRole).toDouble(),
            barColor(index.data(StatisticsTableModel::barToneRole).toInt(), option.palette), option.palette);
    } else {
        // The secondary colour goes into the cell's own palette, which the pen below uses for
        // unselected cells; a selected cell takes the highlighted text colour instead.
        if (index.data(StatisticsTableModel::isSecondaryRole).toBool())
            cell.palette.setColor(QPalette::Text, ViewStyle::secondary(option.palette));
        // Eliding in the middle keeps both the start and the end of a long trigger readable.
        cell.textElideMode = index.column() == StatisticsTableModel::trigger ? Qt::ElideMiddle : Qt::ElideRight;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                            : cell.palette.text().color());
        const QRect text = option.rect.adjusted(6, 0, -6, 0);
        painter->drawText(text, int(cell.displayAlignment),
            cell.fontMetrics.elidedText(cell.text, cell.textElideMode, text.width()));
        painter->restore();
    }
    if ((option.state & QStyle::State_HasFocus) && index.column() == StatisticsTableModel::trigger && option.widget) {
        // The frame starts at the trigger cell and takes the widget's whole width, so it spans the
        // row instead of one cell.
        const QRect row(option.rect.left(), option.rect.top(), option.widget->width(), option.rect.height());
        ViewStyle::drawRowFocus(*painter, row, option.palette, option.state & QStyle::State_Selected);
    }
}

QSize StatisticsRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Adds 12 px to the taller of the two heights: a hint of 17 over a font height of 16 gives 29.
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + 12);
    return size;
}

} // namespace tavrin
