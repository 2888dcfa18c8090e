#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QPalette>
#include <QString>
#include <functional>

namespace tavrin {

// The look of one chip of the expansion editor: the title drawn in it, the
// symbol before the title and the colour family.
struct ChipStyle {
    enum class Tone { cursor, field, variable, unknown };

    QString title;
    QString symbol; // a symbol name such as "parentheses"; an unknown one draws nothing
    Tone tone = Tone::unknown;

    // The tone's base colour in a palette: the accent (the palette's
    // highlight), green, purple, grey. They follow light and dark themes.
    static QColor colour(Tone tone, const QPalette& palette);

    bool operator==(const ChipStyle&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ChipStyle> {
    size_t operator()(const tavrin::ChipStyle& style) const
    {
        return qHashMulti(0, style.title, style.symbol, int(style.tone));
    }
};
