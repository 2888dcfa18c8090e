/*
 * Turns an ExpandMode into its text and back; textOf gives a null string for a value that is none
 * of the enumerators.
 */
#include "SnippetModel/ExpandMode.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(ExpandMode value)
{
    switch (value) {
    case ExpandMode::onMatch: return QStringLiteral("onMatch");
    case ExpandMode::wordBreak: return QStringLiteral("wordBreak");
    }
    return {};
}

std::optional<ExpandMode> expandModeFromText(QStringView text)
{
    return enumFromText(text, allExpandModes);
}

} // namespace tavrin
