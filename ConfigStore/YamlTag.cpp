/*
 * Gives a plain scalar its tag by trying null, boolean, integer, float and timestamp in turn, with
 * string when none fits. Numbers and dates are matched by hand with a Cursor, a small value that
 * is copied to try one alternative and dropped if that fails. A form counts only when it uses up
 * the whole text, so a matching beginning is not enough. The result refers to one of the static
 * tags, so it stays valid after the text is gone.
 */
#include "ConfigStore/YamlTag.h"

#include <array>

namespace tavrin {

const QString YamlTag::string = QStringLiteral("tag:yaml.org,2002:str");
const QString YamlTag::boolean = QStringLiteral("tag:yaml.org,2002:bool");
const QString YamlTag::integer = QStringLiteral("tag:yaml.org,2002:int");
const QString YamlTag::floating = QStringLiteral("tag:yaml.org,2002:float");
const QString YamlTag::null = QStringLiteral("tag:yaml.org,2002:null");
const QString YamlTag::timestamp = QStringLiteral("tag:yaml.org,2002:timestamp");
const QString YamlTag::sequence = QStringLiteral("tag:yaml.org,2002:seq");
const QString YamlTag::mapping = QStringLiteral("tag:yaml.org,2002:map");

namespace {

// A reading position in a scalar's text; every test moves on only when it
// matches, so the alternatives of one pattern can be tried one after another
// from copies.
struct Cursor {
    QStringView text;
    qsizetype at = 0;

    bool atEnd() const { return at == text.size(); }
    QChar peek() const { return atEnd() ? QChar() : text[at]; }

    bool take(QChar c)
    {
        // At the end peek gives U+0000, so the atEnd test keeps a search for that very character
        // from moving past the text.
        if (peek() != c || atEnd())
            return false;
        ++at;
        return true;
    }

    bool takeAny(QLatin1StringView set)
    {
        if (atEnd() || !set.contains(text[at]))
            return false;
        ++at;
        return true;
    }

    // The bounds are ASCII, so digits of other scripts do not match. A lower highest narrows the
    // range, as '5' does for the tens of a sexagesimal part.
    bool takeDigit(char highest = '9')
    {
        if (atEnd() || text[at] < u'0' || text[at] > QChar::fromLatin1(highest))
            return false;
        ++at;
        return true;
    }

    // Characters of the set, as many as there are; how many were taken.
    qsizetype takeRun(QLatin1StringView set)
    {
        const qsizetype start = at;
        while (takeAny(set)) { }
        return at - start;
    }

    bool takeWord(QLatin1StringView word)
    {
        if (!text.sliced(at).startsWith(word))
            return false;
        at += word.size();
        return true;
    }

