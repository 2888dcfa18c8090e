/*
 * Parses small match files and checks what comes back: snippets, line ranges, leading comments,
 * layouts, problems and global variables. The parts about items are tied together by the item's
 * index, its place in the list with skipped elements counted, and by line numbers that start at
 * one and include both ends. A match written outside the plain form still gives a snippet, but is
 * marked needsAdvancedYAML. The line helpers tested at the end cut the same ranges out of a text,
 * and what they give must equal the source a snippet carries.
 */
#include "ConfigStore/MatchFileParser.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

const QString path = QStringLiteral("match/base.yml");

// Shows the parser's line and message with the text when a file can't be read. The failure does
// not end the caller, which gets an empty file; a test that indexes into snippets is stopped only
// by its own size check.
ParsedMatchFile parsed(const QString& text)
{
    std::expected<ParsedMatchFile, MatchFileError> result = MatchFileParser::parse(text, path);
    if (!result) {
        ADD_FAILURE() << "unreadable: line " << result.error().line.value_or(0) << ": "
                      << result.error().message.toStdString() << "\n" << text.toStdString();
        return {};
    }
    return *result;
}

// The call keeps the comma inside parentheses; a bare {12, 13} in an EXPECT_EQ would be split into
// two macro arguments.
LineRange lines(int first, int last)
{
    return {first, last};
}

// One file with many cases side by side: comments that belong to an item and ones that don't, an
// element that is no match, a block text with a "#" line in it, and a key after the list that ends
// the last item. The expectations quote these line numbers, so a line added here shifts them.
const QString shapes = QStringLiteral(
    "# Greetings set\n"                      // 1
    "imports:\n"                             // 2
    "  - ../other.yml\n"                     // 3
    "  - {not: scalar}\n"                    // 4
    "global_vars:\n"                         // 5
    "  - name: today\n"                      // 6
    "    type: date\n"                       // 7
    "    params:\n"                          // 8
    "      format: \"%Y-%m-%d\"\n"           // 9
    "matches:\n"                             // 10
    "  # Says hello\n"                       // 11
    "  - trigger: \":hi\"\n"                 // 12
    "    replace: Hello\n"                   // 13
    "\n"                                     // 14
    "  # a remark that belongs to no item\n" // 15
    "\n"                                     // 16
    "  # first line of a block\n"            // 17
    "  # second line\n"                      // 18
    "  - triggers: [\":a\", ':b']\n"         // 19
    "    replace: |\n"                       // 20
    "      line one\n"                       // 21
    "      # part of the block\n"            // 22
    "\n"                                     // 23
    "# less indented comment\n"              // 24
    "  - not a match\n"                      // 25
    "  - regex: \"(?P<n>\\\\d+)\"\n"         // 26
    "    label: 'Numbers'\n"                 // 27
    "    markdown: >-\n"                     // 28
    "      folded\n"                         // 29
    "      text\n"                           // 30
    "after: 1\n");                           // 31

