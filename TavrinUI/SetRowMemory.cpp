#include "TavrinUI/SetRowMemory.h"

#include "SnippetModel/Hashing.h"

#include <algorithm>
#include <numeric>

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
    // The order of the list before holds when every neighbour in it still
    // goes before the next, as after most saves: a walk, not a sort.
    const auto before = [&](qsizetype a, qsizetype b) {
        return goesBefore(made[size_t(a)].sortKeys, a, made[size_t(b)].sortKeys, b, order);
    };
    const bool keepsOrder = remembers && m_sorted.size() == made.size()
        && std::adjacent_find(m_sorted.begin(), m_sorted.end(), [&](qsizetype a, qsizetype b) { return !before(a, b); })
            == m_sorted.end();
    if (!keepsOrder) {
        m_sorted.resize(made.size());
        std::iota(m_sorted.begin(), m_sorted.end(), 0);
        std::sort(m_sorted.begin(), m_sorted.end(), before);
    }
    QList<SnippetRow> rows;
    rows.reserve(qsizetype(made.size()));
    for (const qsizetype index : m_sorted)
        rows.append(made[size_t(index)].row);
    m_setID = set.id;
    m_setName = set.name;
    m_order = order;
    m_localeName = localeName;
    m_items = set.snippets;
    m_made = std::move(made);
    return rows;
}

} // namespace tavrin
