/*
 * Covers reading a dotted version into whole numbers and ordering two versions. Texts that don't
 * parse give nullopt, and a shorter version compares as if it ended in zeros.
 */
#include "SnippetModel/PackageVersion.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Unwraps the parts so that a table row can compare a plain list, with nullopt for a refused text.
std::optional<QList<qint64>> partsOf(const QString& text)
{
    const auto version = PackageVersion::fromText(text);
    if (!version)
        return std::nullopt;
    return version->parts;
}

TEST(PackageVersion, ReadsTexts)
{
    using Parts = QList<qint64>;
    // A sign is allowed as long as the part isn't negative: "-0.3" gives 0 and 3, "1.-2" is
    // refused. The largest qint64 is read, and one more is refused rather than wrapped round.
    const std::pair<QString, std::optional<Parts>> cases[] = {
        {"1.2.0", Parts {1, 2, 0}},
        {" 1.2\t", Parts {1, 2}},
        {QStringLiteral("\u00a01.2\u2003"), Parts {1, 2}}, // other space separators
        {"+1.2", Parts {1, 2}},
        {"1.+2", Parts {1, 2}},
        {"-0.3", Parts {0, 3}},
        {"007", Parts {7}},
        {"9223372036854775807", Parts {9223372036854775807LL}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {".1", std::nullopt},
        {"1.2a", std::nullopt},
        {"v1.2", std::nullopt},
        {"1.-2", std::nullopt},
        {"-1", std::nullopt},
        {"1.2\n", std::nullopt},
        {"1 .2", std::nullopt},
        {"+", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::nullopt},
        {QStringLiteral("\uff11.0"), std::nullopt}, // a full-width digit
    };
    for (const auto& [text, parts] : cases)
        EXPECT_EQ(partsOf(text), parts) << text.toStdString();
    EXPECT_EQ(PackageVersion::fromText(u"01.2")->description(), "1.2");
}

TEST(PackageVersion, OrdersPartByPartWithMissingPartsAsZero)
{
    // Dereferences without a check, so it may be given only texts that parse.
    const auto v = [](const char* text) { return *PackageVersion::fromText(QString::fromLatin1(text)); };
    EXPECT_LT(v("1.2"), v("1.10"));
    EXPECT_GT(v("2"), v("1.9.9"));
    EXPECT_LT(v("0.9"), v("0.9.1"));
    EXPECT_EQ(v("1.0"), v("1.0.0"));
    EXPECT_EQ(v("1"), v("1.0.0"));
    EXPECT_NE(v("1.0.1"), v("1"));
    // Since 1 equals 1.0.0, the hash has to ignore zeros at the end as well.
    EXPECT_EQ(std::hash<PackageVersion>{}(v("1")), std::hash<PackageVersion>{}(v("1.0.0")));
    EXPECT_EQ(std::hash<PackageVersion>{}(v("0")), std::hash<PackageVersion>{}(v("0.0")));
}

} // namespace
