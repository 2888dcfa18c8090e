#include "TavrinUI/RowSortKey.h"

#include "SnippetModel/UnicodeText.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

const QString& RowSortKey::valueIn(const SnippetRow& row) const
{
    switch (column) {
    case Column::abbreviation: return row.abbreviation;
    case Column::expansion: return row.expansion;
    case Column::description: return row.description;
    case Column::setName: return row.setName;
    }
    return row.abbreviation;
}

QList<qsizetype> sortedPositions(const QList<SnippetRow>& rows, const QList<RowSortKey>& keys, const QString& localeName)
{
    QList<qsizetype> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    if (rows.size() < 2 || keys.isEmpty())
        return positions;
    QList<QList<QByteArray>> rowKeys;
    rowKeys.reserve(rows.size());
    for (const SnippetRow& row : rows)
        rowKeys.append(rowSortKeys(row, keys, localeName));
    std::sort(positions.begin(), positions.end(),
              [&](qsizetype a, qsizetype b) { return goesBefore(rowKeys[a], a, rowKeys[b], b, keys); });
    return positions;
}

void sortRows(QList<SnippetRow>& rows, const QList<RowSortKey>& keys, const QString& localeName)
{
    if (rows.size() < 2 || keys.isEmpty())
        return;
    const QList<qsizetype> positions = sortedPositions(rows, keys, localeName);
    QList<SnippetRow> sorted;
    sorted.reserve(rows.size());
    for (qsizetype position : positions)
        sorted.append(std::move(rows[position]));
    rows = std::move(sorted);
}

QList<QByteArray> rowSortKeys(const SnippetRow& row, const QList<RowSortKey>& keys, const QString& localeName)
{
    QList<QByteArray> values;
    values.reserve(keys.size());
    for (const RowSortKey& key : keys)
        values.append(UnicodeText::sortKey(key.valueIn(row), localeName));
    return values;
}

bool goesBefore(const QList<QByteArray>& aKeys, qsizetype a, const QList<QByteArray>& bKeys, qsizetype b,
                const QList<RowSortKey>& keys)
{
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const int order = aKeys[k].compare(bKeys[k]);
        if (order != 0)
            return keys[k].order == Qt::AscendingOrder ? order < 0 : order > 0;
    }
    return a < b;
}

} // namespace tavrin
