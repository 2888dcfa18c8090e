#include "SnippetModel/QuickSearchIndex.h"

#include "SnippetModel/SearchQuery.h"
#include "SnippetModel/UnicodeText.h"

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

} // namespace

QuickSearchIndex::QuickSearchIndex(const QList<SnippetSet>& sets)
    : m_sets(sets)
{
    auto entries = std::make_shared<std::vector<Entry>>();
    for (qsizetype s = 0; s < sets.size(); ++s) {
        const SnippetSet& set = sets[s];
        if (!isSearchable(set))
            continue;
        for (qsizetype i = 0; i < set.snippets.size(); ++i) {
            const Snippet& snippet = set.snippets[i];
            Entry entry {s, i, SearchQuery::foldedText(searchKeys(snippet, set.info)), {}, set.info.searchAbbreviations};
            if (entry.ranksByTrigger) {
                entry.triggers.reserve(snippet.triggers.size());
                for (const QString& trigger : snippet.triggers)
                    entry.triggers.append(UnicodeText::folded(trigger));
            }
            entries->push_back(std::move(entry));
        }
    }
    m_entries = std::move(entries);
}

bool QuickSearchIndex::isSearchable(const SnippetSet& set)
{
    return set.isEnabled && !set.isUnreadable() && (set.info.searchAbbreviations || set.info.searchExpansions);
}

} // namespace tavrin
