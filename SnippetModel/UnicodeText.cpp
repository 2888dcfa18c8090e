/*
 * Wraps ICU for normalisation, case mapping, character boundaries, sort keys and character classes
 * on Qt strings. Functions that produce a new string through ICU share runIcuStringFunction(),
 * which sizes the buffer and falls back to the source text on failure. Splitting, counting and
 * matching by character all rest on graphemeBoundaries(). A break iterator and a collator are kept
 * per thread, so they need no locks, but each has a state that the next call on the thread
 * replaces.
 */
#include "SnippetModel/UnicodeText.h"

#include <QHashFunctions>
#include <algorithm>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>

namespace tavrin {

namespace {

// Hands over the view's own memory without a copy, so the text must outlive whatever ICU object is
// given it.
const UChar* icuText(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

int32_t icuLength(QStringView text)
{
    // ICU counts in 32 bits, so a text may have at most 2,147,483,647 units.
    return static_cast<int32_t>(text.size());
}

// Runs one of ICU's "preflight then fill" string functions: a first call
// with a guess, a second with the exact size when the guess was too small.
template<typename Function>
QString runIcuStringFunction(QStringView source, Function&& function)
{
    // The spare 16 units cover most growth, such as "ß" becoming "SS", in one call.
    QString result(source.size() + 16, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = function(reinterpret_cast<UChar*>(result.data()),
                              static_cast<int32_t>(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // After an overflow, length is the full size needed. The status must be reset, because ICU
        // functions return at once when they are handed an error. The function is called a second
        // time, so it must give the same result twice.
        result.resize(length);
        status = U_ZERO_ERROR;
        length = function(reinterpret_cast<UChar*>(result.data()),
                          static_cast<int32_t>(result.size()), &status);
    }
    if (U_FAILURE(status))
        return source.toString();
    result.resize(length);
    return result;
}

const UNormalizer2* normalizer(bool composed)
{
    // These instances belong to ICU and must not be closed.
    UErrorCode status = U_ZERO_ERROR;
    return composed ? unorm2_getNFCInstance(&status) : unorm2_getNFDInstance(&status);
}

QString normalized(const QString& text, bool composed)
{
    const UNormalizer2* form = normalizer(composed);
    UErrorCode status = U_ZERO_ERROR;
    // A definite yes returns the text itself, still sharing its data. "No" and "maybe" both go
    // through the full normalisation.
    if (unorm2_quickCheck(form, icuText(text), icuLength(text), &status) == UNORM_YES
        && U_SUCCESS(status))
        return text;
    return runIcuStringFunction(text, [&](UChar* out, int32_t capacity, UErrorCode* error) {
        return unorm2_normalize(form, icuText(text), icuLength(text), out, capacity, error);
    });
}

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// Opening a break iterator loads its rules; one per thread is reused.
UBreakIterator* characterBreaks(QStringView text)
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        // The empty locale name selects the root rules, so boundaries don't depend on the user's
        // language.
        iterator.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status))
            return nullptr;
    }
    status = U_ZERO_ERROR;
    // The iterator refers to the caller's text, and the next call on this thread points it
    // elsewhere: a walk has to be finished before another one begins.
    ubrk_setText(iterator.get(), icuText(text), icuLength(text), &status);
    return U_SUCCESS(status) ? iterator.get() : nullptr;
}

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// Opening a collator loads its locale's rules; the last one opened on a
// thread is kept for the next key of the same locale.
UCollator* collator(const QString& localeName)
{
    thread_local std::unique_ptr<UCollator, CollatorCloser> current;
    thread_local QString currentLocale;
    if (current && currentLocale == localeName)
        return current.get();
    // Dropped before the new one is opened, so a failure can't leave the old rules behind to be
    // taken for this locale's.
    current.reset();
    // ICU reads the C locale as en_US_POSIX, whose rules put every capital
    // before every small letter; a process started without a locale sorts by
    // the root rules instead.
    const bool isPosix = localeName == u"C" || localeName == u"POSIX";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> opened(ucol_open(isPosix ? "" : localeName.toUtf8().constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    // Secondary strength leaves out the tertiary differences: letter case and width.
    ucol_setStrength(opened.get(), UCOL_SECONDARY);
    // Runs of digits compare by their value, so "item2" sorts before "item10".
    ucol_setAttribute(opened.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status))
        return nullptr;
    current = std::move(opened);
    currentLocale = localeName;
    return current.get();
}

// Needs an index inside the text. A surrogate without its partner is returned as it is with length
// 1, so a loop that advances by the length always moves on.
char32_t codePointAt(QStringView text, qsizetype index, qsizetype* length)
{
    const char16_t unit = text[index].unicode();
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
        && QChar::isLowSurrogate(text[index + 1].unicode())) {
        *length = 2;
        return QChar::surrogateToUcs4(unit, text[index + 1].unicode());
    }
    *length = 1;
    return unit;
}

// The mirror of codePointAt() for walking backwards; `end` must be at least 1.
char32_t codePointBefore(QStringView text, qsizetype end, qsizetype* length)
{
    const char16_t unit = text[end - 1].unicode();
    if (QChar::isLowSurrogate(unit) && end >= 2 && QChar::isHighSurrogate(text[end - 2].unicode())) {
        *length = 2;
        return QChar::surrogateToUcs4(text[end - 2].unicode(), unit);
    }
    *length = 1;
    return unit;
}

template<typename Predicate>
QString trimmed(QStringView text, Predicate&& shouldTrim)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    qsizetype length = 0;
    while (start < end && shouldTrim(codePointAt(text, start, &length)))
        start += length;
    // The check against start matters when everything is trimmed: the first loop has then reached
    // the end, and the result is empty.
    while (end > start && shouldTrim(codePointBefore(text, end, &length)))
        end -= length;
    return text.mid(start, end - start).toString();
}

