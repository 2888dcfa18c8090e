/*
 * Checks what RegexAnalysis reads out of a pattern text: the constructs Espanso refuses, the
 * capture groups with their numbers and offsets, and the shortest and longest match in characters.
 * The tests build an analysis from a pattern and compare its fields with table rows, so a new case
 * is usually one more row. The length bounds also feed lengthWarning, which sets them against a
 * buffer size.
 */
#include "SnippetModel/RegexAnalysis.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using tavrin::RegexAnalysis;
using tavrin::RegexGroup;
using tavrin::RegexIssue;
using Kind = RegexIssue::Kind;

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// RegexAnalysis rather than in the unnamed one below.
void PrintTo(const RegexAnalysis::LengthWarning& warning, std::ostream* out)
{
    *out << (warning.sentence ? warning.sentence->toStdString() : "(no sentence)")
         << (warning.neverExpands ? " [never expands]" : "");
}

} // namespace tavrin

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();
// An empty maximum means that there is no finite limit to give, for instance because a quantifier
// is open-ended or the limit does not fit into 64 bits.
const std::optional<qint64> unbounded;

// Keeps the given order, and list equality depends on it, so callers must name the kinds in the
// order the analysis reports them.
QList<RegexIssue> issuesOf(std::initializer_list<Kind> kinds)
{
    QList<RegexIssue> issues;
    for (const Kind kind : kinds)
        issues.append(RegexIssue::of(kind));
    return issues;
}

TEST(RegexIssue, Messages)
{
    const std::pair<RegexIssue, QString> cases[] = {
        {RegexIssue::of(Kind::lookAhead),
         QStringLiteral("Look-ahead, written (?=\u2026) or (?!\u2026), is not supported by Espanso's regular "
                        "expressions.")},
        {RegexIssue::of(Kind::lookBehind),
         QStringLiteral("Look-behind, written (?<=\u2026) or (?<!\u2026), is not supported by Espanso's regular "
                        "expressions.")},
        {RegexIssue::of(Kind::backReference),
         QStringLiteral("Back-references such as \\1 are not supported by Espanso's regular expressions.")},
        {RegexIssue::of(Kind::atomicGroup),
         QStringLiteral("Atomic groups, written (?>\u2026), are not supported by Espanso's regular expressions.")},
        {RegexIssue::of(Kind::possessiveQuantifier),
         QStringLiteral("Possessive quantifiers such as *+ are not supported by Espanso's regular expressions.")},
        {RegexIssue::of(Kind::plainNamedGroup),
         QStringLiteral("Espanso does not accept (?<name>\u2026). Write named groups as (?P<name>\u2026).")},
        {RegexIssue::duplicateGroupName("when"), QStringLiteral("Two groups are named when.")},
        {RegexIssue::of(Kind::unbalancedParentheses), QStringLiteral("The parentheses in the pattern don't pair up.")},
    };
    for (const auto& [issue, message] : cases)
        EXPECT_EQ(issue.message(), message);
}

struct IssueCase {
    QString pattern;
    QList<RegexIssue> issues;
};

// Order matters here. With groups named x, y, y, x in turn, the second y is met before the second
// x, so y is reported first. An unclosed parenthesis comes after the other issues, and a name used
// three times still gives a single issue.
TEST(RegexAnalysis, FindsWhatEspansoDoesNotAccept)
{
    const IssueCase cases[] = {
        {":d(\\d{2})/(\\d{2})", {}},
        {"^:x(?P<n>\\w+)$", {}},
        {"(?=x)abc", issuesOf({Kind::lookAhead})},
        {"a(?!b)", issuesOf({Kind::lookAhead})},
        {"(?<=x)", issuesOf({Kind::lookBehind})}, // not a plain named group
        {"(?<!x)y", issuesOf({Kind::lookBehind})},
        {"(a)\\1", issuesOf({Kind::backReference})},
        {"(?P<n>a)\\k<n>", issuesOf({Kind::backReference})},
        {"(?P<n>a)\\k{n}", issuesOf({Kind::backReference})},
        {"\\k", {}}, // "\k" alone is an ordinary escape
        {"\\0", {}},
        {"(?>ab)", issuesOf({Kind::atomicGroup})},
        {"a*+", issuesOf({Kind::possessiveQuantifier})},
        {"a{2}+", issuesOf({Kind::possessiveQuantifier})},
        {"a+?", {}},
        {"a++b++", issuesOf({Kind::possessiveQuantifier})}, // each issue once
        {"(?<x>a)", issuesOf({Kind::plainNamedGroup})},
        {"(?<", issuesOf({Kind::plainNamedGroup, Kind::unbalancedParentheses})},
        {"(?<x>a)(?<x>b)", {RegexIssue::of(Kind::plainNamedGroup), RegexIssue::duplicateGroupName("x")}},
        {"(?P<x>a)(?P<x>b)(?P<x>c)", {RegexIssue::duplicateGroupName("x")}},
        {"(?P<x>a)(?P<y>b)(?P<y>c)(?P<x>d)",
         {RegexIssue::duplicateGroupName("y"), RegexIssue::duplicateGroupName("x")}},
        {"a)b", issuesOf({Kind::unbalancedParentheses})},
        {"a)(?=b", issuesOf({Kind::unbalancedParentheses})}, // nothing after the stray ")" is read
        {"(a", issuesOf({Kind::unbalancedParentheses})},
        {"((a)", issuesOf({Kind::unbalancedParentheses})},
        {"[(]", {}},
        {"\\(", {}},
        {"(?=a)(?<=b)\\1(?>c)d*+(?<e>f)(g",
         issuesOf({Kind::lookAhead, Kind::lookBehind, Kind::backReference, Kind::atomicGroup,
                   Kind::possessiveQuantifier, Kind::plainNamedGroup, Kind::unbalancedParentheses})},
    };
    for (const IssueCase& c : cases)
        EXPECT_EQ(RegexAnalysis(c.pattern).issues, c.issues) << c.pattern.toStdString();
}

