/*
 * Hashes an undo record over its files, its notes and its name.
 */
#include "TavrinUI/FileChange.h"

#include "SnippetModel/Hashing.h"

#include <QHash>

namespace {

void hashBytes(size_t& seed, const std::optional<QByteArray>& bytes)
{
    // Presence is mixed in before the bytes, so that a missing notes file and an empty one feed
    // the hash differently.
    tavrin::hashCombine(seed, bytes.has_value());
    if (bytes)
        tavrin::hashCombine(seed, qHash(*bytes));
}

} // namespace

size_t std::hash<tavrin::FileChange>::operator()(const tavrin::FileChange& change) const
{
    size_t seed = 0;
    tavrin::hashList(seed, change.files);
    tavrin::hashCombine(seed, change.notes.has_value());
    if (change.notes) {
        hashBytes(seed, change.notes->before);
        hashBytes(seed, change.notes->after);
    }
    tavrin::hashCombine(seed, qHash(change.name));
    return seed;
}
