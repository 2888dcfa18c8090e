/*
 * Compares and hashes log events by the same fields; one added to the hash must count in equality
 * too, or equal events could hash apart.
 */
#include "EspansoCLI/EngineEvent.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool EngineEvent::operator==(const EngineEvent& other) const
{
    return kind == other.kind && equalTexts(holder, other.holder);
}

} // namespace tavrin

size_t std::hash<tavrin::EngineEvent>::operator()(const tavrin::EngineEvent& event) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, event.kind);
    tavrin::hashText(seed, event.holder);
    return seed;
}
