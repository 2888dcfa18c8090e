#include "SnippetModel/QuickSearchIndex.h"

#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/UnicodeText.h"

#include <QHash>

#include <algorithm>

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

std::shared_ptr<const std::vector<QuickSearchIndex::Entry>> entriesOf(const SnippetSet& set)
{
    auto entries = std::make_shared<std::vector<QuickSearchIndex::Entry>>();
    entries->reserve(size_t(set.snippets.size()));
    for (qsizetype i = 0; i < set.snippets.size(); ++i) {
        const Snippet& snippet = set.snippets[i];
        QuickSearchIndex::Entry entry {i, SearchQuery::foldedText(searchKeys(snippet, set.info)), {},
                                       set.info.searchAbbreviations};
        if (entry.ranksByTrigger) {
            entry.triggers.reserve(snippet.triggers.size());
            for (const QString& trigger : snippet.triggers)
                entry.triggers.append(UnicodeText::folded(trigger));
            // Triggers folded already are kept as the item holds them.
            if (std::equal(entry.triggers.cbegin(), entry.triggers.cend(), snippet.triggers.cbegin(),
                           [](const QString& folded, const QString& trigger) { return folded.isSharedWith(trigger); }))
                entry.triggers = snippet.triggers;
        }
        entries->push_back(std::move(entry));
    }
    return entries;
}

} // namespace

QuickSearchIndex::QuickSearchIndex(const QList<SnippetSet>& sets)
    : m_sets(sets)
{
    for (qsizetype s = 0; s < sets.size(); ++s) {
        if (isSearchable(sets[s]))
            m_setEntries.push_back({s, entriesOf(sets[s])});
    }
}

QuickSearchIndex QuickSearchIndex::updated(const QList<SnippetSet>& sets) const
{
    // The entries this index holds, by the id of their set.
    QHash<QString, const SetEntries*> held;
    held.reserve(qsizetype(m_setEntries.size()));
    for (const SetEntries& entries : m_setEntries)
        held.insert(m_sets[entries.set].id, &entries);
    QuickSearchIndex index;
    index.m_sets = sets;
    for (qsizetype s = 0; s < sets.size(); ++s) {
        const SnippetSet& set = sets[s];
        if (!isSearchable(set))
            continue;
        const SetEntries* before = held.value(set.id);
        if (before && m_sets[before->set].sharesData(set))
            index.m_setEntries.push_back({s, before->entries});
        else
            index.m_setEntries.push_back({s, entriesOf(set)});
    }
    return index;
}

bool QuickSearchIndex::isSearchable(const SnippetSet& set)
{
    return set.isEnabled && !set.isUnreadable() && (set.info.searchAbbreviations || set.info.searchExpansions);
}

bool QuickSearchIndex::operator==(const QuickSearchIndex& other) const
{
    return m_sets == other.m_sets
        && std::equal(m_setEntries.begin(), m_setEntries.end(), other.m_setEntries.begin(), other.m_setEntries.end(),
                      [](const SetEntries& a, const SetEntries& b) { return a.set == b.set && *a.entries == *b.entries; });
}

} // namespace tavrin
