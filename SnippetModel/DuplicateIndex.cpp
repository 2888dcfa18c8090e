#include "SnippetModel/DuplicateIndex.h"

#include "SnippetModel/Hashing.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_set>

namespace tavrin {

namespace {

// Both texts in canonical form already.
bool inCodePointOrder(const QString& a, const QString& b)
{
    return UnicodeText::compareCodePoints(a, b) < 0;
}

// The same text, told by its shared data first: a set taken over from the
// previous picture shares its strings, and a library of many sets is then
// compared without reading each name.
bool isSameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Where items are and which triggers they have is all the index reads of
// them: an edit that keeps both, as most saves do, changes no use.
bool haveSameUses(const QList<Snippet>& before, const QList<Snippet>& after)
{
    if (before.constData() == after.constData() && before.size() == after.size())
        return true;
    return std::equal(before.cbegin(), before.cend(), after.cbegin(), after.cend(), [](const Snippet& a, const Snippet& b) {
        return a.id == b.id && a.isRegex() == b.isRegex() && a.triggers == b.triggers;
    });
}

// Each trigger once per item, as written, in the item's order.
QStringList distinctTriggers(const Snippet& snippet)
{
    if (snippet.triggers.size() < 2)
        return snippet.triggers;
    QStringList distinct;
    for (const QString& trigger : snippet.triggers) {
        if (std::none_of(distinct.begin(), distinct.end(), [&](const QString& seen) { return equalTexts(seen, trigger); }))
            distinct.append(trigger);
    }
    return distinct;
}

void sortByTrigger(QList<DuplicateIndex::Conflict>& conflicts)
{
    std::sort(conflicts.begin(), conflicts.end(), [](const DuplicateIndex::Conflict& a, const DuplicateIndex::Conflict& b) {
        return inCodePointOrder(UnicodeText::canonical(a.trigger), UnicodeText::canonical(b.trigger));
    });
}

} // namespace

bool DuplicateIndex::Conflict::operator==(const Conflict& other) const
{
    return equalTexts(trigger, other.trigger) && equalTexts(otherSetNames, other.otherSetNames);
}

DuplicateIndex::DuplicateIndex(const QList<SnippetSet>& sets)
    : m_sets(sets)
    , m_triggersBySet(sets.size())
{
    for (qsizetype position = 0; position < sets.size(); ++position)
        addUses(position);
    for (auto trigger = m_places.cbegin(); trigger != m_places.cend(); ++trigger) {
        if (trigger->size() >= 2)
            addConflicts(trigger.key(), *trigger, sets);
    }
    for (auto& [snippet, conflicts] : conflictsBySnippet)
        sortByTrigger(conflicts);
}

void DuplicateIndex::addUses(qsizetype position, QSet<QString>* shared)
{
    const SnippetSet& set = m_sets.at(position);
    QStringList& used = m_triggersBySet[position];
    used.clear();
    if (!set.isEnabled)
        return;
    used.reserve(set.snippets.size());
    for (qsizetype item = 0; item < set.snippets.size(); ++item) {
        const Snippet& snippet = set.snippets[item];
        if (snippet.isRegex())
            continue;
        const Place place {qint32(position), qint32(item)};
        for (const QString& trigger : distinctTriggers(snippet)) {
            const QString key = UnicodeText::canonical(trigger);
            used.append(key);
            Places& places = m_places[key];
            // A trigger that other sets share already: its conflicts are
            // made again with this use among them.
            if (shared && places.size() >= 2 && !shared->contains(key))
                removeConflicts(key, places, m_sets);
            if (places.isEmpty() || places.last() < place)
                places.append(place);
            else
                places.insert(std::lower_bound(places.begin(), places.end(), place), place);
            if (shared && places.size() >= 2)
                shared->insert(key);
        }
    }
}

void DuplicateIndex::removeUses(qsizetype position, QSet<QString>& shared)
{
    const auto inSet = [&](const Place& place) { return place.set == position; };
    for (const QString& trigger : std::as_const(m_triggersBySet[position])) {
        const auto found = m_places.find(trigger);
        // A trigger that several items of the set use was handled at its first.
        if (found == m_places.end() || std::none_of(found->cbegin(), found->cend(), inSet))
            continue;
        if (found->size() >= 2)
            removeConflicts(trigger, *found, m_sets);
        found->removeIf(inSet);
        if (found->isEmpty())
            m_places.erase(found);
        else if (found->size() >= 2)
            shared.insert(trigger);
    }
    m_triggersBySet[position].clear();
}

void DuplicateIndex::addConflicts(const QString& trigger, const Places& places, const QList<SnippetSet>& sets)
{
    // The trigger as its first use wrote it.
    const Snippet& first = sets[places.first().set].snippets[places.first().item];
    const QString written = *std::find_if(first.triggers.begin(), first.triggers.end(), [&](const QString& text) {
        return UnicodeText::canonical(text) == trigger;
    });
    // The names are worked out once per set that uses the trigger, not
    // once per use, so a trigger used by many items of few sets stays cheap.
    QList<std::pair<QString, QString>> setsOfTrigger; // canonical set id, canonical name
    for (const Place& place : places) {
        const SnippetSet& set = sets[place.set];
        const QString setID = UnicodeText::canonical(set.id);
        if (std::none_of(setsOfTrigger.begin(), setsOfTrigger.end(), [&](const auto& seen) { return seen.first == setID; }))
            setsOfTrigger.append({setID, UnicodeText::canonical(set.name)});
    }
    QHash<QString, QStringList> namesBySet;
    for (const auto& current : setsOfTrigger) {
        QStringList names;
        for (const auto& [otherID, otherName] : setsOfTrigger) {
            if (otherID != current.first)
                names.append(otherName);
        }
        std::sort(names.begin(), names.end(), inCodePointOrder);
        names.erase(std::unique(names.begin(), names.end()), names.end());
        namesBySet.insert(current.first, names);
    }
    for (const Place& place : places) {
        const SnippetSet& set = sets[place.set];
        conflictsBySnippet[set.snippets[place.item].id].append(
            Conflict {written, namesBySet.value(UnicodeText::canonical(set.id))});
    }
}

void DuplicateIndex::removeConflicts(const QString& trigger, const Places& places, const QList<SnippetSet>& sets)
{
    for (const Place& place : places) {
        const auto found = conflictsBySnippet.find(sets[place.set].snippets[place.item].id);
        if (found == conflictsBySnippet.end())
            continue;
        found->second.removeIf([&](const Conflict& conflict) { return UnicodeText::canonical(conflict.trigger) == trigger; });
        if (found->second.isEmpty())
            conflictsBySnippet.erase(found);
    }
}

void DuplicateIndex::update(const QList<SnippetSet>& sets, const std::optional<ListChange>& change)
{
    if (m_sets.size() != sets.size())
        return void(*this = DuplicateIndex(sets));
    // Only the sets the change names can differ from the ones indexed, and
    // a large library is not walked to find them.
    const bool changeFromIndexed = change && change->before.constData() == m_sets.constData()
        && change->before.size() == m_sets.size();
    const qsizetype candidates = changeFromIndexed ? qsizetype(change->positions.size()) : sets.size();
    // A set whose items, name and switch are the very ones of before has
    // the same uses; any other set is looked at again.
    std::vector<qint32> changed;
    for (qsizetype candidate = 0; candidate < candidates; ++candidate) {
        const qsizetype position = changeFromIndexed ? change->positions[size_t(candidate)] : candidate;
        const SnippetSet& old = m_sets.at(position);
        const SnippetSet& now = sets[position];
        if (!isSameText(old.id, now.id))
            return void(*this = DuplicateIndex(sets));
        if (!isSameText(old.name, now.name) || old.isEnabled != now.isEnabled || !haveSameUses(old.snippets, now.snippets))
            changed.push_back(qint32(position));
    }
    // The conflicts of the changed sets' triggers go, and so do their uses;
    // the sets' new uses come in and the conflicts of every trigger that is
    // still or now shared are made again.
    QSet<QString> shared;
    for (const qint32 position : changed)
        removeUses(position, shared);
    m_sets = sets;
    for (const qint32 position : changed)
        addUses(position, &shared);
    std::unordered_set<Snippet::ID> touched;
    for (const QString& trigger : std::as_const(shared)) {
        const auto found = m_places.constFind(trigger);
        if (found == m_places.cend() || found->size() < 2)
            continue;
        addConflicts(trigger, *found, m_sets);
        for (const Place& place : *found)
            touched.insert(m_sets.at(place.set).snippets[place.item].id);
    }
    for (const Snippet::ID& snippet : touched)
        sortByTrigger(conflictsBySnippet[snippet]);
}

QList<DuplicateIndex::Conflict> DuplicateIndex::conflicts(const Snippet::ID& snippet) const
{
    const auto found = conflictsBySnippet.find(snippet);
    return found == conflictsBySnippet.end() ? QList<Conflict>() : found->second;
}

bool DuplicateIndex::hasConflicts(const SnippetSet& set) const
{
    return std::any_of(set.snippets.begin(), set.snippets.end(),
                       [&](const Snippet& snippet) { return conflictsBySnippet.contains(snippet.id); });
}

QList<DuplicateIndex::Conflict> DuplicateIndex::conflicts(const SnippetSet& set) const
{
    QList<Conflict> result;
    for (const Snippet& snippet : set.snippets) {
        const auto found = conflictsBySnippet.find(snippet.id);
        if (found == conflictsBySnippet.end())
            continue;
        for (const Conflict& conflict : found->second) {
            if (std::none_of(result.begin(), result.end(),
                             [&](const Conflict& kept) { return equalTexts(kept.trigger, conflict.trigger); }))
                result.append(conflict);
        }
    }
    return result;
}

} // namespace tavrin

size_t std::hash<tavrin::DuplicateIndex::Conflict>::operator()(const tavrin::DuplicateIndex::Conflict& conflict) const
{
    size_t seed = 0;
    tavrin::hashText(seed, conflict.trigger);
    tavrin::hashTexts(seed, conflict.otherSetNames);
    return seed;
}