TEST(MatchFileParser, ReadsItemsWithTheirLinesCommentsAndLayouts)
{
    const ParsedMatchFile file = parsed(shapes);

    // The second import is a mapping, not a scalar. It is left out, and no problem is listed for
    // it.
    EXPECT_EQ(file.imports, QStringList {"../other.yml"});
    EXPECT_EQ(file.matchesKeyLine, std::optional(10));
    // The skipped element counts, so this is one more than the number of snippets.
    EXPECT_EQ(file.itemCount, 4);
    EXPECT_EQ(file.itemRanges, (QMap<int, LineRange> {{0, lines(12, 13)}, {1, lines(19, 22)}, {2, lines(25, 25)}, {3, lines(26, 30)}}));
    EXPECT_EQ(file.leadingComments, (QMap<int, LineRange> {{0, lines(11, 11)}, {1, lines(17, 18)}}));
    // The message counts items from one while the maps count from zero: Item 3 is index 2.
    EXPECT_EQ(file.problems, (QList<SetProblem> {{SetProblem::Severity::skipped, path, 25,
                                                 QStringLiteral("Item 3 under \"matches:\" is not a match and was skipped.")}}));

    ASSERT_EQ(file.snippets.size(), 3);
    const Snippet& hello = file.snippets[0];
    EXPECT_EQ(hello.id, (Snippet::ID {path, 0}));
    EXPECT_EQ(hello.triggers, QStringList {":hi"});
    EXPECT_EQ(hello.expansion, Expansion::of(Expansion::Kind::text, QStringLiteral("Hello")));
    EXPECT_EQ(hello.sourceRange, std::optional(lines(12, 13)));
    EXPECT_EQ(hello.source, QStringLiteral("  - trigger: \":hi\"\n    replace: Hello"));
    EXPECT_FALSE(hello.needsAdvancedYAML);

    // A line of a block scalar that begins with "#" is text, not a comment:
    // the item's lines hold it.
    const Snippet& list = file.snippets[1];
    EXPECT_EQ(list.triggers, (QStringList {":a", ":b"}));
    EXPECT_EQ(list.expansion.payload, QStringLiteral("line one\n# part of the block\n"));
    EXPECT_EQ(list.source,
              QStringLiteral("  - triggers: [\":a\", ':b']\n    replace: |\n      line one\n      # part of the block"));

    // The element after the skipped one keeps its place.
    const Snippet& numbers = file.snippets[2];
    EXPECT_EQ(numbers.id.index, 3);
    // The C++ literal and YAML's double quotes each take away one level of escaping: four
    // backslashes in the literal are two in the file and one in the pattern.
    EXPECT_EQ(numbers.regex(), std::optional(QStringLiteral("(?P<n>\\d+)")));
    EXPECT_EQ(numbers.label, std::optional(QStringLiteral("Numbers")));
    // ">-" folds the two lines into one with a space between them and drops the final line break.
    EXPECT_EQ(numbers.expansion, Expansion::of(Expansion::Kind::markdown, QStringLiteral("folded text")));

    using S = ScalarStyle;
    // The number after the range is the column of the dash. A list such as triggers has no scalar
    // style, and index 2 is missing because a skipped element has no keys to lay out.
    EXPECT_EQ(file.layouts, (QMap<int, MatchLayout> {
                                {0, {lines(12, 13), 2, {{"trigger", 12, S::doubleQuoted}, {"replace", 13, S::plain}}}},
                                {1, {lines(19, 22), 2, {{"triggers", 19, std::nullopt}, {"replace", 20, S::block}}}},
                                {3, {lines(26, 30), 2, {{"regex", 26, S::doubleQuoted}, {"label", 27, S::singleQuoted},
                                                        {"markdown", 28, S::block}}}},
                            }));

    EXPECT_EQ(file.globalVariableNames, QStringList {"today"});
    EXPECT_EQ(file.globalVariables, (QList<GlobalVariable> {{"today", "date", "%Y-%m-%d"}}));
    EXPECT_EQ(file.globalVariableList,
              (QList<SnippetVariable> {{"today", "date", {{"format", ParamValue::string("%Y-%m-%d")}}, {}}}));
    EXPECT_TRUE(file.globalVariablesAreComplete);
}

TEST(MatchFileParser, WindowsLineEndingsGiveTheSameParse)
{
    QString crlf = shapes;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The whole results are compared, so sources and line numbers must agree too, not just the
    // values.
    EXPECT_EQ(parsed(crlf), parsed(shapes));
    EXPECT_EQ(MatchFileParser::splitLines(crlf), MatchFileParser::splitLines(shapes));
}

TEST(MatchFileParser, BlockScalarsKeepTheirTextAndEndBeforeTrailingBlankLines)
{
    struct Case {
        const char* indicator;
        const char* expected;
    };
    // The sign after the indicator decides about the end: without one a single line break stays,
    // "-" leaves none and "+" keeps them all, here the one after "two" and two more for the blank
    // lines. The second line is indented deeper than the first, so ">" does not fold the break
    // between them.
    const Case cases[] = {
        {"|", "one\n  two\n"}, {"|-", "one\n  two"}, {"|+", "one\n  two\n\n\n"},
        {">", "one\n  two\n"}, {">-", "one\n  two"}, {">+", "one\n  two\n\n\n"},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("matches:\n  - trigger: t\n    replace: ") + QString::fromUtf8(c.indicator)
            + QStringLiteral("\n      one\n        two\n\n\n  - trigger: u\n    replace: v\n");
        const ParsedMatchFile file = parsed(text);
        ASSERT_EQ(file.snippets.size(), 2) << c.indicator;
        EXPECT_EQ(file.snippets[0].expansion.payload, QString::fromUtf8(c.expected)) << c.indicator;
        EXPECT_EQ(file.itemRanges.value(0), lines(2, 5)) << c.indicator;
        EXPECT_EQ(file.layouts.value(0).keys.back().style, std::optional(ScalarStyle::block)) << c.indicator;
    }
}

