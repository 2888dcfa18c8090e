/*
 * Paints a symbol in one flat colour, using the icon's own rendered shape as the mask.
 */
#include "TavrinUI/Views/Widgets/TintedSymbol.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QPainter>

namespace tavrin {

QPixmap tintedSymbol(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio)
{
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    // The symbol's shape, filled with the colour.
    QPainter painter(&pixmap);
    // SourceIn scales the fill by the alpha already in the pixmap: clear pixels stay clear and
    // soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.deviceIndependentSize().toSize()), colour);
    return pixmap;
}

} // namespace tavrin
