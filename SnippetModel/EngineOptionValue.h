#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace tavrin {

// A value of one of Espanso's options as read from or written to
// config/default.yml.
class EngineOptionValue {
public:
    enum class Kind { boolean, integer, string, list };

    static EngineOptionValue boolean(bool flag) { return EngineOptionValue(flag); }
    static EngineOptionValue integer(qint64 number) { return EngineOptionValue(number); }
    static EngineOptionValue string(QString text) { return EngineOptionValue(std::move(text)); }
    static EngineOptionValue list(QStringList elements) { return EngineOptionValue(std::move(elements)); }

    Kind kind() const { return static_cast<Kind>(m_payload.index()); }
    std::optional<bool> boolValue() const;
    std::optional<qint64> intValue() const;
    std::optional<QString> stringValue() const;
    std::optional<QStringList> listValue() const;

    // The same case with equal payloads: the string "5" never equals the
    // integer 5, and lists compare element by element in order.
    bool operator==(const EngineOptionValue& other) const;

private:
    using Payload = std::variant<bool, qint64, QString, QStringList>;
    explicit EngineOptionValue(Payload payload) : m_payload(std::move(payload)) {}
    Payload m_payload;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::EngineOptionValue> {
    size_t operator()(const tavrin::EngineOptionValue& value) const;
};
