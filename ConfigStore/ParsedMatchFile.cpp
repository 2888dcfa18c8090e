/*
 * Gives a parsed match file its lookup by element index, its equality and its hash. Equality and
 * hash go through the same fields, so a field added to the struct belongs in both: one that is
 * hashed but not compared would let equal files hash differently.
 */
#include "ConfigStore/ParsedMatchFile.h"

#include <algorithm>

namespace tavrin {

const Snippet* ParsedMatchFile::snippet(int index) const
{
    // Searches by the stored index because skipped elements leave gaps: if element 1 was skipped,
    // the item at list position 1 has index 2. The pointer leads into the list and is good only
    // while that list is unchanged.
    const auto found = std::find_if(snippets.begin(), snippets.end(),
                                    [index](const Snippet& snippet) { return snippet.id.index == index; });
    return found == snippets.end() ? nullptr : &*found;
}

bool ParsedMatchFile::operator==(const ParsedMatchFile& other) const
{
    return snippets == other.snippets && leadingComments == other.leadingComments
        && equalTexts(imports, other.imports) && equalTexts(globalVariableNames, other.globalVariableNames)
        && globalVariables == other.globalVariables && globalVariableList == other.globalVariableList
        && globalVariablesAreComplete == other.globalVariablesAreComplete && problems == other.problems
        && itemRanges == other.itemRanges && layouts == other.layouts && matchesKeyLine == other.matchesKeyLine
        && itemCount == other.itemCount;
}

} // namespace tavrin

namespace {

template<typename Map>
void hashMap(size_t& seed, const Map& map)
{
    // The size goes in first to mark where one map ends and the next field begins.
    tavrin::hashValue(seed, map.size());
    for (auto it = map.begin(); it != map.end(); ++it) {
        tavrin::hashValue(seed, it.key());
        tavrin::hashValue(seed, it.value());
    }
}

} // namespace

size_t std::hash<tavrin::ParsedMatchFile>::operator()(const tavrin::ParsedMatchFile& file) const
{
    size_t seed = 0;
    tavrin::hashList(seed, file.snippets);
    hashMap(seed, file.leadingComments);
    tavrin::hashTexts(seed, file.imports);
    tavrin::hashTexts(seed, file.globalVariableNames);
    tavrin::hashList(seed, file.globalVariables);
    tavrin::hashList(seed, file.globalVariableList);
    tavrin::hashValue(seed, file.globalVariablesAreComplete);
    tavrin::hashList(seed, file.problems);
    hashMap(seed, file.itemRanges);
    hashMap(seed, file.layouts);
    // No line hashes like -1; equality still tells the two apart.
    tavrin::hashValue(seed, file.matchesKeyLine.value_or(-1));
    tavrin::hashValue(seed, file.itemCount);
    return seed;
}
