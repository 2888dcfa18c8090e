#pragma once

#include <QString>
#include <vector>

namespace tavrin {

class QuickSearchIndex;

// The folded triggers of a Quick Search index's entries, laid end to end in
// one text, so that the entries whose triggers hold a query are found in
// one pass over a short text instead of entry by entry.
class QuickSearchTriggers {
public:
    // An entry whose trigger holds the query, with how well its best trigger
    // meets it: 0 equal, 1 beginning with it, 2 containing it.
    struct Hit {
        qsizetype entry = 0;
        int rank = 0;
    };

    explicit QuickSearchTriggers(const QuickSearchIndex& index);

    // The entries ranked by trigger whose triggers hold the folded query, in
    // entry order, each once.
    std::vector<Hit> hits(const QString& rankQuery) const;

private:
    QString m_text;
    // Where each trigger begins in m_text, and whose it is; one more start
    // ends the last trigger.
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_entries;
};

} // namespace tavrin
