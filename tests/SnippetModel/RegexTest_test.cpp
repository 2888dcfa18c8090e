/*
 * Checks the trial run of a pattern on sample text, which imitates typing. The sample grows by one
 * character at a time, the pattern sees only the last characters that fit the buffer, and the
 * first window with a valid match decides the outcome. Captures from that match are then filled
 * into the replacement. The later tests cover refused patterns and the limits on sample length and
 * running time.
 */
#include "SnippetModel/RegexTest.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::Expansion;
using tavrin::RegexTest;
using Outcome = RegexTest::Outcome;

namespace tavrin {

void PrintTo(const RegexTest::Outcome& outcome, std::ostream* out)
{
    *out << "kind " << static_cast<int>(outcome.kind) << " " << outcome.message.toStdString();
    // Only an outcome with a match has these details; reading them from the other kinds would
    // access an empty optional.
    if (const auto& match = outcome.match) {
        *out << " matched \"" << match->matched.toStdString() << "\" before \"" << match->before.toStdString()
             << "\" after \"" << match->after.toStdString() << "\" output "
             << (match->output ? "\"" + match->output->toStdString() + "\"" : "(none)");
        for (const RegexTest::Capture& capture : match->groups)
            *out << " " << capture.name.toStdString() << "=" << capture.value.toStdString();
    }
}

} // namespace tavrin

