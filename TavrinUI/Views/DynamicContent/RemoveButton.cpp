/*
 * Sets up a flat icon button and derives both its accessible name and its tooltip from the row's
 * text.
 */
#include "TavrinUI/Views/DynamicContent/RemoveButton.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"

namespace tavrin {

RemoveButton::RemoveButton(const QString& rowText, QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(symbolIcon(QStringLiteral("minus.circle")));
    setFocusPolicy(Qt::StrongFocus);
    setRowText(rowText);
}

void RemoveButton::setRowText(const QString& rowText)
{
    setAccessibleName(QStringLiteral("Remove ") + rowText);
    // Reads back the name just set, so the two texts cannot differ.
    setToolTip(accessibleName());
}

} // namespace tavrin
