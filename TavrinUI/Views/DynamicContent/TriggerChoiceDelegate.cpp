/*
 * Paints each row of the chooser by hand, cutting three texts out of one shrinking rectangle: the
 * set's name from the right end, then the trigger from the left, then the detail in what remains.
 * The style draws only the panel behind them. The texts come from the model through its display,
 * detail and set-name roles, and sizeHint() measures the same fonts that paint() uses for trigger
 * and detail, so a font size has to change in both.
 */
#include "TavrinUI/Views/DynamicContent/TriggerChoiceDelegate.h"

#include "TavrinUI/Views/DynamicContent/TriggerChoiceModel.h"
#include "TavrinUI/Views/Widgets/Tone.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QPainter>

namespace tavrin {

namespace {

constexpr int padding = 6;
constexpr int gap = 8;

} // namespace

void TriggerChoiceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    // The row frame below stands for the focus.
    background.state &= ~QStyle::State_HasFocus;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);

    const bool isSelected = option.state & QStyle::State_Selected;
    const QColor text = isSelected ? option.palette.highlightedText().color() : option.palette.text().color();
    const QColor secondary = isSelected ? text : ViewStyle::secondary(option.palette);
    const QColor tertiary = isSelected ? text : toneColour(Tone::tertiary, option.palette);
    QRect room = option.rect.adjusted(padding, 0, -padding, 0);

    painter->save();
    const QFont setFont = ViewStyle::font(11);
    const QString setName = index.data(TriggerChoiceModel::setNameRole).toString();
    // The caps keep a long text from crowding out the others. A row 312 wide leaves a room of 300:
    // the set's name gets at most 100, which leaves 192 after the gap; the trigger gets at most
    // 128 of that, and the detail the last 56.
    const int setWidth = std::min(QFontMetrics(setFont).horizontalAdvance(setName), room.width() / 3);
    painter->setFont(setFont);
    painter->setPen(tertiary);
    painter->drawText(QRect(room.right() - setWidth, room.top(), setWidth, room.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QFontMetrics(setFont).elidedText(setName, Qt::ElideRight, setWidth));
    room.setRight(room.right() - setWidth - gap);

    const QFont triggerFont = ViewStyle::monospaced(12);
    const QString trigger = index.data(Qt::DisplayRole).toString();
    const int triggerWidth = std::min(QFontMetrics(triggerFont).horizontalAdvance(trigger), room.width() * 2 / 3);
    painter->setFont(triggerFont);
    painter->setPen(text);
    painter->drawText(QRect(room.left(), room.top(), triggerWidth, room.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(triggerFont).elidedText(trigger, Qt::ElideMiddle, triggerWidth));
    room.setLeft(room.left() + triggerWidth + gap);

    const QFont detailFont = ViewStyle::font(12);
    // Line breaks and runs of spaces become single spaces, so a detail of several lines still fits
    // the one row.
    const QString detail = index.data(TriggerChoiceModel::detailRole).toString().simplified();
    painter->setFont(detailFont);
    painter->setPen(secondary);
    // In a very narrow row the two gaps can push the width below zero, hence the floor.
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(detailFont).elidedText(detail, Qt::ElideRight, std::max(0, room.width())));
    painter->restore();

    if (option.state & QStyle::State_HasFocus)
        ViewStyle::drawRowFocus(*painter, option.rect, option.palette, isSelected);
}

QSize TriggerChoiceDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const int height = std::max(QFontMetrics(ViewStyle::monospaced(12)).height(), QFontMetrics(ViewStyle::font(12)).height());
    return {0, height + padding};
}

} // namespace tavrin
