#include "SnippetModel/DuplicateIndex.h"

#include "SnippetModel/Hashing.h"

#include <QHash>
#include <algorithm>

namespace tavrin {

namespace {

// Both texts in canonical form already.
bool inCodePointOrder(const QString& a, const QString& b)
{
    return UnicodeText::compareCodePoints(a, b) < 0;
}

// Whether no earlier trigger of the item is the same text: each trigger
// counts once per item.
bool isFirstOfItsKind(const QStringList& triggers, int index)
{
    return std::none_of(triggers.begin(), triggers.begin() + index,
                        [&](const QString& earlier) { return equalTexts(earlier, triggers[index]); });
}

} // namespace

bool DuplicateIndex::Conflict::operator==(const Conflict& other) const
{
    return equalTexts(trigger, other.trigger) && equalTexts(otherSetNames, other.otherSetNames);
}

DuplicateIndex::DuplicateIndex(const QList<SnippetSet>& sets)
{
    // Every trigger of every item is met once while the index is built, so
    // what is kept per use stays small: where the use is, by position.
    struct Use {
        int trigger;       // in useCounts
        int set;
        int snippet;       // in the set's items
        int triggerInItem; // in the item's triggers
    };
    qsizetype itemCount = 0;
    for (const SnippetSet& set : sets)
        itemCount += set.isEnabled ? set.snippets.size() : 0;
    // Keyed by the canonical form, so canonically equivalent triggers are one.
    QHash<QString, int> positionOfTrigger;
    positionOfTrigger.reserve(itemCount);
    QList<int> useCounts; // per trigger, in the order of first use
    useCounts.reserve(itemCount);
    QList<Use> uses;
    uses.reserve(itemCount);
    for (int setIndex = 0; setIndex < sets.size(); ++setIndex) {
        const SnippetSet& set = sets[setIndex];
        if (!set.isEnabled)
            continue;
        for (int snippetIndex = 0; snippetIndex < set.snippets.size(); ++snippetIndex) {
            const Snippet& snippet = set.snippets[snippetIndex];
            if (snippet.isRegex())
                continue;
            for (int triggerIndex = 0; triggerIndex < snippet.triggers.size(); ++triggerIndex) {
                if (!isFirstOfItsKind(snippet.triggers, triggerIndex))
                    continue;
                const QString key = UnicodeText::canonical(snippet.triggers[triggerIndex]);
                auto found = positionOfTrigger.constFind(key);
                if (found == positionOfTrigger.cend()) {
                    found = positionOfTrigger.insert(key, int(useCounts.size()));
                    useCounts.append(0);
                }
                ++useCounts[*found];
                uses.append(Use {*found, setIndex, snippetIndex, triggerIndex});
            }
        }
    }
    positionOfTrigger = {};

    // The uses of shared triggers, grouped by trigger in the order of first
    // use, each group in the order the uses were met.
    QList<Use> shared;
    for (const Use& use : std::as_const(uses)) {
        if (useCounts[use.trigger] >= 2)
            shared.append(use);
    }
    uses = {};
    std::stable_sort(shared.begin(), shared.end(), [](const Use& a, const Use& b) { return a.trigger < b.trigger; });

    for (auto group = shared.cbegin(); group != shared.cend();) {
        const auto groupEnd = std::find_if(group, shared.cend(), [&](const Use& use) { return use.trigger != group->trigger; });
        // As the first use wrote it.
        const QString& trigger = sets[group->set].snippets[group->snippet].triggers[group->triggerInItem];
        // The names are worked out once per set that uses the trigger, not
        // once per use, so a trigger used by many items of few sets stays cheap.
        QList<std::pair<QString, QString>> setsOfTrigger; // canonical set id, canonical name
        for (auto use = group; use != groupEnd; ++use) {
            const SnippetSet& set = sets[use->set];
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
        for (auto use = group; use != groupEnd; ++use) {
            const SnippetSet& set = sets[use->set];
            conflictsBySnippet[set.snippets[use->snippet].id].append(
                Conflict {trigger, namesBySet.value(UnicodeText::canonical(set.id))});
        }
        group = groupEnd;
    }
    for (auto& [snippet, conflicts] : conflictsBySnippet) {
        std::sort(conflicts.begin(), conflicts.end(), [](const Conflict& a, const Conflict& b) {
            return inCodePointOrder(UnicodeText::canonical(a.trigger), UnicodeText::canonical(b.trigger));
        });
    }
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
