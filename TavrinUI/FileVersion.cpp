/*
 * Hashes the path and the bytes before and after, the three members that the defaulted comparison
 * covers.
 */
#include "TavrinUI/FileVersion.h"

#include "SnippetModel/Hashing.h"

#include <QHash>

size_t std::hash<tavrin::FileVersion>::operator()(const tavrin::FileVersion& version) const
{
    size_t seed = qHash(version.path);
    tavrin::hashCombine(seed, qHash(version.before));
    tavrin::hashCombine(seed, qHash(version.after));
    return seed;
}
