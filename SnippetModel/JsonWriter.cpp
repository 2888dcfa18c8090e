/*
 * Serializes a JSON value by walking it recursively into one byte buffer. Both public forms differ
 * in the Layout they pass to the shared code, which hands it down unchanged while the nesting
 * level grows. Each nested call reports whether its value could be written; the first failure ends
 * the walk, travels up through the callers and makes the whole result none, so a partly filled
 * buffer is not returned.
 */
#include "SnippetModel/JsonWriter.h"

#include "SnippetModel/UnicodeText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// What tells the two written forms apart.
struct Layout {
    bool pretty = true;
    // When set, "/" becomes "\/" in keys and values alike.
    bool escapesSlash = false;
};

void appendIndent(QByteArray& out, const Layout& layout, int level)
{
    if (layout.pretty)
        out.append(QByteArray(2 * level, ' '));
}

// After an element or member: "," unless it was the last, then a line feed
// when pretty.
void appendSeparator(QByteArray& out, const Layout& layout, bool last)
{
    if (!last)
        out.append(',');
    if (layout.pretty)
        out.append('\n');
}

void appendHexEscape(QByteArray& out, char16_t unit)
{
    out.append("\\u");
    out.append(QByteArray::number(unit, 16).rightJustified(4, '0'));
}

void appendString(QByteArray& out, const QString& text, const Layout& layout)
{
    out.append('"');
    QString plain; // a run of characters written as themselves
    // The gathered run must go out before an escape is written, or it would land after it: a"b is
    // written as a, then \", then b.
    const auto flushPlain = [&] {
        out.append(plain.toUtf8());
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Both halves of a pair join the run together, as toUtf8 can encode them only side by
        // side; the increment skips the low half.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            plain.append(text[i]);
            plain.append(text[++i]);
            continue;
        }
        const char* escape = nullptr;
        switch (unit) {
        case u'"': escape = "\\\""; break;
        case u'\\': escape = "\\\\"; break;
        // Without an escape the slash ends up in the plain run below.
        case u'/': escape = layout.escapesSlash ? "\\/" : nullptr; break;
        case u'\b': escape = "\\b"; break;
        case u'\f': escape = "\\f"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        default: break;
        }
        if (escape) {
            flushPlain();
            out.append(escape);
        } else if (unit < 0x20 || QChar::isSurrogate(unit)) {
            // An unpaired surrogate has no UTF-8 form; the escape keeps it
            // as it was instead of losing the whole document.
            flushPlain();
            appendHexEscape(out, unit);
        } else {
            plain.append(text[i]);
        }
    }
    flushPlain();
    out.append('"');
}

bool appendNumber(QByteArray& out, const QJsonValue& value)
{
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return false;
    // toInteger gives the exact integer for integers read or stored as
    // such, and 0 for numbers with a fraction.
    const qint64 integer = value.toInteger(0);
    // A result of 0 is ambiguous, so the number itself decides: 0.0 and -0.0 are written as 0 and
    // 2.0 as 2, while 0.5 goes to the shortest decimal form that reads back the same.
    if (integer != 0 || number == 0)
        out.append(QByteArray::number(integer));
    else
        out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    return true;
}

// Writes one value at the given nesting level and calls itself for the values inside it. After a
// false return the buffer holds an incomplete document, which the caller must drop.
bool appendValue(QByteArray& out, const QJsonValue& value, const Layout& layout, int level)
{
    switch (value.type()) {
    case QJsonValue::Null:
        out.append("null");
        return true;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return true;
    case QJsonValue::Double:
        return appendNumber(out, value);
    case QJsonValue::String:
        appendString(out, value.toString(), layout);
        return true;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out.append("[]");
            return true;
        }
        out.append(layout.pretty ? "[\n" : "[");
        for (qsizetype i = 0; i < array.size(); ++i) {
            appendIndent(out, layout, level + 1);
            if (!appendValue(out, array[i], layout, level + 1))
                return false;
            appendSeparator(out, layout, i + 1 == array.size());
        }
        // The last separator has already ended the line, so the closing bracket is indented like
        // the line that opened the array.
        appendIndent(out, layout, level);
        out.append(']');
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out.append("{}");
            return true;
        }
        QStringList keys = object.keys();
        // Plain QString comparison goes by UTF-16 units and would put U+1F600, stored as D83D
        // DE00, before U+FF5E; by code point it comes after.
        std::sort(keys.begin(), keys.end(),
                  [](const QString& a, const QString& b) { return UnicodeText::compareCodePoints(a, b) < 0; });
        out.append(layout.pretty ? "{\n" : "{");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            appendIndent(out, layout, level + 1);
            appendString(out, keys[i], layout);
            out.append(layout.pretty ? " : " : ":");
            if (!appendValue(out, object.value(keys[i]), layout, level + 1))
                return false;
            appendSeparator(out, layout, i + 1 == keys.size());
        }
        appendIndent(out, layout, level);
        out.append('}');
        return true;
    }
    case QJsonValue::Undefined:
        return false;
    }
    return false;
}

std::optional<QByteArray> written(const QJsonValue& value, const Layout& layout)
{
    QByteArray out;
    if (!appendValue(out, value, layout, 0))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> JsonWriter::prettyPrinted(const QJsonValue& value)
{
    return written(value, Layout {true, false});
}

std::optional<QByteArray> JsonWriter::compact(const QJsonValue& value)
{
    return written(value, Layout {false, true});
}

} // namespace tavrin
