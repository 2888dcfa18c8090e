#pragma once

#include "SnippetModel/ExpansionPreview.h"
#include "SnippetModel/QuickSearchIndex.h"
#include "SnippetModel/QuickSearchItem.h"
#include "SnippetModel/RecentUse.h"
#include "SnippetModel/SearchQuery.h"

#include <memory>
#include <vector>

namespace tavrin {

// The index entries a search found, kept for the next keystroke: a query
// that narrows this one need only look among them.
struct QuickSearchMatches {
    // The index the positions are of; expired once it is replaced.
    std::weak_ptr<const QuickSearchIndex> index;
    SearchQuery query;
    std::vector<qsizetype> entries; // positions in the index's entries, in order
    // False when the search stopped before the end, its best rows found.
    bool isComplete = false;
};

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
    // The same, looking only among `earlier` when they are the complete
    // matches of a query this one narrows, in the same index; `earlier`
    // becomes this search's matches.
    QList<QuickSearchItem> items(const QString& query, QuickSearchMatches& earlier) const;

    // A row for each recent use whose file still holds a searchable item
    // with that first trigger, in the order of `recents`.
    QList<QuickSearchItem> recentItems() const;
};

} // namespace tavrin
