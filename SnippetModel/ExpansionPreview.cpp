/*
 * Renders an item's expansion as one short readable line. text() chooses by the kind of expansion:
 * texts have their variables replaced, short forms their fields, and pictures are shown by the
 * last part of their path. ReferenceRenderer finds the references and calls back for each name;
 * for variables the callback splits the name, looks it up in the snippet and describes it by its
 * type. Date variables go on to dateText, which works out the wall-clock seconds in the zone and
 * hands them to StrftimeFormatter. Input that can't be read falls back to something showable: an
 * unknown name stays as it is, and a failed date shows its pattern.
 */
#include "SnippetModel/ExpansionPreview.h"

#include "SnippetModel/DateParams.h"
#include "SnippetModel/Humanized.h"
#include "SnippetModel/StrftimeFormatter.h"
#include "SnippetModel/UnicodeText.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace tavrin {

namespace {

// Finds "{{name}}" or "[[name]]" in one forward scan over whole characters
// (a combining mark after a brace makes another character) and replaces each
// with a readable text; anything that is not a reference stays as written.
class ReferenceRenderer {
public:
    struct Notation {
        char16_t opening;
        char16_t closing;
        bool dotsInNames;
    };

    static QString render(const QString& text, Notation notation, const std::function<QString(const QString&)>& replace)
    {
        // Without an opening pair there can be no reference, so the text is returned before the
        // costlier split into characters.
        const char16_t pair[] = {notation.opening, notation.opening};
        if (!text.contains(QStringView(pair, 2)))
            return text;
        return ReferenceRenderer(text, notation).renderAll(replace);
    }

private:
    ReferenceRenderer(const QString& text, Notation notation)
        : m_text(text)
        , m_boundaries(UnicodeText::graphemeBoundaries(text))
        , m_notation(notation)
    {
    }

    qsizetype count() const { return m_boundaries.size() - 1; }

    QStringView character(qsizetype index) const
    {
        return QStringView(m_text).mid(m_boundaries[index], m_boundaries[index + 1] - m_boundaries[index]);
    }

    bool is(qsizetype index, char16_t unit) const
    {
        if (index >= count())
            return false;
        const QStringView c = character(index);
        return c.size() == 1 && c.front() == unit;
    }

    bool isPair(qsizetype index, char16_t unit) const { return is(index, unit) && is(index + 1, unit); }

    bool isNameCharacter(qsizetype index) const
    {
        if (index >= count())
            return false;
        const QStringView c = character(index);
        if (c.size() != 1)
            return false;
        const char16_t unit = c.front().unicode();
        // With dotsInNames the dots belong to the name, so "a.b" reaches the callback in one piece
        // and splitReference takes it apart there.
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')
            || unit == u'_' || (m_notation.dotsInNames && unit == u'.');
    }

    bool isWhiteSpace(qsizetype index) const
    {
        if (index >= count())
            return false;
        for (const char32_t codePoint : character(index).toUcs4()) {
            if (!UnicodeText::isWhiteSpace(codePoint))
                return false;
        }
        return true;
    }

    QStringView between(qsizetype from, qsizetype to) const
    {
        return QStringView(m_text).mid(m_boundaries[from], m_boundaries[to] - m_boundaries[from]);
    }

    // For "Hi {{ x }}!" the opening pair is found at 3, the name runs from 6 to 7 and the closing
    // pair stands at 8, so the scan goes on at 10. If the callback answers "X", the result is "Hi
    // {X}!".
    QString renderAll(const std::function<QString(const QString&)>& replace) const
    {
        QString result;
        result.reserve(m_text.size());
        qsizetype at = 0;
        while (at < count()) {
            qsizetype opening = at;
            while (opening < count() && !isPair(opening, m_notation.opening))
                ++opening;
            // Runs before the end test, so the plain text after the last reference is kept.
            result += between(at, opening);
            if (opening == count())
                break;
            qsizetype cursor = opening + 2;
            while (isWhiteSpace(cursor))
                ++cursor;
            const qsizetype nameStart = cursor;
            while (isNameCharacter(cursor))
                ++cursor;
            const qsizetype nameEnd = cursor;
            while (isWhiteSpace(cursor))
                ++cursor;
            // An empty name or a missing closing pair leaves the notation as written. The
            // replacement goes straight into the result and is not scanned again, so a reference
            // inside it is not expanded.
            if (nameEnd > nameStart && isPair(cursor, m_notation.closing)) {
                result += u'{' + replace(between(nameStart, nameEnd).toString()) + u'}';
                at = cursor + 2;
            } else {
                // Only the first brace is kept as text, so "{{{a}}}" still
                // renders the reference inside.
                result += character(opening);
                at = opening + 1;
            }
        }
        return result;
    }

