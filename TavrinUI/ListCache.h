#pragma once

#include "SnippetModel/SearchQuery.h"
#include "TavrinUI/RowSortKey.h"
#include "TavrinUI/SnippetRow.h"

#include <QList>
#include <optional>
#include <vector>

namespace tavrin {

// The App model's last few row lists of the item table, so that switching
// back and forth between sets, searches and sort orders does not build them
// again. The cache stands for one picture of the sets and the item notes,
// known by the model's snapshot generation: a cache of another generation is
// replaced whole, a check that costs the same however many items are loaded.
struct ListCache {
    struct Key {
        SearchQuery query;
        // The selected set while the query is empty; none while searching,
        // so that a search is the same key whatever set is selected.
        std::optional<QString> selectedSetID;
        QList<RowSortKey> sortOrder;

        bool operator==(const Key& other) const;
    };

    struct Entry {
        Key key;
        QList<SnippetRow> rows;
    };

    static constexpr qsizetype capacity = 4;

    // The snapshot generation the entries were built from; none at first.
    std::optional<quint64> generation;
    QList<Entry> recent; // least recently used first
    // Every item's row and folded search text, set by set in the order of
    // the sets, and the order a search under `order` lists them in: made by
    // the first search of the generation (the order again by the first of
    // a new sort order), so that a keystroke only picks the rows that match,
    // without making or sorting any.
    struct SearchRows {
        QList<SnippetRow> rows;
        QStringList texts;
        QList<RowSortKey> order;
        QList<qsizetype> sorted; // positions in rows
    };
    std::optional<SearchRows> searchRows;
    // The last search's matches, as positions in searchRows in their listed
    // order: a query that narrows it looks only among them.
    struct Matches {
        SearchQuery query;
        std::vector<qsizetype> positions;
    };
    std::optional<Matches> lastMatches;

    // The rows of an equal key, which becomes the most recently used.
    std::optional<QList<SnippetRow>> take(const Key& key);
    // Adds the rows as the most recently used, dropping the least recently
    // used entry beyond the capacity.
    void insert(Key key, QList<SnippetRow> rows);
};

} // namespace tavrin
