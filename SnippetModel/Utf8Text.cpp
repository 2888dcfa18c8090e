#include "SnippetModel/Utf8Text.h"

#include <QAnyStringView>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <cstring>

namespace tavrin {

namespace {

// Begins a text kept as UTF-16 instead: no UTF-8 text begins with this byte.
constexpr char utf16Marker = '\xFF';

// The bytes of the text in UTF-8, or -1 when it holds a lone surrogate,
// which UTF-8 can't hold.
qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const char16_t unit = character.unicode();
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else if (character.isSurrogate()) {
            return -1;
        } else {
            size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return size;
}

} // namespace

Utf8Text& Utf8Text::operator=(const QString& text)
{
    const qsizetype size = utf8Size(text);
    if (size < 0) {
        // Kept as it is, so that it reads back unchanged and a writer can
        // still refuse what no file can hold.
        m_utf8 = QByteArray(1 + text.size() * qsizetype(sizeof(QChar)), Qt::Uninitialized);
        m_utf8[0] = utf16Marker;
        std::memcpy(m_utf8.data() + 1, text.constData(), size_t(text.size()) * sizeof(QChar));
        return *this;
    }
    // Sized exactly, so nothing is given back afterwards.
    m_utf8 = QByteArray(size, Qt::Uninitialized);
    QStringEncoder(QStringEncoder::Utf8).appendToBuffer(m_utf8.data(), text);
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
