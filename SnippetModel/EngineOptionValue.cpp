/*
 * Reads, compares and hashes a value that holds one of four payload types. kind() is the variant's
 * index cast to Kind, so the enumeration and the variant's types must stay in the same order.
 * Equality and hash both branch on that kind.
 */
#include "SnippetModel/EngineOptionValue.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

std::optional<bool> EngineOptionValue::boolValue() const
{
    // get_if gives null for another type, so a wrong accessor yields none and converts nothing:
    // intValue() on the string 5 is empty.
    if (const bool* flag = std::get_if<bool>(&m_payload))
        return *flag;
    return std::nullopt;
}

std::optional<qint64> EngineOptionValue::intValue() const
{
    if (const qint64* number = std::get_if<qint64>(&m_payload))
        return *number;
    return std::nullopt;
}

std::optional<QString> EngineOptionValue::stringValue() const
{
    if (const QString* text = std::get_if<QString>(&m_payload))
        return *text;
    return std::nullopt;
}

std::optional<QStringList> EngineOptionValue::listValue() const
{
    if (const QStringList* elements = std::get_if<QStringList>(&m_payload))
        return *elements;
    return std::nullopt;
}

bool EngineOptionValue::operator==(const EngineOptionValue& other) const
{
    // Once the kinds match, the accessor chosen below has a value on both sides, so dereferencing
    // it is valid.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::boolean: return boolValue() == other.boolValue();
    case Kind::integer: return intValue() == other.intValue();
    case Kind::string: return equalTexts(*stringValue(), *other.stringValue());
    case Kind::list: return equalTexts(*listValue(), *other.listValue());
    }
    return false;
}

} // namespace tavrin

size_t std::hash<tavrin::EngineOptionValue>::operator()(const tavrin::EngineOptionValue& value) const
{
    using Kind = tavrin::EngineOptionValue::Kind;
    size_t seed = 0;
    // Hashing the kind first keeps false and the integer 0 apart.
    tavrin::hashValue(seed, static_cast<int>(value.kind()));
    switch (value.kind()) {
    case Kind::boolean: tavrin::hashValue(seed, *value.boolValue()); break;
    case Kind::integer: tavrin::hashValue(seed, *value.intValue()); break;
    case Kind::string: tavrin::hashText(seed, *value.stringValue()); break;
    case Kind::list: tavrin::hashTexts(seed, *value.listValue()); break;
    }
    return seed;
}
