#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace tavrin::test {

// A dark desktop's colours over the light palette the desktop starts in,
// for pictures of the windows in both: Breeze Dark's, as Qt's own KDE theme
// makes them of a kdeglobals (its light and dark roles swapped, the
// placeholder colour left as it was), polished by the application's style
// as Qt has it polish a theme's palette. tests/desktop/dark-palette holds
// that kdeglobals, for a whole desktop in it.
inline QPalette darkPalette(const QPalette& light)
{
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(42, 46, 50));
    dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
    dark.setColor(QPalette::Base, QColor(27, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    dark.setColor(QPalette::Text, QColor(252, 252, 252));
    dark.setColor(QPalette::Button, QColor(49, 54, 59));
    dark.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    dark.setColor(QPalette::Light, QColor(24, 27, 29));
    dark.setColor(QPalette::Midlight, QColor(37, 41, 44));
    dark.setColor(QPalette::Mid, QColor(65, 72, 78));
    dark.setColor(QPalette::Dark, QColor(98, 108, 118));
    dark.setColor(QPalette::Shadow, QColor(118, 118, 118));
    QApplication::style()->polish(dark);
    return dark;
}

} // namespace tavrin::test
