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

// Whether the item's trigger at `index` is the first that writes its text:
// each trigger counts once per item.
bool isFirstOfItsText(const QStringList& triggers, qsizetype index)
{
    return std::none_of(triggers.begin(), triggers.begin() + index, [&](const QString& seen) { return equalTexts(seen, triggers[index]); });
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
    , m_triggerHashesBySet(size_t(sets.size()))
    , m_conflictedItemsBySet(size_t(sets.size()), 0)
{
    qsizetype items = 0;
    for (const SnippetSet& set : sets)
        items += set.isEnabled ? set.snippets.size() : 0;
    m_places.reserve(items);
    for (qsizetype position = 0; position < sets.size(); ++position)
        addUses(position);
    m_places.forEach([&](QStringView trigger, Places places) {
        if (places.size() >= 2)
            addConflicts(trigger, places, sets);
    });
    for (auto& [snippet, conflicts] : conflictsBySnippet)
        sortByTrigger(conflicts);
}

void DuplicateIndex::addUses(qsizetype position, QSet<QString>* shared)
{
    const SnippetSet& set = m_sets.at(position);
    std::vector<TriggerPlaces::Hash>& hashes = m_triggerHashesBySet[size_t(position)];
    hashes.clear();
    if (!set.isEnabled)
        return;
    // Every key and hash first, the table's slots fetched meanwhile, so
    // that their misses overlap rather than queue.
    struct Use {
        QString key;
        Place place;
    };
    std::vector<Use> uses;
    uses.reserve(size_t(set.snippets.size()));
    hashes.reserve(size_t(set.snippets.size()));
    for (qsizetype item = 0; item < set.snippets.size(); ++item) {
        const Snippet& snippet = set.snippets[item];
        if (snippet.isRegex())
            continue;
        for (qsizetype index = 0; index < snippet.triggers.size(); ++index) {
            if (index > 0 && !isFirstOfItsText(snippet.triggers, index))
                continue;
            uses.push_back({UnicodeText::canonical(snippet.triggers[index]), {qint32(position), qint32(item)}});
        }
    }
    // The hashes in a loop of their own: hashing a text just after taking a
    // reference to it, as each key is taken, stalls, and costs several
    // times what the two steps cost apart.
    for (const Use& use : uses) {
        hashes.push_back(m_places.hashOf(use.key));
        m_places.prefetch(hashes.back());
    }
    for (size_t use = 0; use < uses.size(); ++use) {
        const QString& key = uses[use].key;
        const TriggerPlaces::Hash hash = hashes[use];
        // A trigger that other sets share already: its conflicts are made
        // again with this use among them.
        if (shared) {
            if (const Places places = m_places.places(key, hash); places.size() >= 2 && !shared->contains(key))
                removeConflicts(key, places, m_sets);
        }
        if (m_places.add(key, hash, uses[use].place) >= 2 && shared)
            shared->insert(key);
    }
}

void DuplicateIndex::removeUses(qsizetype position, QSet<QString>& shared)
{
    std::vector<TriggerPlaces::Hash>& hashes = m_triggerHashesBySet[size_t(position)];
    for (const TriggerPlaces::Hash hash : hashes)
        m_places.prefetch(hash);
    // A trigger that several items of the set use is handled at its first
    // hash; a key of the same hash that the set also uses, with it.
    for (const TriggerPlaces::Hash hash : hashes) {
        m_places.removeSet(hash, qint32(position), [&](QStringView trigger, Places places) {
            if (places.size() >= 2)
                removeConflicts(trigger, places, m_sets);
            if (std::count_if(places.begin(), places.end(), [&](const Place& place) { return place.set != position; }) >= 2)
                shared.insert(trigger.toString());
        });
    }
    hashes.clear();
}

void DuplicateIndex::addConflicts(QStringView trigger, Places places, const QList<SnippetSet>& sets)
{
    // The trigger as its first use wrote it.
    const Snippet& first = sets[places.front().set].snippets[places.front().item];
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
        const auto [held, isNew] = conflictsBySnippet.try_emplace(set.snippets[place.item].id);
        if (isNew)
            ++m_conflictedItemsBySet[size_t(place.set)];
        held->second.append(Conflict {written, namesBySet.value(UnicodeText::canonical(set.id))});
    }
}

void DuplicateIndex::removeConflicts(QStringView trigger, Places places, const QList<SnippetSet>& sets)
{
    for (const Place& place : places) {
        const auto found = conflictsBySnippet.find(sets[place.set].snippets[place.item].id);
        if (found == conflictsBySnippet.end())
            continue;
        found->second.removeIf([&](const Conflict& conflict) { return UnicodeText::canonical(conflict.trigger) == trigger; });
        if (found->second.isEmpty()) {
            conflictsBySnippet.erase(found);
            --m_conflictedItemsBySet[size_t(place.set)];
        }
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
        const Places places = m_places.places(trigger, m_places.hashOf(trigger));
        if (places.size() < 2)
            continue;
        addConflicts(trigger, places, m_sets);
        for (const Place& place : places)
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

bool DuplicateIndex::hasConflicts(qsizetype setPosition) const
{
    return setPosition >= 0 && size_t(setPosition) < m_conflictedItemsBySet.size()
        && m_conflictedItemsBySet[size_t(setPosition)] > 0;
}

std::span<const DuplicateIndex::Place> DuplicateIndex::uses(const QString& trigger) const
{
    const QString key = UnicodeText::canonical(trigger);
    return m_places.places(key, m_places.hashOf(key));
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
