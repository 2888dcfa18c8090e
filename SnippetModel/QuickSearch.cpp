#include "SnippetModel/QuickSearch.h"

#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>
#include <array>

namespace tavrin {

namespace {

constexpr int lastRank = 3;

// 0 when a trigger equals the query, 1 when one begins with it, 2 when one
// contains it, 3 otherwise; the first rule any trigger meets wins.
int rankOf(const QStringList& triggers, const QString& rankQuery)
{
    int best = lastRank;
    for (const QString& trigger : triggers) {
        if (trigger == rankQuery)
            return 0;
        if (best > 1 && trigger.startsWith(rankQuery))
            best = 1;
        else if (best > 2 && trigger.contains(rankQuery))
            best = 2;
    }
    return best;
}

QString recentKey(const QString& file, const QString& trigger)
{
    return UnicodeText::canonical(file) + QChar(u'\0') + UnicodeText::canonical(trigger);
}

} // namespace

QList<SnippetSet> QuickSearch::searchableSets() const
{
    QList<SnippetSet> result;
    for (const SnippetSet& set : sets) {
        if (QuickSearchIndex::isSearchable(set))
            result.append(set);
    }
    return result;
}

QList<QuickSearchItem> QuickSearch::items(const QString& query) const
{
    QuickSearchMatches none;
    return items(query, none);
}

QList<QuickSearchItem> QuickSearch::items(const QString& query, QuickSearchMatches& earlier) const
{
    const QString trimmed = UnicodeText::trimmedSpaces(query);
    if (trimmed == u".")
        return recentItems();
    const SearchQuery terms = SearchQuery::fromText(query);
    const qsizetype rows = std::max<qsizetype>(limit, 0);
    if (terms.isEmpty() || rows == 0)
        return {};
    const QString rankQuery = UnicodeText::folded(trimmed);

    std::optional<QuickSearchIndex> madeNow;
    if (!index)
        madeNow.emplace(sets);
    const QuickSearchIndex& searched = index ? *index : *madeNow;
    const std::vector<QuickSearchIndex::Entry>& entries = searched.entries();
    const bool looksAmongEarlier =
        index && earlier.isComplete && earlier.index.lock() == index && terms.narrows(earlier.query);

    // The best `rows` entries of each rank, in walk order: a stable sort by
    // rank without sorting. Once the first rank is full nothing later can
    // enter the result.
    std::array<std::vector<const QuickSearchIndex::Entry*>, lastRank + 1> byRank;
    QuickSearchMatches found {index, terms, {}, true};
    const auto take = [&](qsizetype position) {
        const QuickSearchIndex::Entry& entry = entries[position];
        if (!terms.matches(entry.searchText))
            return true;
        found.entries.push_back(position);
        const int rank = entry.ranksByTrigger ? rankOf(entry.triggers, rankQuery) : lastRank;
        if (static_cast<qsizetype>(byRank[rank].size()) < rows)
            byRank[rank].push_back(&entry);
        return static_cast<qsizetype>(byRank[0].size()) < rows;
    };
    if (looksAmongEarlier) {
        found.isComplete = std::all_of(earlier.entries.begin(), earlier.entries.end(), take);
    } else {
        for (qsizetype position = 0; position < qsizetype(entries.size()) && found.isComplete; ++position)
            found.isComplete = take(position);
    }
    earlier = std::move(found);

    QList<QuickSearchItem> result;
    for (const auto& ranked : byRank) {
        for (const QuickSearchIndex::Entry* entry : ranked) {
            if (result.size() == rows)
                return result;
            const SnippetSet& set = searched.sets()[entry->set];
            result.append(QuickSearchItem::of(set.snippets[entry->snippet], set.name, preview));
        }
    }
    return result;
}

QList<QuickSearchItem> QuickSearch::recentItems() const
{
    const qsizetype rows = std::max<qsizetype>(limit, 0);
    if (recents.isEmpty() || rows == 0)
        return {};
    // The first searchable item for each file and first trigger.
    QHash<QString, std::pair<const Snippet*, const SnippetSet*>> firstItem;
    for (const SnippetSet& set : sets) {
        if (!QuickSearchIndex::isSearchable(set))
            continue;
        for (const Snippet& snippet : set.snippets) {
            if (snippet.triggers.isEmpty())
                continue;
            const QString key = recentKey(snippet.id.file, snippet.triggers.first());
            if (!firstItem.contains(key))
                firstItem.insert(key, {&snippet, &set});
        }
    }
    QList<QuickSearchItem> result;
    for (const RecentUse& use : recents) {
        if (result.size() == rows)
            break;
        const auto found = firstItem.constFind(recentKey(use.file, use.trigger));
        if (found != firstItem.cend())
            result.append(QuickSearchItem::of(*found->first, found->second->name, preview));
    }
    return result;
}

} // namespace tavrin
