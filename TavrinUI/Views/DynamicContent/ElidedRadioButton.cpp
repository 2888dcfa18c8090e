/*
 * Draws a radio button with its text shortened to the room the style leaves beside the indicator,
 * and offers the whole text as a tooltip while it is shortened.
 */
#include "TavrinUI/Views/DynamicContent/ElidedRadioButton.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace tavrin {

QString ElidedRadioButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

bool ElidedRadioButton::event(QEvent* event)
{
    // A tooltip set by the caller takes the normal way. Otherwise the event ends here, and a tip
    // still showing is hidden once the text fits.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (const QString shown = shownText(); shown != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QRadioButton::event(event);
}

void ElidedRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_RadioButton, option);
}

} // namespace tavrin
