#pragma once

#include "SnippetModel/Hashing.h"

#include <optional>

namespace tavrin {

// One file of a package as it is handed to the package folder reader: its
// path inside the package and its text, none when it could not be read as
// text.
struct PackageMember {
    QString name;
    std::optional<QString> text;

    bool operator==(const PackageMember& other) const
    {
        return equalTexts(name, other.name) && equalTexts(text, other.text);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::PackageMember> {
    size_t operator()(const tavrin::PackageMember& member) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, member.name);
        tavrin::hashText(seed, member.text);
        return seed;
    }
};
