#pragma once

#include "ConfigStore/ScalarStyle.h"
#include "SnippetModel/Hashing.h"

#include <QString>
#include <optional>

namespace tavrin {

// One key of an item as it stands in its file.
struct KeyLayout {
    QString name;
    int line = 1;                     // the key's line
    std::optional<ScalarStyle> style; // none when the value is a list or a mapping

    bool operator==(const KeyLayout& other) const
    {
        return equalTexts(name, other.name) && line == other.line && style == other.style;
    }
};

} // namespace tavrin

template<>
struct std::hash<tavrin::KeyLayout> {
    size_t operator()(const tavrin::KeyLayout& key) const
    {
        size_t seed = 0;
        tavrin::hashText(seed, key.name);
        tavrin::hashValue(seed, key.line);
        tavrin::hashValue(seed, key.style ? static_cast<int>(*key.style) : -1);
        return seed;
    }
};
