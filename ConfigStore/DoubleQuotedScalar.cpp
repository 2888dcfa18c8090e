/*
 * Builds a YAML double-quoted scalar in one pass over the UTF-16 units of a text. Units with an
 * escape of their own are dealt with in the switch and skip the rest of the loop; the others are
 * either escaped by number as controls or copied.
 */
#include "ConfigStore/DoubleQuotedScalar.h"

namespace tavrin {

namespace {

QString hexadecimal(uint value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString doubleQuotedScalar(QStringView text, NoBreakSpaceEscape noBreakSpace)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\t': quoted += u"\\t"; continue;
        case u'\n': quoted += u"\\n"; continue;
        case u'\r': quoted += u"\\r"; continue;
        case u'"': quoted += u"\\\""; continue;
        case u'\\': quoted += u"\\\\"; continue;
        case u'\u00A0': quoted += noBreakSpace == NoBreakSpaceEscape::upperCase ? u"\\xA0" : u"\\xa0"; continue;
        case u'\u2028': case u'\u2029': case u'\uFEFF': case u'\uFFFE': case u'\uFFFF':
            quoted += QStringLiteral("\\u") + hexadecimal(unit, 4);
            continue;
        default: break;
        }
        // U+0085 becomes "\x85". Surrogates lie outside both ranges, so an emoji is copied as its
        // two halves and stays whole.
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            quoted += QStringLiteral("\\x") + hexadecimal(unit, 2);
        else
            quoted += c;
    }
    quoted += u'"';
    return quoted;
}

} // namespace tavrin
