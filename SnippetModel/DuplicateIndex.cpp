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

// Each trigger once per item, as written, in the item's order.
QStringList distinctTriggers(const Snippet& snippet)
{
    QStringList distinct;
    for (const QString& trigger : snippet.triggers) {
        if (std::none_of(distinct.begin(), distinct.end(), [&](const QString& seen) { return equalTexts(seen, trigger); }))
            distinct.append(trigger);
    }
    return distinct;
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
    struct Trigger {
        QString written; // as the first use wrote it
        qsizetype useCount = 0;
    };
    struct Use {
        qsizetype trigger; // in triggers
        qsizetype set;
        qsizetype snippet; // in the set's items
    };
    // Keyed by the canonical form, so canonically equivalent triggers are one.
    QHash<QString, qsizetype> positionOfTrigger;
    QList<Trigger> triggers;
    QList<Use> uses;
    for (qsizetype setIndex = 0; setIndex < sets.size(); ++setIndex) {
        const SnippetSet& set = sets[setIndex];
        if (!set.isEnabled)
            continue;
        for (qsizetype snippetIndex = 0; snippetIndex < set.snippets.size(); ++snippetIndex) {
            const Snippet& snippet = set.snippets[snippetIndex];
            if (snippet.isRegex())
                continue;
            for (const QString& trigger : distinctTriggers(snippet)) {
                const QString key = UnicodeText::canonical(trigger);
                auto found = positionOfTrigger.constFind(key);
                if (found == positionOfTrigger.cend()) {
                    found = positionOfTrigger.insert(key, triggers.size());
                    triggers.append(Trigger {trigger});
                }
                ++triggers[*found].useCount;
                uses.append(Use {*found, setIndex, snippetIndex});
            }
        }
    }
    positionOfTrigger = {};

    // The uses of shared triggers, grouped by trigger in the order of first
    // use, each group in the order the uses were met.
    QList<Use> shared;
    for (const Use& use : std::as_const(uses)) {
        if (triggers[use.trigger].useCount >= 2)
            shared.append(use);
    }
    uses = {};
    std::stable_sort(shared.begin(), shared.end(), [](const Use& a, const Use& b) { return a.trigger < b.trigger; });

    for (auto group = shared.cbegin(); group != shared.cend();) {
        const auto groupEnd = std::find_if(group, shared.cend(), [&](const Use& use) { return use.trigger != group->trigger; });
        const QString& trigger = triggers[group->trigger].written;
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
