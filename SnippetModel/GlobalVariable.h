#pragma once

#include "SnippetModel/Hashing.h"

namespace tavrin {

// One global variable of a set's file as listed for the user.
struct GlobalVariable {
    QString name;
    QString type;  // as written in the file
    QString value; // a one-line summary of its parameters

    bool operator==(const GlobalVariable& other) const
    {
        return equalTexts(name, other.name) && equalTexts(type, other.type) && equalTexts(value, other.value);
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::GlobalVariable> {
    size_t operator()(const tavrin::GlobalVariable& variable) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, variable.name);
        tavrin::hashText(seed, variable.type);
        tavrin::hashText(seed, variable.value);
        return seed;
    }
};
