/*
 * Compares and hashes previews over the same four fields, so that equal previews can hash alike; a
 * field added to the struct belongs in both functions.
 */
#include "TavrinUI/AffixPreview.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool AffixPreview::operator==(const AffixPreview& other) const
{
    return equalTexts(examples, other.examples) && count == other.count
        && equalTexts(blockedItems, other.blockedItems) && canAdopt == other.canAdopt;
}

} // namespace tavrin

size_t std::hash<tavrin::AffixPreview>::operator()(const tavrin::AffixPreview& preview) const
{
    size_t seed = 0;
    tavrin::hashTexts(seed, preview.examples);
    tavrin::hashValue(seed, preview.count);
    tavrin::hashTexts(seed, preview.blockedItems);
    tavrin::hashValue(seed, preview.canAdopt);
    return seed;
}