TEST(MatchFileParser, FilesWithoutItems)
{
    struct Case {
        QString text;
        std::optional<int> matchesKeyLine;
    };
    // An empty text, comments alone and a null document all count as a file without keys. A null
    // value of "matches:" is read like an empty list, and the line of the key is kept in both
    // cases.
    const Case cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("# only\n# comments\n\n"), std::nullopt},
        {QStringLiteral("~\n"), std::nullopt},
        {QStringLiteral("null"), std::nullopt},
        {QStringLiteral("matches:\n"), 1},
        {QStringLiteral("# set\nmatches: ~\n"), 2},
        {QStringLiteral("matches: null\n"), 1},
        {QStringLiteral("matches: []\n"), 1},
        {QStringLiteral("other: 1\n"), std::nullopt},
    };
    for (const Case& c : cases) {
        // Apart from the key's line the result must equal a freshly made one, so a stray problem
        // or range would fail here.
        ParsedMatchFile expected;
        expected.matchesKeyLine = c.matchesKeyLine;
        EXPECT_EQ(parsed(c.text), expected) << c.text.toStdString();
    }
}

TEST(MatchFileParser, UnreadableFilesGiveTheLineAndMessage)
{
    struct Case {
        QString text;
        MatchFileError error;
    };
    const Case cases[] = {
        {QStringLiteral("hello\n"), {1, QStringLiteral("The file must start with keys such as \"matches:\".")}},
        {QStringLiteral("# x\n- trigger: a\n"), {2, QStringLiteral("The file must start with keys such as \"matches:\".")}},
        {QStringLiteral("matches: {}\n"), {1, QStringLiteral("\"matches:\" must be a list.")}},
        {QStringLiteral("matches:\n  trigger: a\n"), {2, QStringLiteral("\"matches:\" must be a list.")}},
        {QStringLiteral("matches: yes\n"), {1, QStringLiteral("\"matches:\" must be a list.")}},
        {QStringLiteral("matches:\n  - trigger: a\n---\nmatches: []\n"), {3, QStringLiteral("but found another document")}},
        {QStringLiteral("matches:\n  - trigger: a\n\t replace: b\n"), {3, QStringLiteral("found a tab character that violates indentation")}},
        {QStringLiteral("matches:\n  - trigger: \"a\n    replace: b\n"), {4, QStringLiteral("found unexpected end of stream")}},
        {QStringLiteral("matches:\n  - trigger: a: b\n"), {2, QStringLiteral("mapping values are not allowed in this context")}},
        {QStringLiteral("matches:\n  - trigger: a\n  replace: b\n"), {3, QStringLiteral("did not find expected '-' indicator")}},
        {QStringLiteral("matches: []\nimports: []\nmatches: []\n"),
         {std::nullopt, QStringLiteral("Parser: expected all keys to be unique but found the following duplicated key(s): "
                                       "\"matches\" (lines 1, 3).")}},
        {QStringLiteral("matches:\n  - trigger: a\n    replace: \x07\n"), {std::nullopt, QStringLiteral("control characters are not allowed")}},
    };
    for (const Case& c : cases) {
        // The helper parsed() would record these refusals as test failures, so the parser is
        // called directly.
        const std::expected<ParsedMatchFile, MatchFileError> result = MatchFileParser::parse(c.text, path);
        // Reading error() from a result that holds a value is undefined, so the test has to stop
        // here.
        ASSERT_FALSE(result.has_value()) << c.text.toStdString();
        EXPECT_EQ(result.error().line, c.error.line) << c.text.toStdString();
        EXPECT_EQ(result.error().message, c.error.message) << c.text.toStdString();
    }
}

