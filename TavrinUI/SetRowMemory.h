#pragma once

#include "SnippetModel/SnippetSet.h"
#include "TavrinUI/RowSortKey.h"
#include "TavrinUI/SnippetRow.h"

#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

// The rows the item table last listed for the items of one set, each with
// what it was made of and its sort keys, kept from one picture of the sets
// to the next: the list of a set read again (after a save of one of its
// items, a reload of its file, or a change elsewhere) makes rows only for
// the items that changed, and turns only their texts into sort keys. A row
// whose preview shows the moment is made again each time.
class SetRowMemory {
public:
    // What a row shows beside its item's own values.
    struct Marks {
        bool hasDuplicate = false;
        std::optional<QStringList> aliases;

        bool operator==(const Marks& other) const = default;
    };
    using MarksOf = std::function<Marks(const Snippet& item)>;
    using MakeRow = std::function<SnippetRow(const Snippet& item, const Marks& marks)>;

    // The rows of the set's items sorted by the order, made by `make` for
    // the items the memory holds no row for; remembered for the next call.
    QList<SnippetRow> rows(const SnippetSet& set, const QList<RowSortKey>& order, const QString& localeName,
                           const MarksOf& marksOf, const MakeRow& make);

private:
    struct Made {
        Marks marks;
        SnippetRow row;
        QList<QByteArray> sortKeys; // one for each key of the order
    };

    QString m_setID;
    QString m_setName;
    QList<RowSortKey> m_order;
    QString m_localeName;
    QList<Snippet> m_items;
    std::vector<Made> m_made; // in item order
    std::vector<qsizetype> m_sorted; // the item of each row, in row order
};

} // namespace tavrin
