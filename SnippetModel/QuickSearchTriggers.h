#pragma once

#include <QStringList>
#include <vector>

namespace tavrin {

// The folded triggers of a set's Quick Search entries, laid end to end in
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

    // Adds the folded triggers of the entry at `entry`, entries in order.
    void add(qsizetype entry, const QStringList& triggers);
    // Gives back the room left over once every entry was added.
    void squeeze();

    bool operator==(const QuickSearchTriggers& other) const = default;

    // The entries whose triggers hold the folded query, in entry order, each
    // once; their positions moved on by `first`.
    void appendHits(const QString& rankQuery, qsizetype first, std::vector<Hit>& hits) const;

private:
    QString m_text;
    // Where each trigger begins in m_text, and whose it is; the next start,
    // or the end of m_text, ends it.
    std::vector<qint32> m_starts;
    std::vector<qint32> m_entries;
};

} // namespace tavrin
