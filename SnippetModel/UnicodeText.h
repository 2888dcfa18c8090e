#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tavrin {

// The one home of the Unicode rules Tavrin follows wherever it compares,
// counts, maps case or folds text. Everything goes through ICU so that the
// results never depend on the user's locale. No other code re-implements
// these rules.
class UnicodeText {
public:
    // Canonical equivalence: "é" precomposed equals "e" + U+0301.
    static QString canonical(const QString& text);
    static bool canonicallyEqual(const QString& a, const QString& b);
    static size_t canonicalHash(const QString& text, size_t seed = 0);

    // Order by Unicode code point (UTF-16 order differs above U+D7FF).
    static int compareCodePoints(QStringView a, QStringView b);

    // User-perceived characters (extended grapheme clusters).
    static qsizetype graphemeCount(QStringView text);
    static QStringList graphemes(QStringView text);
    // Offsets (in UTF-16 units) where each grapheme cluster starts, followed
    // by the text's length.
    static QList<qsizetype> graphemeBoundaries(QStringView text);

    // Whether the text begins (ends) with the other's characters, compared
    // as whole characters: "e" + U+0301 does not begin with "e".
    static bool startsWithCharacters(QStringView text, QStringView prefix);
    static bool endsWithCharacters(QStringView text, QStringView suffix);

    // Full case mappings without a locale (final sigma included).
    static QString uppercased(const QString& text);
    static QString lowercased(const QString& text);
    // The first user-perceived character uppercased, the rest unchanged.
    static QString firstCharacterUppercased(const QString& text);
    // The first letter of every word uppercased (titlecased), every other
    // letter lowercased: "best REGARDS" gives "Best Regards".
    static QString capitalizedWords(const QString& text);

    // Case- and diacritic-insensitive folding without a locale.
    static QString folded(const QString& text);

    // The key a text sorts by for people of a locale (an ICU or POSIX name
    // such as "de_DE"; "C" and an unknown one sort by the root rules): letter
    // case and character width play no part, runs of digits compare by their
    // value ("item2" before "item10"), accents still count. Keys compare byte
    // by byte; equal keys mean the texts sort alike.
    static QByteArray sortKey(QStringView text, const QString& localeName);

    static bool isWhiteSpace(char32_t codePoint);
    static bool isSpaceSeparator(char32_t codePoint); // general category Zs
    static bool isLetter(char32_t codePoint);         // general category L*
    static bool isNumber(char32_t codePoint);         // general category N*
    // Control (Cc) and format (Cf) characters, which can make a text shown
    // to the user differ from what a program receives.
    static bool isControlOrFormat(char32_t codePoint);

    // Trims tabs and space separators (Zs) from both ends; line breaks stay.
    static QString trimmedSpaces(QStringView text);
    // Trims every White_Space character from both ends.
    static QString trimmedWhiteSpace(QStringView text);

    // Splits at LF, CR, CR LF, VT, FF, U+0085, U+2028 and U+2029. The
    // terminators are dropped; a final terminator gives no empty last line.
    static QStringList splitLines(QStringView text);
    static bool isLineBreak(char32_t codePoint);
};

} // namespace tavrin
