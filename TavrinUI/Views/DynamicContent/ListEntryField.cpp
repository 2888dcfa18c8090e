/*
 * Passes keys to the line edit first, then marks Return and Enter accepted.
 */
#include "TavrinUI/Views/DynamicContent/ListEntryField.h"

#include <QKeyEvent>

namespace tavrin {

void ListEntryField::keyPressEvent(QKeyEvent* event)
{
    // The base class emits returnPressed but leaves the key ignored, so accepting has to come
    // after it.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

} // namespace tavrin
