/*
 * Answers whether a set is on for the application, and hashes the state. The isOn flag decides the
 * answer only for same, but enters the hash for every kind.
 */
#include "TavrinUI/AppSetState.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool AppSetState::isOnHere() const
{
    switch (kind) {
    case Kind::same: return isOn;
    case Kind::onHere: return true;
    case Kind::offHere: return false;
    }
    return false;
}

} // namespace tavrin

size_t std::hash<tavrin::AppSetState>::operator()(const tavrin::AppSetState& state) const
{
    size_t seed = 0;
    tavrin::hashCombine(seed, static_cast<size_t>(state.kind));
    tavrin::hashValue(seed, state.isOn);
    return seed;
}
