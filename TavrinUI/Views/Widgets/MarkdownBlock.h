#pragma once

#include "TavrinUI/Views/Widgets/StyledText.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavrin {

// One drawn block of a Markdown document: a heading, a paragraph (also a
// list item's text, a quote's and a table row's), a code block or a rule.
// Inline styles and links stay in the block's text.
struct MarkdownBlock {
    enum class Kind { heading, paragraph, code, rule };

    Kind kind = Kind::paragraph;
    int level = 0; // heading: 1 for a first-level heading
    StyledText text;
    // "•", or an ordinal such as "3."; only on the first block of a list item.
    std::optional<QString> marker;
    // 0 outside lists and in a top-level list, 1 in a list inside a list…
    int depth = 0;
    bool isQuote = false;

    // The blocks of the document in reading order. Raw HTML is never
    // interpreted (it stays text), only http and https links stay links, and
    // a document the parser gives up on is one plain paragraph of the source.
    static QList<MarkdownBlock> blocks(const QString& markdown);

    bool operator==(const MarkdownBlock&) const = default;
};

// Drops every link whose scheme, compared lower-cased, is not http or https
// (a relative link has none); the text of a dropped link stays as text.
void sanitizeLinks(StyledText& text);

// The one rule for which links a preview may follow.
bool isWebLink(const QString& address);

} // namespace tavrin
