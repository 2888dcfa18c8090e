/*
 * Gives each way of counting its fixed text, and looks texts up through enumFromText over
 * allCountAsCases.
 */
#include "SnippetModel/CountAs.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(CountAs value)
{
    switch (value) {
    case CountAs::expansions: return QStringLiteral("expansions");
    case CountAs::corrections: return QStringLiteral("corrections");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<CountAs> countAsFromText(QStringView text)
{
    return enumFromText(text, allCountAsCases);
}

} // namespace tavrin