    const QString& m_text;
    QList<qsizetype> m_boundaries;
    Notation m_notation;
};

constexpr ReferenceRenderer::Notation variableNotation {u'{', u'}', true};
constexpr ReferenceRenderer::Notation fieldNotation {u'[', u']', false};

// The first line after any leading line breaks, without spaces and tabs at
// either end.
QString firstLine(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && UnicodeText::isLineBreak(text[start].unicode()))
        ++start;
    qsizetype end = start;
    while (end < text.size() && !UnicodeText::isLineBreak(text[end].unicode()))
        ++end;
    return UnicodeText::trimmedSpaces(QStringView(text).mid(start, end - start));
}

QString lastPathComponent(const QString& path)
{
    // In "/pics/cat.png/" the trailing slash is dropped, which leaves end at 13; the last slash
    // before that is at 5, so the 7 characters from 6 on give "cat.png". Without a slash
    // lastIndexOf gives -1, and the same sums return the whole name.
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/')
        --end;
    // Reached by an empty path and by one made of slashes alone.
    if (end == 0)
        return {};
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

// A number of seconds as a match file writes it: an optional sign, digits
// with an optional fraction, an optional exponent; nothing around it. Only
// finite values within the signed 64-bit range count, so "inf", "nan" and
// 1e300 are no offset at all.
std::optional<double> offsetSeconds(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    if (ascii.size() != text.size())
        return std::nullopt;
    const char* const begin = ascii.constData();
    const char* const end = begin + ascii.size();
    const char* at = begin;
    const auto digits = [&] {
        const char* start = at;
        while (at < end && *at >= '0' && *at <= '9')
            ++at;
        return at > start;
    };
    if (at < end && (*at == '+' || *at == '-'))
        ++at;
    // The reader takes a minus sign but no plus sign.
    const char* const unsignedStart = at > begin && *begin == '+' ? begin + 1 : begin;
    bool mantissa = digits();
    if (at < end && *at == '.') {
        ++at;
        // digits() has to come first: it also moves the position, and with the operands swapped
        // the fraction of "1.5" would be left unread. Digits on either side of the point are
        // enough, so "5." and ".5" pass but "." doesn't.
        mantissa = digits() || mantissa;
    }
    if (!mantissa)
        return std::nullopt;
    if (at < end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < end && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            return std::nullopt;
    }
    if (at != end)
        return std::nullopt;
    double value = 0;
    const auto [parsed, error] = std::from_chars(unsignedStart, end, value, std::chars_format::general);
    // The scan above has checked the shape; this catches the values, such as 1e400, which a double
    // can't hold and from_chars reports as out of range.
    if (error != std::errc() || parsed != end || !std::isfinite(value))
        return std::nullopt;
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The bounds differ because the signed 64-bit range includes -2^63 but not 2^63.
    if (value >= limit || value < -limit)
        return std::nullopt;
    return value;
}

struct VariableName {
    QString variable;
    std::optional<QString> field;
};

// "a.b.c" is the variable "a" with the field "b.c"; leading dots go, and a
// dot with nothing after it leaves no field.
std::optional<VariableName> splitReference(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == u'.')
        ++start;
    // A name of dots alone has no variable; the caller then shows it as written.
    if (start == name.size())
        return std::nullopt;
    // Searching from start keeps the leading dots out: in "..a.b" start is 2 and the dot is found
    // at 3, which gives "a" with the field "b".
    const qsizetype dot = name.indexOf(u'.', start);
    if (dot < 0)
        return VariableName {name.mid(start), std::nullopt};
    const QString field = name.mid(dot + 1);
    return VariableName {name.mid(start, dot - start), field.isEmpty() ? std::nullopt : std::optional(field)};
}

} // namespace

