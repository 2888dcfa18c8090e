#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// One file a set was read from.
struct SetFile {
    QString path; // relative to the config folder
    QString url;  // the file's absolute location
    // Its owner's write permission is off: the user keeps it as it is, so
    // Tavrin shows it and does not change it.
    bool isReadOnly = false;

    bool operator==(const SetFile& other) const
    {
        return equalTexts(path, other.path) && equalTexts(url, other.url) && isReadOnly == other.isReadOnly;
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::SetFile> {
    size_t operator()(const tavrin::SetFile& file) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, file.path);
        tavrin::hashText(seed, file.url);
        tavrin::hashValue(seed, file.isReadOnly);
        return seed;
    }
};
