#include "SnippetModel/Expansion.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

bool Expansion::operator==(const Expansion& other) const
{
    // Texts of the same bytes need no decoding to be equal.
    return kind == other.kind && (payload == other.payload || equalTexts(text(), other.text()));
}

} // namespace tavrin

size_t std::hash<tavrin::Expansion>::operator()(const tavrin::Expansion& expansion) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(expansion.kind));
    tavrin::hashText(seed, expansion.text());
    return seed;
}
