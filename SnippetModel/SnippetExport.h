#pragma once

#include "SnippetModel/Snippet.h"

#include <QList>
#include <QString>

namespace tavrin {

// A set's items written as CSV: a header record, then one record of trigger,
// expansion and label per trigger of every item that has a text.
struct SnippetExport {
    QString text;
    qsizetype rowCount = 0;     // data records, one per trigger; the header is not counted
    qsizetype skippedCount = 0; // pictures, forms, missing expansions, patterns, items without a trigger

    static SnippetExport fromSnippets(const QList<Snippet>& snippets);

    bool operator==(const SnippetExport& other) const = default;
};

} // namespace tavrin
