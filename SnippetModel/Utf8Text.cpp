#include "SnippetModel/Utf8Text.h"

#include <QAnyStringView>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <cstring>
#include <optional>

namespace tavrin {

namespace {

// Begins a text kept as UTF-16 instead: no UTF-8 text begins with this byte.
constexpr char utf16Marker = '\xFF';

// The UTF-8 length of the text, or none when it holds a lone surrogate,
// which UTF-8 can't hold. Most texts are ASCII: four characters are looked
// at together while none of them is beyond it.
std::optional<qsizetype> utf8Length(QStringView text)
{
    const char16_t* const characters = text.utf16();
    const qsizetype size = text.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < size; ++i) {
        while (i + 4 <= size) {
            quint64 four;
            std::memcpy(&four, characters + i, sizeof four);
            if (four & 0xFF80FF80FF80FF80ULL)
                break;
            length += 4;
            i += 4;
        }
        if (i == size)
            break;
        const char16_t c = characters[i];
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (!QChar::isSurrogate(c)) {
            length += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(characters[i + 1])) {
            length += 4;
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return length;
}

} // namespace

// The length is counted first, so the text takes one allocation of its own
// size: every item's texts are stored so when a file is read.
Utf8Text& Utf8Text::operator=(QStringView text)
{
    if (text.isNull()) {
        m_utf8 = QByteArray();
    } else if (const std::optional<qsizetype> length = utf8Length(text)) {
        m_utf8 = QByteArray(*length, Qt::Uninitialized);
        QStringEncoder(QStringConverter::Utf8).appendToBuffer(m_utf8.data(), text);
    } else {
        // Kept as it is, so that it reads back unchanged and a writer can
        // still refuse what no file can hold.
        m_utf8 = QByteArray(1 + text.size() * qsizetype(sizeof(QChar)), Qt::Uninitialized);
        m_utf8[0] = utf16Marker;
        std::memcpy(m_utf8.data() + 1, text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    return *this;
}

Utf8Text Utf8Text::fromUtf8(QByteArrayView utf8)
{
    Utf8Text text;
    text.m_utf8 = utf8.toByteArray();
    return text;
}

bool Utf8Text::isUtf16() const
{
    return !m_utf8.isEmpty() && m_utf8.front() == utf16Marker;
}

bool Utf8Text::holdsLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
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
