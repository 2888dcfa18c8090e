/*
 * Checks that EngineVersion takes the first three dotted numbers out of a text, orders versions
 * number by number and answers threshold questions. Parsing yields nullopt when the text has no
 * usable version.
 */
#include "SnippetModel/EngineVersion.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::EngineVersion;

namespace {

TEST(EngineVersion, ParsesTheFirstVersionInAText)
{
    const std::pair<QString, std::optional<EngineVersion>> cases[] = {
        {"espanso 2.2.1", EngineVersion {2, 2, 1}},
        {"2.3.0\n", EngineVersion {2, 3, 0}},
        {"espanso 2.3.0-beta.1", EngineVersion {2, 3, 0}},
        {"1.2.3.4", EngineVersion {1, 2, 3}},
        {"version 10.20.30", EngineVersion {10, 20, 30}},
        {"see 3.0.0 or 2.9.9", EngineVersion {3, 0, 0}},
        {"007.08.09", EngineVersion {7, 8, 9}},
        {"2.3", std::nullopt},
        {"", std::nullopt},
        {"a.b.c", std::nullopt},
        {"99999999999999999999.1.2 then 2.3.0", std::nullopt},
        {QStringLiteral("\u0662.\u0663.\u0660"), std::nullopt}, // Arabic-Indic digits
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EngineVersion::fromText(text), expected) << text.toStdString();
}

TEST(EngineVersion, OrdersLexicographically)
{
    // Comparing as text would fail here, because "10" sorts before "9".
    EXPECT_GT((EngineVersion {2, 10, 0}), (EngineVersion {2, 9, 9}));
    EXPECT_GT((EngineVersion {2, 4, 0}), (EngineVersion {2, 3, 99}));
    EXPECT_GT((EngineVersion {3, 0, 0}), (EngineVersion {2, 99, 99}));
    EXPECT_LE((EngineVersion {2, 4, 0}), (EngineVersion {2, 4, 0}));
    EXPECT_GE((EngineVersion {2, 4, 0}), (EngineVersion {2, 4, 0}));
}

TEST(EngineVersion, DescriptionAndChecks)
{
    // The description is built from the numbers, so leading zeros of the parsed text are lost.
    EXPECT_EQ(EngineVersion::fromText("007.08.09")->description(), QStringLiteral("7.8.9"));
    EXPECT_EQ((EngineVersion {-1, 0, 2}).description(), QStringLiteral("-1.0.2"));
    EXPECT_TRUE((EngineVersion {2, 3, 0}).isAtLeast230());
    EXPECT_FALSE((EngineVersion {2, 3, 0}).isAtLeast240());
    // A minor number of 99 cannot make up for a lower major number.
    EXPECT_FALSE((EngineVersion {1, 99, 0}).isAtLeast230());
    EXPECT_TRUE((EngineVersion {3, 0, 0}).isAtLeast240());
    EXPECT_FALSE((EngineVersion {3, 0, 0}).isMajorVersion2());
}

} // namespace
