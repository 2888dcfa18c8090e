/*
 * Carries the difference between two states of the sidecar over to this one and leaves the rest of
 * this one as it is. Set settings are merged field by field, notes as a whole per item. What is
 * equal in both states is skipped, so a change made here in the meantime stays.
 */
#include "ConfigStore/Sidecar.h"

#include <QSet>

namespace tavrin {

namespace {

// The keys of both are needed: one only in the first was removed, one only in the second was
// added.
template<typename Map>
QSet<QString> keysOfBoth(const Map& a, const Map& b)
{
    QSet<QString> keys;
    for (auto entry = a.begin(); entry != a.end(); ++entry)
        keys.insert(entry.key());
    for (auto entry = b.begin(); entry != b.end(); ++entry)
        keys.insert(entry.key());
    return keys;
}

std::optional<MatchNote> noteOf(const Sidecar& notes, const QString& set, const QString& item)
{
    const auto ofSet = notes.matches.constFind(set);
    if (ofSet == notes.matches.cend())
        return std::nullopt;
    const auto note = ofSet->constFind(item);
    if (note == ofSet->cend())
        return std::nullopt;
    return *note;
}

} // namespace

void Sidecar::applyChange(const Sidecar& from, const Sidecar& to)
{
    // Settings field by field, through their stored form: a record that
    // changed a set's prefix must not take back a name given since.
    for (const QString& set : keysOfBoth(from.sets, to.sets)) {
        const QJsonObject before = from.info(set).toJson();
        const QJsonObject after = to.info(set).toJson();
        if (before == after)
            continue;
        QJsonObject merged = info(set).toJson();
        QSet<QString> fields;
        for (const QString& field : before.keys())
            fields.insert(field);
        for (const QString& field : after.keys())
            fields.insert(field);
        for (const QString& field : fields) {
            // A missing field reads as Undefined, which differs from any stored value, so added
            // and removed fields are caught too.
            if (before.value(field) == after.value(field))
                continue;
            if (after.contains(field))
                merged.insert(field, after.value(field));
            else
                merged.remove(field);
        }
        // Merged fields that fromJson can't turn into settings leave the set with default ones.
        setInfo(SetInfo::fromJson(merged).value_or(SetInfo()), set);
    }

    for (const QString& set : keysOfBoth(from.matches, to.matches)) {
        const QMap<QString, MatchNote> none;
        for (const QString& item : keysOfBoth(from.matches.value(set, none), to.matches.value(set, none))) {
            const std::optional<MatchNote> before = noteOf(from, set, item);
            const std::optional<MatchNote> after = noteOf(to, set, item);
            if (before == after)
                continue;
            if (after) {
                matches[set][item] = *after;
                continue;
            }
            const auto ofSet = matches.find(set);
            // Already gone here, so there is nothing to remove.
            if (ofSet == matches.end())
                continue;
            ofSet->remove(item);
            // The last note takes the set's entry with it, so no empty map stays behind.
            if (ofSet->isEmpty())
                matches.erase(ofSet);
        }
    }
}

} // namespace tavrin
