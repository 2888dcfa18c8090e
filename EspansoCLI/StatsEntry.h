#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// One row of "espanso stats --json": a trigger as Espanso recorded it typed,
// and how often.
struct StatsEntry {
    QString trigger;
    qint64 count = 0;

    bool operator==(const StatsEntry& other) const
    {
        return count == other.count && equalTexts(trigger, other.trigger);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::StatsEntry> {
    size_t operator()(const tavrin::StatsEntry& entry) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, entry.trigger);
        tavrin::hashValue(seed, entry.count);
        return seed;
    }
};
