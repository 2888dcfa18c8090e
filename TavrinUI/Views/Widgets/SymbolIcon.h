#pragma once

#include <QIcon>
#include <QString>

namespace tavrin {

// The icon of one of the symbols the windows name ("shippingbox", "tray",
// "exclamationmark.triangle"…): the shape of the desktop theme's icon of
// that meaning, else Adwaita's, else one the widget style draws, painted
// in the application palette's text colour (its disabled one for a
// disabled icon, the selection's text colour for a selected one) at the
// moment it is drawn, so that it follows light and dark palettes and a
// change between them. An unknown symbol gives the null icon.
QIcon symbolIcon(const QString& symbol);

} // namespace tavrin
