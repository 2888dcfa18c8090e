#pragma once

#include "SnippetModel/QuickSearchTriggers.h"
#include "SnippetModel/SearchQuery.h"

#include <memory>
#include <vector>

namespace tavrin {

class QuickSearchIndex;

// What a Quick Search keeps for the next keystroke over the same index: the
// index's triggers laid out for one pass, and the entries the search found
// when it looked at every one, so that a query that narrows it need only
// look among them.
struct QuickSearchCache {
    // The index the rest is of; expired once it is replaced.
    std::weak_ptr<const QuickSearchIndex> index;
    std::shared_ptr<const QuickSearchTriggers> triggers;
    SearchQuery query;
    std::vector<qsizetype> matches; // positions in the index's entries, in order
    // False when the search found its best rows without looking at every
    // entry: then `matches` is empty.
    bool isComplete = false;
};

} // namespace tavrin
