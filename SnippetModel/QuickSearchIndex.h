#pragma once

#include "SnippetModel/QuickSearchTexts.h"
#include "SnippetModel/QuickSearchTriggers.h"
#include "SnippetModel/SnippetSet.h"

#include <memory>
#include <vector>

namespace tavrin {

// The folded search keys of every item Quick Search may find, made once for
// a list of loaded sets. A keystroke then only compares texts, instead of
// joining and folding the keys of every item again. The keys are held set
// by set, so that the index of a list in which a few sets changed is made
// from the index before it by folding the keys of those sets only.
class QuickSearchIndex {
public:
    // Its keys, joined and folded, are its set's texts at the entry's
    // position; its folded triggers are in its set's triggers, none for a
    // set whose abbreviations are not searched, whose items all rank last.
    struct Entry {
        int snippet = 0; // position in its set's items
        bool ranksByTrigger = false;

        bool operator==(const Entry& other) const = default;
    };

    // The entries of one searchable set, in file order, their texts, and
    // their triggers laid out for one pass. Shared, so copies of an index,
    // and indexes made from it, cost nothing per item.
    struct SetEntries {
        qsizetype set = 0;   // position in sets()
        qsizetype first = 0; // position of the first entry among all the index's
        std::shared_ptr<const std::vector<Entry>> entries;
        std::shared_ptr<const QuickSearchTexts> texts;
        std::shared_ptr<const QuickSearchTriggers> triggers;
    };

    // An entry, the set it is of, and where its text is.
    struct Located {
        const SnippetSet* set = nullptr;
        const Entry* entry = nullptr;
        const QuickSearchTexts* texts = nullptr;
        qsizetype text = 0;

        bool matches(const QuickSearchTexts::Terms& terms) const { return texts->matches(text, terms); }
    };

    QuickSearchIndex() = default;
    explicit QuickSearchIndex(const QList<SnippetSet>& sets);

    // The index of `sets`, made from this one: a set that holds the very
    // data of a set this index was made of, wherever it now stands, keeps
    // its entries; only the others are folded again.
    QuickSearchIndex updated(const QList<SnippetSet>& sets) const;

    // Enabled, readable, and searched by abbreviation or by expansion.
    static bool isSearchable(const SnippetSet& set);

    const QList<SnippetSet>& sets() const { return m_sets; }
    // The searchable sets' entries, in set order.
    const std::vector<SetEntries>& setEntries() const { return m_setEntries; }
    // How many entries all the searchable sets have: the entries are counted
    // set after set, the first at 0.
    qsizetype size() const { return m_size; }
    // The entry at a position, which is below size().
    Located at(qsizetype position) const;
    // The entries ranked by trigger whose triggers hold the folded query, by
    // position, each once.
    std::vector<QuickSearchTriggers::Hit> triggerHits(const QString& rankQuery) const;

    // The same entries for the same sets.
    bool operator==(const QuickSearchIndex& other) const;

private:
    QList<SnippetSet> m_sets;
    std::vector<SetEntries> m_setEntries;
    qsizetype m_size = 0;

    // Adds the entries of the set at `set`, those given or made anew.
    void append(qsizetype set, SetEntries entries);
};

} // namespace tavrin
