#pragma once

#include "ConfigStore/EditError.h"
#include "SnippetModel/Snippet.h"
#include "TavrinUI/FileVersion.h"

#include <QByteArray>
#include <QList>
#include <expected>
#include <functional>

namespace tavrin {

// The files that one move or copy of items into another set's file leaves
// behind, worked out in memory before any of them is written: the target
// with a copy of every item appended and, for a move, each source file
// without its items.
struct TransferPlan {
    using Reader = std::function<std::expected<QByteArray, EditError>(const QString& path)>;

    // The target file; its after-bytes end with the copies, in arrival order.
    FileVersion target;
    // A move's source files, by path in code-point order; none for a copy,
    // which leaves its sources alone.
    QList<FileVersion> sources;

    // The items as the list showed them. They arrive by file path in
    // code-point order, then by index, whatever order they are given in; an
    // item given twice goes once. The target is read first, each source once
    // when its first item comes; every item must still stand at its index
    // with the text the list showed, or another program changed the file
    // and nothing is planned. A move removes the items from each source from
    // the highest index down, so that no removal shifts an item still to go.
    // The first failure to read, copy or remove is the result.
    static std::expected<TransferPlan, EditError> make(QList<Snippet> items, const QString& targetPath, bool copy,
                                                       const Reader& read);

    bool operator==(const TransferPlan&) const = default;
};

} // namespace tavrin
