/*
 * Checks that a step budget handed to a search by pointer is drawn down there and carries its
 * remaining count into searches by other expressions, which then fail as timed out. It also checks
 * that compile errors turn into sentences for a reader. The closing search with a new budget shows
 * that the refusal came from the spent count and not from the expression or the subject.
 */
#include "SnippetModel/IcuRegex.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::IcuRegex;

namespace {

TEST(IcuRegexStepBudget, IsSharedBySearchesAndEndsThemOnceSpent)
{
    IcuRegex::Options options;
    options.timeLimit = 0; // only the budget bounds the work
    // The nested repetition can split forty a's in a huge number of ways, and without a b none
    // succeeds, so five steps run out first.
    const auto slow = IcuRegex::compile(QStringLiteral("(a+)+b"), options);
    ASSERT_TRUE(slow.has_value());
    const QString subject(40, QLatin1Char('a'));

    IcuRegex::StepBudget budget {5};
    const auto first = slow->firstMatch(subject, 0, &budget);
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error(), IcuRegex::MatchFailure::timedOut);
    // The count may end below zero, so the check is not for exactly zero.
    EXPECT_LE(budget.remainingSteps, 0);

    // A spent budget refuses even a quick search.
    const auto quick = IcuRegex::compile(QStringLiteral("a"));
    const auto second = quick->firstMatch(subject, 0, &budget);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), IcuRegex::MatchFailure::timedOut);

    IcuRegex::StepBudget fresh {5};
    EXPECT_TRUE(quick->firstMatch(subject, 0, &fresh)->has_value());
}

TEST(IcuRegexStepBudget, CompileErrorsReadAsSentences)
{
    const std::pair<QString, QString> cases[] = {
        {"ab(c", "The parentheses in the pattern don't pair up."},
        {"[a", "A character class in the pattern has no closing bracket."},
        {"a{3,1}", "A repetition count in braces has its maximum below its minimum."},
        {"(?<x>a)(?<x>b)", "A group name in the pattern is not valid or is used twice."},
    };
    for (const auto& [pattern, sentence] : cases) {
        const auto regex = IcuRegex::compile(pattern);
        ASSERT_FALSE(regex.has_value()) << pattern.toStdString();
        EXPECT_EQ(regex.error().description(), sentence) << regex.error().errorName.toStdString();
    }
    // A name without a sentence of its own gets a general one that quotes it.
    EXPECT_EQ((IcuRegex::CompileError {"U_SOMETHING_NEW", 0}).description(),
              QStringLiteral("The regular-expression engine can't read the pattern (U_SOMETHING_NEW)."));
}

} // namespace