QString ExpansionPreview::dateText(const QString& format, const std::optional<QString>& locale, double offset,
                                   const QTimeZone& timeZone, const QDateTime& moment)
{
    if (!moment.isValid())
        return format;
    const double seconds = static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0 + offset;
    // Beyond this a moment has no date in the calendar that tells the zone's offset.
    constexpr double limit = 9223372036854775.0; // 2^63 milliseconds, in seconds
    // Written as a negated range so that NaN, for which both comparisons are false, ends here too.
    // The cast below needs this, since converting a double outside the range of qint64 is
    // undefined.
    if (!(seconds > -limit && seconds < limit))
        return format;
    // Truncation goes toward zero, so 1.5 becomes 1 and -1.5 becomes -1.
    const auto wholeSeconds = static_cast<qint64>(std::trunc(seconds));
    // The zone is asked about the shifted moment, not the original one, so an offset that crosses
    // a daylight-saving change gets the zone's offset for the target date.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(wholeSeconds, QTimeZone::utc());
    // The zone's offset is added to the count itself: at two hours ahead of UTC, 1000 becomes
    // 8200. An invalid zone counts as UTC.
    const qint64 localSeconds = wholeSeconds + (timeZone.isValid() ? timeZone.offsetFromUtc(instant) : 0);
    return StrftimeFormatter::format(format, locale, localSeconds).value_or(format);
}

QString ExpansionPreview::text(const Snippet& snippet) const
{
    const auto variableText = [&](const QString& name) -> QString {
        const std::optional<VariableName> reference = splitReference(name);
        if (!reference)
            return name;
        const auto variable = std::find_if(snippet.variables().begin(), snippet.variables().end(),
                                           [&](const SnippetVariable& v) { return v.name == reference->variable; });
        // The name comes back with its dots, just as it stood between the braces.
        if (variable == snippet.variables().end())
            return name;
        // For a reference with a field the variable's type plays no part; the field's name alone
        // is shown.
        if (reference->field)
            return humanized(*reference->field);
        const QMap<QString, QString> params = variable->scalarParams();
        const QString& type = variable->type;
        if (type == u"date") {
            const QString offset = params.value(QStringLiteral("offset"));
            // An absent locale is passed on as no value, which keeps it distinct from one that is
            // present but empty.
            const std::optional<QString> locale = params.contains(QStringLiteral("locale"))
                ? std::optional(params.value(QStringLiteral("locale")))
                : std::nullopt;
            return QStringLiteral("Date: ")
                + dateText(params.value(QStringLiteral("format"), QStringLiteral("%Y-%m-%d")), locale,
                           offsetSeconds(offset).value_or(0),
                           DateParams::zone(params.value(QStringLiteral("tz")), timeZone), now);
        }
        if (type == u"clipboard")
            return QStringLiteral("Clipboard");
        if (type == u"shell")
            return params.contains(QStringLiteral("cmd")) ? QStringLiteral("Shell: ") + params.value(QStringLiteral("cmd"))
                                                          : QStringLiteral("Shell");
        if (type == u"script")
            return QStringLiteral("Script");
        if (type == u"match")
            return params.contains(QStringLiteral("trigger"))
                ? QStringLiteral("Abbreviation: ") + params.value(QStringLiteral("trigger"))
                : QStringLiteral("Abbreviation");
        if (type == u"random")
            return QStringLiteral("Random");
        if (type == u"choice")
            return QStringLiteral("Choice");
        if (type == u"echo")
            return params.value(QStringLiteral("echo"), QStringLiteral("Echo"));
        if (type == u"form")
            return QStringLiteral("Form");
        // Types not listed above are described by the variable's own name.
        return humanized(variable->name);
    };

    switch (snippet.expansion.kind) {
    case Expansion::Kind::text:
    case Expansion::Kind::markdown:
    case Expansion::Kind::html:
        // The line is cut after rendering, so a line break brought in by a replacement, such as an
        // echo text, ends it as well.
        return firstLine(ReferenceRenderer::render(snippet.expansion.payload, variableNotation, variableText));
    case Expansion::Kind::form:
        // With the field notation in force, a "{{name}}" inside a short form stays as written.
        return firstLine(ReferenceRenderer::render(snippet.expansion.payload, fieldNotation,
                                                   [](const QString& name) { return humanized(name); }));
    case Expansion::Kind::image:
        return lastPathComponent(snippet.expansion.payload);
    case Expansion::Kind::missing:
        return {};
    }
    return {};
}

} // namespace tavrin
