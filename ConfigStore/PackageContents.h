#pragma once

#include "SnippetModel/Snippet.h"

#include <optional>

namespace tavrin {

// What a package holds, as its preview shows it.
struct PackageContents {
    std::optional<QString> readme; // without a leading byte-order mark
    // The items of every readable match file, file by file in ascending order
    // of member name, each file's items in its own order.
    QList<Snippet> snippets;
    // A match file could not be read or parsed, or the archive check left
    // members out.
    bool hasUnreadableFiles = false;

    bool operator==(const PackageContents& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageContents> {
    size_t operator()(const tavrin::PackageContents& contents) const;
};
