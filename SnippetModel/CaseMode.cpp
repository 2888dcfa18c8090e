/*
 * Gives each case mode its fixed text, and leaves the way back to enumFromText, which gets
 * allCaseModes as its candidates.
 */
#include "SnippetModel/CaseMode.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(CaseMode value)
{
    switch (value) {
    case CaseMode::mustMatch: return QStringLiteral("mustMatch");
    case CaseMode::insensitive: return QStringLiteral("insensitive");
    case CaseMode::affectsExpansion: return QStringLiteral("affectsExpansion");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<CaseMode> caseModeFromText(QStringView text)
{
    return enumFromText(text, allCaseModes);
}

} // namespace tavrin
