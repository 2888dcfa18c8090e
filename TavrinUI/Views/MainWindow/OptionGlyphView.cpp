/*
 * Measures, places and paints the option marks, for a widget of its own and for callers that only
 * have a painter. The static functions do the work: sizeOf fixes a mark's size, layoutRow sets out
 * boxes of that size and paint fills one box, while paintEvent merely centres a single mark with
 * their help. A glyph is drawn from markText or else symbolOf; duplicateTrigger has neither and
 * takes a separate path. Measuring and painting share markFont and warningSize, so a change made
 * there keeps both in step.
 */
#include "TavrinUI/Views/MainWindow/OptionGlyphView.h"

#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int markPixels = 10;
constexpr int warningPixels = 11;
constexpr int badgePadding = 3;
constexpr int badgeMinimumWidth = 18;
constexpr int badgeHeight = 15;
constexpr int rowSpacing = 3;

QFont markFont()
{
    return ViewStyle::monospaced(markPixels, QFont::Medium);
}

// 13 by 12 with the present constants.
QSize warningSize()
{
    return {warningPixels + 2, warningPixels + 1};
}

void paintWarning(QPainter& painter, const QRectF& box, const QPalette& palette)
{
    const QSizeF size = warningSize();
    // In a box of warningSize this is the box itself; in a larger one the triangle is centred and
    // keeps its size.
    const QRectF triangle(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                          size.height());
    QPainterPath outline;
    // The corners sit half a pixel inside because the 1.2 wide pen reaches 0.6 to either side of
    // the path.
    outline.moveTo(triangle.center().x(), triangle.top() + 0.5);
    outline.lineTo(triangle.right() - 0.5, triangle.bottom() - 0.5);
    outline.lineTo(triangle.left() + 0.5, triangle.bottom() - 0.5);
    outline.closeSubpath();
    const QColor orange = ViewStyle::orange(palette);
    painter.setPen(QPen(orange, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(orange);
    painter.drawPath(outline);

    const qreal x = triangle.center().x();
    const qreal h = triangle.height();
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The exclamation mark is placed in fractions of the height: at 12 high the stroke runs from
    // 4.56 to 7.44 and the dot sits at 9.6. The round cap is what makes the point a round dot.
    painter.drawLine(QPointF(x, triangle.top() + h * 0.38), QPointF(x, triangle.top() + h * 0.62));
    painter.drawPoint(QPointF(x, triangle.top() + h * 0.8));
}

} // namespace

OptionGlyphView::OptionGlyphView(OptionGlyph glyph, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
{
    // The glyph is fixed at construction, so the help texts are set once.
    setToolTip(helpOf(glyph));
    setAccessibleName(helpOf(glyph));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::optional<QString> OptionGlyphView::markText(OptionGlyph glyph)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new glyph. The return after the switch covers values outside the enumeration.
    switch (glyph) {
    case OptionGlyph::caseAffectsExpansion: return QStringLiteral("Aa");
    case OptionGlyph::wordBreak: return QStringLiteral("\u2423");
    case OptionGlyph::dynamicContent: return QStringLiteral("{ }");
    case OptionGlyph::script: return QStringLiteral(">_");
    case OptionGlyph::regex: return QStringLiteral(".*");
    case OptionGlyph::markdown: return QStringLiteral("M\u2193");
    case OptionGlyph::html: return QStringLiteral("</>");
    case OptionGlyph::form:
    case OptionGlyph::picture:
    case OptionGlyph::duplicateTrigger: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> OptionGlyphView::symbolOf(OptionGlyph glyph)
{
    switch (glyph) {
    case OptionGlyph::form: return QStringLiteral("list.bullet.rectangle");
    case OptionGlyph::picture: return QStringLiteral("photo");
    default: return std::nullopt;
    }
}

QSize OptionGlyphView::sizeOf(OptionGlyph glyph)
{
    if (glyph == OptionGlyph::duplicateTrigger)
        return warningSize();
    const int content = markText(glyph) ? QFontMetrics(markFont()).horizontalAdvance(*markText(glyph)) : markPixels;
    // Text 14 wide gives 14 + 2 * 3 = 20. A symbol counts as 10, and 16 is raised to the minimum
    // of 18.
    return {std::max(badgeMinimumWidth, content + 2 * badgePadding), badgeHeight};
}

void OptionGlyphView::paint(QPainter& painter, const QRect& box, OptionGlyph glyph, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (glyph == OptionGlyph::duplicateTrigger) {
        // The triangle has no frame, so this path leaves early and needs its own restore() to
        // match the save() above.
        paintWarning(painter, box, palette);
        painter.restore();
        return;
    }
    const QColor secondary = ViewStyle::secondary(palette);
    if (const std::optional<QString> text = markText(glyph)) {
        painter.setFont(markFont());
        painter.setPen(secondary);
        painter.drawText(box, Qt::AlignCenter, *text);
    } else if (const std::optional<QString> symbol = symbolOf(glyph)) {
        // QRect::center() rounds to whole pixels: an 18 by 15 box at 0, 0 has its centre at 8, 7,
        // so the 11 pixel symbol box starts at 3, 2.
        const QRect symbolBox(box.center().x() - markPixels / 2, box.center().y() - markPixels / 2, markPixels + 1,
                              markPixels + 1);
        painter.setOpacity(0.7);
        symbolIcon(*symbol).paint(&painter, symbolBox);
        // Reset before the frame is drawn, since the frame's colour already carries its own 0.7
        // and would be faded twice.
        painter.setOpacity(1.0);
    }
    QColor frame = secondary;
    frame.setAlphaF(frame.alphaF() * 0.7f);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the edge: half a pixel in from each side.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    painter.restore();
}

// The result has one box per glyph in the same order, and callers index both lists together. In a
// cell at 0, 0 that is 24 high, two badges 18 wide stand at 0, 4 and 21, 4. Boxes may run past the
// right edge; clipping is left to the caller.
QList<QRect> OptionGlyphView::layoutRow(const QList<OptionGlyph>& glyphs, const QRect& cell)
{
    QList<QRect> boxes;
    int x = cell.left();
    for (OptionGlyph glyph : glyphs) {
        const QSize size = sizeOf(glyph);
        boxes.append(QRect(QPoint(x, cell.top() + (cell.height() - size.height()) / 2), size));
        x += size.width() + rowSpacing;
    }
    return boxes;
}

void OptionGlyphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize size = sizeOf(m_glyph);
    paint(painter, QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_glyph, palette());
}

} // namespace tavrin