    void takeSign() { takeAny(QLatin1StringView("+-")); }
};

const QLatin1StringView digitsAndUnderscores("0123456789_");

// (:[0-5]?[0-9])+
bool takeSexagesimalParts(Cursor& c)
{
    bool any = false;
    while (true) {
        // The colon is taken on a copy, so one without a digit after it is given back: on ":30:" c
        // stops after ":30" and the result is still true.
        Cursor part = c;
        if (!part.take(u':'))
            return any;
        // Two digits are tried before one. In ":75" the 7 is too high for a tens digit, so only
        // ":7" is taken and the 5 left over makes the whole form fail.
        Cursor twoDigits = part;
        if (twoDigits.takeDigit('5') && twoDigits.takeDigit())
            part = twoDigits;
        else if (!part.takeDigit())
            return any;
        c = part;
        any = true;
    }
}

bool isNull(QStringView text)
{
    return text.isEmpty() || text == u"~" || text == u"null" || text == u"Null" || text == u"NULL";
}

bool isBoolean(QStringView text)
{
    // The comparison is exact, and the single letters y and n are not in the list, so they resolve
    // to string.
    static const std::array<QStringView, 18> words {
        u"yes", u"Yes", u"YES", u"no", u"No", u"NO", u"true", u"True", u"TRUE",
        u"false", u"False", u"FALSE", u"on", u"On", u"ON", u"off", u"Off", u"OFF"};
    return std::find(words.begin(), words.end(), text) != words.end();
}

// Four forms are tried after an optional sign: binary, hexadecimal, octal and decimal, the last
// with optional sexagesimal parts, so "1:30" is an integer.
bool isInteger(QStringView text)
{
    Cursor start {text};
    start.takeSign();
    // The cursor is passed by value, so each form starts from the same place whatever the one
    // before it took.
    const auto whole = [](Cursor c, auto&& body) { return body(c) && c.atEnd(); };
    return whole(start, [](Cursor& c) { return c.takeWord(QLatin1StringView("0b")) && c.takeRun(QLatin1StringView("01_")) > 0; })
        || whole(start, [](Cursor& c) {
               return c.takeWord(QLatin1StringView("0x")) && c.takeRun(QLatin1StringView("0123456789abcdefABCDEF_")) > 0;
           })
        || whole(start, [](Cursor& c) { return c.take(u'0') && c.takeRun(QLatin1StringView("01234567_")) >= 0; })
        || whole(start, [](Cursor& c) {
               // A leading 0 is left to the octal form, which takes "0" and "017" but not "08";
               // that one ends up as a string.
               if (c.peek() == u'0' || !c.takeDigit())
                   return false;
               c.takeRun(digitsAndUnderscores);
               takeSexagesimalParts(c);
               return true;
           });
}

// Each of the five forms needs a dot, so "1e3" is not a float and resolves to string.
bool isFloat(QStringView text)
{
    // The exponent may be missing but, if present, needs its sign. "1.5e+3" is used up; in "1.5e3"
    // the cursor stays before the e, and the end test then fails.
    const auto exponent = [](Cursor& c) {
        Cursor e = c;
        if (e.takeAny(QLatin1StringView("eE")) && e.takeAny(QLatin1StringView("+-")) && e.takeRun(QLatin1StringView("0123456789")) > 0)
            c = e;
    };
    const auto whole = [](Cursor c, auto&& body) { return body(c) && c.atEnd(); };
    Cursor start {text};
    Cursor signedStart = start;
    signedStart.takeSign();
    return whole(signedStart, [&](Cursor& c) {
               if (!c.takeDigit())
                   return false;
               c.takeRun(digitsAndUnderscores);
               if (!c.take(u'.'))
                   return false;
               c.takeRun(digitsAndUnderscores);
               exponent(c);
               return true;
           })
        || whole(start, [&](Cursor& c) {
               // This form and the one for nan start before the sign, so "-.5" and "-.nan" are
               // text, while "-.inf" is a float.
               if (!c.take(u'.') || c.takeRun(digitsAndUnderscores) == 0)
                   return false;
               exponent(c);
               return true;
           })
        || whole(signedStart, [](Cursor& c) {
               if (!c.takeDigit())
                   return false;
               c.takeRun(digitsAndUnderscores);
               if (!takeSexagesimalParts(c) || !c.take(u'.'))
                   return false;
               c.takeRun(digitsAndUnderscores);
               return true;
           })
        || whole(signedStart, [](Cursor& c) {
               return c.take(u'.')
                   && (c.takeWord(QLatin1StringView("inf")) || c.takeWord(QLatin1StringView("Inf")) || c.takeWord(QLatin1StringView("INF")));
           })
        || whole(start, [](Cursor& c) {
               return c.take(u'.')
                   && (c.takeWord(QLatin1StringView("nan")) || c.takeWord(QLatin1StringView("NaN")) || c.takeWord(QLatin1StringView("NAN")));
           });
}

// On failure the cursor may already stand past some digits, so a caller that wants to try
// something else must pass a copy.
bool takeDigits(Cursor& c, int fewest, int most)
{
    int count = 0;
    while (count < most && c.takeDigit())
        ++count;
    return count >= fewest;
}

// A date alone needs two digits each for month and day; with a time, one is enough. So "2024-1-5"
// is text but "2024-1-5 3:04:05" is a timestamp. Digits are counted, not checked for range.
bool isTimestamp(QStringView text)
{
    Cursor c {text};
    if (!takeDigits(c, 4, 4) || !c.take(u'-'))
        return false;
    Cursor dateOnly = c;
    if (takeDigits(dateOnly, 2, 2) && dateOnly.take(u'-') && takeDigits(dateOnly, 2, 2) && dateOnly.atEnd())
        return true;
    if (!takeDigits(c, 1, 2) || !c.take(u'-') || !takeDigits(c, 1, 2))
        return false;
    if (!c.takeAny(QLatin1StringView("Tt")) && c.takeRun(QLatin1StringView(" \t")) == 0)
        return false;
    if (!takeDigits(c, 1, 2) || !c.take(u':') || !takeDigits(c, 2, 2) || !c.take(u':') || !takeDigits(c, 2, 2))
        return false;
    if (c.take(u'.'))
        c.takeRun(QLatin1StringView("0123456789"));
    if (c.atEnd())
        return true;
    // Blanks before the zone are optional, but once the text goes on after the seconds a zone must
    // follow; trailing blanks alone make it text.
    c.takeRun(QLatin1StringView(" \t"));
    if (c.take(u'Z'))
        return c.atEnd();
    if (!c.takeAny(QLatin1StringView("+-")) || !takeDigits(c, 1, 2))
        return false;
    // The zone's minutes may be left out, as in "+5", but a colon must bring exactly two digits,
    // as in "+05:30".
    if (c.take(u':') && !takeDigits(c, 2, 2))
        return false;
    return c.atEnd();
}

} // namespace

const QString& YamlTag::resolvePlain(QStringView text)
{
    // This test comes first because it accepts the empty text, on which front() below must not be
    // called.
    if (isNull(text))
        return null;
    if (isBoolean(text))
        return boolean;
    // Every other non-text form begins with a digit, a sign or a dot.
    const QChar first = text.front();
    // isDigit also lets digits of other scripts through; the patterns below refuse them, so they
    // still end as string.
    if (!first.isDigit() && first != u'+' && first != u'-' && first != u'.')
        return string;
    if (isInteger(text))
        return integer;
    if (isFloat(text))
        return floating;
    if (isTimestamp(text))
        return timestamp;
    return string;
}

} // namespace tavrin
