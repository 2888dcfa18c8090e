/*
 * Turns a list of items into CSV text by building a table in memory, one row per trigger, and
 * encoding it in one go.
 */
#include "SnippetModel/SnippetExport.h"

#include "SnippetModel/DelimitedText.h"

namespace tavrin {

namespace {

// Text, Markdown and HTML are written as their source text; the other
// kinds have no text a spreadsheet could hold.
bool hasWritableText(const Snippet& snippet)
{
    switch (snippet.expansion.kind) {
    case Expansion::Kind::text:
    case Expansion::Kind::markdown:
    case Expansion::Kind::html:
        return !snippet.isRegex() && !snippet.triggers.isEmpty();
    case Expansion::Kind::image:
    case Expansion::Kind::form:
    case Expansion::Kind::missing:
        return false;
    }
    return false;
}

} // namespace

SnippetExport SnippetExport::fromSnippets(const QList<Snippet>& snippets)
{
    // The first two names are ones SnippetImport::looksLikeHeader accepts, so a name changed here
    // has to be accepted there too.
    QList<QStringList> table {{QStringLiteral("abbreviation"), QStringLiteral("expansion"), QStringLiteral("description")}};
    SnippetExport result;
    for (const Snippet& snippet : snippets) {
        if (!hasWritableText(snippet)) {
            ++result.skippedCount;
            continue;
        }
        // An item with two triggers gives two rows with the same expansion, while a skipped item
        // counts once however many triggers it has.
        for (const QString& trigger : snippet.triggers)
            table.append({trigger, snippet.expansion.payload, snippet.label.value_or(QString())});
    }
    result.text = DelimitedText::encode(table, DelimitedText::Delimiter::comma);
    result.rowCount = table.size() - 1;
    return result;
}

} // namespace tavrin
