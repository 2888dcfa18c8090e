/*
 * Paints the tray icon for a status in three stages. badge() chooses the mark, draw() composes
 * outline and badge in black, and icon() recolours the result and lays it over a halo, once per
 * size. Shapes are given in glyph units, which useGlyphUnits() maps to the pixels of the image at
 * hand. Colour comes last and replaces what was painted, so until then only the alpha matters.
 */
#include "TavrinUI/Views/Shell/MenuBarGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavrin {

namespace {

// The painter's units are the glyph's: 18 across, y growing upwards.
void useGlyphUnits(QPainter& painter, const QImage& image)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift must come before the scaling, or it would be scaled too. In an image of 36 pixels
    // a unit is 2 pixels: y = 0 lands on the bottom edge at 36 and y = 18 on the top edge at 0.
    painter.translate(0, image.height());
    painter.scale(image.width() / MenuBarGlyph::units, -image.height() / MenuBarGlyph::units);
}

// The document outline and its three lines of text.
void drawOutline(QPainter& painter)
{
    QPen pen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the rectangle's edge by 0.75 on either side, so the ink runs from 1 to 17
    // across.
    painter.drawRoundedRect(QRectF(1.75, 3.25, 14.5, 11.5), 3, 3);
    QPainterPath lines;
    lines.moveTo(4.6, 11.4);
    lines.lineTo(12.1, 11.4);
    lines.moveTo(4.6, 9.0);
    lines.lineTo(13.6, 9.0);
    lines.moveTo(4.6, 6.6);
    lines.lineTo(10.1, 6.6);
    painter.drawPath(lines);
}

QPainterPath markOf(MenuBarGlyph::Badge badge)
{
    // The marks are centred on x = 13.6, the middle of the disc that draw() cuts them from.
    QPainterPath mark;
    mark.setFillRule(Qt::WindingFill);
    switch (badge) {
    case MenuBarGlyph::Badge::pause:
        mark.addRoundedRect(QRectF(11.7, 2.4, 1.2, 4.4), 0.4, 0.4);
        mark.addRoundedRect(QRectF(14.3, 2.4, 1.2, 4.4), 0.4, 0.4);
        break;
    case MenuBarGlyph::Badge::secureInput:
        mark.addEllipse(QRectF(10.6, 3.5, 2.2, 2.2));
        mark.addEllipse(QRectF(14.4, 3.5, 2.2, 2.2));
        break;
    case MenuBarGlyph::Badge::warning:
        // With y growing upwards, the bar stands above the dot.
        mark.addRoundedRect(QRectF(12.95, 4.0, 1.3, 3.4), 0.6, 0.6);
        mark.addEllipse(QRectF(12.85, 1.75, 1.5, 1.5));
        break;
    }
    return mark;
}

QImage inColour(const QImage& shape, const QColor& colour)
{
    QImage tinted = shape;
    QPainter painter(&tinted);
    // SourceIn keeps the alpha already there and takes the colour from the fill; a translucent
    // colour thins the alpha in proportion. The copy detaches on painting, so the shape passed in
    // is unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    return tinted;
}

// The shape grown by a few pixels all round, in the colour given.
QImage haloAround(const QImage& shape, const QColor& colour)
{
    // Whole-number division: 1 pixel at sizes 16 to 24, 2 at 32, 3 at 48 and 4 at 64.
    const int radius = std::max(1, shape.width() / 16);
    QImage grown(shape.size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    {
        QPainter painter(&grown);
        for (int dx = -radius; dx <= radius; ++dx) {
            for (int dy = -radius; dy <= radius; ++dy) {
                // Copies are stamped at offsets within a rough circle. The extra 1 admits the
                // corners at radius 1 (1 + 1 <= 2); at radius 2 the offset (2, 1) is in and (2, 2)
                // is out.
                if (dx * dx + dy * dy <= radius * radius + 1)
                    painter.drawImage(dx, dy, shape);
            }
        }
    }
    // Tinting after the stamping applies the halo's opacity once, however many copies overlap.
    return inColour(grown, colour);
}

// Light around a dark glyph, dark around a light one.
QColor haloColour(const QColor& glyph)
{
    QColor halo = glyph.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    halo.setAlphaF(0.85f);
    return halo;
}

} // namespace

std::optional<MenuBarGlyph::Badge> MenuBarGlyph::badge(EngineStatus status)
{
    switch (status) {
    case EngineStatus::running: return std::nullopt;
    case EngineStatus::paused: return Badge::pause;
    case EngineStatus::secureInput: return Badge::secureInput;
    case EngineStatus::notRunning:
    // Both share a badge; accessibilityDescription() tells them apart.
    case EngineStatus::notInstalled: return Badge::warning;
    }
    return std::nullopt;
}

QString MenuBarGlyph::accessibilityDescription(EngineStatus status)
{
    switch (status) {
    case EngineStatus::running: return QStringLiteral("Tavrin: Espanso is running");
    case EngineStatus::paused: return QStringLiteral("Tavrin: expansions paused");
    case EngineStatus::secureInput: return QStringLiteral("Tavrin: Secure Input is on");
    case EngineStatus::notRunning: return QStringLiteral("Tavrin: Espanso isn't running");
    case EngineStatus::notInstalled: return QStringLiteral("Tavrin: Espanso wasn't found");
    }
    return {};
}

void MenuBarGlyph::draw(std::optional<Badge> badge, QImage& image)
{
    // The outline is drawn on a layer of its own and laid on at once, so
    // that a faded outline fades as a whole, with no darker spots where
    // its strokes cross.
    QImage outline(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    outline.fill(Qt::transparent);
    {
        QPainter layer(&outline);
        useGlyphUnits(layer, outline);
        drawOutline(layer);
    }
    QPainter painter(&image);
    // An empty badge compares unequal to warning, so a glyph without one gets the full opacity.
    painter.setOpacity(badge == Badge::warning ? 0.45 : 1.0);
    painter.drawImage(0, 0, outline);
    painter.setOpacity(1.0);
    if (!badge)
        return;

    // Set only now: the outline layer is already in pixels and would be scaled and flipped a
    // second time.
    useGlyphUnits(painter, image);
    painter.setPen(Qt::NoPen);
    // A gap around the badge, so that it stands free of the outline.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    // Radius 5.4 against the disc's 4.3 leaves a ring of 1.1 units. It reaches past the 18 units
    // at the right and bottom, where the image clips it.
    painter.drawEllipse(QRectF(8.2, -0.8, 10.8, 10.8));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawEllipse(QRectF(9.3, 0.3, 8.6, 8.6));
    // The mark is punched out of the disc.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawPath(markOf(*badge));
}

QImage MenuBarGlyph::image(EngineStatus status, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    draw(badge(status), image);
    return image;
}

QIcon MenuBarGlyph::icon(EngineStatus status, const QColor& colour)
{
    QIcon icon;
    for (const int pixels : {16, 22, 24, 32, 48, 64}) {
        const QImage shape = image(status, pixels);
        QImage drawn = haloAround(shape, haloColour(colour));
        QPainter painter(&drawn);
        // The glyph covers the halo, which stays visible around it and in gaps narrow enough for
        // it to reach across.
        painter.drawImage(0, 0, inColour(shape, colour));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(drawn));
    }
    return icon;
}

} // namespace tavrin
