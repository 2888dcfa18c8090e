/*
 * Reads and writes the insert mode through two stored fields, forceClipboard and forceMode, and
 * hashes the options field by field.
 */
#include "SnippetModel/SnippetOptions.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

std::optional<ForceMode> SnippetOptions::insertMode() const
{
    return forceClipboard ? std::optional(ForceMode::clipboard) : forceMode;
}

void SnippetOptions::setInsertMode(std::optional<ForceMode> mode)
{
    // Asking for the mode already in effect leaves both fields alone, so an item with
    // forceClipboard set keeps it when clipboard is chosen again.
    if (mode == insertMode())
        return;
    forceClipboard = false;
    forceMode = mode;
}

} // namespace tavrin

size_t std::hash<tavrin::SnippetOptions>::operator()(const tavrin::SnippetOptions& options) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, options.word);
    tavrin::hashValue(seed, options.leftWord);
    tavrin::hashValue(seed, options.rightWord);
    tavrin::hashValue(seed, options.propagateCase);
    // -1 stands for none, which keeps it apart from an enumerator whose value is 0.
    tavrin::hashValue(seed, options.uppercaseStyle ? static_cast<int>(*options.uppercaseStyle) : -1);
    tavrin::hashValue(seed, options.forceMode ? static_cast<int>(*options.forceMode) : -1);
    tavrin::hashValue(seed, options.paragraph);
    tavrin::hashValue(seed, options.forceClipboard);
    return seed;
}
