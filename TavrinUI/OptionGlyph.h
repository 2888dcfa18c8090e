#pragma once

#include <QString>
#include <array>

namespace tavrin {

// One mark of the item table's Options column, summing up an option of the
// item. A row lists its marks in display order (see SnippetRow), which is
// not the order declared here.
enum class OptionGlyph {
    caseAffectsExpansion,
    wordBreak,
    dynamicContent,
    form,
    picture,
    script,
    regex,
    markdown,
    html,
    duplicateTrigger,
};

inline constexpr std::array allOptionGlyphs {
    OptionGlyph::caseAffectsExpansion, OptionGlyph::wordBreak, OptionGlyph::dynamicContent,
    OptionGlyph::form, OptionGlyph::picture, OptionGlyph::script, OptionGlyph::regex,
    OptionGlyph::markdown, OptionGlyph::html, OptionGlyph::duplicateTrigger,
};

// The tooltip and accessible name of the mark, such as "Regular expression".
QString helpOf(OptionGlyph glyph);

} // namespace tavrin
