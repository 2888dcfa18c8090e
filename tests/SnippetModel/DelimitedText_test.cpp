/*
 * Checks reading, delimiter detection and writing of comma- and tab-separated text. Most tests
 * compare whole tables, a list of records each holding its fields, with what a short text gives.
 * Reading accepts loose input and drops records without content, while writing quotes where needed
 * and ends each record with CR LF. The last test joins the two directions by parsing what was
 * encoded.
 */
#include "SnippetModel/DelimitedText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using Delimiter = DelimitedText::Delimiter;
using Table = QList<QStringList>;

namespace {

// The label is printed when a row fails, since several texts differ just in invisible characters.
struct ParseCase {
    const char* label;
    QString text;
    Delimiter delimiter;
    Table records;
};

TEST(DelimitedText, ReadsLeniently)
{
    // Shared by the rows that differ only in their line breaks, which must all split the text
    // alike.
    const Table twoByTwo {{"a", "b"}, {"c", "d"}};
    // A record is dropped when all its fields are empty, so the blank line, ",," and a lone pair
    // of quotes vanish, while ",a," keeps its three fields. A lone tab stays because it is text
    // when the delimiter is a comma. Quotes count only at the start of a field: a"b" keeps its
    // own. Within quotes CR LF turns into a single LF, which shows that the pair is taken as one
    // break.
    const ParseCase cases[] = {
        {"empty", "", Delimiter::comma, {}},
        {"only a byte-order mark", QStringLiteral("\ufeff"), Delimiter::comma, {}},
        {"CR LF", "a,b\r\nc,d", Delimiter::comma, twoByTwo},
        {"LF", "a,b\nc,d", Delimiter::comma, twoByTwo},
        {"CR", "a,b\rc,d", Delimiter::comma, twoByTwo},
        {"final line break adds nothing", "a,b\r\nc,d\r\n", Delimiter::comma, twoByTwo},
        {"byte-order mark dropped once", QStringLiteral("\ufeffa,\ufeffb"), Delimiter::comma,
         {{"a", QStringLiteral("\ufeffb")}}},
        {"quoted delimiters and line breaks", "\"x,y\",\"t\tu\",\"l1\r\nl2\",\"m1\rm2\",\"n1\nn2\"\n", Delimiter::comma,
         {{"x,y", "t\tu", "l1\nl2", "m1\nm2", "n1\nn2"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",a\"b\"", Delimiter::comma, {{"say \"hi\"", "a\"b\""}}},
        {"text after a closing quote", "\"ab\"cd,e", Delimiter::comma, {{"abcd", "e"}}},
        {"a quote alone, quoted", "\"\"\"\",x", Delimiter::comma, {{"\"", "x"}}},
        {"unclosed quote takes the rest", "a,\"open\r\nrest,x\n", Delimiter::comma, {{"a", "open\nrest,x\n"}}},
        {"empty records dropped", "a,b\n\n,,\n\"\"\n\t\nc,d", Delimiter::comma, {{"a", "b"}, {"\t"}, {"c", "d"}}},
        {"empty fields kept", ",a,\n", Delimiter::comma, {{"", "a", ""}}},
        {"quoted empty field at the end", "a,\"\"", Delimiter::comma, {{"a", ""}}},
        {"tab is text in CSV", "a\tb,c", Delimiter::comma, {{"a\tb", "c"}}},
        {"comma is text in TSV", "a\tb,c\r\n\"x\ty\"\tz", Delimiter::tab, {{"a", "b,c"}, {"x\ty", "z"}}},
        {"other scripts and pictographs", QStringLiteral("\U0001F600,\u00e9"), Delimiter::comma,
         {{QStringLiteral("\U0001F600"), QStringLiteral("\u00e9")}}},
    };
    for (const ParseCase& test : cases)
        EXPECT_EQ(DelimitedText::parse(test.text, test.delimiter), test.records) << test.label;
}

TEST(DelimitedText, StopsAtTheLimit)
{
    EXPECT_EQ(DelimitedText::parse("a\nb\nc", Delimiter::comma, 2), (Table {{"a"}, {"b"}}));
    // The limit counts the records kept: the two blank lines between a and b do not use it up.
    EXPECT_EQ(DelimitedText::parse("a\n\n\nb", Delimiter::comma, 2), (Table {{"a"}, {"b"}}));
    // A limit of 0 means no records, not an unlimited number.
    EXPECT_EQ(DelimitedText::parse("a\nb", Delimiter::comma, 0), Table());
    EXPECT_EQ(DelimitedText::parse("a\nb", Delimiter::comma, 5), (Table {{"a"}, {"b"}}));
}

TEST(DelimitedText, DetectsTabsFromTheFirstTenRecords)
{
    // Ten records of two fields each, from k0 and v0 to k9 and v9; arg fills both places of %1.
    QString tenPairs;
    for (int i = 0; i < 10; ++i)
        tenPairs += QStringLiteral("k%1\tv%1\n").arg(i);
    // Tab is chosen when each record looked at has more than one field by tabs, and comma
    // otherwise, also for empty text. In the last two rows "single" breaks that: as the eleventh
    // record it comes too late to matter, as the second it turns the answer to comma.
    const std::pair<QString, Delimiter> cases[] = {
        {"", Delimiter::comma},
        {QStringLiteral("\ufeff"), Delimiter::comma},
        {"a\tb\nc\td", Delimiter::tab},
        {"a\t\nc\td", Delimiter::tab}, // empty fields count
        {"a\tb\nc", Delimiter::comma},
        {"a,b\nc,d", Delimiter::comma},
        {"\"a,b\tc\"", Delimiter::comma},
        {tenPairs + "single\n", Delimiter::tab},
        {tenPairs.left(tenPairs.indexOf('\n') + 1) + "single\n" + tenPairs, Delimiter::comma},
    };
    for (const auto& [text, delimiter] : cases)
        EXPECT_EQ(DelimitedText::detectDelimiter(text), delimiter) << text.toStdString();
}

TEST(DelimitedText, QuotesOnlyFieldsThatNeedIt)
{
    // A space at either end calls for quotes, the no-break space included. The record without
    // fields becomes a bare line break.
    const Table table {
        {"plain", "", "say \"hi\"", " lead", "trail\u00a0", "a,b", "t\tab", "l1\nl2", "c\rr"},
        {},
        {QStringLiteral("\u00e9t\u00e9")},
    };
    EXPECT_EQ(DelimitedText::encode(table, Delimiter::comma),
              QStringLiteral("plain,,\"say \"\"hi\"\"\",\" lead\",\"trail\u00a0\",\"a,b\",t\tab,\"l1\nl2\",\"c\rr\"\r\n"
                             "\r\n"
                             "\u00e9t\u00e9\r\n"));
    // The quoting follows the delimiter: here the tab needs quotes and the comma does not.
    EXPECT_EQ(DelimitedText::encode({{"a,b", "t\tab"}}, Delimiter::tab), "a,b\t\"t\tab\"\r\n");
    EXPECT_EQ(DelimitedText::encode({}, Delimiter::comma), "");

    // What is written reads back field for field, line breaks as LF.
    const Table written {{"x", "say \"hi\"", " lead", "a,b", "l1\nl2"}, {"y", "t\tab", "", "\"", "end "}};
    // This holds because no record here is empty and no field has a CR. The table above would not
    // come back whole: its empty record would be dropped and its CR read as LF.
    for (const Delimiter delimiter : {Delimiter::comma, Delimiter::tab})
        EXPECT_EQ(DelimitedText::parse(DelimitedText::encode(written, delimiter), delimiter), written);
}

} // namespace
