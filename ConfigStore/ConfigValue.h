#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace tavrin {

// The typed value that an editor writes to one top-level key of a config
// file. Free text is a string and always double-quoted; a choice among
// fixed values is a word, written bare where YAML allows it.
class ConfigValue {
public:
    enum class Kind { boolean, integer, string, word };

    static ConfigValue boolean(bool flag) { return ConfigValue(Kind::boolean, flag); }
    static ConfigValue integer(qint64 number) { return ConfigValue(Kind::integer, number); }
    static ConfigValue string(QString text) { return ConfigValue(Kind::string, std::move(text)); }
    static ConfigValue word(QString text) { return ConfigValue(Kind::word, std::move(text)); }

    Kind kind() const { return m_kind; }
    std::optional<bool> boolValue() const;
    std::optional<qint64> intValue() const;
    // The text of a string or a word.
    std::optional<QString> text() const;

    // The same case with equal payloads: the word "5" never equals the
    // string "5" or the integer 5.
    bool operator==(const ConfigValue& other) const;

private:
    using Payload = std::variant<bool, qint64, QString>;
    ConfigValue(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    Payload m_payload;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ConfigValue> {
    size_t operator()(const tavrin::ConfigValue& value) const;
};
