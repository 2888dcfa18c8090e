#pragma once

#include <QString>
#include <functional>

namespace tavrin {

// A construct of a regular expression that Espanso's engine does not accept.
struct RegexIssue {
    enum class Kind {
        lookAhead,
        lookBehind,
        backReference,
        atomicGroup,
        possessiveQuantifier,
        plainNamedGroup,
        duplicateGroupName,
        unbalancedParentheses,
    };

    Kind kind = Kind::unbalancedParentheses;
    QString name; // the repeated name of duplicateGroupName; empty otherwise

    static RegexIssue of(Kind kind) { return {kind, {}}; }
    static RegexIssue duplicateGroupName(QString name) { return {Kind::duplicateGroupName, std::move(name)}; }

    // The sentence shown under the pattern field.
    QString message() const;

    bool operator==(const RegexIssue& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::RegexIssue> {
    size_t operator()(const tavrin::RegexIssue& issue) const;
};
