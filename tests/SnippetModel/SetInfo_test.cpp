/*
 * Checks that the settings of a snippet set survive a trip through JSON and that odd input is read
 * leniently. The tests fill a SetInfo by hand or from a JSON literal, pass it through toJson or
 * fromJson, and compare the result with a default one. Inside an object a key with an unusable
 * value costs only that key, while a number or an array in place of the object gives no value.
 * Optional settings have a state of their own for "not set", which equality and isDefault must
 * tell apart from a set value.
 */
#include "SnippetModel/SetInfo.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// QJsonDocument gives an empty object when the text does not parse or is not an object, and
// fromJson reads that as all defaults. A slip in a literal therefore shows up as unexpected
// default values, not as a parse error.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(SetInfo, DefaultIsWrittenWithItsEightKeysAndReadsBack)
{
    const QJsonObject written = SetInfo().toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever order
    // toJson inserts them in.
    EXPECT_EQ(written.keys(), (QStringList {"countAs", "defaultCase", "defaultExpand", "notes", "prefix",
                                            "searchAbbreviations", "searchExpansions", "suffix"}));
    EXPECT_EQ(written.value("defaultCase").toString(), QStringLiteral("mustMatch"));
    EXPECT_EQ(SetInfo::fromJson(written), SetInfo());
    EXPECT_TRUE(SetInfo().isDefault());
}

TEST(SetInfo, OptionalKeysAreWrittenOnlyWhenPresent)
{
    SetInfo info;
    info.order = 3;
    const QJsonObject written = info.toJson();
    EXPECT_TRUE(written.contains("order"));
    EXPECT_EQ(written.value("order").toInteger(), 3);
    EXPECT_FALSE(written.contains("name"));
    EXPECT_FALSE(written.contains("holdsRegularExpressions"));

    info.name = QStringLiteral("Work");
    info.holdsRegularExpressions = false;
    const std::optional<SetInfo> readBack = SetInfo::fromJson(info.toJson());
    EXPECT_EQ(readBack, info);
}

// Each bad value here is wrong in its own way: a number for text, a capital in "Insensitive",
// "false" as a string, a null, and 2.5 for a whole number. Each leaves its own setting at the
// default or absent, the valid keys beside it are still read, and the unknown "extra" does no
// harm.
TEST(SetInfo, EachKeyIsReadOnItsOwn)
{
    const std::optional<SetInfo> info = SetInfo::fromJson(json(R"({
        "prefix": 5, "suffix": ";", "defaultCase": "Insensitive", "defaultExpand": "wordBreak",
        "countAs": "corrections", "searchAbbreviations": "false", "searchExpansions": null,
        "notes": "n", "holdsRegularExpressions": "true", "order": 2.5, "extra": 1 })"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->prefix, QString());
    EXPECT_EQ(info->suffix, QStringLiteral(";"));
    EXPECT_EQ(info->defaultCase, CaseMode::mustMatch);
    EXPECT_EQ(info->defaultExpand, ExpandMode::wordBreak);
    EXPECT_EQ(info->countAs, CountAs::corrections);
    EXPECT_TRUE(info->searchAbbreviations);
    EXPECT_TRUE(info->searchExpansions);
    EXPECT_EQ(info->notes, QStringLiteral("n"));
    EXPECT_FALSE(info->holdsRegularExpressions.has_value());
    EXPECT_FALSE(info->order.has_value());

    const std::optional<SetInfo> insensitive = SetInfo::fromJson(json(R"({"defaultCase": "insensitive", "searchExpansions": false})"));
    EXPECT_EQ(insensitive->defaultCase, CaseMode::insensitive);
    EXPECT_FALSE(insensitive->searchExpansions);
}

TEST(SetInfo, OnlyAnObjectCanBeRead)
{
    EXPECT_FALSE(SetInfo::fromJson(QJsonValue(3)).has_value());
    EXPECT_FALSE(SetInfo::fromJson(QJsonValue(QJsonArray())).has_value());
    EXPECT_EQ(SetInfo::fromJson(json("{}")), SetInfo());
    EXPECT_EQ(SetInfo::fromJson(json(R"({"other": true})")), SetInfo());
}

TEST(SetInfo, HoldsRegularExpressionsCountsForDefault)
{
    SetInfo info;
    // An explicit false is not the same as absent, so this alone makes the set differ from the
    // default.
    info.holdsRegularExpressions = false;
    EXPECT_FALSE(info.isDefault());
    EXPECT_NE(info, SetInfo());

    // withSettings has no parameter for holdsRegularExpressions, so rebuilding from the other
    // settings drops it and the result is default again.
    const SetInfo rebuilt = SetInfo::withSettings(info.name, info.order, info.prefix, info.suffix, info.defaultCase,
                                                  info.defaultExpand, info.countAs, info.searchAbbreviations,
                                                  info.searchExpansions, info.notes);
    EXPECT_FALSE(rebuilt.holdsRegularExpressions.has_value());
    EXPECT_TRUE(rebuilt.isDefault());
}

TEST(SetInfo, EnumerationsListTheirCasesInOrder)
{
    EXPECT_EQ(allCaseModes.size(), 3u);
    EXPECT_EQ(textOf(allCaseModes[2]), QStringLiteral("affectsExpansion"));
    EXPECT_EQ(textOf(ExpandMode::onMatch), QStringLiteral("onMatch"));
    EXPECT_EQ(countAsFromText(u"expansions"), CountAs::expansions);
    EXPECT_FALSE(countAsFromText(u"Expansions").has_value());
}

} // namespace
