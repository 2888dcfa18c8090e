#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavrin {

// Rewrites an item whose expansion refers to groups by number ("$1", "${2}")
// into Espanso's form: the groups get names, written "(?P<name>…)", and the
// references become "{{name}}". Every "(?<name>" becomes "(?P<name>" too.
struct RegexConversion {
    struct Result {
        QString pattern;
        QString body;
        bool operator==(const Result& other) const;
    };

    // None when the parentheses don't pair up or nothing would change.
    static std::optional<Result> convert(const QString& pattern, const QString& body);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RegexConversion::Result> {
    size_t operator()(const tavrin::RegexConversion::Result& result) const;
};
