/*
 * Appends each entry's text to one byte array and searches an entry's slice of it for every term.
 * A lone surrogate in the entry's text or in a term sends the match through QString instead.
 */
#include "SnippetModel/QuickSearchTexts.h"

#include "SnippetModel/Utf8Text.h"

#include <algorithm>
#include <string_view>

namespace tavrin {

namespace {

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

QuickSearchTexts::Terms::Terms(const SearchQuery& query)
    : query(&query)
{
    utf8.reserve(size_t(query.terms.size()));
    for (const QString& term : query.terms) {
        fitsUtf8 = fitsUtf8 && !Utf8Text::holdsLoneSurrogate(term);
        utf8.push_back(term.toUtf8());
    }
}

void QuickSearchTexts::add(const QString& folded)
{
    // The start is noted for a text kept apart too; its slice is empty, and later entries keep
    // their numbers.
    m_starts.push_back(qint32(m_utf8.size()));
    if (Utf8Text::holdsLoneSurrogate(folded))
        m_utf16.insert(qsizetype(m_starts.size()) - 1, folded);
    else
        m_utf8 += folded.toUtf8();
}

void QuickSearchTexts::squeeze()
{
    m_utf8.squeeze();
    m_starts.shrink_to_fit();
}

bool QuickSearchTexts::matches(qsizetype entry, const Terms& terms) const
{
    if (!m_utf16.isEmpty()) {
        const auto wide = m_utf16.constFind(entry);
        if (wide != m_utf16.cend())
            return terms.query->matches(*wide);
    }
    const qsizetype start = m_starts[size_t(entry)];
    // With the texts "ab" and "cde" the starts are 0 and 2; entry 1 has no next start, so it ends
    // at the array's size, 5.
    const qsizetype end = size_t(entry) + 1 < m_starts.size() ? m_starts[size_t(entry) + 1] : m_utf8.size();
    // A lone surrogate is found, as in the text's QString, inside a pair.
    if (!terms.fitsUtf8)
        return terms.query->matches(QString::fromUtf8(m_utf8.constData() + start, end - start));
    const std::string_view text(m_utf8.constData() + start, size_t(end - start));
    return std::all_of(terms.utf8.begin(), terms.utf8.end(),
                       [&](const QByteArray& term) { return text.find(viewOf(term)) != std::string_view::npos; });
}

} // namespace tavrin
