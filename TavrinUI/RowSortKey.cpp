/*
 * Orders table rows by several text columns. The sorting is done on positions, with the collation
 * keys made beforehand, and sortRows then moves the rows into that order.
 */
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
    // With no keys or fewer than two rows, the positions stay 0, 1, 2 and so on, and no collation
    // key is made.
    if (rows.size() < 2 || keys.isEmpty())
        return positions;
    // collated[k][i]: row i's value under key k.
    QList<QList<QByteArray>> collated;
    for (const RowSortKey& key : keys) {
        QList<QByteArray> values;
        values.reserve(rows.size());
        for (const SnippetRow& row : rows)
            values.append(UnicodeText::sortKey(key.valueIn(row), localeName));
        collated.append(std::move(values));
    }
    std::sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const int order = collated[k][a].compare(collated[k][b]);
            // The first key that tells the rows apart decides; the later ones are reached only on
            // a tie.
            if (order != 0)
                return keys[k].order == Qt::AscendingOrder ? order < 0 : order > 0;
        }
        // std::sort isn't stable, so the original position settles full ties. It isn't reversed
        // for a descending key.
        return a < b;
    });
    return positions;
}

void sortRows(QList<SnippetRow>& rows, const QList<RowSortKey>& keys, const QString& localeName)
{
    if (rows.size() < 2 || keys.isEmpty())
        return;
    const QList<qsizetype> positions = sortedPositions(rows, keys, localeName);
    QList<SnippetRow> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once, so no row is moved from twice.
    for (qsizetype position : positions)
        sorted.append(std::move(rows[position]));
    rows = std::move(sorted);
}

} // namespace tavrin
