/*
 * Supplies the list of featured packages: a built-in one, the address of the live one, and
 * names(), which reads the list out of that source text. names() finds the word, the equals sign
 * and the brackets in turn, cuts what lies between the brackets at commas, then passes each piece
 * through trimmed() and quotedName(). It works on whole characters, so a quote or bracket with a
 * combining mark isn't taken for the plain one.
 */
#include "SnippetModel/FeaturedPackages.h"

#include "SnippetModel/UnicodeText.h"

#include <algorithm>

namespace tavrin {

namespace {

// How far the "=" may stand from the word featuredPackages, in characters.
constexpr qsizetype maximumGapBeforeEquals = 39;
constexpr qsizetype maximumNames = 200;

bool isWhiteSpace(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint codePoint) { return UnicodeText::isWhiteSpace(codePoint); });
}

bool isNameCharacter(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
}

// One piece of the list, its characters already trimmed: a quoted name, or
// none when it breaks a rule.
std::optional<QString> quotedName(const QStringList& characters)
{
    // A lone quote mark would otherwise pass as both the opening and the closing one.
    if (characters.size() < 2)
        return std::nullopt;
    const QString& quote = characters.front();
    if ((quote != u"\"" && quote != u"'") || characters.back() != quote)
        return std::nullopt;
    const QString name = characters.mid(1, characters.size() - 2).join(QString());
    // The test for an empty name is needed because all_of is true for an empty range.
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isNameCharacter))
        return std::nullopt;
    return name;
}

QStringList trimmed(const QStringList& characters)
{
    qsizetype start = 0;
    qsizetype end = characters.size();
    while (start < end && isWhiteSpace(characters[start]))
        ++start;
    while (end > start && isWhiteSpace(characters[end - 1]))
        --end;
    return characters.mid(start, end - start);
}

} // namespace

const QStringList& FeaturedPackages::defaultNames()
{
    static const QStringList names {
        QStringLiteral("all-emojis"),   QStringLiteral("html-utils-package"),     QStringLiteral("lorem"),
        QStringLiteral("spanish-accent"), QStringLiteral("greek-letters-improved"), QStringLiteral("math-symbols"),
        QStringLiteral("medical-docs"), QStringLiteral("shruggie"),               QStringLiteral("espanso-dice"),
    };
    return names;
}

const QUrl& FeaturedPackages::sourceURL()
{
    static const QUrl url(QStringLiteral("https://raw.githubusercontent.com/espanso/hub-frontend/main/app/model/packages.ts"));
    return url;
}

std::optional<QStringList> FeaturedPackages::names(const QString& source)
{
    static const QString word = QStringLiteral("featuredPackages");
    // Only the first occurrence of the word is tried; if the list doesn't follow it, the result is
    // no value.
    const qsizetype wordStart = source.indexOf(word);
    if (wordStart < 0)
        return std::nullopt;
    // Counted in user-perceived characters from here on.
    const QStringList characters = UnicodeText::graphemes(QStringView(source).mid(wordStart + word.size()));

    const qsizetype equals = characters.indexOf(QStringLiteral("="));
    if (equals < 0 || equals > maximumGapBeforeEquals)
        return std::nullopt;
    // The search starts after the equals sign, so brackets in a type annotation are passed over:
    // in ": string[] = [" the equals sign is at 11 and the list opens at 13.
    const qsizetype open = characters.indexOf(QStringLiteral("["), equals + 1);
    if (open < 0)
        return std::nullopt;
    for (qsizetype i = equals + 1; i < open; ++i) {
        if (!isWhiteSpace(characters[i]))
            return std::nullopt;
    }
    const qsizetype close = characters.indexOf(QStringLiteral("]"), open + 1);
    if (close < 0)
        return std::nullopt;

    QStringList names;
    QStringList piece;
    const auto finishPiece = [&]() -> bool {
        const QStringList kept = trimmed(piece);
        piece.clear();
        // A piece with nothing in it is skipped, not refused, which allows a comma after the last
        // name.
        if (kept.isEmpty())
            return true;
        const auto name = quotedName(kept);
        if (!name)
            return false;
        names.append(*name);
        return true;
    };
    for (qsizetype i = open + 1; i < close; ++i) {
        // Commas split even inside quotes, so 'a,b' yields the piece 'a without its closing quote,
        // and the whole list is refused.
        if (characters[i] == u",") {
            if (!finishPiece())
                return std::nullopt;
        } else {
            piece.append(characters[i]);
        }
    }
    // The last name has no comma after it, so its piece is still pending here.
    if (!finishPiece())
        return std::nullopt;
    if (names.isEmpty() || names.size() > maximumNames)
        return std::nullopt;
    return names;
}

} // namespace tavrin
