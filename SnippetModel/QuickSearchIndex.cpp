/*
 * Folds the keys and triggers of each searchable set into shared blocks, and numbers the entries
 * of all sets as one run. entriesOf() fills a block, append() gives it its place among the sets
 * and in the run, and at() leads from a position in the run back to set and entry. updated() hands
 * the blocks of unchanged sets to a new index, where only their places are written anew.
 */
#include "SnippetModel/QuickSearchIndex.h"

#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace tavrin {

namespace {

// Label and search terms are keys whatever the set's flags say.
QStringList searchKeys(const Snippet& snippet, const SetInfo& info)
{
    QStringList keys;
    if (info.searchAbbreviations) {
        keys += snippet.triggers;
        if (snippet.regex())
            keys.append(*snippet.regex());
    }
    if (info.searchExpansions)
        keys.append(snippet.expansion.text());
    if (snippet.label)
        keys.append(*snippet.label);
    keys += snippet.searchTerms();
    return keys;
}

QuickSearchIndex::SetEntries entriesOf(const SnippetSet& set)
{
    auto entries = std::make_shared<std::vector<QuickSearchIndex::Entry>>();
    auto texts = std::make_shared<QuickSearchTexts>();
    auto triggers = std::make_shared<QuickSearchTriggers>();
    entries->reserve(size_t(set.snippets.size()));
    QStringList folded;
    for (qsizetype i = 0; i < set.snippets.size(); ++i) {
        const Snippet& snippet = set.snippets[i];
        // One text and one entry are added for each snippet, even one without keys, so position i
        // means the same item in both. The triggers carry i as well, since a snippet may have
        // several or none.
        texts->add(SearchQuery::foldedText(searchKeys(snippet, set.info)));
        entries->push_back({int(i), set.info.searchAbbreviations});
        if (set.info.searchAbbreviations) {
            folded.clear();
            for (const QString& trigger : snippet.triggers)
                folded.append(UnicodeText::folded(trigger));
            triggers->add(i, folded);
        }
    }
    texts->squeeze();
    triggers->squeeze();
    // The two zeros are filled in by append(). The pointers become pointers to const here, as
    // several indexes may share what they point to.
    return {0, 0, std::move(entries), std::move(texts), std::move(triggers)};
}

} // namespace

QuickSearchIndex::QuickSearchIndex(const QList<SnippetSet>& sets)
    : m_sets(sets)
{
    for (qsizetype s = 0; s < sets.size(); ++s) {
        if (isSearchable(sets[s]))
            append(s, entriesOf(sets[s]));
    }
}

void QuickSearchIndex::append(qsizetype set, SetEntries entries)
{
    // Entries taken from an earlier index still carry their old place, so both numbers are
    // overwritten. Sets with 3, 0 and 2 entries begin at 0, 3 and 3, and m_size ends at 5.
    entries.set = set;
    entries.first = m_size;
    m_size += qsizetype(entries.entries->size());
    m_setEntries.push_back(std::move(entries));
}

QuickSearchIndex QuickSearchIndex::updated(const QList<SnippetSet>& sets) const
{
    QuickSearchIndex index;
    index.m_sets = sets;
    // A set is looked for where it stood, walking this index's entries in
    // step with the sets; one that moved is found by its id, in a table made
    // only when some set did.
    auto atItsPlace = m_setEntries.cbegin();
    std::optional<QHash<QString, const SetEntries*>> byID;
    const auto heldFor = [&](qsizetype position, const SnippetSet& set) -> const SetEntries* {
        if (position < m_sets.size() && m_sets[position].sharesData(set)) {
            // The iterator only moves forward, which is enough because the positions asked for and
            // the entries' set numbers both rise.
            while (atItsPlace != m_setEntries.cend() && atItsPlace->set < position)
                ++atItsPlace;
            return atItsPlace != m_setEntries.cend() && atItsPlace->set == position ? &*atItsPlace : nullptr;
        }
        if (!byID) {
            byID.emplace();
            byID->reserve(qsizetype(m_setEntries.size()));
            for (const SetEntries& entries : m_setEntries)
                byID->insert(m_sets[entries.set].id, &entries);
        }
        const SetEntries* found = byID->value(set.id);
        // An equal id is not enough, as the contents may differ; only shared data lets the old
        // entries stand. Of several sets with one id the table keeps the last, and a mismatch just
        // means folding the set again.
        return found && m_sets[found->set].sharesData(set) ? found : nullptr;
    };
    for (qsizetype s = 0; s < sets.size(); ++s) {
        const SnippetSet& set = sets[s];
        if (!isSearchable(set))
            continue;
        const SetEntries* before = heldFor(s, set);
        index.append(s, before ? *before : entriesOf(set));
    }
    return index;
}

QuickSearchIndex::Located QuickSearchIndex::at(qsizetype position) const
{
    // Finds the first set that begins after the position; the one before it holds the entry. With
    // sets beginning at 0, 3 and 3, position 3 leads to the last of them, passing over the empty
    // one. The pointers returned reach into this index, so they must not outlive it.
    const auto after = std::upper_bound(m_setEntries.begin(), m_setEntries.end(), position,
                                        [](qsizetype wanted, const SetEntries& entries) { return wanted < entries.first; });
    const SetEntries& ofSet = *std::prev(after);
    const qsizetype inSet = position - ofSet.first;
    return {&m_sets[ofSet.set], &(*ofSet.entries)[size_t(inSet)], ofSet.texts.get(), inSet};
}

std::vector<QuickSearchTriggers::Hit> QuickSearchIndex::triggerHits(const QString& rankQuery) const
{
    std::vector<QuickSearchTriggers::Hit> hits;
    // Each set's `first` is no lower than the one before, so the hits stay in entry order across
    // sets.
    for (const SetEntries& ofSet : m_setEntries)
        ofSet.triggers->appendHits(rankQuery, ofSet.first, hits);
    return hits;
}

bool QuickSearchIndex::isSearchable(const SnippetSet& set)
{
    return set.isEnabled && !set.isUnreadable() && (set.info.searchAbbreviations || set.info.searchExpansions);
}

bool QuickSearchIndex::operator==(const QuickSearchIndex& other) const
{
    // Blocks are compared by content, so an index made afresh can equal an updated one. `first` is
    // left out because it follows from the entry counts.
    return m_sets == other.m_sets
        && std::equal(m_setEntries.begin(), m_setEntries.end(), other.m_setEntries.begin(), other.m_setEntries.end(),
                      [](const SetEntries& a, const SetEntries& b) {
                          return a.set == b.set && *a.entries == *b.entries && *a.texts == *b.texts
                              && *a.triggers == *b.triggers;
                      });
}

} // namespace tavrin
