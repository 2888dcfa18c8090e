/*
 * Works out what new affixes do to a set's triggers, without writing anything. Both the request
 * for the editor and the preview go through the single-trigger rewritten, so what is shown and
 * what is written follow the same rule. canAdopt asks the opposite question: whether the triggers
 * can stay as they are because they already carry what is being added.
 */
#include "TavrinUI/AffixChange.h"

#include "SnippetModel/Hashing.h"
#include "SnippetModel/TriggerForm.h"

namespace tavrin {

bool AffixChange::changesPrefix() const
{
    return !equalTexts(prefix, newPrefix);
}

bool AffixChange::changesSuffix() const
{
    return !equalTexts(suffix, newSuffix);
}

QString AffixChange::rewritten(const QString& trigger) const
{
    if (trigger.isEmpty())
        return trigger;
    // With the prefix ":" changing to ";" and no suffix, ":sig" becomes ";sig".
    return TriggerForm::replaceAffixes(trigger, prefix, suffix, newPrefix, newSuffix);
}

QStringList AffixChange::rewritten(const QStringList& triggers) const
{
    QStringList result;
    result.reserve(triggers.size());
    for (const QString& trigger : triggers)
        result.append(rewritten(trigger));
    return result;
}

// The index is the only key, so the items must come from one file: two items with the same index
// would leave only the later one in the request.
QMap<int, QStringList> AffixChange::rewrittenTriggers(const QList<Snippet>& items) const
{
    QMap<int, QStringList> request;
    for (const Snippet& item : items) {
        if (!item.isRegex())
            request.insert(item.id.index, rewritten(item.triggers));
    }
    return request;
}

AffixPreview AffixChange::preview(const QList<Snippet>& items) const
{
    AffixPreview preview;
    // The default preview also has canAdopt false, so an unchanged set offers nothing to adopt.
    if (!changesAffixes())
        return preview;
    for (const Snippet& item : items) {
        if (item.isRegex() || item.triggers.isEmpty())
            continue;
        const QStringList triggers = rewritten(item.triggers);
        if (equalTexts(triggers, item.triggers))
            continue;
        // Counts by item: if one of an item's triggers changes, all of them are added, even an
        // empty one that stays empty.
        preview.count += int(item.triggers.size());
        if (preview.examples.size() < 3)
            preview.examples.append(triggers.first());
        if (item.needsAdvancedYAML)
            preview.blockedItems.append(item.displayTrigger());
    }
    // Looks at the full list again, including items the loop skipped because their triggers stay
    // the same.
    preview.canAdopt = canAdopt(items);
    return preview;
}

bool AffixChange::canAdopt(const QList<Snippet>& items) const
{
    // Replacing an affix that was set would leave the old one in the
    // triggers: only affixes being added can describe them as they are.
    if (!changesAffixes() || (changesPrefix() && !prefix.isEmpty()) || (changesSuffix() && !suffix.isEmpty()))
        return false;
    // An affix that stays the same is passed as empty, so it is not demanded of the triggers.
    // Adding the prefix ":" beside an unchanged suffix accepts ":sig" whatever it ends with, and
    // refuses "sig".
    const QString addedPrefix = changesPrefix() ? newPrefix : QString();
    const QString addedSuffix = changesSuffix() ? newSuffix : QString();
    bool hasTriggers = false;
    for (const Snippet& item : items) {
        if (item.isRegex())
            continue;
        for (const QString& trigger : item.triggers) {
            hasTriggers = true;
            if (!TriggerForm::hasAffixes(trigger, addedPrefix, addedSuffix))
                return false;
        }
    }
    // Without this a set with no triggers, or with patterns only, would pass for want of a
    // counterexample.
    return hasTriggers;
}

} // namespace tavrin
