/*
 * Holds the reading of a match file in chunks to the result of reading its text in one piece. The
 * whole parse is the reference: each text goes through parseWhole(), parse() and parseInChunks()
 * with several chunk counts, and results and errors must agree. The chunked reader may decline a
 * text by returning nothing, so cases also say whether it must take the text, must leave it, or
 * may do either. Generated files, a corpus and a table of awkward YAML supply the texts; further
 * tests pin down where the cuts fall and how many chunks are made.
 */
#include "ConfigStore/MatchFileChunks.h"
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlDocument.h"
#include "bench/GeneratedMatchFile.h"
#include "tests/ConfigStore/CorpusFiles.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString path = QStringLiteral("match/base.yml");

// Simple items numbered from `first` on, indented by `indent`.
QString entries(int count, int first = 0, int indent = 2)
{
    // Each entry takes two lines, and the number in its trigger and text makes it unlike the
    // others, so a lost or swapped entry shows. entries(2, 3) gives ":t3" and ":t4".
    const QString pad(indent, u' ');
    QString text;
    for (int i = first; i < first + count; ++i)
        text += pad + QStringLiteral("- trigger: \":t%1\"\n").arg(i) + pad + QStringLiteral("  replace: text %1\n").arg(i);
    return text;
}

// Which part of two parses differs first, for a readable failure.
std::string difference(const ParsedMatchFile& a, const ParsedMatchFile& b)
{
    // The sizes are compared first because the loop below indexes both lists by the length of the
    // first.
    if (a.snippets.size() != b.snippets.size())
        return "the number of items";
    for (qsizetype i = 0; i < a.snippets.size(); ++i) {
        if (!(a.snippets[i] == b.snippets[i]))
            return "item " + std::to_string(i);
    }
    if (!(a.leadingComments == b.leadingComments))
        return "the leading comments";
    if (a.itemRanges != b.itemRanges)
        return "the item ranges";
    if (!(a.layouts == b.layouts))
        return "the layouts";
    if (a.problems != b.problems)
        return "the problems";
    if (a.matchesKeyLine != b.matchesKeyLine || a.itemCount != b.itemCount)
        return "the list's key line or size";
    // Found by elimination, so the answer means something only for two parses already known to be
    // unequal.
    return "the imports or global variables";
}

// With `chunks` the text must be read at every chunk count, with `whole` it must be declined at
// every count above one. `either` leaves that open, but whatever the chunks do return must still
// equal the whole.
enum class Road { chunks, whole, either };

// Read in chunks, the text gives exactly what the whole text gives, and so
// does parse(), errors included; `road` says whether the chunks must take it.
void expectSameAsWhole(const QString& text, Road road)
{
    const std::expected<ParsedMatchFile, MatchFileError> whole = MatchFileParser::parseWhole(text, path);
    const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    // Success and failure must agree first; the two blocks below compare only when both parses
    // ended the same way.
    EXPECT_EQ(parsed.has_value(), whole.has_value());
    if (parsed && whole)
        EXPECT_TRUE(*parsed == *whole) << difference(*parsed, *whole);
    if (!parsed && !whole) {
        EXPECT_EQ(parsed.error().line, whole.error().line);
        EXPECT_EQ(parsed.error().message.toStdString(), whole.error().message.toStdString());
    }
    // From one chunk, through counts that divide the entries unevenly, to 1000, which is more than
    // most of these texts have entries.
    for (const int count : {1, 2, 3, 7, 1000}) {
        SCOPED_TRACE(count);
        const std::optional<ParsedMatchFile> chunked = MatchFileParser::parseInChunks(text, path, count);
        // No value is not an error here: it means the chunks leave the text to the whole parse. A
        // value for a text whose whole parse fails would hide a syntax error from the user, hence
        // the assertion inside.
        if (chunked) {
            ASSERT_TRUE(whole.has_value()) << "the chunks read a text whose whole fails: " << whole.error().message.toStdString();
            EXPECT_TRUE(*chunked == *whole) << difference(*chunked, *whole);
        }
        if (road == Road::chunks)
            EXPECT_TRUE(chunked.has_value());
        // A count of one is exempt: it asks for no cut between entries, so such a text may be read
        // either way. Its result is still compared above.
        if (road == Road::whole && count > 1)
            EXPECT_FALSE(chunked.has_value());
    }
}

