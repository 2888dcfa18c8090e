/*
 * Reads, compares and hashes a typed config value. An accessor gives an empty result when the
 * payload holds another type, so its result may be dereferenced only after a look at the kind.
 * Equality and the hash must change together, or equal values could land in different buckets.
 */
#include "ConfigStore/ConfigValue.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

std::optional<bool> ConfigValue::boolValue() const
{
    if (const bool* flag = std::get_if<bool>(&m_payload))
        return *flag;
    return std::nullopt;
}

std::optional<qint64> ConfigValue::intValue() const
{
    if (const qint64* number = std::get_if<qint64>(&m_payload))
        return *number;
    return std::nullopt;
}

std::optional<QString> ConfigValue::text() const
{
    if (const QString* text = std::get_if<QString>(&m_payload))
        return *text;
    return std::nullopt;
}

bool ConfigValue::operator==(const ConfigValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::boolean: return boolValue() == other.boolValue();
    case Kind::integer: return intValue() == other.intValue();
    case Kind::string:
    // The kinds are equal by now, so both sides hold a QString and neither dereference meets an
    // empty result.
    case Kind::word: return equalTexts(*text(), *other.text());
    }
    return false;
}

} // namespace tavrin

size_t std::hash<tavrin::ConfigValue>::operator()(const tavrin::ConfigValue& value) const
{
    using Kind = tavrin::ConfigValue::Kind;
    size_t seed = 0;
    // The word "5" and the string "5" have the same payload; the kind mixed in first sets their
    // hashes apart.
    tavrin::hashValue(seed, static_cast<int>(value.kind()));
    switch (value.kind()) {
    case Kind::boolean: tavrin::hashValue(seed, *value.boolValue()); break;
    case Kind::integer: tavrin::hashValue(seed, *value.intValue()); break;
    case Kind::string:
    case Kind::word: tavrin::hashText(seed, *value.text()); break;
    }
    return seed;
}
