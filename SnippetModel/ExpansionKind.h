#pragma once

#include "SnippetModel/Expansion.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tavrin {

// The kinds of expansion the editor's type bar offers, in its order.
enum class ExpansionKind { text, markdown, html, picture };

inline constexpr std::array allExpansionKinds {ExpansionKind::text, ExpansionKind::markdown, ExpansionKind::html,
                                               ExpansionKind::picture};

// "Text", "Markdown", "HTML", "Picture": what the type bar shows.
QString textOf(ExpansionKind value);
// Exact and case-sensitive: "text" or "PICTURE" give no value.
std::optional<ExpansionKind> expansionKindFromText(QStringView text);

// A short form and a missing expansion are both text to the editor.
ExpansionKind expansionKindOf(const Expansion& expansion);

} // namespace tavrin
