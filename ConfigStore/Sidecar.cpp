/*
 * Converts the notes between JSON bytes and maps, and edits those maps in memory. Decoding treats
 * the version, sets and matches members separately: one that is present goes through its own
 * reader, and a reader that returns nothing leaves that member at its default and raises
 * lostSomething. The setters drop entries that say no more than the default, because equality, the
 * hash and the encoded bytes all depend on which entries are present.
 */
#include "ConfigStore/Sidecar.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/JsonInteger.h"
#include "SnippetModel/JsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin {

namespace {

// Shared by decoding and encoding. With a different versionKey, setsKey or matchesKey, that member
// of an existing file would count as absent and be dropped without raising lostSomething.
const QString versionKey = QStringLiteral("version");
const QString setsKey = QStringLiteral("sets");
const QString matchesKey = QStringLiteral("matches");
const QString caseModeKey = QStringLiteral("caseMode");

// All entries or none: one that can't be read drops the whole member.
std::optional<QMap<QString, SetInfo>> setsFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, SetInfo> sets;
    // Held in a local because toObject() returns a new object on each call, and begin() and end()
    // must come from the same one.
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const std::optional<SetInfo> info = SetInfo::fromJson(entry.value());
        if (!info)
            return std::nullopt;
        sets.insert(entry.key(), *info);
    }
    return sets;
}

std::optional<MatchNote> noteFrom(const QJsonValue& value)
{
    // Reading before the type check is harmless: toObject() gives an empty object for any other
    // type, and a missing key gives an undefined value, which isn't a string.
    const QJsonValue caseMode = value.toObject().value(caseModeKey);
    if (!value.isObject() || !caseMode.isString())
        return std::nullopt;
    const std::optional<CaseMode> mode = caseModeFromText(caseMode.toString());
    if (!mode)
        return std::nullopt;
    return MatchNote {*mode};
}

// All notes or none, as for the sets.
std::optional<QMap<QString, QMap<QString, MatchNote>>> matchesFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, QMap<QString, MatchNote>> matches;
    const QJsonObject object = value.toObject();
    for (auto set = object.begin(); set != object.end(); ++set) {
        if (!set.value().isObject())
            return std::nullopt;
        QMap<QString, MatchNote>& notes = matches[set.key()];
        const QJsonObject items = set.value().toObject();
        for (auto item = items.begin(); item != items.end(); ++item) {
            const std::optional<MatchNote> note = noteFrom(item.value());
            if (!note)
                return std::nullopt;
            notes.insert(item.key(), *note);
        }
    }
    return matches;
}

} // namespace

Sidecar::Decoded Sidecar::decoded(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty input ends here too, since it is a parse error: the result is default notes with
    // lostSomething set.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Decoded {Sidecar(), true};

    const QJsonObject object = document.object();
    Decoded result;
    // An absent member keeps its default and counts as no loss; only one that is present and
    // unreadable does. For {"sets": [], "matches": {}}, setsFrom rejects the array, so sets stays
    // empty and lostSomething becomes true, while matches decodes to an empty map without loss.
    if (object.contains(versionKey)) {
        const std::optional<int> version = jsonInteger(object.value(versionKey));
        result.notes.version = version.value_or(1);
        result.lostSomething |= !version;
    }
    if (object.contains(setsKey)) {
        const auto sets = setsFrom(object.value(setsKey));
        result.notes.sets = sets.value_or(QMap<QString, SetInfo>());
        result.lostSomething |= !sets;
    }
    if (object.contains(matchesKey)) {
        const auto matches = matchesFrom(object.value(matchesKey));
        result.notes.matches = matches.value_or(QMap<QString, QMap<QString, MatchNote>>());
        result.lostSomething |= !matches;
    }
    return result;
}

SetInfo Sidecar::info(const QString& set) const
{
    return sets.value(set);
}

void Sidecar::setInfo(const SetInfo& info, const QString& set)
{
    if (info.isDefault())
        sets.remove(set);
    else
        sets.insert(set, info);
}

bool Sidecar::isCaseInsensitive(const QString& item, const QString& set) const
{
    const auto notes = matches.constFind(set);
    if (notes == matches.constEnd())
        return false;
    const auto note = notes->constFind(item);
    return note != notes->constEnd() && note->caseMode == CaseMode::insensitive;
}

void Sidecar::setCaseInsensitive(bool insensitive, const QString& item, const QString& set)
{
    if (insensitive) {
        matches[set].insert(item, MatchNote {CaseMode::insensitive});
        return;
    }
    const auto notes = matches.find(set);
    if (notes == matches.end())
        return;
    notes->remove(item);
    // An empty inner map left behind would make these notes unequal to notes that never had the
    // set, and would be written out as an empty object.
    if (notes->isEmpty())
        matches.erase(notes);
}

void Sidecar::renameSet(const QString& from, const QString& to)
{
    if (from == to)
        return;
    // Without this check take() would return a default SetInfo for a missing id, and the insert
    // would overwrite the settings under the new id with it. The same holds for the notes below.
    if (sets.contains(from))
        sets.insert(to, sets.take(from));
    if (matches.contains(from))
        matches.insert(to, matches.take(from));
}

void Sidecar::forgetSet(const QString& set)
{
    sets.remove(set);
    matches.remove(set);
}

QByteArray Sidecar::encodedData() const
{
    QJsonObject setsObject;
    // QMap iterates in key order, so the result doesn't depend on the order in which sets were
    // added.
    for (auto set = sets.begin(); set != sets.end(); ++set)
        setsObject.insert(set.key(), set.value().toJson());

    QJsonObject matchesObject;
    for (auto set = matches.begin(); set != matches.end(); ++set) {
        QJsonObject items;
        for (auto item = set.value().begin(); item != set.value().end(); ++item)
            items.insert(item.key(), QJsonObject {{caseModeKey, textOf(item.value().caseMode)}});
        matchesObject.insert(set.key(), items);
    }

    const QJsonObject document {{versionKey, version}, {setsKey, setsObject}, {matchesKey, matchesObject}};
    const std::optional<QByteArray> text = JsonWriter::prettyPrinted(document);
    // When the writer returns no text, the file becomes an empty object, which decodes to default
    // notes without loss.
    return text.value_or(QByteArrayLiteral("{}")) + '\n';
}

} // namespace tavrin

// Walks both maps in key order, so equal notes give equal seeds. A field added to Sidecar takes
// part in the defaulted equality at once, but in the hash only when it is mixed in here.
size_t std::hash<tavrin::Sidecar>::operator()(const tavrin::Sidecar& notes) const
{
    size_t seed = 0;
    tavrin::hashValue(seed, notes.version);
    for (auto set = notes.sets.begin(); set != notes.sets.end(); ++set) {
        tavrin::hashCombine(seed, qHash(set.key()));
        tavrin::hashValue(seed, set.value());
    }
    for (auto set = notes.matches.begin(); set != notes.matches.end(); ++set) {
        tavrin::hashCombine(seed, qHash(set.key()));
        for (auto item = set.value().begin(); item != set.value().end(); ++item) {
            tavrin::hashCombine(seed, qHash(item.key()));
            tavrin::hashValue(seed, item.value());
        }
    }
    return seed;
}
