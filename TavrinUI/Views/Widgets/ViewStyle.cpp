/*
 * Derives the shared colours, fonts, labels and painted frames from the palette or the
 * application's settings at the time of the call. The signal and tint colours pick one of two
 * fixed values by the window's lightness, while secondary text keeps the palette's own colour and
 * lowers its alpha. The label makers build on one another: secondaryText adds wrapping to
 * secondaryLine, which adds a font and colour to plainLabel. The painting functions save and
 * restore the painter, so the caller's pen, brush and hints survive.
 */
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace tavrin::ViewStyle {

namespace {

// Lightness runs from 0 to 255, split in the middle: a window of (30, 30, 30) gives 30 and is
// dark, one of (240, 240, 240) gives 240 and is light.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

QColor secondary(const QPalette& palette)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

QColor green(const QPalette& palette)
{
    return isDark(palette) ? QColor(48, 209, 88) : QColor(36, 138, 61);
}

QColor orange(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 159, 10) : QColor(201, 96, 0);
}

QColor red(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 69, 58) : QColor(215, 0, 21);
}

QColor blue(const QPalette& palette)
{
    return isDark(palette) ? QColor(10, 132, 255) : QColor(0, 88, 208);
}

QColor purple(const QPalette& palette)
{
    return isDark(palette) ? QColor(191, 90, 242) : QColor(175, 82, 222);
}

QColor grey(const QPalette& palette)
{
    return isDark(palette) ? QColor(152, 152, 157) : QColor(142, 142, 147);
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // Changes a copy, so the application's font stays as it was; the pixel size replaces a size
    // set in points.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void makeSecondary(QWidget& widget)
{
    QPalette palette = widget.palette();
    // Calling this twice does not fade the text further: secondary sets the alpha to 0.55 instead
    // of multiplying it.
    palette.setColor(QPalette::WindowText, secondary(palette));
    palette.setColor(QPalette::Text, secondary(palette));
    widget.setPalette(palette);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format from the text, and "<b>hi</b>" would show as a bold
    // "hi".
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    return label;
}

QLabel* secondaryLine(const QString& text, int pixelSize, QWidget* parent)
{
    QLabel* label = plainLabel(text, font(pixelSize), parent);
    makeSecondary(*label);
    return label;
}

QLabel* secondaryText(const QString& text, int pixelSize, QWidget* parent)
{
    QLabel* label = secondaryLine(text, pixelSize, parent);
    label->setWordWrap(true);
    return label;
}

void drawRowFocus(QPainter& painter, const QRect& row, const QPalette& palette, bool isSelected)
{
    constexpr qreal width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(isSelected ? QPalette::HighlightedText : QPalette::Highlight), width));
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the row, so that neighbouring rows keep their look.
    const qreal inset = width / 2 + 1;
    // The inset is 2 / 2 + 1 = 2, so the stroke covers 1 to 3 pixels from the row's edge and
    // leaves the outermost pixel free.
    painter.drawRoundedRect(QRectF(row).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.restore();
}

QFrame* divider(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void paintCard(QPainter& painter, const QRect& area, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, the 1 pixel border fills exactly the outermost pixels of the area
    // instead of straddling its edge.
    shape.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, palette.base());
    QColor border = palette.text().color();
    border.setAlphaF(0.1);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace tavrin::ViewStyle
