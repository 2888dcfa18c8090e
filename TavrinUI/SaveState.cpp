/*
 * Compares and hashes save states by their kind and the one field that belongs to it. Both
 * switches must pick the same fields, or equal states could hash apart.
 */
#include "TavrinUI/SaveState.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool SaveState::operator==(const SaveState& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::invalid:
    case Kind::failed: return equalTexts(message, other.message);
    case Kind::saved: return confirmation == other.confirmation;
    // These kinds carry nothing, so a message left in one of them doesn't count.
    case Kind::idle:
    case Kind::conflict: return true;
    }
    return true;
}

} // namespace tavrin

size_t std::hash<tavrin::SaveState>::operator()(const tavrin::SaveState& state) const
{
    size_t seed = 0;
    tavrin::hashCombine(seed, static_cast<size_t>(state.kind));
    switch (state.kind) {
    case tavrin::SaveState::Kind::invalid:
    case tavrin::SaveState::Kind::failed: tavrin::hashText(seed, state.message); break;
    case tavrin::SaveState::Kind::saved: tavrin::hashValue(seed, state.confirmation); break;
    case tavrin::SaveState::Kind::idle:
    case tavrin::SaveState::Kind::conflict: break;
    }
    return seed;
}
