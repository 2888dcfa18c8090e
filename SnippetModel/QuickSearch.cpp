#include "SnippetModel/QuickSearch.h"

#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>
#include <array>

namespace tavrin {

namespace {

constexpr int lastRank = 3;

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
    QuickSearchCache none;
    return items(query, none);
}

QList<QuickSearchItem> QuickSearch::items(const QString& query, QuickSearchCache& cache) const
{
    const QString trimmed = UnicodeText::trimmedSpaces(query);
    if (trimmed == u".")
        return recentItems();
    const SearchQuery terms = SearchQuery::fromText(query);
    const qsizetype rows = std::max<qsizetype>(limit, 0);
    if (terms.isEmpty() || rows == 0)
        return {};
    const QString rankQuery = UnicodeText::folded(trimmed);
    const QuickSearchTexts::Terms encodedTerms(terms);

    std::optional<QuickSearchIndex> madeNow;
    if (!index)
        madeNow.emplace(sets);
    const QuickSearchIndex& searched = index ? *index : *madeNow;
    // The cache stands for one index: a new index, made whenever the sets
    // change, drops it.
    const bool isSameIndex = index && cache.index.lock() == index;
    if (!isSameIndex)
        cache = QuickSearchCache {index, {}, {}, false};
    const bool looksAmongEarlier = isSameIndex && cache.isComplete && terms.narrows(cache.query);

    // The best `rows` entries of each rank, in walk order: a stable sort by
    // rank without sorting. The entries whose triggers hold the query come
    // first, from one pass over the triggers; the rest rank last, and are
    // looked at only until that rank is full: the texts are the longest part
    // of the walk. Once the first rank is full nothing later can enter.
    using Located = QuickSearchIndex::Located;
    std::array<std::vector<Located>, lastRank + 1> byRank;
    const auto isFull = [&](int rank) { return static_cast<qsizetype>(byRank[rank].size()) == rows; };
    const std::vector<QuickSearchTriggers::Hit> hits = searched.triggerHits(rankQuery);
    std::vector<bool> hitMatches(hits.size(), false);
    // Every match, in entry order, while no entry was passed over.
    std::vector<qsizetype> matches;
    bool isComplete = true;
    for (std::size_t i = 0; i < hits.size() && !isFull(0); ++i) {
        if (isFull(hits[i].rank)) {
            isComplete = false;
            continue;
        }
        const Located found = searched.at(hits[i].entry);
        hitMatches[i] = found.matches(encodedTerms);
        if (hitMatches[i])
            byRank[hits[i].rank].push_back(found);
    }
    isComplete = isComplete && !isFull(0);
    std::size_t hit = 0;
    const auto take = [&](qsizetype position, const Located& found) {
        while (hit < hits.size() && hits[hit].entry < position)
            ++hit;
        if (hit < hits.size() && hits[hit].entry == position) {
            if (hitMatches[hit])
                matches.push_back(position);
            return true;
        }
        if (isFull(lastRank)) {
            isComplete = false;
            return false;
        }
        if (found.matches(encodedTerms)) {
            matches.push_back(position);
            byRank[lastRank].push_back(found);
        }
        return true;
    };
    if (isComplete && looksAmongEarlier) {
        for (const qsizetype position : cache.matches) {
            if (!take(position, searched.at(position)))
                break;
        }
    } else if (isComplete) {
        // Set by set, so that no entry is looked up.
        bool goesOn = true;
        for (auto ofSet = searched.setEntries().cbegin(); goesOn && ofSet != searched.setEntries().cend(); ++ofSet) {
            const SnippetSet& set = searched.sets()[ofSet->set];
            for (std::size_t i = 0; goesOn && i < ofSet->entries->size(); ++i)
                goesOn = take(ofSet->first + qsizetype(i), {&set, &(*ofSet->entries)[i], ofSet->texts.get(), qsizetype(i)});
        }
    }
    cache.query = terms;
    cache.isComplete = isComplete;
    cache.matches = isComplete ? std::move(matches) : std::vector<qsizetype>();

    QList<QuickSearchItem> result;
    for (const std::vector<Located>& ranked : byRank) {
        for (const Located& found : ranked) {
            if (result.size() == rows)
                return result;
            result.append(QuickSearchItem::of(found.set->snippets[found.entry->snippet], found.set->name, preview));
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
