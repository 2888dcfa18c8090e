#pragma once

#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/QuickSearchCache.h"
#include "SnippetModel/QuickSearchIndex.h"
#include "SnippetModel/QuickSearchItem.h"
#include "SnippetModel/RecentUse.h"

#include <memory>

namespace tavrin {

// One search of the Quick Search panel: which items a query finds, best
// first, and the rows of the recent uses that a single "." lists.
struct QuickSearch {
    QList<SnippetSet> sets;     // all loaded sets, in display order
    QList<RecentUse> recents;   // newest first
    ExpansionPreview preview;   // clock and zone of the rows' previews
    qsizetype limit = 50;       // the most rows returned
    // The folded keys of `sets`, kept by the panel for as long as the sets
    // stay the same, so that a keystroke does not fold every item again.
    // When given, a search finds the items of the sets it was made of; when
    // none, it is made afresh for each search.
    std::shared_ptr<const QuickSearchIndex> index;

    QList<SnippetSet> searchableSets() const;

    // Items holding every term of the query, ranked by how their triggers
    // meet the whole query: equal, beginning, containing, then the rest;
    // equal ranks in set and file order. "." lists the recent rows.
    QList<QuickSearchItem> items(const QString& query) const;
    // The same, with what the last keystroke's search kept: it looks only
    // among the last matches when they are complete and this query narrows
    // theirs, in the same index. The cache then holds this search's.
    QList<QuickSearchItem> items(const QString& query, QuickSearchCache& cache) const;

    // A row for each recent use whose file still holds a searchable item
    // with that first trigger, in the order of `recents`.
    QList<QuickSearchItem> recentItems() const;
};

} // namespace tavrin
