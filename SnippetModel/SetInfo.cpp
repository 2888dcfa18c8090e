/*
 * Turns a set's settings into JSON and back, and compares and hashes them. Reading goes key by key
 * through small helpers that give none for a missing or wrongly typed value, so one bad key costs
 * only its own setting. The defaults come from a freshly made SetInfo, which isDefault compares
 * with as well. The fields are spelled out one by one in withSettings, toJson, fromJson,
 * operator== and the hash, so a new field concerns each of them.
 */
#include "SnippetModel/SetInfo.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/JsonInteger.h"

#include <limits>

namespace tavrin {

namespace {

std::optional<QString> jsonString(const QJsonObject& object, const QString& key)
{
    // A missing key yields an undefined value, which is not a string, so it needs no test of its
    // own. An empty string counts as present.
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> jsonBool(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Nothing is converted: the number 1 or the text "true" gives none.
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

template<typename Enum>
Enum jsonEnum(const QJsonObject& object, const QString& key, Enum fallback,
              std::optional<Enum> (*fromText)(QStringView))
{
    const std::optional<QString> text = jsonString(object, key);
    // Two cases end at the fallback: no string under the key, and a string that fromText does not
    // know.
    return text ? fromText(*text).value_or(fallback) : fallback;
}

} // namespace

SetInfo SetInfo::withSettings(std::optional<QString> name, std::optional<int> order, QString prefix,
                              QString suffix, CaseMode defaultCase, ExpandMode defaultExpand, CountAs countAs,
                              bool searchAbbreviations, bool searchExpansions, QString notes)
{
    // Filled by position, in the order the fields are declared: swapping prefix and suffix in the
    // struct would still compile and exchange their values. The closing nullopt is
    // holdsRegularExpressions.
    return SetInfo {std::move(name), order, std::move(prefix), std::move(suffix), defaultCase, defaultExpand,
                    countAs, searchAbbreviations, searchExpansions, std::move(notes), std::nullopt};
}

bool SetInfo::isDefault() const
{
    // An order of 0 is still an order, so such a set is not at its default.
    return *this == SetInfo();
}

QJsonObject SetInfo::toJson() const
{
    QJsonObject object;
    if (name)
        object.insert(QStringLiteral("name"), *name);
    // The test is for presence, not for a value, so order 0 is written; likewise a
    // holdsRegularExpressions of false below.
    if (order)
        object.insert(QStringLiteral("order"), *order);
    object.insert(QStringLiteral("prefix"), prefix);
    object.insert(QStringLiteral("suffix"), suffix);
    object.insert(QStringLiteral("defaultCase"), textOf(defaultCase));
    object.insert(QStringLiteral("defaultExpand"), textOf(defaultExpand));
    object.insert(QStringLiteral("countAs"), textOf(countAs));
    object.insert(QStringLiteral("searchAbbreviations"), searchAbbreviations);
    object.insert(QStringLiteral("searchExpansions"), searchExpansions);
    object.insert(QStringLiteral("notes"), notes);
    if (holdsRegularExpressions)
        object.insert(QStringLiteral("holdsRegularExpressions"), *holdsRegularExpressions);
    return object;
}

std::optional<SetInfo> SetInfo::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const SetInfo defaults;
    // Keys other than those read below are not kept, so toJson on the result does not write them
    // back.
    SetInfo info;
    info.name = jsonString(object, QStringLiteral("name"));
    info.order = jsonInteger(object.value(QStringLiteral("order")));
    // With {"prefix": 5, "suffix": ";"} the prefix falls back to its default and the suffix still
    // becomes ";".
    info.prefix = jsonString(object, QStringLiteral("prefix")).value_or(defaults.prefix);
    info.suffix = jsonString(object, QStringLiteral("suffix")).value_or(defaults.suffix);
    info.defaultCase = jsonEnum(object, QStringLiteral("defaultCase"), defaults.defaultCase, &caseModeFromText);
    info.defaultExpand = jsonEnum(object, QStringLiteral("defaultExpand"), defaults.defaultExpand, &expandModeFromText);
    info.countAs = jsonEnum(object, QStringLiteral("countAs"), defaults.countAs, &countAsFromText);
    info.searchAbbreviations = jsonBool(object, QStringLiteral("searchAbbreviations")).value_or(defaults.searchAbbreviations);
    info.searchExpansions = jsonBool(object, QStringLiteral("searchExpansions")).value_or(defaults.searchExpansions);
    info.notes = jsonString(object, QStringLiteral("notes")).value_or(defaults.notes);
    info.holdsRegularExpressions = jsonBool(object, QStringLiteral("holdsRegularExpressions"));
    return info;
}

bool SetInfo::operator==(const SetInfo& other) const
{
    return equalTexts(name, other.name) && order == other.order && equalTexts(prefix, other.prefix)
        && equalTexts(suffix, other.suffix) && defaultCase == other.defaultCase
        && defaultExpand == other.defaultExpand && countAs == other.countAs
        && searchAbbreviations == other.searchAbbreviations && searchExpansions == other.searchExpansions
        && equalTexts(notes, other.notes) && holdsRegularExpressions == other.holdsRegularExpressions;
}

} // namespace tavrin

size_t std::hash<tavrin::SetInfo>::operator()(const tavrin::SetInfo& info) const
{
    size_t seed = 0;
    tavrin::hashText(seed, info.name);
    // The smallest int stands in for no order; has_value is mixed in next, so that an order of
    // exactly that value is told apart from none.
    tavrin::hashValue(seed, info.order.value_or(std::numeric_limits<int>::min()));
    tavrin::hashValue(seed, info.order.has_value());
    tavrin::hashText(seed, info.prefix);
    tavrin::hashText(seed, info.suffix);
    tavrin::hashValue(seed, static_cast<int>(info.defaultCase));
    tavrin::hashValue(seed, static_cast<int>(info.defaultExpand));
    tavrin::hashValue(seed, static_cast<int>(info.countAs));
    tavrin::hashValue(seed, info.searchAbbreviations);
    tavrin::hashValue(seed, info.searchExpansions);
    tavrin::hashText(seed, info.notes);
    // Three states: -1 for none, 0 for false, 1 for true.
    tavrin::hashValue(seed, info.holdsRegularExpressions ? int(*info.holdsRegularExpressions) : -1);
    return seed;
}