// Only capturing groups take a number. Non-capturing, look-ahead, atomic and flag groups are
// skipped, but captures nested inside them count.
TEST(RegexAnalysis, NumbersGroupsByOpeningParenthesis)
{
    // Two characters precede the first parenthesis, hence offset 2. That group takes seven
    // characters, 2 to 8, and the slash is at 9, which puts the second group at 10.
    const RegexAnalysis dates(":d(\\d{2})/(\\d{2})");
    EXPECT_EQ(dates.groups, (QList<RegexGroup> {{1, std::nullopt, 2, false}, {2, std::nullopt, 10, false}}));

    // The last field is true only for the named form without P, here inner. The leading (?: is
    // never closed, yet the groups after it are still listed.
    const RegexAnalysis nested("(?:x(?P<outer>a(b)(?<inner>c))(?=(d))(?>(e))(?i)(f)");
    EXPECT_EQ(nested.groups, (QList<RegexGroup> {
                                 {1, "outer", 4, false},
                                 {2, std::nullopt, 15, false},
                                 {3, "inner", 18, true},
                                 {4, std::nullopt, 33, false},
                                 {5, std::nullopt, 40, false},
                                 {6, std::nullopt, 48, false},
                             }));
    EXPECT_EQ(nested.groupNames(), (QStringList {"outer", "inner"}));

    // Offsets count user-perceived characters: "e" + U+0301 is one.
    const RegexAnalysis accented(QStringLiteral("e\u0301(?P<n>x)"));
    ASSERT_EQ(accented.groups.size(), 1);
    EXPECT_EQ(accented.groups[0].offset, 1);

    // The name runs to ">" or ")"; a class hides its parentheses.
    EXPECT_EQ(RegexAnalysis("(?P<ab)[(](c)").groups,
              (QList<RegexGroup> {{1, "ab", 0, false}, {2, std::nullopt, 10, false}}));
    // Repeated names stay in this list; reporting them is left to the issues.
    EXPECT_EQ(RegexAnalysis("(?<x>a)(?<x>b)").groupNames(), (QStringList {"x", "x"}));
    EXPECT_EQ(RegexAnalysis("").groups, QList<RegexGroup> {});
}

struct LengthCase {
    QString pattern;
    qint64 minimum;
    std::optional<qint64> maximum;
};

// The bounds are combined from the parts: a sequence adds them, an alternation takes the smaller
// minimum and the larger maximum, and a quantifier multiplies them by its counts. Anchors and
// look-around add 0, while a back-reference may repeat text of any length and gives 0 to
// unbounded.
TEST(RegexAnalysis, LengthBounds)
{
    // In ((ab){2}c?){3} one round takes 4 to 5 characters, so three rounds give 12 to 15. Braces
    // that form no count are ordinary characters, which makes a{,5} five long. An escape such as
    // \x{263A} counts as one, but \xg lacks hex digits and counts as two. Reading ends at a stray
    // closing parenthesis, so a)b has length 1.
    const LengthCase cases[] = {
        {"", 0, 0},
        {"|", 0, 0},
        {"|a", 0, 1},
        {"a|", 0, 1},
        {":d(\\d{2})/(\\d{2})", 7, 7},
        {"^:x(?P<n>\\w+)$", 3, unbounded},
        {"x*", 0, unbounded},
        {"x+", 1, unbounded},
        {"x{2,}", 2, unbounded},
        {"x?", 0, 1},
        {"(?:)*", 0, 0},
        {"^*", 0, 0},
        {"(?:$)+", 0, 0},
        {"a{,5}", 5, 5},
        {"a{ 2 , 3 }", 2, 3},
        {"a{-1}", 5, 5},
        {"a{+2}", 4, unbounded}, // no counted form, but "+" then repeats the "{"
        {"a{}", 3, 3},
        {"a{1,2,3}", 8, 8},
        {"a{2", 3, 3},
        {"a{x}", 4, 4},
        {"a{3,1}", 3, 1}, // counts are not compared
        {"a**", 1, unbounded},
        {"(?=x)abc", 3, 3},
        {"a(?<!bcd)", 1, 1},
        {"(?>ab)c", 3, 3},
        {"(?i)ab", 2, 2},
        {"(?i:ab|c)", 1, 2},
        {"\\1", 0, unbounded},
        {"a\\k<n>", 1, unbounded},
        {"\\0", 1, 1},
        {"\\bab\\B\\A\\z\\Z\\G", 2, 2},
        {"\\x41\\x{263A}\\u00e9\\U0001F600\\xg", 6, 6},
        {"\\pL\\p{Lu}\\P{L}", 3, 3},
        {"\\", 1, 1},
        {"[]a]", 1, 1},
        {"[^]a]b", 2, 2},
        {"[a[b]c]d", 2, 2},
        {"[\\]]x", 2, 2},
        {"[a", 1, 1},
        {"[abc", 1, 1},
        {"a)b", 1, 1},
        {"(a", 1, 1},
        {"ab|c|def", 1, 3},
        {QStringLiteral("e\u0301e\u0301"), 2, 2},
        // nested quantifiers
        {"(a{2,3}){4}", 8, 12},
        {"((ab){2}c?){3}", 12, 15},
        {"(a|bc){2,5}", 2, 10},
        {"(a*){3}", 0, unbounded},
        {"(a{2}b+){3}", 9, unbounded},
        {"((a{0})*)+", 0, 0},
        {"(a?){0}", 0, 0},
        {"(x{2}){3}?", 6, 6}, // lazy
        {"(x{2})?", 0, 2},
    };
    for (const LengthCase& c : cases) {
        const RegexAnalysis analysis(c.pattern);
        EXPECT_EQ(analysis.minimumLength, c.minimum) << c.pattern.toStdString();
        EXPECT_EQ(analysis.maximumLength, c.maximum) << c.pattern.toStdString();
    }
}

