/*
 * Picks the base colour of a chip's tone from a palette: the cursor takes the highlight colour,
 * the other tones take ViewStyle's colours, and a value outside the enum falls back to grey.
 */
#include "TavrinUI/Views/ItemEditor/ChipStyle.h"

#include "TavrinUI/Views/Widgets/ViewStyle.h"

namespace tavrin {

QColor ChipStyle::colour(Tone tone, const QPalette& palette)
{
    switch (tone) {
    case Tone::cursor: return palette.color(QPalette::Highlight);
    case Tone::field: return ViewStyle::green(palette);
    case Tone::variable: return ViewStyle::purple(palette);
    case Tone::unknown: return ViewStyle::grey(palette);
    }
    return ViewStyle::grey(palette);
}

} // namespace tavrin
