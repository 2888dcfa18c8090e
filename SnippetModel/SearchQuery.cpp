/*
 * Splits typed text into folded terms and tests them against folded item text. Both sides go
 * through UnicodeText::folded, and the matches overloads all end in the one that takes a folded
 * string, where each term has to occur. A query without terms therefore matches everything.
 */
#include "SnippetModel/SearchQuery.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/Snippet.h"

#include <algorithm>

namespace tavrin {

namespace {

const QString quotationMark = QStringLiteral("\"");

// Tabs and space separators only: a phrase keeps its line breaks.
QString trimmedWord(const QString& text)
{
    return UnicodeText::trimmedSpaces(text);
}

} // namespace

SearchQuery SearchQuery::fromText(const QString& typed)
{
    SearchQuery query;
    QString buffer;
    bool inPhrase = false;
    const auto emitTerm = [&](const QString& text) {
        // Two spaces in a row, or a phrase with nothing in it, add no term.
        if (!text.isEmpty())
            query.terms.append(UnicodeText::folded(text));
        buffer.clear();
    };
    // Typing a "b c" d gives the terms a, b c and d: a quotation mark ends the term before it and
    // flips inPhrase, while white space ends a term only outside a phrase.
    for (const QString& character : UnicodeText::graphemes(typed)) {
        if (character == quotationMark) {
            emitTerm(inPhrase ? buffer : trimmedWord(buffer));
            inPhrase = !inPhrase;
        } else if (inPhrase || !UnicodeText::isWhiteSpace(character.toUcs4().front())) {
            buffer += character;
        } else {
            emitTerm(trimmedWord(buffer));
        }
    }
    // A phrase that was never closed still counts, as typed.
    emitTerm(inPhrase ? buffer : trimmedWord(buffer));
    return query;
}

bool SearchQuery::matches(const QString& folded) const
{
    return std::all_of(terms.begin(), terms.end(), [&](const QString& term) { return folded.contains(term); });
}

bool SearchQuery::narrows(const SearchQuery& broader) const
{
    // For example, "cat dog" narrows "do", because dog contains it.
    return std::all_of(broader.terms.begin(), broader.terms.end(), [&](const QString& wider) {
        return std::any_of(terms.begin(), terms.end(), [&](const QString& term) { return term.contains(wider); });
    });
}

bool SearchQuery::matches(const QStringList& texts) const
{
    return isEmpty() || matches(foldedText(texts));
}

bool SearchQuery::matches(const Snippet& snippet) const
{
    return matches(snippet.searchText());
}

QString SearchQuery::foldedText(const QStringList& texts)
{
    // The line feed keeps ab from being found across the texts a and b.
    return UnicodeText::folded(texts.join(u'\n'));
}

bool SearchQuery::operator==(const SearchQuery& other) const
{
    return equalTexts(terms, other.terms);
}

} // namespace tavrin

size_t std::hash<tavrin::SearchQuery>::operator()(const tavrin::SearchQuery& query) const
{
    size_t seed = 0;
    tavrin::hashTexts(seed, query.terms);
    return seed;
}
