#pragma once

#include "TavrinUI/SnippetRow.h"

#include <QList>
#include <QLocale>
#include <Qt>

namespace tavrin {

// One key of the item table's sort order: one of the four text columns of
// a row, in a direction.
struct RowSortKey {
    enum class Column { abbreviation, expansion, description, setName };

    Column column = Column::abbreviation;
    Qt::SortOrder order = Qt::AscendingOrder;

    const QString& valueIn(const SnippetRow& row) const;

    bool operator==(const RowSortKey&) const = default;
};

// Sorts rows by the keys, the first key deciding first, each comparing its
// column for the user's locale: letter case and character width ignored,
// numbers by value ("item2" before "item10"). Rows whose values are alike
// under every key keep their order, in either direction. Each value is
// turned into its sort key once per sort, not once per comparison.
void sortRows(QList<SnippetRow>& rows, const QList<RowSortKey>& keys, const QString& localeName = QLocale().name());
// The same order as positions in the rows, which stay as they are.
QList<qsizetype> sortedPositions(const QList<SnippetRow>& rows, const QList<RowSortKey>& keys,
                                 const QString& localeName = QLocale().name());

} // namespace tavrin
