#include "TavrinUI/Views/ItemEditor/ChipCell.h"

#include "TavrinUI/Views/ItemEditor/ChipMetrics.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <cmath>

namespace tavrin {

namespace {

// The size a symbol is asked for: what an 11-point symbol stands tall.
constexpr int symbolRequest = 13;

// Every chip in view is painted again when a line changes: a theme icon's
// file read and tinted for each would cost more than all the rest of a
// chip, so each symbol's size and tinted picture are made once (per
// size, scale, ink and desktop theme).

// The size the symbol's icon has when asked for a request's size; none
// for an unknown symbol.
QSize naturalSymbolSize(const QString& symbol)
{
    static QHash<QString, QSize> sizes;
    const QString key = symbol + u'@' + QIcon::themeName();
    auto found = sizes.find(key);
    if (found == sizes.end()) {
        const QIcon icon = symbolIcon(symbol);
        found = sizes.insert(key, icon.isNull() ? QSize() : icon.actualSize(QSize(symbolRequest, symbolRequest)));
    }
    return *found;
}

// The symbol recoloured in the ink, keeping its shape's alpha.
QPixmap tinted(const QString& symbol, QSize size, qreal devicePixelRatio, const QColor& ink)
{
    const QString key = QStringLiteral("tavrin.chip:%1:%2x%3@%4:%5:%6")
                            .arg(symbol, QString::number(size.width()), QString::number(size.height()),
                                 QString::number(devicePixelRatio), QString::number(ink.rgba()), QIcon::themeName());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = symbolIcon(symbol).pixmap(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), ink);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

ChipCell::ChipCell(ChipStyle style)
    : m_style(std::move(style))
{
}

QSizeF ChipCell::cellSize() const
{
    return ChipMetrics::cellSize(m_style.title);
}

ChipCell::Layout ChipCell::layout(const QRectF& frame) const
{
    using namespace ChipMetrics;
    Layout layout;
    layout.capsule = frame.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const qreal middle = layout.capsule.center().y();

    if (const QSize natural = naturalSymbolSize(m_style.symbol); natural.isValid()) {
        const QSizeF drawn = drawnSymbolSize(QSizeF(natural));
        layout.symbol = QRectF(layout.capsule.left() + symbolMargin + (symbolBox - drawn.width()) / 2,
                               middle - drawn.height() / 2, drawn.width(), drawn.height());
    }

    const QSizeF title = titleSize(m_style.title);
    layout.title = QRectF(layout.capsule.left() + titleOffset, middle - title.height() / 2, std::ceil(title.width()),
                          title.height());
    return layout;
}

QColor ChipCell::ink(const QColor& base, const QPalette& palette)
{
    const QColor label = palette.color(QPalette::Text);
    const auto blend = [](float from, float to) { return from * 0.6f + to * 0.4f; };
    return QColor::fromRgbF(blend(base.redF(), label.redF()), blend(base.greenF(), label.greenF()),
                            blend(base.blueF(), label.blueF()), blend(base.alphaF(), label.alphaF()));
}

void ChipCell::drawChip(QPainter& painter, const QRectF& frame, const QPalette& palette) const
{
    const Layout parts = layout(frame);
    const QColor base = ChipStyle::colour(m_style.tone, palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath capsule;
    capsule.addRoundedRect(parts.capsule, ChipMetrics::cornerRadius, ChipMetrics::cornerRadius);
    QColor fill = base;
    fill.setAlphaF(0.16f);
    painter.fillPath(capsule, fill);
    QColor outline = base;
    outline.setAlphaF(0.55f);
    painter.strokePath(capsule, QPen(outline, 1));

    const QColor inkColour = ink(base, palette);
    if (parts.symbol) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const QPixmap symbol = tinted(m_style.symbol, parts.symbol->size().toSize(), ratio, inkColour);
        painter.drawPixmap(*parts.symbol, symbol, QRectF(symbol.rect()));
    }

    painter.setFont(ChipMetrics::titleFont());
    painter.setPen(inkColour);
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_style.title);
    painter.restore();
}

} // namespace tavrin