// The two bounds overflow differently: the minimum stays at the largest 64-bit value, while the
// maximum becomes unbounded.
TEST(RegexAnalysis, HugeCountsSaturateInsteadOfOverflowing)
{
    // Repeating ab 9223372036854775807 times needs twice that number, which does not fit, whereas
    // a single a reaches it exactly and keeps its maximum. Once an inner maximum has become
    // unbounded, an outer {0} does not bring it back, although the minimum does return to 0.
    const LengthCase cases[] = {
        {"a{9223372036854775807}", largest, largest},
        {"(ab){9223372036854775807}", largest, unbounded},
        {"(a{9223372036854775807}){2}", largest, unbounded},
        {"a{9223372036854775807}b{9223372036854775807}", largest, unbounded},
        {"a{9223372036854775807}|b", 1, largest},
        {"(ab){9223372036854775807,}", largest, unbounded},
        {"(ab){0,9223372036854775807}", 0, unbounded},
        {"((a{9223372036854775807}){9223372036854775807}){0}", 0, unbounded},
        // A count beyond 64 bits is no count: 22 ordinary characters.
        {"a{9223372036854775808}", 22, 22},
    };
    for (const LengthCase& c : cases) {
        const RegexAnalysis analysis(c.pattern);
        EXPECT_EQ(analysis.minimumLength, c.minimum) << c.pattern.toStdString();
        EXPECT_EQ(analysis.maximumLength, c.maximum) << c.pattern.toStdString();
    }
    // With wrapping arithmetic twice the largest value would be -2, which is below 30, and the
    // warning would be lost.
    EXPECT_TRUE(RegexAnalysis("(ab){9223372036854775807}").lengthWarning(30).neverExpands);
}

// A minimum above the buffer means that the rule never expands. Otherwise a maximum above it, or
// none at all, gives the milder sentence. Equality still fits: a{30} is fine for a buffer of 30,
// a{31} is not.
TEST(RegexAnalysis, LengthWarningAgainstTheBuffer)
{
    const QString tooShort =
        QStringLiteral("Espanso looks only at the last 30 characters typed. A longer match does not expand.");
    // An empty warning stands for no sentence and neverExpands false. The row with 12346 also
    // fixes that numbers are written without digit grouping.
    const std::tuple<QString, qint64, RegexAnalysis::LengthWarning> cases[] = {
        {"a{40}", 30,
         {QStringLiteral("A match needs at least 40 characters, but Espanso looks only at the last 30 typed, so "
                         "this rule never expands."),
          true}},
        {"a{30}", 30, {}},
        {"a{31}", 30,
         {QStringLiteral("A match needs at least 31 characters, but Espanso looks only at the last 30 typed, so "
                         "this rule never expands."),
          true}},
        {"a{2,31}", 30, {tooShort, false}},
        {"^:x(?P<n>\\w+)$", 30, {tooShort, false}},
        {"a{10000}", 12345, {}},
        {"a{12346}", 12345,
         {QStringLiteral("A match needs at least 12346 characters, but Espanso looks only at the last 12345 typed, "
                         "so this rule never expands."),
          true}},
        {"", 30, {}},
    };
    for (const auto& [pattern, buffer, warning] : cases)
        EXPECT_EQ(RegexAnalysis(pattern).lengthWarning(buffer), warning) << pattern.toStdString();
}

} // namespace
