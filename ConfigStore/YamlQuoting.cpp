/*
 * Builds the quoted text in one pass over its UTF-16 units: named escapes come from the switch,
 * hexadecimal ones from appendEscape, and the rest is copied.
 */
#include "ConfigStore/YamlQuoting.h"

namespace tavrin {

namespace {

void appendEscape(QString& out, char16_t c)
{
    const bool shortForm = c <= 0xFF;
    out += shortForm ? QStringLiteral("\\x") : QStringLiteral("\\u");
    out += QString::number(c, 16).toUpper().rightJustified(shortForm ? 2 : 4, u'0');
}

// Tab, line feed and carriage return pass this test too, but the switch in yamlDoubleQuoted has
// already given them their short escapes.
bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFEFF
        || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

QString yamlDoubleQuoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    // Every character that needs an escape lies in the Basic Multilingual
    // Plane, so surrogate pairs are copied as they stand.
    for (QChar character : text) {
        const char16_t c = character.unicode();
        switch (c) {
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        default:
            if (needsEscape(c))
                appendEscape(out, c);
            else
                out += character;
        }
    }
    out += u'"';
    return out;
}

} // namespace tavrin
