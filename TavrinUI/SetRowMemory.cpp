#include "TavrinUI/SetRowMemory.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>

namespace tavrin {

namespace {

// Whether the item's preview shows the moment it was made: a date.
bool showsTheMoment(const Snippet& item)
{
    return std::any_of(item.variables().begin(), item.variables().end(),
                       [](const SnippetVariable& variable) { return variable.type == u"date"; });
}

// Whether two items make the same row: everything but where they stand in
// their file counts, so an item that only moved down keeps its row.
bool makeSameRow(const Snippet& before, const Snippet& now)
{
    if (!(before.id == now.id) || !equalTexts(before.triggers, now.triggers))
        return false;
    Snippet placed = now;
    placed.source = before.source;
    placed.sourceRange = before.sourceRange;
    return before == placed;
}

} // namespace

QList<SnippetRow> SetRowMemory::rows(const SnippetSet& set, const QList<RowSortKey>& order, const QString& localeName,
                                     const MarksOf& marksOf, const MakeRow& make)
{
    const bool remembers = m_setID == set.id && m_setName == set.name && m_order == order && m_localeName == localeName;
    std::vector<Made> made;
    made.reserve(size_t(set.snippets.size()));
    for (qsizetype index = 0; index < set.snippets.size(); ++index) {
        const Snippet& item = set.snippets[index];
        Marks marks = marksOf(item);
        if (remembers && index < m_items.size() && m_made[size_t(index)].marks == marks && !showsTheMoment(item)
            && makeSameRow(m_items[index], item)) {
            made.push_back(std::move(m_made[size_t(index)]));
            continue;
        }
        SnippetRow row = make(item, marks);
        QList<QByteArray> sortKeys = rowSortKeys(row, order, localeName);
        made.push_back({std::move(marks), std::move(row), std::move(sortKeys)});
    }
    QList<SnippetRow> rows;
    QList<QList<QByteArray>> sortKeys;
    rows.reserve(qsizetype(made.size()));
    sortKeys.reserve(qsizetype(made.size()));
    for (const Made& one : made) {
        rows.append(one.row);
        sortKeys.append(one.sortKeys);
    }
    sortRowsByKeys(rows, order, sortKeys);
    m_setID = set.id;
    m_setName = set.name;
    m_order = order;
    m_localeName = localeName;
    m_items = set.snippets;
    m_made = std::move(made);
    return rows;
}

} // namespace tavrin
