#include "SnippetModel/QuickSearchTriggers.h"

#include "SnippetModel/QuickSearchIndex.h"

#include <algorithm>

namespace tavrin {

QuickSearchTriggers::QuickSearchTriggers(const QuickSearchIndex& index)
{
    const std::vector<QuickSearchIndex::Entry>& entries = index.entries();
    for (qsizetype position = 0; position < qsizetype(entries.size()); ++position) {
        const QuickSearchIndex::Entry& entry = entries[position];
        if (!entry.ranksByTrigger)
            continue;
        for (const QString& trigger : entry.triggers) {
            m_starts.push_back(m_text.size());
            m_entries.push_back(position);
            m_text += trigger;
        }
    }
    m_starts.push_back(m_text.size());
}

std::vector<QuickSearchTriggers::Hit> QuickSearchTriggers::hits(const QString& rankQuery) const
{
    std::vector<Hit> found;
    if (rankQuery.isEmpty())
        return found;
    const QStringView text(m_text);
    const qsizetype length = rankQuery.size();
    for (qsizetype at = text.indexOf(rankQuery); at >= 0; at = text.indexOf(rankQuery, at + 1)) {
        // The trigger the hit begins in; one that runs on into the next
        // trigger is no hit.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        const qsizetype trigger = (next - m_starts.begin()) - 1;
        const qsizetype start = m_starts[trigger];
        const qsizetype end = *next;
        if (at + length > end)
            continue;
        const int rank = at > start ? 2 : at + length == end ? 0 : 1;
        const qsizetype entry = m_entries[trigger];
        if (!found.empty() && found.back().entry == entry)
            found.back().rank = std::min(found.back().rank, rank);
        else
            found.push_back({entry, rank});
    }
    return found;
}

} // namespace tavrin
