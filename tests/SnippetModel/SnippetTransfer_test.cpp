/*
 * Checks moving snippets out to delimited text and back in again. Import finds the delimiter,
 * decides whether the first record is a header, keeps the usable records as rows and counts
 * skipped ones, and then turns the rows into drafts. Export writes one record for each trigger and
 * counts the items it can't write. The export test feeds its own output to the importer, so a
 * change to quoting, line breaks or the header on one side shows up on the other.
 */
#include "SnippetModel/SnippetExport.h"
#include "SnippetModel/SnippetImport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using Row = SnippetImport::Row;
using Kind = Expansion::Kind;

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup, so it must be in the namespace that encloses
// Row. In the unnamed namespace below it would not be found, and a failed comparison would not
// print rows in this form.
void PrintTo(const SnippetImport::Row& row, std::ostream* out)
{
    *out << '{' << row.abbreviation.toStdString() << " | " << row.expansion.toStdString() << " | "
         << row.description.toStdString() << '}';
}

} // namespace tavrin

namespace {

Snippet item(const QStringList& triggers, Kind kind, const QString& text, std::optional<QString> label = std::nullopt)
{
    Snippet snippet;
    snippet.triggers = triggers;
    snippet.expansion = Expansion::of(kind, text);
    snippet.label = std::move(label);
    return snippet;
}

// The first cell must be a word for the abbreviation and the second one for the expansion, in that
// order. Letter case and surrounding blanks, tabs and no-break spaces don't matter, nor does a
// third cell. A single cell is not enough.
TEST(SnippetImport, RecognisesHeaders)
{
    const std::pair<std::optional<QStringList>, bool> cases[] = {
        {QStringList {"Trigger", " Replace\t"}, true},
        {QStringList {QStringLiteral("\u00a0ABBR"), "Content", "whatever"}, true},
        {QStringList {"snippet", "phrase"}, true},
        {QStringList {"abbr", "description"}, false},
        {QStringList {"expansion", "abbreviation"}, false},
        {QStringList {"abbreviation"}, false},
        {QStringList {"trigger\n", "replace"}, false}, // line breaks are not trimmed
        {std::nullopt, false},
    };
    for (const auto& [record, isHeader] : cases)
        EXPECT_EQ(SnippetImport::looksLikeHeader(record), isHeader) << (record ? record->join('|').toStdString() : "none");
}

TEST(SnippetImport, ReadsRowsAndCountsTheSkipped)
{
    // The byte order mark must go before the header check, or the first cell would not match
    // "Trigger". The last record spans two lines because its line break is inside quotes.
    const QString text = QStringLiteral(
        "\ufeffTrigger, Replace ,Notes\r\n"
        ":a,Alpha,  first note  \r\n"
        "   ,spaces only abbreviation\r\n"
        " :b ,  kept as is  \r\n"
        ":c,\r\n"
        ":d\r\n"
        ":e, \r\n"
        "\r\n"
        ",,\r\n"
        ":f,\"multi\r\nline, \"\"quoted\"\"\",note,ignored\r\n");
    const SnippetImport import = SnippetImport::fromText(text);
    EXPECT_EQ(import.delimiter, DelimitedText::Delimiter::comma);
    EXPECT_TRUE(import.hasHeader);
    // Descriptions are trimmed, but abbreviations and expansions keep their blanks, so ":e" with a
    // single blank is a valid row. In the quoted field CRLF becomes LF and doubled quotes become
    // one, and the fourth field is dropped.
    EXPECT_EQ(import.rows, (QList<Row> {
                               {":a", "Alpha", "first note"},
                               {" :b ", "  kept as is  ", ""},
                               {":e", " ", ""},
                               {":f", "multi\nline, \"quoted\"", "note"},
                           }));
    // Five records or lines of the input give no row, but only three are counted. A blank line,
    // for instance, is passed over without counting as skipped.
    EXPECT_EQ(import.skippedCount, 3);

    // Told there is no header, the first record is a row like any other.
    const SnippetImport noHeader = SnippetImport::fromText(text, false);
    EXPECT_FALSE(noHeader.hasHeader);
    EXPECT_EQ(noHeader.rows.front(), (Row {"Trigger", " Replace ", "Notes"}));
    // The caller's answer overrides detection in this direction too: ":x" is no header word, but
    // the first record is still dropped.
    EXPECT_EQ(SnippetImport::fromText(":x\t1\n:y\t2\n", true).rows, (QList<Row> {{":y", "2", ""}}));
}

TEST(SnippetImport, DetectsTabSeparatedText)
{
    // The comma in "one, two" must not win over the tabs, and the quoted tab is part of its field,
    // not a separator.
    const SnippetImport import = SnippetImport::fromText("abbreviation\texpansion\n:tab\tone, two\n:q\t\"a\tb\"\n");
    EXPECT_EQ(import.delimiter, DelimitedText::Delimiter::tab);
    EXPECT_TRUE(import.hasHeader);
    EXPECT_EQ(import.rows, (QList<Row> {{":tab", "one, two", ""}, {":q", "a\tb", ""}}));
}

TEST(SnippetImport, EmptyTextHasNoRowsAndNoHeader)
{
    for (const QString& text : {QString(), QStringLiteral("\ufeff"), QStringLiteral("\r\n\r\n")}) {
        for (const std::optional<bool> hasHeader : {std::optional<bool>(), std::optional(true), std::optional(false)}) {
            const SnippetImport import = SnippetImport::fromText(text, hasHeader);
            // With no record there is nothing to be a header, so hasHeader is false even when the
            // caller passed true. The delimiter is then a comma.
            EXPECT_EQ(import, (SnippetImport {DelimitedText::Delimiter::comma, false, {}, 0}));
        }
    }
}

TEST(SnippetImport, RowsBecomePlainTextDrafts)
{
    // The cursor mark and the {{name}} placeholder stay in the text as they are, and no variables
    // are made for them. The second row has no description, which gives an empty label.
    const SnippetImport import = SnippetImport::fromText(":hi,Hello $|$ {{name}},Greeting\n:bye,Bye\n");
    const QList<MatchDraft> drafts = import.drafts();
    ASSERT_EQ(drafts.size(), 2);
    MatchDraft expected;
    expected.triggers = {":hi"};
    expected.expansion = Expansion::of(Kind::text, "Hello $|$ {{name}}");
    expected.label = "Greeting";
    EXPECT_EQ(drafts[0], expected);
    EXPECT_EQ(drafts[1].triggers, QStringList {":bye"});
    EXPECT_EQ(drafts[1].label, "");
    EXPECT_EQ(drafts[1].regex, std::nullopt);
    EXPECT_EQ(drafts[1].options, SnippetOptions());
    EXPECT_TRUE(drafts[1].variables.isEmpty());
}

TEST(SnippetExport, WritesTheseBytes)
{
    Snippet pattern = item({}, Kind::text, "number");
    pattern.setRegex(":num(\\d+)");
    // Seven of these twelve items can be written. The image, the form, the missing expansion, the
    // pattern and the item without a trigger can't, which makes the five skipped.
    const QList<Snippet> set {
        item({":addr", ":address"}, Kind::text, "1 Main St", "Home"),
        item({":q"}, Kind::text, "She said \"yes\"", " spaced "),
        item({":tab"}, Kind::text, "a\tb, c"),
        item({":ml"}, Kind::text, "line 1\r\nline 2\rline 3\n"),
        item({":md"}, Kind::markdown, "**bold**"),
        item({":html"}, Kind::html, "<b>bold</b>"),
        item({":pic"}, Kind::image, "$CONFIG/images/a.png"),
        item({":form"}, Kind::form, "Hi [[name]]"),
        item({":none"}, Kind::missing, ""),
        pattern,
        item({}, Kind::text, "no trigger"),
        item({":empty"}, Kind::text, ""),
    };
    const SnippetExport exported = SnippetExport::fromSnippets(set);
    // Quotes go around a field that holds a comma, a quote or a line break, or has blanks at its
    // ends, as " spaced " shows. Line breaks inside a field are written unchanged, and an absent
    // label still leaves its comma, so each record has three fields.
    EXPECT_EQ(exported.text,
              "abbreviation,expansion,description\r\n"
              ":addr,1 Main St,Home\r\n"
              ":address,1 Main St,Home\r\n"
              ":q,\"She said \"\"yes\"\"\",\" spaced \"\r\n"
              ":tab,\"a\tb, c\",\r\n"
              ":ml,\"line 1\r\nline 2\rline 3\n\",\r\n"
              ":md,**bold**,\r\n"
              ":html,<b>bold</b>,\r\n"
              ":empty,,\r\n");
    // Rows and skipped items are counted in different units: ":addr" and ":address" are one item
    // but two rows, so seven items make eight rows.
    EXPECT_EQ(exported.rowCount, 8);
    EXPECT_EQ(exported.skippedCount, 5);

    // A tab alone needs no quotes in CSV.
    EXPECT_EQ(SnippetExport::fromSnippets({item({":t"}, Kind::text, "a\tb")}).text,
              "abbreviation,expansion,description\r\n:t,a\tb,\r\n");
    EXPECT_EQ(SnippetExport::fromSnippets({}), (SnippetExport {"abbreviation,expansion,description\r\n", 0, 0}));

    // Read back: the header is dropped, line breaks come back as LF, the
    // description is trimmed, Markdown and HTML are plain text, and the
    // record with an empty expansion is skipped.
    const SnippetImport imported = SnippetImport::fromText(exported.text);
    EXPECT_TRUE(imported.hasHeader);
    EXPECT_EQ(imported.rows, (QList<Row> {
                                 {":addr", "1 Main St", "Home"},
                                 {":address", "1 Main St", "Home"},
                                 {":q", "She said \"yes\"", "spaced"},
                                 {":tab", "a\tb, c", ""},
                                 {":ml", "line 1\nline 2\nline 3\n", ""},
                                 {":md", "**bold**", ""},
                                 {":html", "<b>bold</b>", ""},
                             }));
    EXPECT_EQ(imported.skippedCount, 1);
    // Row 5 is ":md". Its kind is not stored in the text, so what was Markdown comes back as plain
    // text with the asterisks in it.
    EXPECT_EQ(imported.drafts()[5].expansion, Expansion::of(Kind::text, "**bold**"));
}

} // namespace