TEST(MatchFileChunks, GeneratedFilesOfEverySizeReadInChunksAsWhole)
{
    // A file of one item counts too: asked for 1000 chunks, the reader must still take it rather
    // than decline.
    for (const int items : {1, 2, 10, 100, 1000}) {
        SCOPED_TRACE(items);
        expectSameAsWhole(QString::fromUtf8(bench::generatedMatchFile(items)), Road::chunks);
    }
}

// Chunks are put together on whichever thread finishes one, in any order
// the threads take: every round must come out as the whole text does.
TEST(MatchFileChunks, ChunksFinishedInAnyOrderComeTogetherInTheirOwn)
{
    const QString text = QString::fromUtf8(bench::generatedMatchFile(1000));
    const std::expected<ParsedMatchFile, MatchFileError> whole = MatchFileParser::parseWhole(text, path);
    ASSERT_TRUE(whole.has_value());
    // The order in which threads finish varies from run to run, so one round could come out right
    // by luck. With 64 chunks for 1000 items, about 16 items each, there are many joins to get
    // wrong in every round.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::optional<ParsedMatchFile> chunked = MatchFileParser::parseInChunks(text, path, 64);
        ASSERT_TRUE(chunked.has_value());
        EXPECT_TRUE(*chunked == *whole) << difference(*chunked, *whole);
    }
}

TEST(MatchFileChunks, CorpusFilesReadInChunksAsWhole)
{
    int chunked = 0;
    for (const QString& file : test::corpusMatchFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QString text = test::decodedText(file);
        expectSameAsWhole(text, Road::either);
        // `either` would accept a reader that declines every file, so the files read in four
        // chunks are counted and a minimum is required at the end.
        chunked += MatchFileParser::parseInChunks(text, path, 4).has_value() ? 1 : 0;
    }
    // Most users' files have the plain shape the chunks read.
    EXPECT_GE(chunked, 10);
}

struct Case {
    const char* name;
    QString text;
    Road road;
};

QString nestedBrackets(int depth)
{
    // A depth of 2 gives "[[]]": sequences within each other, with nothing in the innermost.
    return QString(depth, u'[') + QString(depth, u']');
}

// An entry whose aliases stand for 11^6 nodes, anchors of its own.
QString aliasBombEntry()
{
    QString entry = QStringLiteral("  - trigger: bomb\n    l0: &a0 [x, x, x, x, x, x, x, x, x, x, x]\n");
    // l0 holds 11 scalars and each later level lists the level before it 11 times, so l5 stands
    // for 11 * 11^5 = 1,771,561 nodes although the entry is only seven lines long. The aliases
    // point within the entry alone, so they give no reason to keep it out of a chunk.
    for (int level = 1; level <= 5; ++level) {
        QStringList aliases;
        for (int i = 0; i < 11; ++i)
            aliases << QStringLiteral("*a%1").arg(level - 1);
        entry += QStringLiteral("    l%1: &a%1 [%2]\n").arg(level).arg(aliases.join(u", "));
    }
    return entry;
}

QString withErrorIn70thOf100()
{
    QString text = QStringLiteral("matches:\n") + entries(69);
    text += QStringLiteral("  - trigger: \":bad\"\n    replace: [unclosed, \"x\"\n    label: y\n");
    return text + entries(30, 70);
}

