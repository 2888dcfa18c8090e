/*
 * Turns a style into its text and back; reading hands enumFromText the list allUppercaseStyles, so
 * a new style belongs in both the switch and that list.
 */
#include "SnippetModel/UppercaseStyle.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(UppercaseStyle style)
{
    switch (style) {
    case UppercaseStyle::uppercase: return QStringLiteral("uppercase");
    case UppercaseStyle::capitalize: return QStringLiteral("capitalize");
    case UppercaseStyle::capitalizeWords: return QStringLiteral("capitalize_words");
    }
    return {};
}

std::optional<UppercaseStyle> uppercaseStyleFromText(QStringView text)
{
    return enumFromText(text, allUppercaseStyles);
}

} // namespace tavrin
