/*
 * Compares and hashes overlaps by the same two members: the path through the text helpers of
 * Hashing.h, and the certainty flag.
 */
#include "TavrinUI/AppOverlap.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool AppOverlap::operator==(const AppOverlap& other) const
{
    return equalTexts(path, other.path) && isCertain == other.isCertain;
}

} // namespace tavrin

size_t std::hash<tavrin::AppOverlap>::operator()(const tavrin::AppOverlap& overlap) const
{
    size_t seed = 0;
    tavrin::hashText(seed, overlap.path);
    tavrin::hashValue(seed, overlap.isCertain);
    return seed;
}
