/*
 * Compares and hashes capturing groups. Both use the same four fields and treat the name as text,
 * so a field hashed but not compared could give equal groups different hashes.
 */
#include "SnippetModel/RegexGroup.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool RegexGroup::operator==(const RegexGroup& other) const
{
    return number == other.number && equalTexts(name, other.name) && offset == other.offset
        && usesPlainName == other.usesPlainName;
}

} // namespace tavrin

size_t std::hash<tavrin::RegexGroup>::operator()(const tavrin::RegexGroup& group) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, group.number);
    tavrin::hashText(seed, group.name);
    tavrin::hashValue(seed, group.offset);
    tavrin::hashValue(seed, group.usesPlainName);
    return seed;
}
