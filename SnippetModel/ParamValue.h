#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavrin {

struct ParamEntry;

// A parameter value shaped like a YAML value. ParamValue and ParamEntry are
// defined together because each holds the other.
class ParamValue {
public:
    enum class Kind { string, integer, boolean, other, list, map };

    ParamValue() = default;
    static ParamValue string(QString text);
    static ParamValue integer(qint64 number);
    static ParamValue boolean(bool flag);
    // Any other scalar (a float, a null, a timestamp), kept as its source text.
    static ParamValue other(QString sourceText);
    static ParamValue list(QList<ParamValue> elements);
    static ParamValue map(QList<ParamEntry> entries);

    Kind kind() const { return m_kind; }

    // The text of a scalar: string and other their text, integer its decimal
    // digits, boolean "true" or "false"; none for list and map.
    std::optional<QString> text() const;
    std::optional<bool> boolValue() const;
    std::optional<qint64> intValue() const;
    std::optional<QList<ParamValue>> listValue() const;
    std::optional<QList<ParamEntry>> entries() const;
    // Every scalar text inside the value, flattened in order (map keys left out).
    QStringList strings() const;

    // The same case with equal payloads: the string "1", the integer 1 and
    // the other scalar "1" are three different values.
    bool operator==(const ParamValue& other) const;

private:
    Kind m_kind = Kind::string;
    QString m_text;
    qint64 m_integer = 0;
    bool m_boolean = false;
    QList<ParamValue> m_list;
    QList<ParamEntry> m_map;
};

// One key of a mapping whose order matters, with its value. Keys are not
// forced to be unique; keyed access takes the first entry with the key.
struct ParamEntry {
    QString key;
    ParamValue value;

    bool operator==(const ParamEntry& other) const;

    static std::optional<ParamValue> valueFor(const QString& key, const QList<ParamEntry>& entries);
    // Replaces the first entry with the key in place, removes it (no value),
    // or appends a new entry; an absent key with no value changes nothing.
    static void set(const std::optional<ParamValue>& value, const QString& key, QList<ParamEntry>& entries);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ParamValue> {
    size_t operator()(const tavrin::ParamValue& value) const;
};

template<>
struct std::hash<tavrin::ParamEntry> {
    size_t operator()(const tavrin::ParamEntry& entry) const;
};
