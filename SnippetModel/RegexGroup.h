#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// One capturing group of a regular expression, as Tavrin's own scanner of
// Espanso's dialect finds it.
struct RegexGroup {
    int number = 0; // 1 for the first capturing group, by opening parenthesis
    std::optional<QString> name;
    qsizetype offset = 0; // the "(" in user-perceived characters from 0
    bool usesPlainName = false; // written "(?<name>" rather than Espanso's "(?P<name>"

    bool operator==(const RegexGroup& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RegexGroup> {
    size_t operator()(const tavrin::RegexGroup& group) const;
};
