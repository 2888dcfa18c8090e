/*
 * Builds the rows of the item list, for the selected set or for a search through all sets, and
 * derives the count, the subtitle and the selection after a change of set from them. rows() is the
 * way in: it takes a finished list from m_listCache or has buildRows make one, then adds the row
 * of an item still being created. The methods that build rows are const but fill caches in the
 * model, and m_listCache holds for one value of m_snapshotGeneration.
 */
#include "TavrinUI/AppModel.h"

namespace tavrin {

QList<SnippetRow> AppModel::rows() const
{
    const SearchQuery query = searchQuery();
    // A search covers all sets, so its key leaves the selected set out: the same query finds the
    // same cached list whichever set is selected.
    ListCache::Key key {query, query.isEmpty() ? m_selectedSetID : std::nullopt, m_sortOrder};
    // Replacing the whole cache also drops the search rows and the last matches, whose positions
    // mean nothing for another snapshot.
    if (m_listCache.generation != m_snapshotGeneration) {
        m_listCache = ListCache();
        m_listCache.generation = m_snapshotGeneration;
    }
    QList<SnippetRow> rows;
    if (std::optional<QList<SnippetRow>> cached = m_listCache.take(key)) {
        rows = std::move(*cached);
    } else {
        rows = buildRows(query);
        m_listCache.insert(std::move(key), rows);
    }
    // The new item's row is never cached: its draft changes with every keystroke.
    if (const std::optional<Snippet> newItem = newItemRow(query)) {
        // selectedSet() can't be null here, because newItemRow gives an item only when a set is
        // selected.
        const SnippetSet& set = *selectedSet();
        const ExpansionPreview preview {m_clock->now(), m_clock->timeZone()};
        rows.append(SnippetRow::make(*newItem, set.name, false, preview, shownAliases(*newItem, set, m_triggerForm)));
    }
    return rows;
}

// The new item is listed outside a search only, and only while the selected set's first file is
// the file it is meant for.
std::optional<Snippet> AppModel::newItemRow(const SearchQuery& query) const
{
    std::optional<Snippet> newItem = newItemSnippet();
    const SnippetSet* set = selectedSet();
    if (newItem && query.isEmpty() && set && !set->files.isEmpty() && set->files.first().path == newItem->id.file)
        return newItem;
    return std::nullopt;
}

bool AppModel::listsItem(const std::optional<Snippet::ID>& id) const
{
    if (!id)
        return false;
    const SearchQuery query = searchQuery();
    const auto isItem = [&](const auto& listed) { return listed.id == *id; };
    // Only a search needs the rows. Without one, the snippets of the set give the answer, and no
    // row is built or sorted.
    if (!query.isEmpty()) {
        const QList<SnippetRow> listed = rows();
        return std::any_of(listed.begin(), listed.end(), isItem);
    }
    const SnippetSet* set = selectedSet();
    if (!set)
        return false;
    if (const std::optional<Snippet> newItem = newItemRow(query); newItem && isItem(*newItem))
        return true;
    return std::any_of(set->snippets.begin(), set->snippets.end(), isItem);
}

QList<SnippetRow> AppModel::buildRows(const SearchQuery& query) const
{
    // One moment for the whole list, so every date in it shows alike.
    const ExpansionPreview preview {m_clock->now(), m_clock->timeZone()};
    auto rowOf = [&](const Snippet& snippet, const SnippetSet& set) {
        const bool hasDuplicate = !m_duplicates.conflicts(snippet.id).isEmpty();
        return SnippetRow::make(snippet, set.name, hasDuplicate, preview, shownAliases(snippet, set, std::nullopt));
    };
    QList<SnippetRow> rows;
    if (query.isEmpty()) {
        const SnippetSet* set = selectedSet();
        if (!set)
            return rows;
        // The marks carry what a row takes from outside its snippet, the duplicate index and the
        // sidecar's case setting; the second callback makes the row from them.
        return m_setRowMemory.rows(
            *set, m_sortOrder, QLocale().name(),
            [&](const Snippet& snippet) {
                return SetRowMemory::Marks {!m_duplicates.conflicts(snippet.id).isEmpty(),
                                            shownAliases(snippet, *set, std::nullopt)};
            },
            [&](const Snippet& snippet, const SetRowMemory::Marks& marks) {
                return SnippetRow::make(snippet, set->name, marks.hasDuplicate, preview, marks.aliases);
            });
    }
    // Must come before the last matches are tested, since searchRows drops them when the sort
    // order has changed.
    const ListCache::SearchRows& all = searchRows(rowOf);
    const std::optional<ListCache::Matches>& earlier = m_listCache.lastMatches;
    ListCache::Matches matched {query, {}};
    const auto take = [&](qsizetype position) {
        if (!query.matches(all.texts[position]))
            return;
        matched.positions.push_back(position);
        rows.append(all.rows[position]);
    };
    // A query that narrows the last one can match nothing that one missed, so only its matches are
    // tested: 40 positions, say, instead of 2000. They were stored in sorted order, so the rows
    // come out sorted on both paths.
    if (earlier && query.narrows(earlier->query)) {
        for (const qsizetype position : earlier->positions)
            take(position);
    } else {
        for (const qsizetype position : all.sorted)
            take(position);
    }
    // Stored only after the loops, because earlier refers to this same object and its positions
    // are being read there.
    m_listCache.lastMatches = std::move(matched);
    return rows;
}

// Rows and texts are made once for each cache and stay in the order of the sets. Sorting touches
// only the list of positions, so a new sort order rebuilds no row.
const ListCache::SearchRows&
AppModel::searchRows(const std::function<SnippetRow(const Snippet&, const SnippetSet&)>& rowOf) const
{
    std::optional<ListCache::SearchRows>& made = m_listCache.searchRows;
    if (!made) {
        made.emplace();
        for (const SnippetSet& set : m_sets) {
            for (const Snippet& snippet : set.snippets) {
                // Both lists grow together, so one position stands for the same snippet in rows
                // and in texts.
                made->rows.append(rowOf(snippet, set));
                made->texts.append(snippet.searchText());
            }
        }
    }
    if (made->sorted.isEmpty() || made->order != m_sortOrder) {
        made->order = m_sortOrder;
        made->sorted = sortedPositions(made->rows, m_sortOrder);
        // Positions in the order of another sort.
        m_listCache.lastMatches.reset();
    }
    return *made;
}

// Gives aliases only for a snippet with two or more triggers that is no regular expression and
// whose form ignores case. A given form, that of the item being typed, is used as it is; otherwise
// the form is worked out from the triggers.
std::optional<QStringList> AppModel::shownAliases(const Snippet& snippet, const SnippetSet& set,
                                                  const std::optional<TriggerForm>& given) const
{
    if (snippet.triggers.size() < 2 || snippet.isRegex())
        return std::nullopt;
    TriggerForm form;
    if (given) {
        form = *given;
    } else {
        if (!m_sidecar.matches.contains(set.id))
            return std::nullopt;
        // The sidecar is asked by abbreviation, which is known only once a form exists. So the
        // first form is made with false to get that key, and made again with true if the sidecar
        // has the setting.
        form = TriggerForm::fromTriggers(snippet.triggers, set.info.prefix, set.info.suffix, false);
        if (m_sidecar.isCaseInsensitive(form.abbreviation, set.id))
            form = TriggerForm::fromTriggers(snippet.triggers, set.info.prefix, set.info.suffix, true);
    }
    if (!form.isCaseInsensitive)
        return std::nullopt;
    if (!form.usesAffixes)
        return form.aliases;
    QStringList wrapped;
    // The form holds aliases without affixes: with prefix ":" and suffix ";", "sig" is shown as
    // ":sig;".
    for (const QString& alias : form.aliases)
        wrapped.append(set.info.prefix + alias + set.info.suffix);
    return wrapped;
}

SearchQuery AppModel::searchQuery() const
{
    return SearchQuery::fromText(m_searchText);
}

bool AppModel::isSearching() const
{
    return !searchQuery().isEmpty();
}

// Counts the listed rows, a new item's row included, and a search decides the noun before the kind
// of set does: "1 match", "3 rules", "0 abbreviations".
QString AppModel::listCount() const
{
    const qsizetype count = rows().size();
    const SnippetSet* set = selectedSet();
    const auto counted = [count](const char* one, const char* many) {
        return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
    };
    if (isSearching())
        return counted("match", "matches");
    if (!set)
        return counted("item", "items");
    if (set->kind == SnippetSet::Kind::regularExpressions)
        return counted("rule", "rules");
    return counted("abbreviation", "abbreviations");
}

QString AppModel::listSubtitle() const
{
    const QString base = listCount();
    const SnippetSet* set = selectedSet();
    // The subtraction turns the pointer into an index, so selectedSet() must point into m_sets;
    // the null test has to stay before it.
    if (isSearching() || !set || !setHasDuplicates(set - m_sets.constData()))
        return base;
    const QList<DuplicateIndex::Conflict> conflicts = m_duplicates.conflicts(*set);
    if (conflicts.isEmpty())
        return base;
    if (conflicts.size() > 1)
        return base + QStringLiteral(" · %1 duplicate triggers").arg(conflicts.size());
    // A single conflict is spelled out, as in "12 abbreviations · 1 duplicate trigger: :sig is
    // also in Work". Without the name of another set, the text says the trigger is used more than
    // once.
    const DuplicateIndex::Conflict& conflict = conflicts.first();
    const QString clash = conflict.otherSetNames.isEmpty()
        ? QStringLiteral("is used more than once")
        : QStringLiteral("is also in ") + conflict.otherSetNames.join(QStringLiteral(", "));
    return base + QStringLiteral(" · 1 duplicate trigger: ") + conflict.trigger + u' ' + clash;
}

QString AppModel::sortColumnTitle() const
{
    if (m_sortOrder.isEmpty())
        return QStringLiteral("Abbreviation");
    // Only the first sort key counts. There is no default case, so that a compiler can warn about
    // a column added without a title.
    switch (m_sortOrder.first().column) {
    case RowSortKey::Column::expansion: return QStringLiteral("Expansion");
    case RowSortKey::Column::description: return QStringLiteral("Description");
    case RowSortKey::Column::abbreviation:
    case RowSortKey::Column::setName: return QStringLiteral("Abbreviation");
    }
    return QStringLiteral("Abbreviation");
}

bool AppModel::canShowSetInfo() const
{
    const SnippetSet* set = selectedSet();
    return set && !set->isPackage();
}

// To be called once m_selectedSetID has its new value, with the old one as argument. Selects the
// first row in the current sort order, or nothing if the list is empty.
void AppModel::selectedSetDidChange(const std::optional<QString>& previous)
{
    if (m_selectedSetID == previous)
        return;
    // While searching, the selection belongs to the search results.
    if (isSearching())
        return;
    const QList<SnippetRow> listed = rows();
    setSelectedSnippetID(listed.isEmpty() ? std::nullopt : std::optional(listed.first().id));
}

} // namespace tavrin
