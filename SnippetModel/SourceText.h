#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// An item's text exactly as written. A loaded folder holds one per item and
// reads it rarely (the YAML tab, a splice, finding an item again after a
// reload), so it is kept as UTF-8, half the room of a QString for the mostly
// ASCII text of config files, and read as a QString.
class SourceText {
public:
    SourceText() = default;
    explicit SourceText(const QString& text) { *this = text; }

    SourceText& operator=(const QString& text);
    SourceText& operator+=(const QString& text) { return *this = toString() + text; }
    void clear() { m_utf8.clear(); }

    bool isEmpty() const { return m_utf8.isEmpty(); }
    bool contains(const QString& text) const { return toString().contains(text); }
    QString toString() const { return QString::fromUtf8(m_utf8); }
    operator QString() const { return toString(); }

    friend bool operator==(const SourceText& a, const SourceText& b) { return a.m_utf8 == b.m_utf8; }
    friend bool operator==(const SourceText& a, const QString& b);

private:
    QByteArray m_utf8;
};

} // namespace tavrin
