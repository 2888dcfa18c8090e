#pragma once

#include "SnippetModel/EngineStatus.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

namespace tavrin {

// Tavrin's icon in the system tray: a small document with three lines of
// text and, for every status but running, a badge in its lower right corner
// (pause bars, two dots for Secure Input, an exclamation mark when Espanso
// doesn't run or wasn't found). Only the alpha carries the shape, so the
// tray can show it in the colour of its own text.
struct MenuBarGlyph {
    enum class Badge { pause, secureInput, warning };

    // Running has none.
    static std::optional<Badge> badge(EngineStatus status);
    // What the icon says to screen readers, and its tool tip.
    static QString accessibilityDescription(EngineStatus status);

    // Draws the glyph over the whole image, black on transparent, in a
    // space of 18 by 18 units whose origin is the lower left corner.
    static void draw(std::optional<Badge> badge, QImage& image);
    // A new square image of that many pixels, drawn as above.
    static QImage image(EngineStatus status, int pixels);
    // The glyph in the colour given, at the sizes trays ask for, with a
    // thin halo of the opposite lightness around it: a tray's panel need
    // not have the colour the palette puts behind text, and the glyph
    // stays legible on a light panel and on a dark one.
    static QIcon icon(EngineStatus status, const QColor& colour);

    static constexpr double units = 18;
};

} // namespace tavrin
