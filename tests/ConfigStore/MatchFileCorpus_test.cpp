/*
 * Parses every match file of a corpus and checks the line range recorded for each item. Going down
 * the file, each range must start at a dash line, end on a line with content, and leave only blank
 * lines and comments between itself and the item before. The lines of an item are then put under a
 * "matches:" key of their own and parsed again, which must give the same item.
 */
#include "ConfigStore/MatchFileParser.h"
#include "ConfigStore/YamlReferences.h"
#include "tests/ConfigStore/CorpusFiles.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

bool isDashLine(const QString& line)
{
    const QString rest = line.trimmed();
    // The bare dash is compared separately because trimming also takes the space after it. "-x"
    // doesn't count, being a plain text in YAML.
    return rest == u"-" || rest.startsWith(QStringLiteral("- "));
}

// What an item says, apart from where it stands.
Snippet content(Snippet snippet)
{
    // These fields follow from the place of the item in its file and would differ after the move.
    // The advanced flag is cleared as well, but the test compares it on its own, so a difference
    // there is reported separately.
    snippet.id = {};
    snippet.sourceRange.reset();
    snippet.source.clear();
    snippet.needsAdvancedYAML = false;
    return snippet;
}

TEST(MatchFileCorpus, EveryMatchFileParsesAndItsItemRangesHoldExactlyTheItems)
{
    const QStringList files = test::corpusMatchFiles();
    // Without a minimum, a corpus that was not found would pass with nothing checked.
    ASSERT_GE(files.size(), 20);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString text = test::decodedText(file);
        const std::expected<ParsedMatchFile, MatchFileError> parsed = MatchFileParser::parse(text, QStringLiteral("match/corpus.yml"));
        ASSERT_TRUE(parsed.has_value()) << parsed.error().message.toStdString();
        EXPECT_TRUE(parsed->problems.isEmpty());

        const QStringList lines = MatchFileParser::splitLines(text);
        // The last line already accounted for: first that of the key, then that of each item in
        // turn. It makes overlapping or unordered ranges fail.
        int previousLast = parsed->matchesKeyLine.value_or(0);
        for (const Snippet& snippet : parsed->snippets) {
            SCOPED_TRACE(snippet.displayTrigger().toStdString());
            ASSERT_TRUE(snippet.sourceRange.has_value());
            const LineRange range = *snippet.sourceRange;
            EXPECT_EQ(parsed->itemRanges.value(snippet.id.index), range);
            // Ranges count lines from 1, the list from 0.
            EXPECT_TRUE(isDashLine(lines[range.first - 1]));
            EXPECT_FALSE(MatchFileParser::isBlank(range.last, lines));
            // Nothing but blank and comment lines lies between two items.
            ASSERT_GT(range.first, previousLast);
            for (int line = previousLast + 1; line < range.first; ++line)
                EXPECT_TRUE(MatchFileParser::isBlank(line, lines) || MatchFileParser::isComment(line, lines)) << "line " << line;
            previousLast = range.last;

            // The item's lines alone read as the same item (a block scalar
            // on the file's last line ends without a line break), unless
            // an alias in them stands for lines elsewhere in the file.
            if (YamlReferences::holdsAlias(snippet.source))
                continue;
            // True when another line follows the item or the text ends in a line break.
            const bool lineBreakAfter = range.last < lines.size() || text.endsWith(u'\n');
            const std::expected<ParsedMatchFile, MatchFileError> alone = MatchFileParser::parse(
                QStringLiteral("matches:\n") + snippet.source + (lineBreakAfter ? QStringLiteral("\n") : QString()),
                QStringLiteral("match/alone.yml"));
            ASSERT_TRUE(alone.has_value()) << alone.error().message.toStdString();
            ASSERT_EQ(alone->snippets.size(), 1);
            EXPECT_EQ(content(alone->snippets.front()), content(snippet));
            EXPECT_EQ(alone->snippets.front().needsAdvancedYAML, snippet.needsAdvancedYAML);
        }
    }
}

} // namespace
