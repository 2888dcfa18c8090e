/*
 * Checks the steps of a form edit one by one: decoded lines are parsed, an item's lines are cut
 * into one chunk per key, a chunk is set or removed, the chunks are joined into lines again, and
 * the old and new parses are compared. A chunk's core holds the key and its value, with the first
 * line stripped of indent and dash; its trailing lines are the comments and blanks up to the next
 * key. joinChunks puts indent and dash back, which lets a later chunk become the first one.
 */
#include "ConfigStore/MatchFileEditor.h"
#include "ConfigStore/MatchFileParser.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// MatchFileEditor and not in the unnamed one below.
inline void PrintTo(const MatchFileEditor::Chunk& chunk, std::ostream* out)
{
    *out << chunk.name.toStdString() << ' ' << ::testing::PrintToString(chunk.core) << " + "
         << ::testing::PrintToString(chunk.trailing);
}

} // namespace tavrin

namespace {

using Chunk = MatchFileEditor::Chunk;

// A parse that fails is recorded without ending the test, and the caller goes on with an empty
// file.
ParsedMatchFile parsed(const QString& text)
{
    std::expected<ParsedMatchFile, MatchFileError> result = MatchFileParser::parse(text, QStringLiteral("match/base.yml"));
    EXPECT_TRUE(result.has_value()) << text.toStdString();
    return result.value_or(ParsedMatchFile {});
}

const QString item = QStringLiteral(
    "matches:\n"                          // 1
    "  - trigger: ':sig'\n"               // 2
    "    # the greeting, indented like the keys\n" // 3
    "    replace: |\n"                    // 4
    "      Best,\n"                       // 5
    "      # Ann (a line of the text)\n"  // 6
    "\n"                                  // 7
    "  # shallower, still the item's\n"   // 8
    "    label: Signature\n"              // 9
    "    word: true\n");                  // 10

TEST(MatchFileEditor, CutsAnItemIntoChunksPerKeyAndPutsThemBackByteForByte)
{
    const ParsedMatchFile file = parsed(item);
    const QStringList lines = MatchFileParser::splitLines(item);
    const MatchLayout layout = file.layouts.value(0);
    ASSERT_EQ(layout.range, (LineRange {2, 10}));

    const QList<Chunk> chunks = MatchFileEditor::chunks(lines, layout);
    EXPECT_EQ(chunks, (QList<Chunk> {
                          {"trigger", {"trigger: ':sig'"}, {"    # the greeting, indented like the keys"}},
                          {"replace", {"replace: |", "      Best,", "      # Ann (a line of the text)"}, {"", "  # shallower, still the item's"}},
                          {"label", {"label: Signature"}, {}},
                          {"word", {"word: true"}, {}},
                      }));
    EXPECT_EQ(MatchFileEditor::joinChunks(chunks, layout.indent), lines.mid(1, 9));
}

TEST(MatchFileEditor, ARemovedKeyLeavesItsCommentsToTheKeyAboveAndTakesItsBlankLines)
{
    const QList<Chunk> chunks {
        {"trigger", {"trigger: a"}, {"    # about the trigger"}},
        {"replace", {"replace: b"}, {"", "    # about the reply", "  \t"}},
        {"label", {"label: c"}, {}},
    };

    // Only the blank line before the comment goes with the key. The "  \t" after the comment moves
    // up with it.
    QList<Chunk> withoutReply = chunks;
    MatchFileEditor::setChunk(QStringLiteral("replace"), std::nullopt, withoutReply);
    EXPECT_EQ(withoutReply, (QList<Chunk> {{"trigger", {"trigger: a"}, {"    # about the trigger", "    # about the reply", "  \t"}},
                                           {"label", {"label: c"}, {}}}));

    // The first key has no key above it: its comments go with it.
    QList<Chunk> withoutTrigger = chunks;
    // The reply is now first, so joining gives it the dash: an indent of 2 yields "  - " before it
    // and four spaces before the label.
    MatchFileEditor::setChunk(QStringLiteral("trigger"), std::nullopt, withoutTrigger);
    EXPECT_EQ(withoutTrigger, chunks.mid(1));
    EXPECT_EQ(MatchFileEditor::joinChunks(withoutTrigger, 2),
              (QStringList {"  - replace: b", "", "    # about the reply", "  \t", "    label: c"}));

    // Replacing a key keeps its place and what follows it.
    QList<Chunk> changed = chunks;
    MatchFileEditor::setChunk(QStringLiteral("replace"), QStringList {"replace: |", "      new"}, changed);
    EXPECT_EQ(changed[1], (Chunk {"replace", {"replace: |", "      new"}, {"", "    # about the reply", "  \t"}}));

    // Removing a key the item does not have changes nothing.
    QList<Chunk> same = chunks;
    MatchFileEditor::setChunk(QStringLiteral("vars"), std::nullopt, same);
    EXPECT_EQ(same, chunks);
}

TEST(MatchFileEditor, PlacesANewKeyAfterTheLastKeyThatComesEarlierInTheKeyOrder)
{
    const auto names = [](const QList<Chunk>& chunks) {
        QStringList result;
        for (const Chunk& chunk : chunks)
            result << chunk.name;
        return result;
    };
    const auto withKeys = [](const QStringList& keys) {
        QList<Chunk> chunks;
        for (const QString& key : keys)
            chunks.append({key, {key + ": x"}, {}});
        return chunks;
    };

    QList<Chunk> chunks = withKeys({"trigger", "replace", "word"});
    MatchFileEditor::setChunk(QStringLiteral("label"), QStringList {"label: new"}, chunks);
    EXPECT_EQ(names(chunks), (QStringList {"trigger", "replace", "label", "word"}));

    // The keys here are out of order and stay so: the new one goes after trigger, the last of
    // those that rank before it.
    chunks = withKeys({"label", "trigger"});
    MatchFileEditor::setChunk(QStringLiteral("word"), QStringList {"word: true"}, chunks);
    EXPECT_EQ(names(chunks), (QStringList {"label", "trigger", "word"}));

    // Neither key ranks before trigger, so it goes to the front.
    chunks = withKeys({"replace", "custom"});
    MatchFileEditor::setChunk(QStringLiteral("trigger"), QStringList {"trigger: a"}, chunks);
    EXPECT_EQ(names(chunks), (QStringList {"trigger", "replace", "custom"}));
    MatchFileEditor::setChunk(QStringLiteral("vars"), QStringList {"vars: []"}, chunks);
    EXPECT_EQ(names(chunks), (QStringList {"trigger", "replace", "vars", "custom"}));
    // The rank of 20 puts custom after vars, which is why vars went in before it and not at the
    // end.
    EXPECT_EQ(MatchFileEditor::rank(QStringLiteral("custom")), 20);
}

TEST(MatchFileEditor, JoiningDropsBlankLinesAtTheEndButKeepsOneLine)
{
    EXPECT_EQ(MatchFileEditor::joinChunks({{"trigger", {"trigger: a"}, {"    # note", "", "   "}}}, 0),
              (QStringList {"- trigger: a", "    # note"}));
    // Core and trailing are both blank, yet one line must stay to carry the dash.
    EXPECT_EQ(MatchFileEditor::joinChunks({{"replace", {""}, {""}}}, 2), (QStringList {"  - "}));
}

TEST(MatchFileEditor, KnowsTheStyleOfEachScalarKey)
{
    const ParsedMatchFile file = parsed(QStringLiteral("matches:\n  - trigger: 'a'\n    replace: >\n      b\n    vars: []\n"));
    const QList<KeyLayout> keys = file.layouts.value(0).keys;
    EXPECT_EQ(MatchFileEditor::style(QStringLiteral("trigger"), keys), ScalarStyle::singleQuoted);
    EXPECT_EQ(MatchFileEditor::style(QStringLiteral("replace"), keys), ScalarStyle::block);
    // No style means either that the value is not a scalar, as for vars, or that the item lacks
    // the key, as for label.
    EXPECT_EQ(MatchFileEditor::style(QStringLiteral("vars"), keys), std::nullopt);
    EXPECT_EQ(MatchFileEditor::style(QStringLiteral("label"), keys), std::nullopt);
}

TEST(MatchFileEditor, ReadsTheLinesForAnEditAndRefusesWhatDoesNotParse)
{
    const std::expected<TextLines, EditError> crlf = TextLines::decoding("matches:\r\n  - trigger: a\r\n    replace: b\r\n");
    ASSERT_TRUE(crlf.has_value());
    const std::expected<ParsedMatchFile, EditError> file = MatchFileEditor::loadForEdit(*crlf, QStringLiteral("match/a.yml"));
    ASSERT_TRUE(file.has_value());
    // The source is joined with line feeds even though the file has CR LF.
    EXPECT_EQ(file->snippets.first().source, QStringLiteral("  - trigger: a\n    replace: b"));

    const std::expected<TextLines, EditError> broken = TextLines::decoding("matches:\n  - trigger: [a\n");
    EXPECT_EQ(MatchFileEditor::loadForEdit(*broken, QStringLiteral("match/a.yml")),
              std::unexpected(EditError::invalidYAML(3, QStringLiteral("did not find expected ',' or ']'"))));
}

TEST(MatchFileEditor, AChangeOutsideTheEditedItemIsRefused)
{
    const QString before = QStringLiteral("imports: [a.yml]\nglobal_vars:\n  - {name: g, type: echo}\nmatches:\n"
                                          "  - trigger: a\n    replace: A\n  - trigger: b\n    replace: B\n");
    const ParsedMatchFile old = parsed(before);
    const QString refusal = QStringLiteral("The change would have altered other items. The file was left as it is.");

    // The index names the item that may differ; the same kind of change to item 1 is refused
    // below.
    EXPECT_TRUE(MatchFileEditor::verifyOthersUnchanged(old, parsed(QString(before).replace("replace: A", "replace: X")), 0).has_value());
    // A new item at an index the old file does not have.
    EXPECT_TRUE(MatchFileEditor::verifyOthersUnchanged(old, parsed(before + "  - trigger: c\n    replace: C\n"), 2).has_value());

    // The second change adds only a space and leaves the value B as it is, so the comparison must
    // cover the written lines as well. The last one adds the item that was accepted above for
    // index 2; with index 0 it counts as a change to the others.
    const QString changes[] = {
        QString(before).replace("replace: B", "replace: X"),
        QString(before).replace("replace: B", "replace:  B"),
        QString(before).replace("imports: [a.yml]", "imports: [b.yml]"),
        QString(before).replace("name: g", "name: h"),
        before + "  - trigger: c\n    replace: C\n",
    };
    for (const QString& changed : changes) {
        EXPECT_EQ(MatchFileEditor::verifyOthersUnchanged(old, parsed(changed), 0),
                  std::unexpected(EditError::verificationFailed(refusal)))
            << changed.toStdString();
    }
}

} // namespace