// Needs decomposed text: "é" as a single code point is a letter and would stay, while "e" followed
// by U+0301 loses the accent. Spacing and enclosing marks are kept.
QString withoutNonspacingMarks(const QString& decomposed)
{
    QString result;
    result.reserve(decomposed.size());
    qsizetype length = 0;
    for (qsizetype i = 0; i < decomposed.size(); i += length) {
        const char32_t codePoint = codePointAt(decomposed, i, &length);
        if (u_charType(static_cast<UChar32>(codePoint)) != U_NON_SPACING_MARK)
            result.append(QStringView(decomposed).mid(i, length));
    }
    return result;
}

} // namespace

QString UnicodeText::canonical(const QString& text)
{
    return normalized(text, true);
}

// Identical strings skip the normalisation. Otherwise U+00E9 equals "e" followed by U+0301, since
// both have the same composed form.
bool UnicodeText::canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return canonical(a) == canonical(b);
}

size_t UnicodeText::canonicalHash(const QString& text, size_t seed)
{
    // Hashing the composed form keeps this in step with canonicallyEqual(): texts equal there get
    // the same hash for the same seed.
    return qHash(canonical(text), seed);
}

int UnicodeText::compareCodePoints(QStringView a, QStringView b)
{
    // The last argument asks for code point order. By plain UTF-16 units U+1F600, which starts
    // with 0xD83D, would come before U+FF01; here it comes after.
    const int32_t result = u_strCompare(icuText(a), icuLength(a), icuText(b), icuLength(b), true);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Gives the UTF-16 offsets of all boundaries, both ends included: "e", U+0301, "x" gives 0, 2, 3,
// which is two characters. An empty text gives the single offset 0, so the count of boundaries
// less one is right for it too.
QList<qsizetype> UnicodeText::graphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    if (text.isEmpty()) {
        boundaries.append(0);
        return boundaries;
    }
    UBreakIterator* iterator = characterBreaks(text);
    if (!iterator) {
        // Without an iterator, each UTF-16 unit counts as a character, so callers still get both
        // ends.
        for (qsizetype i = 0; i <= text.size(); ++i)
            boundaries.append(i);
        return boundaries;
    }
    for (int32_t position = ubrk_first(iterator); position != UBRK_DONE; position = ubrk_next(iterator))
        boundaries.append(position);
    return boundaries;
}

