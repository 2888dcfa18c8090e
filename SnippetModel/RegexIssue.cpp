/*
 * Supplies the sentence for each kind of issue, and the comparison and hash over kind and name.
 * The pattern scanner relies on the comparison to list an issue once.
 */
#include "SnippetModel/RegexIssue.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

QString RegexIssue::message() const
{
    // Each kind returns from its own case, and there is no default label, so a compiler can warn
    // when a new kind has no sentence.
    switch (kind) {
    case Kind::lookAhead:
        return QStringLiteral("Look-ahead, written (?=\u2026) or (?!\u2026), is not supported by Espanso's regular "
                              "expressions.");
    case Kind::lookBehind:
        return QStringLiteral("Look-behind, written (?<=\u2026) or (?<!\u2026), is not supported by Espanso's "
                              "regular expressions.");
    case Kind::backReference:
        return QStringLiteral("Back-references such as \\1 are not supported by Espanso's regular expressions.");
    case Kind::atomicGroup:
        return QStringLiteral("Atomic groups, written (?>\u2026), are not supported by Espanso's regular "
                              "expressions.");
    case Kind::possessiveQuantifier:
        return QStringLiteral("Possessive quantifiers such as *+ are not supported by Espanso's regular "
                              "expressions.");
    case Kind::plainNamedGroup:
        return QStringLiteral("Espanso does not accept (?<name>\u2026). Write named groups as (?P<name>\u2026).");
    case Kind::duplicateGroupName:
        return QStringLiteral("Two groups are named ") + name + QStringLiteral(".");
    case Kind::unbalancedParentheses:
        return QStringLiteral("The parentheses in the pattern don't pair up.");
    }
    // Reached only if `kind` holds a value outside the enumeration.
    return {};
}

// The name takes part so that repeats of two different group names remain two issues; for the
// other kinds it is empty.
bool RegexIssue::operator==(const RegexIssue& other) const
{
    return kind == other.kind && equalTexts(name, other.name);
}

} // namespace tavrin

size_t std::hash<tavrin::RegexIssue>::operator()(const tavrin::RegexIssue& issue) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, static_cast<int>(issue.kind));
    tavrin::hashText(seed, issue.name);
    return seed;
}