namespace {

// With no replacement there is nothing to fill in, so a match carries no output.
const Expansion noExpansion = Expansion::missing();

Expansion text(const char* body)
{
    return Expansion::of(Expansion::Kind::text, QString::fromUtf8(body));
}

// The arguments start with the matched text and do not follow the order in the sample. The after
// part is what had not been typed yet when the match was found, not the rest of the window.
RegexTest::Match match(const char* matched, const char* before, const char* after,
                       QList<RegexTest::Capture> groups = {}, std::optional<QString> output = std::nullopt)
{
    return {QString::fromUtf8(matched), QString::fromUtf8(before), QString::fromUtf8(after), std::move(groups),
            std::move(output)};
}

struct TestCase {
    const char* name;
    QString pattern;
    QString sample;
    Expansion replacement;
    qint64 buffer;
    Outcome expected;
};

TEST(RegexTest, TriesThePatternAsTheSampleIsTyped)
{
    // For x:t42y the match is :t4, because the pattern already matches before the 2 is typed; 2y
    // is left over. For ^b on abc with a buffer of 2 the windows are a, ab and bc. Only the last
    // one starts with b, and as c has been typed by then, the after part is empty. An optional
    // group that took no part is listed with an empty value, and an unnamed group is not listed.
    const TestCase cases[] = {
        {"empty pattern", "", "abc", noExpansion, 30, Outcome::idle()},
        {"empty sample", "a", "", noExpansion, 30, Outcome::idle()},
        {"first counting window", ":t(?P<n>\\d+)", "x:t42y", text("n={{n}}"), 30,
         Outcome::matched(match(":t4", "x", "2y", {{"n", "4"}}, "n=4"))},
        {"only the last characters typed", "^b", "abc", noExpansion, 2,
         Outcome::matched(match("b", "a", ""))},
        {"a whole buffer cannot see further back", "^ab", "xab", noExpansion, 2,
         Outcome::matched(match("ab", "x", ""))},
        {"buffer below 1 counts as 1", "b", "ab", noExpansion, -5, Outcome::matched(match("b", "a", ""))},
        {"empty matches do not count", "x*", "abc", noExpansion, 30, Outcome::noMatch()},
        {"no match", "z", "abc", noExpansion, 30, Outcome::noMatch()},
        {"longer than the buffer never matches", "abcd", "abcd", noExpansion, 3, Outcome::noMatch()},
        // "." takes only the base of "e" + U+0301, which is not a whole character.
        {"matches off character boundaries do not count", "^.", QStringLiteral("e\u0301"), noExpansion, 30,
         Outcome::noMatch()},
        {"whole characters match", "^e\\u0301", QStringLiteral("xe\u0301y"), noExpansion, 1,
         Outcome::matched(match("e\u0301", "x", "y"))},
        {"case-sensitive, dot stops at line breaks", "A.B", "a\nb A\nB AxB", noExpansion, 30,
         Outcome::matched(match("AxB", "a\nb A\nB ", ""))},
        {"named groups in both forms, each name once", "(?<a>x)(?P<b>y)?(z)", "xz", noExpansion, 30,
         Outcome::matched(match("xz", "", "", {{"a", "x"}, {"b", ""}}))},
    };
    for (const TestCase& c : cases)
        EXPECT_EQ(RegexTest::run(c.pattern, c.sample, c.replacement, c.buffer), c.expected) << c.name;
}

// An unreadable pattern is told apart from one that merely finds nothing, and its message explains
// what is wrong with the pattern.
TEST(RegexTest, RefusedPatternsAreUnreadable)
{
    const Outcome unclosed = RegexTest::run("(a", "a", noExpansion);
    EXPECT_EQ(unclosed.kind, Outcome::Kind::unreadable);
    EXPECT_EQ(unclosed.message, QStringLiteral("The parentheses in the pattern don't pair up."));
    // ICU refuses two groups of one name; the analysis reports it as well.
    EXPECT_EQ(RegexTest::run("(?P<x>a)(?P<x>b)", "ab", noExpansion).kind, Outcome::Kind::unreadable);
    EXPECT_EQ(RegexTest::run("[a", "a", noExpansion).message,
              QStringLiteral("A character class in the pattern has no closing bracket."));
}

// Text, Markdown and HTML are filled in, while images, forms and a missing replacement give no
// output. The cursor mark $|$ is dropped, spaces inside the braces are accepted, and placeholders
// that name no capture, such as {{date}}, stay as written.
TEST(RegexTest, FillsCapturesIntoTheExpansion)
{
    const QString pattern = ":n(?P<n>\\d)";
    const QList<std::pair<Expansion, std::optional<QString>>> cases = {
        {text("Hello {{n}}$|$ {{date}} {{n.x}}"), QStringLiteral("Hello 4 {{date}} {{n.x}}")},
        {text("{{ n }}{{n}}"), QStringLiteral("44")},
        {Expansion::of(Expansion::Kind::markdown, "**{{n}}**"), QStringLiteral("**4**")},
        {Expansion::of(Expansion::Kind::html, "<b>{{n}}</b>"), QStringLiteral("<b>4</b>")},
        {Expansion::of(Expansion::Kind::image, "{{n}}.png"), std::nullopt},
        {Expansion::of(Expansion::Kind::form, "[[n]] {{n}}"), std::nullopt},
        {noExpansion, std::nullopt},
    };
    for (const auto& [replacement, output] : cases) {
        const Outcome outcome = RegexTest::run(pattern, ":n4", replacement);
        // Must stop the test here, since the next line dereferences the match.
        ASSERT_TRUE(outcome.match.has_value()) << replacement.payload.toStdString();
        EXPECT_EQ(outcome.match->output, output) << replacement.payload.toStdString();
    }
}

TEST(RegexTest, AGroupHiddenFromTheEngineCapturesNothing)
{
    // The analysis does not model \Q…\E, so it sees a group that ICU treats as text.
    const Outcome outcome = RegexTest::run("\\Q(?P<q>x)\\E", "(?<q>x)", text("[{{q}}]"));
    ASSERT_EQ(outcome.kind, Outcome::Kind::match);
    EXPECT_EQ(outcome.match->groups, (QList<RegexTest::Capture> {{"q", ""}}));
    EXPECT_EQ(outcome.match->output, QStringLiteral("[]"));
}

TEST(RegexTest, OnlyTheFirstTwoThousandCharactersAreTried)
{
    // The b is character 2001 and is never reached. Dropping one a moves it to 2000, the last
    // position that is tried.
    const QString sample = QString(2000, QLatin1Char('a')) + QLatin1Char('b');
    EXPECT_EQ(RegexTest::run("b", sample, noExpansion).kind, Outcome::Kind::noMatch);
    EXPECT_EQ(RegexTest::run("b", sample.mid(1), noExpansion).kind, Outcome::Kind::match);
}

TEST(RegexTest, APatternThatRunsTooLongIsStopped)
{
    // Exponential backtracking on every window of 30 characters.
    const Outcome outcome = RegexTest::run("(a+)+b", QString(60, QLatin1Char('a')), noExpansion);
    EXPECT_EQ(outcome, Outcome::stopped(
                           QStringLiteral("Trying the pattern on this text took too long, so the test stopped.")));
}

} // namespace