QString crlf(QString text)
{
    // Expects a text with bare line feeds: a CR LF already there would get a second carriage
    // return.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

TEST(MatchFileChunks, TrickyTextsReadInChunksAsWholeOrAreLeftToTheWhole)
{
    const QString list = QStringLiteral("matches:\n") + entries(6);
    // The texts left to the whole are mostly those where a line can't be judged alone. In "one\n
    // - two" the second line looks like an entry but is part of a quoted text, and an alias may
    // need an anchor from outside the list or one the list redefines. For nesting, the document's
    // mapping, the list and the entry's mapping add three levels to the brackets: 253 of them make
    // 256 levels and are read, 254 make 257 and are not. Other cases break the plain shape around
    // the list: a second document, a repeated key, a tab at a line's start.
    const Case cases[] = {
        {"comments between entries and at the end",
         QStringLiteral("# head\nmatches:\n  # first\n") + entries(2) + QStringLiteral("# column 0\n\n    # deeper\n")
             + entries(2, 2) + QStringLiteral("  # last\n\n# end\n"),
         Road::chunks},
        {"a trailing comment on the key, no final line break",
         QStringLiteral("matches: # mine\n") + entries(4).chopped(1), Road::chunks},
        {"CRLF", crlf(QString::fromUtf8(bench::generatedMatchFile(30))), Road::chunks},
        {"tabs inside values and before comments",
         QStringLiteral("matches:\n  - trigger: a\t# c\n    replace: \"x\ty\"\n") + entries(4), Road::chunks},
        {"entries at column 0 and keys after them",
         QStringLiteral("matches:\n") + entries(5, 0, 0) + QStringLiteral("global_vars:\n- name: v\n  type: echo\n"
                                                                          "  params: {echo: x}\nimports:\n- a.yml\n"),
         Road::chunks},
        {"keys before and after the list",
         QStringLiteral("imports: [a.yml]\nglobal_vars:\n  - name: me\n    type: echo\n    params:\n      echo: Ann\n")
             + list + QStringLiteral("\n# about b\nimports_b: 1\nglobal_vars_b:\n  - x\n"),
         Road::chunks},
        {"block scalars with indicators and chomping",
         QStringLiteral("matches:\n  - trigger: a\n    replace: |+\n      kept\n\n\n  - trigger: b\n    replace: >-\n"
                        "      folded\n      # not a comment\n  - trigger: c\n    replace: |2\n       two\n      \n"
                        "  - trigger: d\n    replace: |-\n\n      stripped\n\n\n  - trigger: e\n    replace: |\n      last\n"),
         Road::chunks},
        {"a multi-line quoted scalar whose next line looks like an entry",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - trigger: \"one\n  - two\"\n") + entries(2, 3),
         Road::whole},
        {"a single-quoted scalar over lines",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - trigger: 'one\n  - two'\n") + entries(2, 3),
         Road::whole},
        {"a quoted scalar whose next line looks like a key after the list",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - trigger: \"one\nimports: two\"\n"), Road::whole},
        {"a flow sequence across entry-like lines",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - triggers: [a,\n  - b]\n") + entries(2, 3),
         Road::either},
        {"a flow mapping across lines at column 0",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - {trigger: a,\nreplace: b}\n") + entries(2, 3),
         Road::either},
        {"anchors and aliases within one entry, merge keys",
         QStringLiteral("matches:\n  - trigger: &t a\n    label: *t\n    vars:\n      - &v {name: n, type: echo}\n"
                        "      - <<: *v\n        name: m\n")
             + entries(4),
         Road::chunks},
        {"an alias to an entry before",
         QStringLiteral("matches:\n  - &base {trigger: a, word: true}\n") + entries(4)
             + QStringLiteral("  - <<: *base\n    trigger: b\n  - *base\n"),
         Road::either},
        {"an alias after the list to an anchor the list redefines",
         QStringLiteral("x: &a head\nmatches:\n  - trigger: &a entry\n") + entries(3) + QStringLiteral("y: *a\n"),
         Road::whole},
        {"an alias in the list to an anchor above it",
         QStringLiteral("defaults: &d {word: true}\nmatches:\n  - trigger: a\n    <<: *d\n") + entries(3), Road::whole},
        {"a repeated key in an entry",
         QStringLiteral("matches:\n") + entries(3) + QStringLiteral("  - trigger: a\n    trigger: b\n") + entries(3, 4),
         Road::whole},
        {"a repeated list key", list + QStringLiteral("matches:\n") + entries(2), Road::whole},
        {"a syntax error in the 70th of 100 entries", withErrorIn70thOf100(), Road::whole},
        {"a second document after the list", list + QStringLiteral("---\nmatches: []\n"), Road::whole},
        {"a document end after the list", list + QStringLiteral("...\n"), Road::whole},
        {"a document start above the key", QStringLiteral("---\n") + list, Road::chunks},
        {"nodes beyond the limit over entries",
         QStringLiteral("matches:\n") + aliasBombEntry() + aliasBombEntry(), Road::whole},
        {"nesting just within the limit",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - deep: ") + nestedBrackets(253) + u'\n' + entries(2, 3),
         Road::chunks},
        {"nesting just beyond the limit",
         QStringLiteral("matches:\n") + entries(2) + QStringLiteral("  - deep: ") + nestedBrackets(254) + u'\n' + entries(2, 3),
         Road::whole},
        {"empty entries", QStringLiteral("matches:\n  -\n  - \n") + entries(2), Road::either},
        {"an entry whose keys begin on the next line, nested lists and scalars",
         QStringLiteral("matches:\n  -\n    trigger: a\n  - - x\n    - y\n  - plain\n  - \"quoted\"\n") + entries(2),
         Road::chunks},
        {"plain scalars over lines and characters beyond 16 bits",
         QStringLiteral("matches:\n  - trigger: \":smile\"\n    replace: 😀 and\n      more 😀\n    label: 🎉 party\n")
             + entries(3),
         Road::chunks},
        {"after the list, a line indented less than its entries but not to column 0",
         QStringLiteral("matches:\n") + entries(3, 0, 4) + QStringLiteral("  stray: x\n"), Road::whole},
        {"after the list, a line beginning with a tab", list + QStringLiteral("\tx: y\n"), Road::whole},
        {"a carriage return alone inside an entry",
         QStringLiteral("matches:\n  - trigger: a\r    replace: b\n") + entries(3), Road::whole},
        {"a byte order mark at an entry line's start",
         QStringLiteral("matches:\n") + entries(2) + QChar(0xFEFF) + entries(2, 2), Road::whole},
        {"a list in brackets", QStringLiteral("matches: [\n  {trigger: a},\n  {trigger: b}]\n"), Road::whole},
        {"a key line that is not alone", QStringLiteral("matches: &m\n") + entries(3), Road::whole},
        // Long enough for parse() to try the chunks, which must then leave
        // it the lines they cut for the whole text.
        {"a long list whose key line is not alone", QStringLiteral("matches: &m\n") + entries(200), Road::whole},
        {"a long list that is not a list", QStringLiteral("matches:\n") + entries(200).replace(u'-', u' '), Road::whole},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Some of these texts are invalid YAML. For them the chunks must return nothing, and
        // parse() must give the error of the whole parse, line and message.
        expectSameAsWhole(testCase.text, testCase.road);
    }
}

