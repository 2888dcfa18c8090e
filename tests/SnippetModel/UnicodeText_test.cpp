/*
 * Pins down the text functions that the rest of the model can build on: canonical comparison and
 * hashing, grapheme clusters, case mapping and folding, character classes, trimming, sort keys and
 * line splitting. Every function is static and gets literal input, so the tests share no state and
 * can run in any order. Many inputs are spelled with escapes because the result depends on whether
 * an accent is one code point or a base letter with a combining mark, which look the same in an
 * editor.
 */
#include "SnippetModel/UnicodeText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using tavrin::UnicodeText;

namespace {

TEST(UnicodeText, CanonicallyEquivalentTextsAreEqualAndHashAlike)
{
    // Four UTF-16 units here against five in the decomposed text, so a unit by unit comparison
    // would call them different.
    const QString precomposed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(UnicodeText::canonicallyEqual(precomposed, decomposed));
    // Equal texts must hash alike, or a hash table keyed by canonical equality would miss entries.
    EXPECT_EQ(UnicodeText::canonicalHash(precomposed), UnicodeText::canonicalHash(decomposed));
    EXPECT_FALSE(UnicodeText::canonicallyEqual(QStringLiteral("cafe"), precomposed));
}

TEST(UnicodeText, ComparesByCodePointNotByUtf16Unit)
{
    // U+FF21 is one UTF-16 unit above the surrogates; U+1F600 is a surrogate
    // pair, which UTF-16 order would put first.
    const QString fullwidthA = QStringLiteral("\uff21");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Comparing units would set 0xD83D, the first half of the emoji, against 0xFF21 and put the
    // emoji first.
    EXPECT_LT(UnicodeText::compareCodePoints(fullwidthA, emoji), 0);
    EXPECT_GT(UnicodeText::compareCodePoints(emoji, fullwidthA), 0);
    EXPECT_EQ(UnicodeText::compareCodePoints(u"abc", u"abc"), 0);
}

struct GraphemeCase {
    QString text;
    qsizetype count;
};

TEST(UnicodeText, CountsUserPerceivedCharacters)
{
    // The expected counts are clusters, not code points or units: the family is three emoji held
    // together by two joiners, five code points in all, and counts as 1. Four regional indicators
    // pair up from the left into two flags.
    const GraphemeCase cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("e\u0301\u0302x"), 2},                    // two combining marks on one base
        {QString::fromUcs4(U"\U0001F44D\U0001F3FD"), 1},          // thumbs up with a skin tone
        {QString::fromUcs4(U"\U0001F469\u200D\U0001F469\u200D\U0001F467"), 1}, // a family
        {QString::fromUcs4(U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), 2},   // two flags
        {QStringLiteral("\r\n"), 1},
    };
    for (const GraphemeCase& testCase : cases)
        EXPECT_EQ(UnicodeText::graphemeCount(testCase.text), testCase.count) << testCase.text.toStdString();
}

TEST(UnicodeText, IteratesGraphemeClusters)
{
    const QStringList clusters = UnicodeText::graphemes(QStringLiteral("a\u0301b"));
    EXPECT_EQ(clusters, (QStringList {QStringLiteral("a\u0301"), QStringLiteral("b")}));
    // Boundaries are UTF-16 offsets and include both the start and the end, so two clusters give
    // three of them.
    EXPECT_EQ(UnicodeText::graphemeBoundaries(QStringLiteral("a\u0301b")), (QList<qsizetype> {0, 2, 3}));
}

TEST(UnicodeText, TestsBeginningsAndEndingsByWholeCharacters)
{
    EXPECT_TRUE(UnicodeText::startsWithCharacters(u":btw;", u":"));
    EXPECT_TRUE(UnicodeText::endsWithCharacters(u":btw;", u"w;"));
    // An empty beginning matches any text, which is what lets an unset affix pass.
    EXPECT_TRUE(UnicodeText::startsWithCharacters(u"abc", u""));
    EXPECT_FALSE(UnicodeText::startsWithCharacters(u"a", u"ab"));
    EXPECT_FALSE(UnicodeText::startsWithCharacters(u":b", u";"));
    // A combining mark makes the first character another one.
    EXPECT_FALSE(UnicodeText::startsWithCharacters(u"e\u0301x", u"e"));
    // The last character is the accented letter, mark included, so the plain letter does not match
    // it.
    EXPECT_FALSE(UnicodeText::endsWithCharacters(u"xe\u0301", u"e"));
    // Canonically equivalent characters are equal.
    EXPECT_TRUE(UnicodeText::startsWithCharacters(u"e\u0301x", u"\u00e9"));
    // The matching ending is one unit in the text but two in the argument. Code that cuts off a
    // match by the argument's length would take the "x" as well.
    EXPECT_TRUE(UnicodeText::endsWithCharacters(u"x\u00e9", u"e\u0301"));
}

TEST(UnicodeText, MapsCaseFullyWithoutLocale)
{
    // The result is longer than the input, seven units for six, so offsets into the original do
    // not carry over.
    EXPECT_EQ(UnicodeText::uppercased(QStringLiteral("stra\u00dfe")), QStringLiteral("STRASSE"));
    // Final sigma: the last sigma of a word lowercases to ς.
    EXPECT_EQ(UnicodeText::lowercased(QStringLiteral("\u039f\u0394\u039f\u03a3")), QStringLiteral("\u03bf\u03b4\u03bf\u03c2"));
    // No Turkish rules: I lowercases to i whatever the user's language.
    EXPECT_EQ(UnicodeText::lowercased(QStringLiteral("I")), QStringLiteral("i"));
    // Upper case gives "SS" here, whereas capitalizedWords below uses title case and gives "Ss".
    EXPECT_EQ(UnicodeText::firstCharacterUppercased(QStringLiteral("\u00df-list")), QStringLiteral("SS-list"));
    EXPECT_EQ(UnicodeText::firstCharacterUppercased(QStringLiteral("\u00e9moji set")), QStringLiteral("\u00c9moji set"));
    EXPECT_EQ(UnicodeText::firstCharacterUppercased(QString()), QString());
}

