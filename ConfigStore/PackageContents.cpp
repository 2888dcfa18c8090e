/*
 * Compares and hashes package contents by the same three members, since contents that compare
 * equal must also hash equal in a hashed container.
 */
#include "ConfigStore/PackageContents.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool PackageContents::operator==(const PackageContents& other) const
{
    return equalTexts(readme, other.readme) && snippets == other.snippets
        && hasUnreadableFiles == other.hasUnreadableFiles;
}

} // namespace tavrin

size_t std::hash<tavrin::PackageContents>::operator()(const tavrin::PackageContents& contents) const
{
    size_t seed = 0;
    // Each call updates the one seed in place, so it carries all three members.
    tavrin::hashText(seed, contents.readme);
    tavrin::hashList(seed, contents.snippets);
    tavrin::hashValue(seed, contents.hasUnreadableFiles);
    return seed;
}