TEST(MatchFileChunks, AnErrorInOneEntryKeepsTheWholeTextsMessageAndLine)
{
    const QString text = withErrorIn70thOf100();
    const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, path);
    // Stops here on success, since error() may only be read from a failed parse.
    ASSERT_FALSE(parsed.has_value());
    // The unclosed bracket of entry 70 is reported where the whole text runs into it.
    EXPECT_EQ(parsed.error(), MatchFileParser::parseWhole(text, path).error());
    // The 69 entries before take two lines each, so a line of 138 or less would point into one of
    // them, or be counted from the start of a chunk. An error without a line reads as 0 and fails
    // too.
    EXPECT_GT(parsed.error().line.value_or(0), 69 * 2);
}

TEST(MatchFileChunks, CutsAtEntryLinesAndEndsTheListWhereItsIndentationEnds)
{
    const QString text = QStringLiteral("# head\nmatches:\n\n  - a: 1\n    b: 2\n  # c\n  - a: 3\n  - a: 4\nimports: []\n");
    const QStringList lines = MatchFileParser::splitLines(text);
    const std::optional<MatchFileChunks> split = MatchFileChunks::split(text, lines, 2);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->matchesLine, 2);
    EXPECT_EQ(split->entryIndentation, 2);
    EXPECT_EQ(split->tailLine, 9);
    EXPECT_EQ(split->entryLines, (std::vector<int> {4, 7, 8}));
    ASSERT_EQ(split->chunks.size(), 2u);
    EXPECT_EQ(split->chunks[0].firstLine, 3);
    EXPECT_EQ(split->chunks[0].lastLine, 6);
    EXPECT_EQ(split->chunks[1].firstLine, 7);
    EXPECT_EQ(split->chunks[1].lastLine, 8);
    // Entries count from 0, unlike lines: one entry lies before this chunk, so its own are entries
    // 1 and 2 of the list.
    EXPECT_EQ(split->chunks[1].firstEntry, 1);
    EXPECT_EQ(split->chunks[1].entryCount, 2);
    // The chunks' texts are the list's lines, end to end.
    EXPECT_EQ(QStringView(text).sliced(split->chunks[0].start, split->chunks[1].end - split->chunks[0].start),
              QStringLiteral("\n  - a: 1\n    b: 2\n  # c\n  - a: 3\n  - a: 4\n"));
}

TEST(MatchFileChunks, ChunksOnlyLargeTextsAndOnlyWithIdleThreads)
{
    // One chunk means no splitting: a large text with no idle thread stays whole, and so does a
    // small one with 14. A large text with 14 idle threads must be cut into at least 16 chunks,
    // more than there are threads.
    EXPECT_EQ(MatchFileChunks::chunkCount(1 << 20, 0), 1);
    EXPECT_EQ(MatchFileChunks::chunkCount(100, 14), 1);
    EXPECT_GT(MatchFileChunks::chunkCount(1 << 20, 14), 15);
}

} // namespace
