/*
 * Filters a snapshot's sets by kind, and bases equality and hash on the same five members.
 */
#include "ConfigStore/ConfigSnapshot.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

QList<SnippetSet> ConfigSnapshot::setsOfKind(SnippetSet::Kind kind) const
{
    QList<SnippetSet> result;
    for (const SnippetSet& set : sets) {
        if (set.kind == kind)
            result.append(set);
    }
    return result;
}

bool ConfigSnapshot::operator==(const ConfigSnapshot& other) const
{
    // Lists compare element by element, so the same sets in another order make unequal snapshots.
    return equalTexts(root, other.root) && sets == other.sets && configFiles == other.configFiles
        && sidecar == other.sidecar && problems == other.problems;
}

} // namespace tavrin

size_t std::hash<tavrin::ConfigSnapshot>::operator()(const tavrin::ConfigSnapshot& snapshot) const
{
    // Carried through each call below; hashing a member that operator== ignores could give equal
    // snapshots different hashes.
    size_t seed = 0;
    tavrin::hashText(seed, snapshot.root);
    tavrin::hashList(seed, snapshot.sets);
    tavrin::hashList(seed, snapshot.configFiles);
    tavrin::hashValue(seed, snapshot.sidecar);
    tavrin::hashList(seed, snapshot.problems);
    return seed;
}