qsizetype UnicodeText::graphemeCount(QStringView text)
{
    return graphemeBoundaries(text).size() - 1;
}

QStringList UnicodeText::graphemes(QStringView text)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    QStringList clusters;
    clusters.reserve(boundaries.size() - 1);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        clusters.append(text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]).toString());
    return clusters;
}

namespace {

// Whether the characters of `part` equal the first (or, at the end, the
// last) characters of `text`.
bool charactersMatch(QStringView text, QStringView part, bool atEnd)
{
    // Comparing whole characters means that "e" is not a prefix of "e" followed by U+0301,
    // although its units are. An empty part matches any text.
    const QStringList textCharacters = UnicodeText::graphemes(text);
    const QStringList partCharacters = UnicodeText::graphemes(part);
    if (partCharacters.size() > textCharacters.size())
        return false;
    // For 5 characters and a part of 2, matching at the end starts at character 3.
    const qsizetype offset = atEnd ? textCharacters.size() - partCharacters.size() : 0;
    for (qsizetype i = 0; i < partCharacters.size(); ++i) {
        if (!UnicodeText::canonicallyEqual(textCharacters[offset + i], partCharacters[i]))
            return false;
    }
    return true;
}

} // namespace

bool UnicodeText::startsWithCharacters(QStringView text, QStringView prefix)
{
    return charactersMatch(text, prefix, false);
}

bool UnicodeText::endsWithCharacters(QStringView text, QStringView suffix)
{
    return charactersMatch(text, suffix, true);
}

// The empty locale means root rules, so "i" becomes "I" whatever the user's language. The result
// can be longer than the text: "ß" becomes "SS".
QString UnicodeText::uppercased(const QString& text)
{
    return runIcuStringFunction(text, [&](UChar* out, int32_t capacity, UErrorCode* error) {
        return u_strToUpper(out, capacity, icuText(text), icuLength(text), "", error);
    });
}

QString UnicodeText::lowercased(const QString& text)
{
    return runIcuStringFunction(text, [&](UChar* out, int32_t capacity, UErrorCode* error) {
        return u_strToLower(out, capacity, icuText(text), icuLength(text), "", error);
    });
}

// Changes the first character even if it is no letter, so ":hello" stays as it is, unlike in
// TriggerForm's capitalised form. The rest of the text is not lower-cased.
QString UnicodeText::firstCharacterUppercased(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    const qsizetype firstEnd = boundaries.size() > 1 ? boundaries[1] : text.size();
    return uppercased(text.left(firstEnd)) + text.mid(firstEnd);
}

QString UnicodeText::capitalizedWords(const QString& text)
{
    // Without a break iterator of its own, ICU finds the words by the root
    // locale's word boundaries.
    return runIcuStringFunction(text, [&](UChar* out, int32_t capacity, UErrorCode* error) {
        // The letters after each word's first are lower-cased too: "hELLO wORLD" becomes "Hello
        // World".
        return u_strToTitle(out, capacity, icuText(text), icuLength(text), nullptr, "", error);
    });
}

QString UnicodeText::folded(const QString& text)
{
    // Plain ASCII folds to its lower case and has no marks to drop: most
    // triggers and many texts, which then need no pass through ICU, and
    // keep their data when they are lower case already.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const bool isLower = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
        return isLower ? text : text.toLower();
    }
    const QString caseFolded = runIcuStringFunction(text, [&](UChar* out, int32_t capacity, UErrorCode* error) {
        return u_strFoldCase(out, capacity, icuText(text), icuLength(text), U_FOLD_CASE_DEFAULT, error);
    });
    // The order matters: marks can be dropped only once they are split from their letters, and
    // what remains is composed again. "É" folds to "é", splits into "e" and U+0301, and ends as
    // "e".
    return normalized(withoutNonspacingMarks(normalized(caseFolded, false)), true);
}

