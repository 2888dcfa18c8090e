/*
 * Compares and hashes a confirmation by kind and message. The message counts for every kind,
 * though the factories other than rejected leave it empty.
 */
#include "TavrinUI/EngineConfirmation.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool EngineConfirmation::operator==(const EngineConfirmation& other) const
{
    return kind == other.kind && equalTexts(message, other.message);
}

} // namespace tavrin

size_t std::hash<tavrin::EngineConfirmation>::operator()(const tavrin::EngineConfirmation& confirmation) const
{
    size_t seed = 0;
    tavrin::hashCombine(seed, static_cast<size_t>(confirmation.kind));
    tavrin::hashText(seed, confirmation.message);
    return seed;
}
