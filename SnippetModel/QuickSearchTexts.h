#pragma once

#include "SnippetModel/SearchQuery.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace tavrin {

// The folded search texts of a set's Quick Search entries, laid end to end
// in one UTF-8 text. A large folder has one per item, mostly ASCII: as one
// UTF-8 text they take less than half the room of a QString each. A text
// with a lone surrogate, which UTF-8 can't hold, is kept apart as it is.
class QuickSearchTexts {
public:
    // A query's terms as the texts are searched: UTF-8 substrings of valid
    // UTF-8 texts are exactly the substrings of the texts they encode.
    struct Terms {
        const SearchQuery* query = nullptr;
        std::vector<QByteArray> utf8;
        // No term has a lone surrogate, which UTF-8 can't hold.
        bool fitsUtf8 = true;

        explicit Terms(const SearchQuery& query);
    };

    // Adds the folded text of the next entry.
    void add(const QString& folded);
    // Gives back the room left over once every entry was added.
    void squeeze();

    qsizetype size() const { return qsizetype(m_starts.size()); }
    // Whether the text of the entry at `entry` holds every term.
    bool matches(qsizetype entry, const Terms& terms) const;

    bool operator==(const QuickSearchTexts& other) const = default;

private:
    QByteArray m_utf8;
    // Where each entry's text begins in m_utf8; the next start, or the end
    // of m_utf8, ends it.
    std::vector<qint32> m_starts;
    QHash<qsizetype, QString> m_utf16; // by entry
};

} // namespace tavrin
