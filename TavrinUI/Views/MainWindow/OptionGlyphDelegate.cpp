/*
 * Paints a table cell in two layers, the style's background and then the marks, and answers
 * tooltip requests for those marks. Both paths read the marks from the row in SnippetTableModel
 * and have OptionGlyphView::layoutRow compute the boxes over the same inset area, so the pointer
 * is tested against the places that were painted. No boxes are kept between calls.
 */
#include "TavrinUI/Views/MainWindow/OptionGlyphDelegate.h"

#include "TavrinUI/Views/MainWindow/OptionGlyphView.h"
#include "TavrinUI/Views/MainWindow/SnippetTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tavrin {

namespace {

constexpr int leadingInset = 2;

// Null when the index is invalid, its row is out of range, or its model is not itself a
// SnippetTableModel; an index from a proxy model therefore shows no marks.
const QList<OptionGlyph>* glyphsAt(const QModelIndex& index)
{
    const auto* model = qobject_cast<const SnippetTableModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rows().size())
        return nullptr;
    return &model->rows()[index.row()].glyphs;
}

// A cell 100 wide starting at 0 gives an area from 2 that is 96 wide.
QRect markArea(const QRect& cell)
{
    return cell.adjusted(leadingInset, 0, -leadingInset, 0);
}

} // namespace

void OptionGlyphDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell's background and selection as the style draws them.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Without this the style would draw the cell's text underneath the marks.
    background.text.clear();
    // The table draws the focus around the whole row.
    background.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QList<OptionGlyph>* glyphs = glyphsAt(index);
    if (!glyphs)
        return;
    const QRect area = markArea(option.rect);
    // On a selected row the marks take the selection's text colour.
    QPalette palette = option.palette;
    if (option.state & QStyle::State_Selected)
        palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    painter->save();
    // layoutRow does not stop at the cell's width, so marks that do not fit are cut here instead
    // of running into the next column.
    painter->setClipRect(area);
    const QList<QRect> boxes = OptionGlyphView::layoutRow(*glyphs, area);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        OptionGlyphView::paint(*painter, boxes[i], (*glyphs)[i], palette);
    painter->restore();
}

bool OptionGlyphDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QList<OptionGlyph>* glyphs = glyphsAt(index);
    if (glyphs) {
        const QList<QRect> boxes = OptionGlyphView::layoutRow(*glyphs, markArea(option.rect));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (boxes[i].contains(event->pos())) {
                QToolTip::showText(event->globalPos(), helpOf((*glyphs)[i]), view, boxes[i]);
                return true;
            }
        }
    }
    // Off the marks, a tooltip still on screen is taken down. The base class is not asked, as it
    // would offer the cell's own tooltip text.
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace tavrin
