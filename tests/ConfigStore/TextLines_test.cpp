/*
 * Proves that a file's bytes survive being split into lines and joined again, and that edits and
 * errors behave as callers see them. Decoding gives a list of lines, a parallel list of their
 * endings, a preferred ending and a byte-order mark flag; data() puts these together again. A
 * splice changes the two lists in step, so the tests compare the joined bytes and the list sizes
 * after each one. Input that could not come back exactly has to be refused by decoding, with an
 * EditError whose message is compared too.
 */
#include "ConfigStore/TextLines.h"
#include "tests/support/Fixtures.h"
#include "tests/ConfigStore/EditPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A refusal is recorded as a failure without stopping the test, because gtest's ASSERT macros
// can't be used in a function that returns a value. The caller then goes on with an empty text.
TextLines decoded(const QByteArray& bytes)
{
    const std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
    if (!text) {
        ADD_FAILURE() << "refused: " << text.error().message().toStdString();
        return {};
    }
    return *text;
}

TEST(TextLines, DecodingKeepsEachLinesOwnEnding)
{
    const struct {
        QByteArray bytes;
        // Lines and endings pair up by index, and a last line without a terminator has the ending
        // "". The preferred ending is "\r\n" only when more than half of the lines end that way:
        // two of three in "a\r\nb\r\nc\n" are enough, one of two in "a\r\nb" is not.
        QStringList lines;
        QStringList endings;
        QString preferred;
    } cases[] = {
        {"", {}, {}, "\n"},
        {"a\nb", {"a", "b"}, {"\n", ""}, "\n"},
        {"a\nb\n", {"a", "b"}, {"\n", "\n"}, "\n"},
        {"\n", {""}, {"\n"}, "\n"},
        {"a\r\nb\r\nc\n", {"a", "b", "c"}, {"\r\n", "\r\n", "\n"}, "\r\n"},
        {"a\r\nb\n", {"a", "b"}, {"\r\n", "\n"}, "\n"},   // a tie
        {"a\r\nb", {"a", "b"}, {"\r\n", ""}, "\n"},       // the unterminated line counts
        {"a\r\n", {"a"}, {"\r\n"}, "\r\n"},
        {"\n\n", {"", ""}, {"\n", "\n"}, "\n"},
        // Other separators are ordinary characters.
        {"a\xE2\x80\xA8" "b\x0C" "c\xC2\x85" "d", {QString::fromUtf8("a\xE2\x80\xA8" "b\x0C" "c\xC2\x85" "d")}, {""}, "\n"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.bytes.toStdString());
        const TextLines text = decoded(example.bytes);
        EXPECT_EQ(text.lines, example.lines);
        EXPECT_EQ(text.endings, example.endings);
        EXPECT_EQ(text.preferredEnding, example.preferred);
        EXPECT_FALSE(text.hasByteOrderMark);
        EXPECT_EQ(text.data(), example.bytes);
    }
}

TEST(TextLines, ByteOrderMarkIsKeptApartFromTheFirstLine)
{
    const TextLines text = decoded("\xEF\xBB\xBF" "a\n");
    EXPECT_TRUE(text.hasByteOrderMark);
    EXPECT_EQ(text.lines, QStringList {"a"});
    EXPECT_EQ(text.data(), QByteArray("\xEF\xBB\xBF" "a\n"));

    // Only one mark is taken off; a second one is text.
    const TextLines twice = decoded("\xEF\xBB\xBF\xEF\xBB\xBF" "a");
    EXPECT_EQ(twice.lines, QStringList {QString(QChar(0xFEFF)) + u'a'});
    EXPECT_EQ(twice.data(), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"));

    // A file of nothing but the mark has no lines, so only the flag can bring its three bytes
    // back.
    const TextLines onlyMark = decoded("\xEF\xBB\xBF");
    EXPECT_TRUE(onlyMark.lines.isEmpty());
    EXPECT_EQ(onlyMark.data(), QByteArray("\xEF\xBB\xBF"));
}

TEST(TextLines, RefusesWhatItCouldNotWriteBackExactly)
{
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"a\rb", "The file uses old Mac line endings."},
        {"a\r", "The file uses old Mac line endings."},
        {"\r", "The file uses old Mac line endings."},
        {"a\r\r\nb", "The file uses old Mac line endings."},
        {"a\xFF", "The file is not UTF-8 text."},
        {"a\xC3", "The file is not UTF-8 text."},          // cut off at the end
        {"\xC0\x80", "The file is not UTF-8 text."},      // overlong
        {"\xED\xA0\x80", "The file is not UTF-8 text."},  // a surrogate
        {"\xEF\xBB", "The file is not UTF-8 text."},      // half a byte-order mark
    };
    for (const auto& example : cases) {
        // The trace is in hexadecimal because several of these inputs are not valid text.
        SCOPED_TRACE(example.bytes.toHex().toStdString());
        EXPECT_EQ(TextLines::decoding(example.bytes),
                  std::unexpected(EditError::notEditable(QString::fromUtf8(example.message))));
    }
}

