/*
 * Builds the one-line preview of an item's first trigger and text in three forms: as written,
 * capitalized and all uppercase.
 */
#include "SnippetModel/Snippet.h"

#include "SnippetModel/UnicodeText.h"

namespace tavrin {

std::optional<QString> Snippet::casePreview() const
{
    // With variables the final text is not known here, so no preview is given.
    if (!options.propagateCase || expansion.kind != Expansion::Kind::text || triggers.isEmpty()
        || !variables().isEmpty())
        return std::nullopt;
    const QString& trigger = triggers.first();
    const QString& text = expansion.payload;
    if (trigger.isEmpty() || text.isEmpty() || text.contains(u'\n'))
        return std::nullopt;

    // The style affects only the middle pair: capitalizeWords makes "best regards" into "Best
    // Regards", any other style "Best regards".
    const QString capitalizedText = options.uppercaseStyle == UppercaseStyle::capitalizeWords
        ? UnicodeText::capitalizedWords(text)
        : UnicodeText::firstCharacterUppercased(text);
    auto pair = [](const QString& typed, const QString& expanded) { return typed + QStringLiteral(" → ") + expanded; };
    return QStringLiteral("Case preview: ") + pair(trigger, text) + QStringLiteral(" · ")
        + pair(UnicodeText::firstCharacterUppercased(trigger), capitalizedText) + QStringLiteral(" · ")
        + pair(UnicodeText::uppercased(trigger), UnicodeText::uppercased(text));
}

} // namespace tavrin