TEST(UnicodeText, FoldsCaseAndDiacritics)
{
    // Folding both lowers case and drops accents, so precomposed, decomposed and unaccented
    // spellings meet in one text.
    EXPECT_EQ(UnicodeText::folded(QStringLiteral("Caf\u00e9 \u00c9COLE")), QStringLiteral("cafe ecole"));
    EXPECT_EQ(UnicodeText::folded(QStringLiteral("CAFE\u0301")), QStringLiteral("cafe"));
    EXPECT_EQ(UnicodeText::folded(QStringLiteral("Stra\u00dfe")), QStringLiteral("strasse"));
    // Plain ASCII, folded without ICU, folds as it does inside other text,
    // and text folded already keeps its data.
    QString ascii;
    // Runs over all 128 ASCII characters, the controls included.
    for (char16_t c = 0; c < 0x80; ++c)
        ascii.append(QChar(c));
    EXPECT_EQ(UnicodeText::folded(ascii) + u'e', UnicodeText::folded(ascii + QStringLiteral("\u00e9")));
    const QString lower = QString::fromLatin1(":meeting12");
    // Shared data shows that no new string was made.
    EXPECT_TRUE(UnicodeText::folded(lower).isSharedWith(lower));
}

TEST(UnicodeText, ClassifiesCharacters)
{
    EXPECT_TRUE(UnicodeText::isWhiteSpace(U'\u00a0'));
    EXPECT_TRUE(UnicodeText::isWhiteSpace(U'\n'));
    EXPECT_FALSE(UnicodeText::isWhiteSpace(U'x'));
    EXPECT_TRUE(UnicodeText::isSpaceSeparator(U'\u3000'));
    // A tab is a control character by category, yet trimmedSpaces below removes it too.
    EXPECT_FALSE(UnicodeText::isSpaceSeparator(U'\t'));
    EXPECT_TRUE(UnicodeText::isLetter(U'\u00e9'));
    EXPECT_FALSE(UnicodeText::isLetter(U'1'));
    // The fraction one half is a number without being a decimal digit.
    EXPECT_TRUE(UnicodeText::isNumber(U'\u00bd'));
    EXPECT_FALSE(UnicodeText::isNumber(U'a'));
    EXPECT_TRUE(UnicodeText::isControlOrFormat(U'\x7f'));
    EXPECT_TRUE(UnicodeText::isControlOrFormat(U'\u202e')); // right-to-left override
    EXPECT_TRUE(UnicodeText::isControlOrFormat(U'\u0085'));
    EXPECT_FALSE(UnicodeText::isControlOrFormat(U'a'));
}

TEST(UnicodeText, TrimsSpaceSeparatorsButNotLineBreaks)
{
    EXPECT_EQ(UnicodeText::trimmedSpaces(u"\t\u00a0 hub \u3000"), QStringLiteral("hub"));
    // A line break stays and also ends the trimming on its side.
    EXPECT_EQ(UnicodeText::trimmedSpaces(u"\nhub\n"), QStringLiteral("\nhub\n"));
    EXPECT_EQ(UnicodeText::trimmedWhiteSpace(u"\n hub\u2028"), QStringLiteral("hub"));
    EXPECT_EQ(UnicodeText::trimmedSpaces(u"   "), QString());
}

TEST(UnicodeText, SortKeysIgnoreCaseAndWidthAndReadNumbersByValue)
{
    // The locale is fixed so that the order does not depend on the machine's settings.
    const auto key = [](const QString& text) { return UnicodeText::sortKey(text, QStringLiteral("en_US")); };
    // Different texts can share a key, so equal keys do not mean equal texts.
    EXPECT_EQ(key("Item2"), key("item2"));
    EXPECT_EQ(key(QStringLiteral("ｉｔｅｍ２")), key("item2"));
    // As plain text "item10" would come first, because "1" sorts before "2".
    EXPECT_LT(key("item2"), key("item10"));
    EXPECT_LT(key("apple"), key("Banana"));
    EXPECT_NE(key(QStringLiteral("résumé")), key("resume")); // accents still count
    EXPECT_LT(key(""), key("a"));
}

TEST(UnicodeText, SplitsLinesAtEveryLineBreak)
{
    // "\r\n" is one break; taken as two it would add an empty line between "b" and "c".
    EXPECT_EQ(UnicodeText::splitLines(u"a\nb\r\nc\rd\ve\ff\u0085g\u2028h\u2029i"),
              (QStringList {"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    // A blank line in the middle is kept, but a break at the very end starts no further line.
    EXPECT_EQ(UnicodeText::splitLines(u"a\n\nb\n"), (QStringList {"a", "", "b"}));
    EXPECT_EQ(UnicodeText::splitLines(u""), QStringList());
}

TEST(UnicodeText, CapitalizesEveryWordAndLowersTheRest)
{
    EXPECT_EQ(UnicodeText::capitalizedWords(QStringLiteral("best REGARDS, o'neil")), QStringLiteral("Best Regards, O'neil"));
    EXPECT_EQ(UnicodeText::capitalizedWords(QStringLiteral("\u00dfig \u01c6ungla")), QStringLiteral("Ssig \u01c5ungla"));
    EXPECT_EQ(UnicodeText::capitalizedWords(QString()), QString());
}

} // namespace
