#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QFrame;
class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace tavrin {

// The few looks the windows share. Sizes are in device-independent pixels,
// which is what a point of the Mac's layouts is.
namespace ViewStyle {

// Text that matters less than its neighbours: the palette's text colour at
// half strength, so that it follows light and dark themes.
QColor secondary(const QPalette& palette);
// Green, orange and red as signal colours: the deep tones on a light window,
// the bright ones on a dark one, so that text in them stays readable.
QColor green(const QPalette& palette);
QColor orange(const QPalette& palette);
QColor red(const QPalette& palette);
// Blue for links and the keys of YAML text, readable on either window.
QColor blue(const QPalette& palette);
// Purple and grey as tints, for tokens that are neither a signal nor the
// accent: deep on a light window, bright on a dark one.
QColor purple(const QPalette& palette);
QColor grey(const QPalette& palette);

// The application's font at a pixel size and weight.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-width font at a pixel size.
QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);

// Draws the widget's text in the secondary colour.
void makeSecondary(QWidget& widget);
// A label that shows its text as it is, never as markup (texts from match
// files and the Hub are the user's or a stranger's), in the font given.
QLabel* plainLabel(const QString& text, QWidget* parent);
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent);
// A plain text in the secondary colour at a pixel size, on one line.
QLabel* secondaryLine(const QString& text, int pixelSize, QWidget* parent);
// The same, wrapping onto as many lines as it needs.
QLabel* secondaryText(const QString& text, int pixelSize, QWidget* parent);

// The keyboard focus of a list: a frame around the whole row that has it,
// in the selection's text colour on a selected row, else in the
// selection's colour. Cells draw no focus of their own.
void drawRowFocus(QPainter& painter, const QRect& row, const QPalette& palette, bool isSelected);

// A sunken line between parts of a window, across (horizontal) or upright.
QFrame* divider(Qt::Orientation orientation, QWidget* parent);

// A card: the control background in a rectangle with corners of radius 8,
// edged by the text colour at 10 %.
void paintCard(QPainter& painter, const QRect& area, const QPalette& palette);

} // namespace ViewStyle

} // namespace tavrin
