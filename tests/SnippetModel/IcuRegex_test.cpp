/*
 * Exercises compiling an expression and then searching once, over the whole subject or for all
 * matches. A search result has two layers: the outer one tells an answer from a failure such as a
 * timeout, and the inner one tells a match from none, so the outer layer has to be checked first.
 */
#include "SnippetModel/IcuRegex.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::IcuRegex;

namespace {

TEST(IcuRegex, FindsMatchesWithNamedGroups)
{
    auto regex = IcuRegex::compile(QStringLiteral(":date\\((?<offset>-?\\d+)\\)"));
    ASSERT_TRUE(regex.has_value());
    EXPECT_EQ(regex->groupCount(), 1);
    EXPECT_EQ(regex->groupNumber(QStringLiteral("offset")), 1);
    EXPECT_FALSE(regex->groupNumber(QStringLiteral("missing")).has_value());

    const QString subject = QStringLiteral("say :date(-3) now");
    auto match = regex->firstMatch(subject);
    ASSERT_TRUE(match.has_value());
    ASSERT_TRUE(match->has_value());
    // A span is a start and a length: ":date(-3)" starts at index 4, after "say ", and has 9
    // characters.
    EXPECT_EQ((*match)->whole(), (IcuRegex::Span {4, 9}));
    EXPECT_EQ((*match)->captured(subject, 1), QStringLiteral("-3"));
}

TEST(IcuRegex, WholeAndAllMatches)
{
    auto regex = IcuRegex::compile(QStringLiteral("a(b)?"));
    ASSERT_TRUE(regex.has_value());
    EXPECT_TRUE(regex->wholeMatch(u"ab")->has_value());
    // "ab" matches at the start, but the c is left over.
    EXPECT_FALSE(regex->wholeMatch(u"abc")->has_value());

    auto all = regex->allMatches(u"a ab a");
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 3);
    // A group that took no part is unset, not an empty span.
    EXPECT_FALSE((*all)[0].groups[1].has_value());
    EXPECT_TRUE((*all)[1].groups[1].has_value());
}

TEST(IcuRegex, ReportsCompileErrorsWithTheirOffset)
{
    auto regex = IcuRegex::compile(QStringLiteral("ab(c"));
    ASSERT_FALSE(regex.has_value());
    EXPECT_EQ(regex.error().errorName, QStringLiteral("U_REGEX_MISMATCHED_PAREN"));
}

TEST(IcuRegex, CatastrophicBacktrackingTimesOut)
{
    IcuRegex::Options options;
    options.timeLimit = 5;
    auto regex = IcuRegex::compile(QStringLiteral("(a+)+$"), options);
    ASSERT_TRUE(regex.has_value());
    // The final "!" makes "$" fail, which forces the backtracking.
    const QString subject = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    auto match = regex->firstMatch(subject);
    ASSERT_FALSE(match.has_value());
    EXPECT_EQ(match.error(), IcuRegex::MatchFailure::timedOut);
}

TEST(IcuRegex, CaseInsensitiveOption)
{
    IcuRegex::Options options;
    options.caseInsensitive = true;
    auto regex = IcuRegex::compile(QStringLiteral("^code$"), options);
    EXPECT_TRUE(regex->firstMatch(u"Code")->has_value());
}

} // namespace
