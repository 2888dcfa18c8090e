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
    struct Uses {
        QString trigger; // as the first use wrote it
        QList<Use> uses;
    };
    // Keyed by the canonical form, so canonically equivalent triggers are one.
    QHash<QString, qsizetype> positionOfTrigger;
    QList<Uses> triggers;
    for (const SnippetSet& set : sets) {
        if (!set.isEnabled)
            continue;
        for (const Snippet& snippet : set.snippets) {
            if (snippet.isRegex())
                continue;
            for (const QString& trigger : distinctTriggers(snippet)) {
                const QString key = UnicodeText::canonical(trigger);
                auto found = positionOfTrigger.constFind(key);
                if (found == positionOfTrigger.cend()) {
                    found = positionOfTrigger.insert(key, triggers.size());
                    triggers.append(Uses {trigger, {}});
                }
                triggers[*found].uses.append(Use {snippet.id, set.id, set.name});
            }
        }
    }

    for (const Uses& shared : triggers) {
        if (shared.uses.size() < 2)
            continue;
        // The names are worked out once per set that uses the trigger, not
        // once per use, so a trigger used by many items of few sets stays cheap.
        QList<std::pair<QString, QString>> setsOfTrigger; // canonical set id, canonical name
        for (const Use& use : shared.uses) {
            const QString setID = UnicodeText::canonical(use.setID);
            if (std::none_of(setsOfTrigger.begin(), setsOfTrigger.end(), [&](const auto& seen) { return seen.first == setID; }))
                setsOfTrigger.append({setID, UnicodeText::canonical(use.setName)});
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
        for (const Use& use : shared.uses)
            conflictsBySnippet[use.snippet].append(Conflict {shared.trigger, namesBySet.value(UnicodeText::canonical(use.setID))});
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