TEST(MatchFileParser, ElementsThatAreNotMatchesAreSkippedInPlace)
{
    const ParsedMatchFile file = parsed(QStringLiteral("matches:\n"
                                                       "  - trigger: a\n    replace: b\n"
                                                       "  - plain word\n"
                                                       "  - [a, list]\n"
                                                       "  - trigger: c\n    replace: d\n"));
    EXPECT_EQ(file.itemCount, 4);
    ASSERT_EQ(file.problems.size(), 2);
    EXPECT_EQ(file.problems[0], (SetProblem {SetProblem::Severity::skipped, path, 4,
                                             QStringLiteral("Item 2 under \"matches:\" is not a match and was skipped.")}));
    EXPECT_EQ(file.problems[1].line, std::optional(5));
    EXPECT_EQ(file.problems[1].message, QStringLiteral("Item 3 under \"matches:\" is not a match and was skipped."));
    ASSERT_EQ(file.snippets.size(), 2);
    // The snippet list closes up but the index does not: the second snippet is item 3, and that
    // index is what finds its range and layout in the maps.
    EXPECT_EQ(file.snippets[1].id.index, 3);
    EXPECT_EQ(file.snippets[1].sourceRange, std::optional(lines(6, 7)));
    // Skipped elements have a range, so their lines can still be found and replaced, but they have
    // no layout.
    EXPECT_EQ(file.itemRanges.keys(), (QList<int> {0, 1, 2, 3}));
    EXPECT_EQ(file.layouts.keys(), (QList<int> {0, 3}));
}

// Items the form editor must leave alone are read all the same.
TEST(MatchFileParser, ItemsOutsideThePlainLayoutNeedAdvancedYaml)
{
    struct Case {
        const char* name;
        QString items;
        std::optional<LineRange> range; // of the first item
    };
    // Each item reads as a valid match with the trigger a; only the way it is written differs. The
    // plain form has its first key on the dash line, two columns right of the dash, and the other
    // keys below it in that column.
    const Case cases[] = {
        {"flow mapping after the dash", QStringLiteral("  - {trigger: a, replace: b}\n"), lines(2, 2)},
        {"anchor on the dash line", QStringLiteral("  - &item\n    trigger: a\n    replace: b\n"), lines(2, 4)},
        {"first key after a lone dash", QStringLiteral("  -\n    trigger: a\n    replace: b\n"), lines(2, 4)},
        {"key not two columns right of the dash", QStringLiteral("  -   trigger: a\n      replace: b\n"), lines(2, 3)},
        {"a key in the explicit form", QStringLiteral("  - trigger: a\n    replace: b\n    ? word\n    : true\n"), lines(2, 5)},
    };
    // A plain item follows each odd one, to show that the odd one ends where it should and does
    // not affect its neighbour.
    for (const Case& c : cases) {
        const ParsedMatchFile file = parsed(QStringLiteral("matches:\n") + c.items + QStringLiteral("  - trigger: z\n    replace: y\n"));
        ASSERT_EQ(file.snippets.size(), 2) << c.name;
        EXPECT_EQ(file.snippets[0].triggers, QStringList {"a"}) << c.name;
        EXPECT_EQ(file.snippets[0].sourceRange, c.range) << c.name;
        EXPECT_TRUE(file.snippets[0].needsAdvancedYAML) << c.name;
        EXPECT_FALSE(file.layouts.contains(0)) << c.name;
        EXPECT_FALSE(file.snippets[1].needsAdvancedYAML) << c.name;
    }

    // Items in a flow list have no lines of their own, even below another
    // key's block list, whose dashes are not theirs.
    for (const QString& text : {QStringLiteral("matches: [{trigger: a, replace: b}, {trigger: c, replace: d}]\n"),
                                QStringLiteral("imports:\n  - x.yml\nmatches: [{trigger: a, replace: b}]\n"),
                                QStringLiteral("shared:\n  - &c {trigger: c, replace: d}\nmatches: [*c]\n")}) {
        // The texts share the checks below, so the trace has to tell which of them failed.
        SCOPED_TRACE(text.toStdString());
        const ParsedMatchFile flow = parsed(text);
        for (const Snippet& snippet : flow.snippets) {
            EXPECT_TRUE(snippet.needsAdvancedYAML);
            EXPECT_EQ(snippet.sourceRange, std::nullopt);
            // With no range there are no lines to quote, so the source is empty although the match
            // itself was read.
            EXPECT_EQ(snippet.source, QString());
        }
        EXPECT_TRUE(flow.itemRanges.isEmpty());
        EXPECT_TRUE(flow.layouts.isEmpty());
    }

    // A value written elsewhere through an alias.
    const ParsedMatchFile aliased = parsed(QStringLiteral("shared: &text Hello\nmatches:\n  - trigger: a\n    replace: *text\n"));
    EXPECT_EQ(aliased.snippets[0].expansion.payload, QStringLiteral("Hello"));
    EXPECT_TRUE(aliased.snippets[0].needsAdvancedYAML);
}

