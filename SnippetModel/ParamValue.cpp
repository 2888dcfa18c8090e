/*
 * Holds a parameter value that is a string, an integer, a boolean, other source text, a list or a
 * map, with lists and maps nesting further values. The factory functions set the kind together
 * with the one member that belongs to it, and the accessors, equality and hash look at the kind
 * first to choose that member. Maps are lists of entries in order, and the entry functions look up
 * and edit such lists by key with a linear search.
 */
#include "SnippetModel/ParamValue.h"

#include "SnippetModel/Hashing.h"

namespace tavrin {

ParamValue ParamValue::string(QString text)
{
    ParamValue value;
    value.m_kind = Kind::string;
    value.m_text = std::move(text);
    return value;
}

ParamValue ParamValue::integer(qint64 number)
{
    ParamValue value;
    value.m_kind = Kind::integer;
    value.m_integer = number;
    return value;
}

ParamValue ParamValue::boolean(bool flag)
{
    ParamValue value;
    value.m_kind = Kind::boolean;
    value.m_boolean = flag;
    return value;
}

ParamValue ParamValue::other(QString sourceText)
{
    ParamValue value;
    value.m_kind = Kind::other;
    value.m_text = std::move(sourceText);
    return value;
}

ParamValue ParamValue::list(QList<ParamValue> elements)
{
    ParamValue value;
    value.m_kind = Kind::list;
    value.m_list = std::move(elements);
    return value;
}

ParamValue ParamValue::map(QList<ParamEntry> entries)
{
    ParamValue value;
    value.m_kind = Kind::map;
    value.m_map = std::move(entries);
    return value;
}

// Integers and booleans are written out as text, so the integer 5 and the string "5" give the same
// result here although they are not equal. Lists and maps have no single text and give none.
std::optional<QString> ParamValue::text() const
{
    switch (m_kind) {
    case Kind::string:
    case Kind::other: return m_text;
    case Kind::integer: return QString::number(m_integer);
    case Kind::boolean: return m_boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::list:
    case Kind::map: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> ParamValue::boolValue() const
{
    return m_kind == Kind::boolean ? std::optional(m_boolean) : std::nullopt;
}

std::optional<qint64> ParamValue::intValue() const
{
    return m_kind == Kind::integer ? std::optional(m_integer) : std::nullopt;
}

std::optional<QList<ParamValue>> ParamValue::listValue() const
{
    return m_kind == Kind::list ? std::optional(m_list) : std::nullopt;
}

std::optional<QList<ParamEntry>> ParamValue::entries() const
{
    return m_kind == Kind::map ? std::optional(m_map) : std::nullopt;
}

// Flattens the value depth first, in order: a list holding 1 and a nested list of true and "a"
// gives "1", "true", "a". Map keys are left out, and an empty list or map adds nothing.
QStringList ParamValue::strings() const
{
    QStringList result;
    switch (m_kind) {
    case Kind::list:
        for (const ParamValue& element : m_list)
            result += element.strings();
        break;
    case Kind::map:
        for (const ParamEntry& entry : m_map)
            result += entry.value.strings();
        break;
    default:
        // Safe to dereference because the two kinds without a text are handled above; a new kind
        // without one needs its own case.
        result.append(*text());
    }
    return result;
}

bool ParamValue::operator==(const ParamValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::string:
    case Kind::other: return equalTexts(m_text, other.m_text);
    case Kind::integer: return m_integer == other.m_integer;
    case Kind::boolean: return m_boolean == other.m_boolean;
    // Compares element by element, so order counts, for map entries as well: the same keys and
    // values in another order are not equal.
    case Kind::list: return m_list == other.m_list;
    case Kind::map: return m_map == other.m_map;
    }
    return false;
}

bool ParamEntry::operator==(const ParamEntry& other) const
{
    return equalTexts(key, other.key) && value == other.value;
}

// The first entry with the key wins, and the caller gets a copy, so changing it leaves the list as
// it was.
std::optional<ParamValue> ParamEntry::valueFor(const QString& key, const QList<ParamEntry>& entries)
{
    for (const ParamEntry& entry : entries) {
        if (equalTexts(entry.key, key))
            return entry.value;
    }
    return std::nullopt;
}

// Replaces the value in place, so the entry keeps its position and its key; a new key goes to the
// end. No value means removal, which does nothing when the key is absent.
void ParamEntry::set(const std::optional<ParamValue>& value, const QString& key, QList<ParamEntry>& entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!equalTexts(entries[i].key, key))
            continue;
        if (value)
            entries[i].value = *value;
        else
            entries.removeAt(i);
        // Stops at the first match, so a later entry with the same key stays untouched.
        return;
    }
    if (value)
        entries.append({key, *value});
}

} // namespace tavrin

size_t std::hash<tavrin::ParamValue>::operator()(const tavrin::ParamValue& value) const
{
    using Kind = tavrin::ParamValue::Kind;
    size_t seed = 0;
    // The kind goes in first because the default case below hashes only the text, which is the
    // same for true and "true".
    tavrin::hashValue(seed, static_cast<int>(value.kind()));
    switch (value.kind()) {
    case Kind::list: tavrin::hashList(seed, *value.listValue()); break;
    case Kind::map: tavrin::hashList(seed, *value.entries()); break;
    default: tavrin::hashText(seed, *value.text());
    }
    return seed;
}

size_t std::hash<tavrin::ParamEntry>::operator()(const tavrin::ParamEntry& entry) const
{
    size_t seed = 0;
    tavrin::hashText(seed, entry.key);
    tavrin::hashValue(seed, entry.value);
    return seed;
}
