#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// One top-level key of a YAML file and the lines that belong to it: the
// key and its value, without the blank and comment lines that follow.
struct TopLevelKey {
    QString name;
    int first = 1; // 1-based
    int last = 1;  // inclusive

    bool operator==(const TopLevelKey&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::TopLevelKey> {
    size_t operator()(const tavrin::TopLevelKey& key) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, key.name);
        tavrin::hashValue(seed, key.first);
        tavrin::hashValue(seed, key.last);
        return seed;
    }
};
