#pragma once

#include "SnippetModel/SnippetSet.h"
#include "SnippetModel/TriggerPlaces.h"

#include <QSet>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tavrin {

// Where one abbreviation is defined more than once among the sets that are
// on. Built from the loaded sets, and brought up to date when some of them
// are read again: an index describes one list of sets, because an item's
// identity is its position in its file.
struct DuplicateIndex {
    struct Conflict {
        QString trigger;
        // The other sets that use the trigger, each name once, in code-point
        // order; empty when every other use lies in the item's own set.
        QStringList otherSetNames;

        bool operator==(const Conflict& other) const;
    };

    // Only items with a conflict are keys; their lists are ordered by trigger.
    std::unordered_map<Snippet::ID, QList<Conflict>> conflictsBySnippet;

    DuplicateIndex() = default;
    explicit DuplicateIndex(const QList<SnippetSet>& sets);

    // How a list of sets came from the list before it: the sets at
    // `positions` may differ, every other set is the very one of `before`.
    struct ListChange {
        QList<SnippetSet> before;
        std::vector<qint32> positions;
    };

    // Makes this the index of `sets`. When they are the sets it indexes, in
    // the same order, with some of them read again, only the triggers of
    // those are looked at again, so the cost follows the change, not the
    // library; otherwise the index is built afresh. A change from the very
    // list indexed spares looking at the sets it does not name.
    void update(const QList<SnippetSet>& sets, const std::optional<ListChange>& change = std::nullopt);

    QList<Conflict> conflicts(const Snippet::ID& snippet) const;
    bool hasConflicts(const SnippetSet& set) const;
    // The same for the set at this position of the list indexed, without
    // a look at its items.
    bool hasConflicts(qsizetype setPosition) const;
    // Each shared trigger of the set once, in the order the set first uses it.
    QList<Conflict> conflicts(const SnippetSet& set) const;

    // The list of sets indexed.
    const QList<SnippetSet>& sets() const { return m_sets; }
    // Where the items of the sets that are on use the trigger, or one of
    // the same canonical form, in list order (regular expressions have no
    // uses). Valid until the index next changes.
    std::span<const TriggerPlaces::Place> uses(const QString& trigger) const;

    bool operator==(const DuplicateIndex& other) const { return conflictsBySnippet == other.conflictsBySnippet; }

private:
    using Place = TriggerPlaces::Place;
    using Places = std::span<const Place>;
    // The sets indexed, and every trigger of those that are on, by its
    // canonical form, with its uses in list order.
    QList<SnippetSet> m_sets;
    TriggerPlaces m_places;
    // The hashes of the canonical triggers each indexed set uses, so a set
    // read again gives up its uses without its old items, or their texts,
    // being looked at again.
    std::vector<std::vector<TriggerPlaces::Hash>> m_triggerHashesBySet;
    // How many items of each indexed set have conflicts, by its position.
    std::vector<qint32> m_conflictedItemsBySet;

    // The uses of the set at `position` of m_sets, kept in list order; the
    // triggers now used twice or more are added to `shared`, without the
    // conflicts they had.
    void addUses(qsizetype position, QSet<QString>* shared = nullptr);
    // Takes away the uses of the set at `position` and the conflicts of its
    // triggers; those still used twice or more are added to `shared`.
    void removeUses(qsizetype position, QSet<QString>& shared);
    // The conflicts of a trigger used more than once, on each of its items.
    void addConflicts(QStringView trigger, Places places, const QList<SnippetSet>& sets);
    void removeConflicts(QStringView trigger, Places places, const QList<SnippetSet>& sets);
};

} // namespace tavrin

template<>
struct std::hash<tavrin::DuplicateIndex::Conflict> {
    size_t operator()(const tavrin::DuplicateIndex::Conflict& conflict) const;
};
