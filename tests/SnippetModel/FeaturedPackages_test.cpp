/*
 * Checks how FeaturedPackages::names pulls a list of package names out of TypeScript source text,
 * and what the built-in list and source address hold. The first test feeds text that must be
 * accepted, the second text that must give std::nullopt rather than the names read so far.
 */
#include "SnippetModel/FeaturedPackages.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(FeaturedPackages, ReadsTheFrontEndsList)
{
    // Mixes both quote styles, a CRLF line end, a trailing comma and a type annotation that takes
    // 24 characters before "=". The second constant begins with the same word, yet 'ignored' must
    // stay out of the result.
    const QString multiLine = QStringLiteral(
        "import { Package } from './types';\n\n"
        "export const featuredPackages: ReadonlyArray<string> =\n  [\n"
        "    \"all-emojis\",\n    'lorem',\r\n    \"math_symbols-2\",\n  ];\n"
        "const featuredPackagesOther = ['ignored'];\n");
    EXPECT_EQ(FeaturedPackages::names(multiLine), (QStringList {"all-emojis", "lorem", "math_symbols-2"}));

    // Up to 39 characters may stand between the word and "="; a combining
    // mark counts with its letter as one.
    const QString gap39 = QString(39, QLatin1Char('x'));
    EXPECT_EQ(FeaturedPackages::names("featuredPackages" + gap39 + "=['a']"), QStringList {"a"});
    // 38 letters plus "e" and its accent are 40 QChars but 39 characters, so a limit on
    // QString::size() would wrongly refuse this text.
    EXPECT_EQ(FeaturedPackages::names("featuredPackages" + QString(38, QLatin1Char('x')) + QStringLiteral("e\u0301") + "=['a']"),
              QStringList {"a"});
    EXPECT_EQ(FeaturedPackages::names("featuredPackages" + gap39 + "x=['a']"), std::nullopt);

    // Empty slots between commas are skipped, and duplicates stay in their order.
    EXPECT_EQ(FeaturedPackages::names("featuredPackages = ['a', 'a',, 'b',]"), (QStringList {"a", "a", "b"}));

    QStringList many;
    for (int i = 0; i < 200; ++i)
        many.append(QStringLiteral("'p%1'").arg(i));
    EXPECT_EQ(FeaturedPackages::names("featuredPackages=[" + many.join(',') + "]")->size(), 200);
    many.append("'one-more'");
    // The 201st name refuses the whole list instead of cutting it at 200.
    EXPECT_EQ(FeaturedPackages::names("featuredPackages=[" + many.join(',') + "]"), std::nullopt);
}

TEST(FeaturedPackages, RefusesAnyOtherShapeWhole)
{
    const char* sources[] = {
        "",
        "const featured = ['a'];",
        "FeaturedPackages = ['a']",
        "featuredPackages ['a']",
        "featuredPackages = x['a']",
        "featuredPackages = ['a'",
        "featuredPackages = []",
        "featuredPackages = [ , ]",
        "featuredPackages = ['a', 'Lorem']",
        "featuredPackages = ['a', lorem]",
        "featuredPackages = ['a', '']",
        "featuredPackages = ['a', \"b']",
        "featuredPackages = ['a', 'b c']",
        "featuredPackages = ['a', 'b'x]",
        "featuredPackages = [\"\u00e9t\u00e9\"]",
    };
    // A valid 'a' beside a bad entry such as 'Lorem' or '' must not survive on its own.
    for (const char* source : sources)
        EXPECT_EQ(FeaturedPackages::names(QString::fromUtf8(source)), std::nullopt) << source;
}

TEST(FeaturedPackages, DefaultsAndSource)
{
    EXPECT_EQ(FeaturedPackages::defaultNames().size(), 9);
    EXPECT_EQ(FeaturedPackages::defaultNames().front(), "all-emojis");
    EXPECT_EQ(FeaturedPackages::sourceURL().path(), "/espanso/hub-frontend/main/app/model/packages.ts");
    EXPECT_EQ(FeaturedPackages::sourceURL().scheme(), "https");
}

} // namespace
