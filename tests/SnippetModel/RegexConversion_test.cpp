/*
 * Checks the conversion of a pattern and its replacement body from numbered references such as $1
 * to named groups and {{name}} placeholders. Both texts are converted together and compared as one
 * result, because a placeholder only works if the pattern has a group of exactly that name.
 */
#include "SnippetModel/RegexConversion.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::RegexConversion;
using Result = RegexConversion::Result;

namespace tavrin {

void PrintTo(const RegexConversion::Result& result, std::ostream* out)
{
    *out << "pattern \"" << result.pattern.toStdString() << "\" body \"" << result.body.toStdString() << '"';
}

} // namespace tavrin

namespace {

struct ConversionCase {
    QString pattern;
    QString body;
    // Empty when the conversion has nothing to apply or would change neither text.
    std::optional<Result> expected;
};

TEST(RegexConversion, NamesNumberedGroupsAndTheirReferences)
{
    const std::optional<Result> none;
    // A new name is group plus the number, with underscores appended until it is free: if group1
    // and group1_ are taken, it becomes group1__. Unnamed groups that the body does not refer to
    // stay unnamed. With a single group, $12 is read as $1 followed by the text 2. References to
    // unknown groups are left as written.
    const ConversionCase cases[] = {
        {"(\\d+)-(\\d+)", "$2 of ${1}", Result {"(?P<group1>\\d+)-(?P<group2>\\d+)", "{{group2}} of {{group1}}"}},
        {"(a)(?P<group1>b)", "$1", Result {"(?P<group1_>a)(?P<group1>b)", "{{group1_}}"}},
        {"(a)(?P<group1>b)(?P<group1_>c)", "$1", Result {"(?P<group1__>a)(?P<group1>b)(?P<group1_>c)", "{{group1__}}"}},
        {"(?<x>a)", "$1", Result {"(?P<x>a)", "{{x}}"}},
        {"(?<x>a)", "no references", Result {"(?P<x>a)", "no references"}},
        {"(?P<x>a)", "${x} and $1", Result {"(?P<x>a)", "{{x}} and {{x}}"}},
        {"(a)(b)", "$1$1${1}", Result {"(?P<group1>a)(b)", "{{group1}}{{group1}}{{group1}}"}},
        {"(a)", "$12", Result {"(?P<group1>a)", "{{group1}}2"}},
        {"(a)", "${+1}", Result {"(?P<group1>a)", "{{group1}}"}},
        {"(x(y))", "$2", Result {"(x(?P<group2>y))", "{{group2}}"}},
        {"(?:a)(b)", "$1", Result {"(?:a)(?P<group1>b)", "{{group1}}"}},
        {QStringLiteral("\u00e9\u0301(a)"), "$1", Result {QStringLiteral("\u00e9\u0301(?P<group1>a)"), "{{group1}}"}},
        {"(a)", "$0 $x ${unknown} $ ${1 $1", Result {"(?P<group1>a)", "$0 $x ${unknown} $ ${1 {{group1}}"}},
        // nothing applies or nothing would change
        {"(a)", "$2", none},
        {"(a)", "$x", none},
        {"(a)", "${-1} ${}", none},
        {"(a", "$1", none},
        {"a)(b", "$1", none},
        {"(?P<x>a)", "{{x}}", none},
        {"", "", none},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(RegexConversion::convert(c.pattern, c.body), c.expected)
            << c.pattern.toStdString() << " / " << c.body.toStdString();
    }
}

} // namespace
