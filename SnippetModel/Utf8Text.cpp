#include "SnippetModel/Utf8Text.h"

#include <QAnyStringView>
#include <QUtf8StringView>

#include <cstring>

namespace tavrin {

namespace {

// Begins a text kept as UTF-16 instead: no UTF-8 text begins with this byte.
constexpr char utf16Marker = '\xFF';

bool holdsLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

Utf8Text& Utf8Text::operator=(QStringView text)
{
    m_utf8 = text.toUtf8();
    // The encoder leaves room for three bytes per character.
    m_utf8.squeeze();
    // The encoder writes a lone surrogate as "?"; only then is the text
    // looked at again.
    if (m_utf8.contains('?') && holdsLoneSurrogate(text)) {
        // Kept as it is, so that it reads back unchanged and a writer can
        // still refuse what no file can hold.
        m_utf8 = QByteArray(1 + text.size() * qsizetype(sizeof(QChar)), Qt::Uninitialized);
        m_utf8[0] = utf16Marker;
        std::memcpy(m_utf8.data() + 1, text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    return *this;
}

bool Utf8Text::isUtf16() const
{
    return !m_utf8.isEmpty() && m_utf8.front() == utf16Marker;
}

QString Utf8Text::toString() const
{
    if (!isUtf16())
        return QString::fromUtf8(m_utf8);
    QString text((m_utf8.size() - 1) / qsizetype(sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(text.data(), m_utf8.constData() + 1, size_t(text.size()) * sizeof(QChar));
    return text;
}

bool operator==(const Utf8Text& a, QStringView b)
{
    if (a.isUtf16())
        return a.toString() == b;
    return QAnyStringView::equal(QUtf8StringView(a.m_utf8), b);
}

} // namespace tavrin