// An element written as an alias stands on its own dash line, whichever
// line its anchor is on; the items around it keep their lines and layouts.
TEST(MatchFileParser, AnAliasElementHasItsOwnLineAndLeavesTheOtherItemsEditable)
{
    // Lines 5 to 10 of both files, below the four lines of the anchor.
    const QString items = QStringLiteral("  - trigger: ':a'\n"
                                         "    replace: 'A'\n"
                                         "  # the same again\n"
                                         "  - *greet\n"
                                         "  - trigger: ':b'\n"
                                         "    replace: 'B'\n");
    // Both anchors take up four lines, so the shared items have the same line numbers in each
    // file. The index of the alias differs: in the first file the anchored mapping is itself item
    // 0, in the second it stands outside the list.
    const struct {
        const char* name;
        QString anchor;
        int aliasIndex;
    } cases[] = {
        {"anchor inside the list", QStringLiteral("matches:\n  - &greet\n    trigger: ':hi'\n    replace: 'Hello'\n"), 2},
        {"anchor above matches", QStringLiteral("shared: &greet\n  trigger: ':hi'\n  replace: 'Hello'\nmatches:\n"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedMatchFile file = parsed(c.anchor + items);
        // One item follows the alias, so the count is its index plus two: 4 in the first file and
        // 3 in the second.
        ASSERT_EQ(file.snippets.size(), c.aliasIndex + 2);
        const Snippet& alias = file.snippets[c.aliasIndex];
        EXPECT_EQ(alias.triggers, QStringList {":hi"});
        EXPECT_EQ(alias.sourceRange, lines(8, 8));
        EXPECT_EQ(alias.source, QStringLiteral("  - *greet"));
        EXPECT_EQ(file.leadingComments.value(c.aliasIndex), lines(7, 7));
        EXPECT_TRUE(alias.needsAdvancedYAML);
        EXPECT_FALSE(file.layouts.contains(c.aliasIndex));

        const Snippet& before = file.snippets[c.aliasIndex - 1];
        const Snippet& after = file.snippets[c.aliasIndex + 1];
        EXPECT_EQ(before.sourceRange, lines(5, 6));
        EXPECT_EQ(after.sourceRange, lines(9, 10));
        // A dash matched to the wrong item would shift the ranges after it, so the items on both
        // sides of the alias are checked.
        for (const int other : {c.aliasIndex - 1, c.aliasIndex + 1}) {
            EXPECT_FALSE(file.snippets[other].needsAdvancedYAML) << other;
            EXPECT_TRUE(file.layouts.contains(other)) << other;
        }
    }
}

TEST(MatchFileParser, CommentsBelongToTheItemBelowOnlyWhenIndentedLikeIt)
{
    const ParsedMatchFile file = parsed(QStringLiteral("matches:\n"
                                                       "    - trigger: a\n"  // 2
                                                       "      replace: b\n"  // 3
                                                       "    # above c\n"     // 4
                                                       "    - trigger: c\n"  // 5
                                                       "      replace: d\n"  // 6
                                                       "  # too shallow\n"   // 7
                                                       "    - trigger: e\n"  // 8
                                                       "      replace: f\n"  // 9
                                                       "      # trailing\n"  // 10
                                                       "\n"                  // 11
                                                       "imports: []\n"       // 12
                                                       "# end\n"));          // 13
    EXPECT_EQ(file.itemRanges, (QMap<int, LineRange> {{0, lines(2, 3)}, {1, lines(5, 6)}, {2, lines(8, 9)}}));
    EXPECT_EQ(file.leadingComments, (QMap<int, LineRange> {{1, lines(4, 4)}}));
    EXPECT_EQ(file.layouts.value(0).indent, 4);

    // The last item runs to the end of the file when no key follows.
    const ParsedMatchFile last = parsed(QStringLiteral("matches:\n  - trigger: a\n    replace: |\n      x\n      y"));
    // The text has no final line break, and its last line counts all the same.
    EXPECT_EQ(last.itemRanges.value(0), lines(2, 5));
    EXPECT_EQ(last.snippets[0].source, QStringLiteral("  - trigger: a\n    replace: |\n      x\n      y"));
}

// Replacing an item splices its recorded lines: a line of its value that
// merely looks like a comment must be among them, or it would be left behind.
TEST(MatchFileParser, TextLinesThatLookLikeCommentsStayInTheirItem)
{
    const ParsedMatchFile file = parsed(QStringLiteral("matches:\n"
                                                       "  - trigger: a\n"     // 2
                                                       "    replace: |\n"     // 3
                                                       "      text\n"         // 4
                                                       "      # heading\n"    // 5
                                                       "  # real comment\n"   // 6
                                                       "  - trigger: b\n"     // 7
                                                       "    replace: \"x\n"  // 8
                                                       "      # y\"\n"       // 9
                                                       "  - trigger: c\n"     // 10
                                                       "    replace: |-\n"    // 11
                                                       "      ## Last\n"      // 12
                                                       "\n"                   // 13
                                                       "# end\n"));           // 14
    EXPECT_EQ(file.itemRanges, (QMap<int, LineRange> {{0, lines(2, 5)}, {1, lines(7, 9)}, {2, lines(10, 12)}}));
    EXPECT_EQ(file.leadingComments, (QMap<int, LineRange> {{1, lines(6, 6)}}));
    EXPECT_EQ(file.snippets[0].expansion.payload, QStringLiteral("text\n# heading\n"));
    // A line break inside double quotes folds into one space, and the indentation of the next line
    // is dropped.
    EXPECT_EQ(file.snippets[1].expansion.payload, QStringLiteral("x # y"));
    EXPECT_EQ(file.snippets[2].source, QStringLiteral("  - trigger: c\n    replace: |-\n      ## Last"));
}

TEST(MatchFileParser, GlobalVariablesAreCompleteOnlyWhenEveryEntryIsAVariable)
{
    struct Case {
        QString text;
        bool complete;
        QStringList names;
    };
    // An empty list is complete, a key without a value is not. An entry without a type, or with a
    // list in its place, still gives its name, so names are there even when the list is not
    // complete; an entry whose name is not a scalar gives none.
    const Case cases[] = {
        {QStringLiteral("global_vars: []\n"), true, {}},
        {QStringLiteral("global_vars:\n"), false, {}},
        {QStringLiteral("global_vars: {name: a, type: echo}\n"), false, {}},
        {QStringLiteral("global_vars:\n  - name: a\n    type: echo\n  - name: b\n"), false, {"a", "b"}},
        {QStringLiteral("global_vars:\n  - name: a\n    type: [echo]\n  - {name: [b], type: echo}\n"), false, {"a"}},
        {QStringLiteral("global_vars:\n  - name: a\n    type: echo\n    params: {echo: x}\n"), true, {"a"}},
    };
    for (const Case& c : cases) {
        const ParsedMatchFile file = parsed(c.text);
        EXPECT_EQ(file.globalVariablesAreComplete, c.complete) << c.text.toStdString();
        EXPECT_EQ(file.globalVariableNames, c.names) << c.text.toStdString();
    }
}

TEST(MatchFileParser, LineOperations)
{
    EXPECT_EQ(MatchFileParser::splitLines(u""), QStringList());
    // CR LF and LF end a line, a lone carriage return does not, and a break at the very end starts
    // no further line.
    EXPECT_EQ(MatchFileParser::splitLines(u"a\r\n\nb\rc\n"), (QStringList {"a", "", "b\rc"}));
    EXPECT_EQ(MatchFileParser::splitLines(u"a\n\n"), (QStringList {"a", ""}));

    const QStringList text {"  # one", "\t# two", "    # deep", "  - x", "", " \t ", "# top", "  - y"};
    // Only spaces count as indentation: the tab before "# two" gives 0.
    EXPECT_EQ(MatchFileParser::indentation(2, text), 0);
    EXPECT_EQ(MatchFileParser::indentation(3, text), 4);
    // The search for the "#" does skip the tab, unlike the count of the indentation.
    EXPECT_TRUE(MatchFileParser::isComment(2, text));
    EXPECT_FALSE(MatchFileParser::isComment(4, text));
    EXPECT_TRUE(MatchFileParser::isBlank(5, text));
    EXPECT_TRUE(MatchFileParser::isBlank(6, text));
    EXPECT_FALSE(MatchFileParser::isBlank(1, text));
    // Line 2 is indented less than line 4, so the block stops at line 3.
    EXPECT_EQ(MatchFileParser::leadingCommentStart(4, text), std::optional(3));
    EXPECT_EQ(MatchFileParser::leadingCommentStart(8, text), std::nullopt);
    EXPECT_EQ(MatchFileParser::leadingCommentStart(1, text), std::nullopt);
    EXPECT_EQ(MatchFileParser::text(3, 4, text), QStringLiteral("    # deep\n  - x"));
    EXPECT_EQ(MatchFileParser::text(0, 2, text), QString());
    EXPECT_EQ(MatchFileParser::text(4, 3, text), QString());
    EXPECT_EQ(MatchFileParser::text(7, 9, text), QString());
}

// Lines read in place give the joined text exactly where they lie one line
// feed apart in their text, and nothing where joining is needed: after a
// carriage return, for lines copied out, or for a range outside the lines.
TEST(MatchFileParser, ReadsTheTextOfLinesInPlaceOnlyWhereItIsASlice)
{
    // Four lines, one of them blank and the last without a line break. The text stays in a
    // variable because the lines read in place point into it and must not outlive it.
    const QString lfText = QStringLiteral("a: 1\n\n  - b\nlast");
    const QStringList lfLines = MatchFileParser::lineViews(lfText);
    for (int first = 1; first <= lfLines.size(); ++first) {
        for (int last = first; last <= lfLines.size(); ++last) {
            const std::optional<QStringView> inPlace = MatchFileParser::textInPlace(first, last, lfLines);
            // Each range from a single line up to all four is tried. The test must stop on a
            // missing result, since the next check dereferences it.
            ASSERT_TRUE(inPlace) << first << "-" << last;
            EXPECT_EQ(*inPlace, MatchFileParser::text(first, last, lfLines)) << first << "-" << last;
        }
    }
    const QString crlfText = QStringLiteral("a: 1\r\nb: 2\n");
    const QStringList crlfLines = MatchFileParser::lineViews(crlfText);
    // Joined text has one line feed between its lines, but here two characters stand there, so no
    // slice can equal it. A single line has no break inside and can be read in place.
    EXPECT_EQ(MatchFileParser::textInPlace(1, 2, crlfLines), std::nullopt);
    EXPECT_EQ(*MatchFileParser::textInPlace(2, 2, crlfLines), u"b: 2");
    const QStringList copies = MatchFileParser::splitLines(lfText);
    EXPECT_EQ(MatchFileParser::textInPlace(1, 2, copies), std::nullopt);
    // The three ranges start before the first line, run backwards and end after the fourth line.
    EXPECT_EQ(MatchFileParser::textInPlace(0, 1, lfLines), std::nullopt);
    EXPECT_EQ(MatchFileParser::textInPlace(3, 2, lfLines), std::nullopt);
    EXPECT_EQ(MatchFileParser::textInPlace(4, 5, lfLines), std::nullopt);
}

// An item's source is the text of its lines exactly, code unit for code
// unit, whichever road reads it: bytes of the composed text, lines in place,
// or lines joined where the text breaks them with carriage returns.
TEST(MatchFileParser, EveryItemKeepsTheExactTextOfItsLines)
{
    // In the first text byte and UTF-16 offsets drift apart: the accented letter is two bytes but
    // one code unit, the emoji four bytes but two units. The second breaks its lines with CR LF
    // throughout, and the third mixes breaks and has lone carriage returns inside quotes. The
    // fourth holds half of a surrogate pair, which UTF-8 can't represent, so encoded bytes could
    // not give its source back.
    const QString texts[] = {
        QStringLiteral("matches:\n  - trigger: caf\u00e9\n    replace: \U0001F600\n  - trigger: b\n    replace: 'c'\n"),
        QStringLiteral("matches:\r\n  - trigger: a\r\n    replace: b\r\n  - trigger: c\r\n    replace: d\r\n"),
        QStringLiteral("matches:\n  - trigger: a\r\n    replace: \"x\ry\"\n  - trigger: c\n    replace: \"\r\"\r\n"),
        QStringLiteral("matches:\n  - trigger: a\n    replace: 'lone ") + QChar(0xDC00) + QStringLiteral("'\n  - trigger: c?\n"),
    };
    for (const QString& text : texts) {
        const ParsedMatchFile file = parsed(text);
        // The expected text is joined from lines split here, so it does not depend on the road the
        // parser took.
        const QStringList lines = MatchFileParser::splitLines(text);
        ASSERT_EQ(file.snippets.size(), 2) << text.toStdString();
        for (const Snippet& snippet : file.snippets) {
            ASSERT_TRUE(snippet.sourceRange);
            EXPECT_EQ(snippet.source.toString(),
                      MatchFileParser::text(snippet.sourceRange->first, snippet.sourceRange->last, lines))
                << text.toStdString();
        }
    }
}

} // namespace
