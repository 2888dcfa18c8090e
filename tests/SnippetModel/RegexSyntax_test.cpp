/*
 * Checks that platformPattern rewrites each (?P< to (?<. This is plain text replacement: even
 * unfinished groups are changed, while (?P=x) and (?PP< stay as they are.
 */
#include "SnippetModel/RegexSyntax.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::RegexSyntax;

namespace {

TEST(RegexSyntax, PlatformPatternDropsThePOfNamedGroups)
{
    const std::pair<QString, QString> cases[] = {
        {":num(?P<n>\\d+)", ":num(?<n>\\d+)"},
        {"(?P<a>x)(?P<b>y)", "(?<a>x)(?<b>y)"},
        {"(?P<(?P<", "(?<(?<"},
        {"(?PP<x>)", "(?PP<x>)"},
        {"(?P=x)", "(?P=x)"},
        {"", ""},
    };
    for (const auto& [pattern, converted] : cases)
        EXPECT_EQ(RegexSyntax::platformPattern(pattern), converted);
}

} // namespace
