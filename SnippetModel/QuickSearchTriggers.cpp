/*
 * Searches all triggers of a set as one text and leads each find back to its trigger and entry by
 * a binary search over the starts.
 */
#include "SnippetModel/QuickSearchTriggers.h"

#include <algorithm>

namespace tavrin {

void QuickSearchTriggers::add(qsizetype entry, const QStringList& triggers)
{
    for (const QString& trigger : triggers) {
        m_starts.push_back(qint32(m_text.size()));
        m_entries.push_back(qint32(entry));
        m_text += trigger;
    }
}

void QuickSearchTriggers::squeeze()
{
    m_text.squeeze();
    m_starts.shrink_to_fit();
    m_entries.shrink_to_fit();
}

void QuickSearchTriggers::appendHits(const QString& rankQuery, qsizetype first, std::vector<Hit>& hits) const
{
    if (rankQuery.isEmpty())
        return;
    const QStringView text(m_text);
    const qsizetype length = rankQuery.size();
    const std::size_t before = hits.size();
    // Steps by one, not by the query's length: for "aa" in the triggers "ba" and "aa", the find at
    // 1 crosses the border, and the real one at 2 overlaps it.
    for (qsizetype at = text.indexOf(rankQuery); at >= 0; at = text.indexOf(rankQuery, at + 1)) {
        // The trigger the hit begins in; one that runs on into the next
        // trigger is no hit.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        const qsizetype trigger = (next - m_starts.begin()) - 1;
        const qsizetype start = m_starts[trigger];
        const qsizetype end = next == m_starts.end() ? m_text.size() : *next;
        if (at + length > end)
            continue;
        // For the query "sig", the trigger "sig" ranks 0, "signature" 1 and "mysig" 2.
        const int rank = at > start ? 2 : at + length == end ? 0 : 1;
        const qsizetype entry = first + m_entries[trigger];
        // Entries were added in order, so finds of one entry are neighbours and merge into its
        // best rank.
        if (hits.size() > before && hits.back().entry == entry)
            hits.back().rank = std::min(hits.back().rank, rank);
        else
            hits.push_back({entry, rank});
    }
}

} // namespace tavrin
