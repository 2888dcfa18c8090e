#pragma once

#include "SnippetModel/SnippetSet.h"

#include <memory>
#include <vector>

namespace tavrin {

// The folded search keys of every item Quick Search may find, made once for
// a list of loaded sets. A keystroke then only compares texts, instead of
// joining and folding the keys of every item again.
class QuickSearchIndex {
public:
    struct Entry {
        qsizetype set = 0;     // position in sets()
        qsizetype snippet = 0; // position in that set's items
        QString searchText;    // the item's keys, joined and folded
        // The folded triggers an item is ranked by; none are kept for a set
        // whose abbreviations are not searched, whose items all rank last.
        QStringList triggers;
        bool ranksByTrigger = false;
    };

    QuickSearchIndex() = default;
    explicit QuickSearchIndex(const QList<SnippetSet>& sets);

    // Enabled, readable, and searched by abbreviation or by expansion.
    static bool isSearchable(const SnippetSet& set);

    const QList<SnippetSet>& sets() const { return m_sets; }
    // The items of the searchable sets, in set order and then file order.
    const std::vector<Entry>& entries() const { return *m_entries; }

private:
    QList<SnippetSet> m_sets;
    // Shared, so copies of an index cost nothing.
    std::shared_ptr<const std::vector<Entry>> m_entries = std::make_shared<std::vector<Entry>>();
};

} // namespace tavrin
