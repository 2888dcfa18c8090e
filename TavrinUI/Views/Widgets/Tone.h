#pragma once

#include <QColor>
#include <QPalette>

namespace tavrin {

// The colours the item editor draws text and symbols in: the label styles
// (primary, secondary, tertiary) and the signal colours.
enum class Tone {
    primary,
    secondary,
    tertiary,
    orange,
    green,
    red,
};

// The tone's colour in the palette, so that it follows light and dark themes.
QColor toneColour(Tone tone, const QPalette& palette);

} // namespace tavrin
