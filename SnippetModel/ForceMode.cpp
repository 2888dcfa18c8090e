/*
 * Gives a ForceMode its text, or a null string for a value outside the enumerators, and reads it
 * back.
 */
#include "SnippetModel/ForceMode.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(ForceMode mode)
{
    switch (mode) {
    case ForceMode::keys: return QStringLiteral("keys");
    case ForceMode::clipboard: return QStringLiteral("clipboard");
    }
    return {};
}

std::optional<ForceMode> forceModeFromText(QStringView text)
{
    return enumFromText(text, allForceModes);
}

} // namespace tavrin
