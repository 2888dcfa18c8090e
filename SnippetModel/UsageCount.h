#pragma once

#include "SnippetModel/Hashing.h"

#include <QString>
#include <functional>

namespace tavrin {

// How many times Espanso expanded a text, as it recorded the text typed.
struct UsageCount {
    QString typed;
    qint64 count = 0;

    bool operator==(const UsageCount& other) const
    {
        return equalTexts(typed, other.typed) && count == other.count;
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::UsageCount> {
    size_t operator()(const tavrin::UsageCount& usage) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, usage.typed);
        tavrin::hashValue(seed, usage.count);
        return seed;
    }
};
