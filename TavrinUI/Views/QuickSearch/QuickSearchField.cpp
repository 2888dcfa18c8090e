/*
 * Splits key presses between the panel and the line edit. QuickSearchKeys decides: a key it names
 * goes out as a command signal and skips the line edit's own handling, and one it answers with
 * none, such as a letter or Up with Shift held, is edited as usual.
 */
#include "TavrinUI/Views/QuickSearch/QuickSearchField.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QKeyEvent>

namespace tavrin {

QuickSearchField::QuickSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(ViewStyle::font(20));
    setPlaceholderText(QStringLiteral("Quick Search"));
    setAccessibleName(QStringLiteral("Quick Search"));
    // No background of its own: the card's shows through.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
}

void QuickSearchField::keyPressEvent(QKeyEvent* event)
{
    const QuickSearchKeys::FieldCommand taken = QuickSearchKeys::fieldCommand(event->key(), event->modifiers());
    if (taken == QuickSearchKeys::FieldCommand::none) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT command(taken);
}

} // namespace tavrin
