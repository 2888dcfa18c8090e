#pragma once

#include "ConfigStore/KeyLayout.h"
#include "SnippetModel/LineRange.h"

#include <QList>

namespace tavrin {

// The layout of an item that the form editor may rewrite key by key: it
// begins with "- " and its first key on one line, and every further key
// starts a line of its own two columns right of the "-".
struct MatchLayout {
    LineRange range;      // the item's lines
    int indent = 0;       // spaces before the item's "-"
    QList<KeyLayout> keys; // in the order of the mapping, which is the order of their lines

    bool operator==(const MatchLayout&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::MatchLayout> {
    size_t operator()(const tavrin::MatchLayout& layout) const
    {
        size_t seed = 0;
        tavrin::hashValue(seed, layout.range);
        tavrin::hashValue(seed, layout.indent);
        tavrin::hashList(seed, layout.keys);
        return seed;
    }
};
