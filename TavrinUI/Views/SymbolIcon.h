#pragma once

#include <QIcon>
#include <QString>

namespace tavrin {

// The icon of one of the symbols the windows name ("shippingbox", "tray",
// "exclamationmark.triangle"…): the desktop theme's icon of that meaning,
// else Adwaita's, else one the widget style draws. An unknown symbol gives
// the null icon.
QIcon symbolIcon(const QString& symbol);

} // namespace tavrin
