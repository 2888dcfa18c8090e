/*
 * Compares and hashes a run's result over the same three fields, which lets it serve as a key in a
 * hashed container.
 */
#include "EspansoCLI/CommandResult.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool CommandResult::operator==(const CommandResult& other) const
{
    return exitCode == other.exitCode && equalTexts(standardOutput, other.standardOutput)
        && equalTexts(standardError, other.standardError);
}

} // namespace tavrin

// A field hashed here must also be compared in operator==, or equal results could get different
// hashes.
size_t std::hash<tavrin::CommandResult>::operator()(const tavrin::CommandResult& result) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, result.exitCode);
    tavrin::hashText(seed, result.standardOutput);
    tavrin::hashText(seed, result.standardError);
    return seed;
}
