#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tavrin {

// A symbol (a name symbolIcon knows) drawn in one colour at a size in
// device-independent pixels, for symbols that stand beside coloured text.
// An unknown symbol gives the null pixmap.
QPixmap tintedSymbol(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio = 1.0);

} // namespace tavrin
