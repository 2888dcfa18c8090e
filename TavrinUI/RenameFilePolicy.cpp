/*
 * Maps each rename policy to its stored word and its display title, and a stored word back to its
 * policy.
 */
#include "TavrinUI/RenameFilePolicy.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(RenameFilePolicy policy)
{
    switch (policy) {
    case RenameFilePolicy::ask: return QStringLiteral("ask");
    case RenameFilePolicy::always: return QStringLiteral("always");
    case RenameFilePolicy::never: return QStringLiteral("never");
    }
    return {};
}

std::optional<RenameFilePolicy> renameFilePolicyFromText(QStringView text)
{
    return enumFromText(text, allRenameFilePolicies);
}

// Kept apart from textOf, so that a title can be reworded without changing what is stored. A value
// outside the enumerators gives a null string.
QString titleOf(RenameFilePolicy policy)
{
    switch (policy) {
    case RenameFilePolicy::ask: return QStringLiteral("Ask each time");
    case RenameFilePolicy::always: return QStringLiteral("Always");
    case RenameFilePolicy::never: return QStringLiteral("Never");
    }
    return {};
}

} // namespace tavrin
