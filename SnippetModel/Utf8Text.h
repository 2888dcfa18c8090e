#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace tavrin {

// A text kept as UTF-8 and read as a QString. A loaded folder holds a few
// texts per item, mostly ASCII, and reads them far less often than it
// keeps them: as UTF-8 they take half the room of a QString. A text with a
// lone surrogate, which UTF-8 can't hold, is kept as UTF-16.
class Utf8Text {
public:
    Utf8Text() = default;
    explicit Utf8Text(const QString& text) { *this = text; }
    // Bytes already in UTF-8, as a text without lone surrogates encodes to:
    // kept as they are.
    static Utf8Text fromUtf8(QByteArrayView utf8);
    // Whether the text holds a surrogate without its other half, which
    // UTF-8 can't hold.
    static bool holdsLoneSurrogate(QStringView text);

    Utf8Text& operator=(const QString& text) { return *this = QStringView(text); }
    Utf8Text& operator=(QStringView text);
    Utf8Text& operator+=(const QString& text) { return *this = toString() + text; }
    void clear() { m_utf8.clear(); }

    bool isEmpty() const { return m_utf8.isEmpty(); }
    bool contains(const QString& text) const { return toString().contains(text); }
    QString toString() const;
    operator QString() const { return toString(); }
    std::string toStdString() const { return toString().toStdString(); }

    friend bool operator==(const Utf8Text& a, const Utf8Text& b) { return a.m_utf8 == b.m_utf8; }
    friend bool operator==(const Utf8Text& a, const QString& b) { return a == QStringView(b); }
    friend bool operator==(const Utf8Text& a, QStringView b);

private:
    bool isUtf16() const;

    QByteArray m_utf8;
};

} // namespace tavrin