TEST(TextLines, EveryCorpusFileComesBackByteForByte)
{
    const QStringList files = test::fixtureFiles("corpus", {".yml", ".yaml"});
    // Without this check an empty corpus would let the loop below pass without testing a file.
    ASSERT_FALSE(files.isEmpty());
    int withCarriageReturns = 0;
    for (const QString& file : files) {
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        const std::expected<TextLines, EditError> text = TextLines::decoding(bytes);
        ASSERT_TRUE(text) << file.toStdString();
        EXPECT_EQ(text->data(), bytes) << file.toStdString();
        // The bool counts as 0 or 1, so a file adds one however many Windows endings it holds.
        withCarriageReturns += text->endings.contains("\r\n");
    }
    EXPECT_GT(withCarriageReturns, 0); // the corpus holds Windows files
}

TEST(TextLines, SplicesGiveNewLinesThePreferredEnding)
{
    const struct {
        const char* name;
        QByteArray before;
        LineRange range;
        QStringList newLines;
        QByteArray after;
    } cases[] = {
        {"replace the unterminated last line", "a\nb", {2, 2}, {"x", "y"}, "a\nx\ny"},
        {"append after an unterminated line", "a\nb", {3, 2}, {"c"}, "a\nb\nc"},
        {"insert into a Windows file", "a\r\nb\r\n", {2, 1}, {"x"}, "a\r\nx\r\nb\r\n"},
        {"insert at the start", "a\n", {1, 0}, {"x"}, "x\na\n"},
        {"remove a middle line", "a\nb\nc\n", {2, 2}, {}, "a\nc\n"},
        {"remove the unterminated last line", "a\nb", {2, 2}, {}, "a"},
        {"append to a terminated file", "a\r\n", {2, 1}, {"b"}, "a\r\nb\r\n"},
        {"append to an empty file", "", {1, 0}, {"a"}, "a\n"},
        {"mixed endings stay where they are", "a\r\nb\nc\r\n", {2, 2}, {"x"}, "a\r\nx\r\nc\r\n"},
        {"replace everything by nothing", "\xEF\xBB\xBF" "a\nb\n", {1, 2}, {}, "\xEF\xBB\xBF"},
        {"replace everything by nothing, no mark", "a\nb", {1, 2}, {}, ""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        TextLines text = decoded(example.before);
        text.replaceLines(example.range, example.newLines);
        // Whether the text ends in a terminator is kept: replacing "b" in "a\nb" by x and y gives
        // x the preferred "\n" and leaves y without one, and removing "b" takes the ending off
        // "a".
        EXPECT_EQ(text.data(), example.after);
        EXPECT_EQ(text.lines.size(), text.endings.size());
    }
}

TEST(TextLines, RangesOutsideTheTextChangeNothing)
{
    TextLines text = decoded("a\nb\n");
    const TextLines before = text;
    text.replaceLines({0, 1}, {"x"});
    text.replaceLines({2, 3}, {"x"});
    text.replaceLines({3, 1}, {"x"});
    EXPECT_EQ(text, before);
}

TEST(TextLines, BlankLinesHoldOnlyBlanksAndTabs)
{
    const TextLines text = decoded(QByteArray("\n \n\t \t\n a\n\xC2\xA0\n"));
    EXPECT_TRUE(text.isBlankLine(1));
    EXPECT_TRUE(text.isBlankLine(2));
    EXPECT_TRUE(text.isBlankLine(3));
    EXPECT_FALSE(text.isBlankLine(4));
    EXPECT_FALSE(text.isBlankLine(5)); // U+00A0 is not a blank here
}

TEST(EditError, MessagesAreTheSentencesShown)
{
    EXPECT_EQ(EditError::invalidYAML(3, "mapping values are not allowed here").message(),
              QStringLiteral("Line 3: mapping values are not allowed here"));
    EXPECT_EQ(EditError::invalidYAML(std::nullopt, "found a tab").message(), QStringLiteral("found a tab"));
    EXPECT_EQ(EditError::alreadyExists("base.yml").message(), QStringLiteral("A file named base.yml already exists."));
    EXPECT_EQ(EditError::changedOnDisk().message(), QStringLiteral("The file was changed by another program."));
    EXPECT_EQ(EditError::verificationFailed("Nothing was saved.").message(), QStringLiteral("Nothing was saved."));
    // Placeholders in a payload are text, not placeholders.
    EXPECT_EQ(EditError::alreadyExists("%1.yml").message(), QStringLiteral("A file named %1.yml already exists."));
}

TEST(EditError, EqualWhenSameCaseAndPayload)
{
    EXPECT_EQ(EditError::invalidYAML(3, "m"), EditError::invalidYAML(3, "m"));
    EXPECT_NE(EditError::invalidYAML(3, "m"), EditError::invalidYAML(std::nullopt, "m"));
    EXPECT_NE(EditError::invalidYAML(3, "m"), EditError::invalidYAML(4, "m"));
    // The payload is the same here, so only the case can tell the two errors apart.
    EXPECT_NE(EditError::notEditable("x"), EditError::fileSystem("x"));
    EXPECT_EQ(EditError::changedOnDisk(), EditError::changedOnDisk());
}

} // namespace
