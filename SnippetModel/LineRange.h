#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// A closed range of 1-based line numbers in a file.
struct LineRange {
    int first = 1;
    int last = 1;

    int count() const { return last - first + 1; }
    bool operator==(const LineRange&) const = default;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::LineRange> {
    size_t operator()(const tavrin::LineRange& range) const
    {
        size_t seed = 0;
        tavrin::hashValue(seed, range.first);
        tavrin::hashValue(seed, range.last);
        return seed;
    }
};
