/*
 * Pins the exact bytes of two JSON forms, one indented for reading and one compact. Both sort
 * object keys and return an empty result when a value has no JSON spelling. Several tests parse
 * the output again to show that the exact bytes also carry the same data.
 */
#include "SnippetModel/JsonWriter.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavrin;

namespace {

// A failed write becomes text that is not JSON, so a comparison fails with a readable message
// instead of reading an empty result.
QByteArray written(const QJsonValue& value)
{
    return JsonWriter::prettyPrinted(value).value_or("<failed>");
}

TEST(JsonWriter, NestedValuesAreIndentedTwoSpacesWithSortedKeys)
{
    const QJsonObject value {
        {"version", 1},
        {"sets", QJsonObject {{"work/mail.yml", QJsonObject {{"prefix", ":"}, {"order", 2}}}}},
        {"matches", QJsonObject()},
        {"list", QJsonArray {true, false, QJsonValue::Null, QJsonArray()}},
    };
    // The colon has a space on both sides, empty containers stay on one line and no line break
    // follows the last brace.
    EXPECT_EQ(written(value), QByteArray("{\n"
                                         "  \"list\" : [\n"
                                         "    true,\n"
                                         "    false,\n"
                                         "    null,\n"
                                         "    []\n"
                                         "  ],\n"
                                         "  \"matches\" : {},\n"
                                         "  \"sets\" : {\n"
                                         "    \"work/mail.yml\" : {\n"
                                         "      \"order\" : 2,\n"
                                         "      \"prefix\" : \":\"\n"
                                         "    }\n"
                                         "  },\n"
                                         "  \"version\" : 1\n"
                                         "}"));
}

// UTF-16 order would put U+FF01 after U+1F600 (a surrogate pair); code-point
// order puts it before. Upper case sorts before lower case.
TEST(JsonWriter, KeysAreSortedByCodePoint)
{
    // The emoji starts with the UTF-16 unit 0xD83D, which is below 0xFF01, so comparing QString
    // units would swap the last two keys.
    const QJsonObject value {{QString::fromUtf8("\xF0\x9F\x98\x80"), 1}, {QString::fromUtf8("\xEF\xBC\x81"), 2},
                             {"b", 3}, {"B", 4}, {"a", 5}};
    EXPECT_EQ(written(value), QByteArray("{\n  \"B\" : 4,\n  \"a\" : 5,\n  \"b\" : 3,\n"
                                         "  \"\xEF\xBC\x81\" : 2,\n  \"\xF0\x9F\x98\x80\" : 1\n}"));
}

TEST(JsonWriter, StringsEscapeOnlyWhatJsonRequires)
{
    // Control characters use the short escape where JSON has one and lower-case hex otherwise. A
    // surrogate without its partner has no UTF-8 form, so it must be escaped, while a proper pair
    // is written as plain UTF-8.
    const struct {
        QString text;
        QByteArray json;
    } cases[] = {
        {"a/b", "\"a/b\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {QString(QChar(0x01)) + QChar(0x1F), "\"\\u0001\\u001f\""},
        {QString(QChar(0)), "\"\\u0000\""},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80 \x7F"), "\"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80 \x7F\""},
        {QString(QChar(0xD800)) + u'x' + QChar(0xDC00), "\"\\ud800x\\udc00\""},
        {"", "\"\""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.json.toStdString());
        EXPECT_EQ(written(example.text), example.json);
        // What is written reads back as the same text.
        const QJsonDocument readBack = QJsonDocument::fromJson("[" + example.json + "]");
        // QJsonDocument takes an array or object at the top level, hence the brackets around the
        // string.
        EXPECT_EQ(readBack.array().at(0).toString(), example.text);
    }
}

TEST(JsonWriter, NumbersAreWrittenExactly)
{
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so integers
    // must not pass through double on their way out.
    const struct {
        QJsonValue value;
        QByteArray json;
    } cases[] = {
        {0, "0"},
        {-3, "-3"},
        {1.0, "1"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {qint64(9007199254740993), "9007199254740993"},
        {QJsonValue(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.json.toStdString());
        EXPECT_EQ(written(example.value), example.json);
    }
    // The first number is above the qint64 maximum, so it is read as a double. Seventeen digits
    // are enough to identify that double, and zeros fill the rest.
    const QJsonDocument read = QJsonDocument::fromJson("[12345678901234567890, 1e300]");
    EXPECT_EQ(written(read.array()), QByteArray("[\n  12345678901234567000,\n  1e+300\n]"));
}

TEST(JsonWriter, WhatJsonCannotHoldFails)
{
    // An infinity or NaN inside a container fails the whole write, so no partial output comes
    // back.
    EXPECT_FALSE(JsonWriter::prettyPrinted(QJsonValue(QJsonValue::Undefined)));
    EXPECT_FALSE(JsonWriter::prettyPrinted(QJsonArray {std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(JsonWriter::prettyPrinted(QJsonObject {{"a", std::nan("")}}));
}

TEST(JsonWriter, TheSameValueAlwaysGivesTheSameBytes)
{
    // Both objects hold the same members, inserted in opposite order at both levels.
    const QJsonObject first {{"b", 1}, {"a", QJsonObject {{"y", 2}, {"x", 3}}}};
    const QJsonObject second {{"a", QJsonObject {{"x", 3}, {"y", 2}}}, {"b", 1}};
    EXPECT_EQ(written(first), written(second));
    EXPECT_EQ(written(QJsonDocument::fromJson(written(first)).object()), written(first));
}

} // namespace

namespace {

TEST(JsonWriter, CompactFormHasNoSpacesAndEscapesSlashes)
{
    const QJsonValue value = QJsonArray {
        QJsonObject {{"trigger", ":a/b"}, {"file", "match/base.yml"}, {"date", 762800400.25}},
        QJsonObject {},
        QJsonArray {1, "x y", QJsonArray()},
        QJsonObject {{"nested", QJsonObject {{"k", false}}}, {"n", QJsonValue::Null}},
    };
    // Slashes are escaped here, unlike in the indented form. Both spellings parse to the same
    // string, as the read-back below confirms.
    EXPECT_EQ(JsonWriter::compact(value).value_or("<failed>"),
              QByteArray("[{\"date\":762800400.25,\"file\":\"match\\/base.yml\",\"trigger\":\":a\\/b\"},{},"
                         "[1,\"x y\",[]],{\"n\":null,\"nested\":{\"k\":false}}]"));
    EXPECT_EQ(JsonWriter::compact(QJsonArray()).value_or("<failed>"), QByteArray("[]"));
    EXPECT_EQ(QJsonDocument::fromJson(*JsonWriter::compact(value)).array(), value.toArray());
    EXPECT_FALSE(JsonWriter::compact(QJsonArray {std::numeric_limits<double>::quiet_NaN()}));
}

} // namespace