// Comparing two keys byte by byte orders their texts by the locale's rules; keys made for
// different locales don't compare meaningfully.
QByteArray UnicodeText::sortKey(QStringView text, const QString& localeName)
{
    UCollator* rules = collator(localeName);
    if (!rules)
        return {}; // no rules at all (no memory): every text sorts alike
    QByteArray key(qMax<qsizetype>(64, text.size() * 4), Qt::Uninitialized);
    int32_t length = ucol_getSortKey(rules, icuText(text), icuLength(text),
                                     reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // ICU returns the full length needed even when the buffer is too small, so one retry is
    // enough. A text of 10 units starts with 64 bytes, one of 100 with 400.
    if (length > key.size()) {
        key.resize(length);
        length = ucol_getSortKey(rules, icuText(text), icuLength(text), reinterpret_cast<uint8_t*>(key.data()),
                                 static_cast<int32_t>(key.size()));
    }
    // The length counts the key's closing zero byte, which takes no part.
    key.resize(qMax(0, length - 1));
    return key;
}

bool UnicodeText::isWhiteSpace(char32_t codePoint)
{
    // The Unicode White_Space property, which takes in tabs, line breaks and the no-break space.
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

bool UnicodeText::isSpaceSeparator(char32_t codePoint)
{
    // Narrower than isWhiteSpace(): the no-break space belongs to this category, but tabs and line
    // breaks are control characters and do not.
    return u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR;
}

bool UnicodeText::isLetter(char32_t codePoint)
{
    // The category becomes one bit, tested against the mask of all letter categories, so letters
    // without case count as well.
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & U_GC_L_MASK) != 0;
}

bool UnicodeText::isNumber(char32_t codePoint)
{
    // Covers more than decimal digits: "½" and the Roman numeral "Ⅳ" count too.
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & U_GC_N_MASK) != 0;
}

bool UnicodeText::isControlOrFormat(char32_t codePoint)
{
    const int8_t type = u_charType(static_cast<UChar32>(codePoint));
    // Format characters are invisible ones such as the zero width joiner, U+200D.
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

QString UnicodeText::trimmedSpaces(QStringView text)
{
    // The tab is added by hand, as it is no space separator. Line breaks at the ends stay, which
    // is the difference from trimmedWhiteSpace().
    return trimmed(text, [](char32_t c) { return c == U'\t' || isSpaceSeparator(c); });
}

QString UnicodeText::trimmedWhiteSpace(QStringView text)
{
    return trimmed(text, [](char32_t c) { return isWhiteSpace(c); });
}

bool UnicodeText::isLineBreak(char32_t codePoint)
{
    switch (codePoint) {
    case U'\n': case U'\r': case U'\v': case U'\f': case U'\u0085': case U'\u2028': case U'\u2029':
        return true;
    default:
        return false;
    }
}

// A break ends a line and doesn't start another: "a\r\nb\n" gives a, b, while "a\n\nb" gives a, an
// empty line, b. An empty text has no lines.
QStringList UnicodeText::splitLines(QStringView text)
{
    QStringList lines;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Single units are enough here, because no line break lies outside the 16-bit range and
        // surrogates match none.
        const char16_t unit = text[i].unicode();
        if (!isLineBreak(unit))
            continue;
        lines.append(text.mid(lineStart, i - lineStart).toString());
        // Skips the second half of a CR LF pair, which would otherwise add an empty line.
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < text.size())
        lines.append(text.mid(lineStart).toString());
    return lines;
}

} // namespace tavrin
