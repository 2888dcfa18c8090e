/*
 * Names the editor's expansion kinds, reads them back from those names and maps a stored Expansion
 * onto one of them. The mapping loses detail: form and missing both come out as text, so the
 * stored kind can't be recovered from the result.
 */
#include "SnippetModel/ExpansionKind.h"

#include "SnippetModel/EnumText.h"

namespace tavrin {

QString textOf(ExpansionKind value)
{
    switch (value) {
    case ExpansionKind::text: return QStringLiteral("Text");
    case ExpansionKind::markdown: return QStringLiteral("Markdown");
    case ExpansionKind::html: return QStringLiteral("HTML");
    case ExpansionKind::picture: return QStringLiteral("Picture");
    }
    return {};
}

std::optional<ExpansionKind> expansionKindFromText(QStringView text)
{
    return enumFromText(text, allExpansionKinds);
}

ExpansionKind expansionKindOf(const Expansion& expansion)
{
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // Expansion::Kind gains a case.
    switch (expansion.kind) {
    case Expansion::Kind::markdown: return ExpansionKind::markdown;
    case Expansion::Kind::html: return ExpansionKind::html;
    case Expansion::Kind::image: return ExpansionKind::picture;
    case Expansion::Kind::text:
    case Expansion::Kind::form:
    case Expansion::Kind::missing: return ExpansionKind::text;
    }
    return ExpansionKind::text;
}

} // namespace tavrin
