/*
 * Turns a tone into a concrete colour from the palette passed in; the result is a plain value, so
 * it has to be asked for again after a palette change.
 */
#include "TavrinUI/Views/Widgets/Tone.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

namespace tavrin {

QColor toneColour(Tone tone, const QPalette& palette)
{
    switch (tone) {
    case Tone::primary: return palette.color(QPalette::WindowText);
    case Tone::secondary: return ViewStyle::secondary(palette);
    case Tone::tertiary: {
        QColor colour = palette.color(QPalette::WindowText);
        colour.setAlphaF(0.35f);
        return colour;
    }
    case Tone::orange: return ViewStyle::orange(palette);
    case Tone::green: return ViewStyle::green(palette);
    case Tone::red: return ViewStyle::red(palette);
    }
    // Reached only by a value outside the enumerators.
    return palette.color(QPalette::WindowText);
}

} // namespace tavrin
