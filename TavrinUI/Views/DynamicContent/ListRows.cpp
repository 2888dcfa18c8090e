/*
 * Empties a layout of its row widgets and frees the layout items that held them.
 */
#include "TavrinUI/Views/DynamicContent/ListRows.h"

#include <QLayout>
#include <QWidget>

namespace tavrin {

void discardListRows(QLayout& rows)
{
    while (QLayoutItem* row = rows.takeAt(0)) {
        if (QWidget* widget = row->widget()) {
            // Off the layout but still a child of its parent, the row would stay on screen until
            // the deferred deletion.
            widget->hide();
            widget->deleteLater();
        }
        // Deleting the item does not delete its widget.
        delete row;
    }
}

} // namespace tavrin
