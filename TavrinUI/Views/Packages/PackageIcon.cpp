/*
 * Draws a tinted box symbol centred on a faint rounded square, with every measure scaled from the
 * one side length given at construction.
 */
#include "TavrinUI/Views/Packages/PackageIcon.h"

#include "TavrinUI/Views/Widgets/TintedSymbol.h"

#include <QPainter>

namespace tavrin {

PackageIcon::PackageIcon(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName({});
    setFocusPolicy(Qt::NoFocus);
}

void PackageIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.10f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = m_size * 0.22;
    painter.drawRoundedRect(QRectF(0, 0, m_size, m_size), radius, radius);

    // A side of 44 gives a glyph of 19, the fraction dropped, set in by 12.5 on each side. The
    // symbol is made for the screen's pixel ratio, then drawn into this logical size.
    const int glyph = static_cast<int>(m_size * 0.45);
    const QPixmap symbol = tintedSymbol(QStringLiteral("shippingbox"), accent, glyph, devicePixelRatioF());
    painter.drawPixmap(QRectF((m_size - glyph) / 2.0, (m_size - glyph) / 2.0, glyph, glyph), symbol, symbol.rect());
}

} // namespace tavrin
