#pragma once

#include "SnippetModel/SnippetSet.h"

#include <unordered_map>

namespace tavrin {

// Where one abbreviation is defined more than once among the sets that are
// on. Built afresh from the loaded sets after every load; an index never
// describes the sets of a later load, because an item's identity is its
// position in its file.
struct DuplicateIndex {
    struct Conflict {
        QString trigger;
        // The other sets that use the trigger, each name once, in code-point
        // order; empty when every other use lies in the item's own set.
        QStringList otherSetNames;

        bool operator==(const Conflict& other) const;
    };

    // Only items with a conflict are keys; their lists are ordered by trigger.
    std::unordered_map<Snippet::ID, QList<Conflict>> conflictsBySnippet;

    DuplicateIndex() = default;
    explicit DuplicateIndex(const QList<SnippetSet>& sets);

    QList<Conflict> conflicts(const Snippet::ID& snippet) const;
    bool hasConflicts(const SnippetSet& set) const;
    // Each shared trigger of the set once, in the order the set first uses it.
    QList<Conflict> conflicts(const SnippetSet& set) const;

    bool operator==(const DuplicateIndex& other) const { return conflictsBySnippet == other.conflictsBySnippet; }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::DuplicateIndex::Conflict> {
    size_t operator()(const tavrin::DuplicateIndex::Conflict& conflict) const;
};
