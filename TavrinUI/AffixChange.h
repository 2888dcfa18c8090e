#pragma once

#include "SnippetModel/Snippet.h"
#include "TavrinUI/AffixPreview.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tavrin {

// A set's prefix and suffix changing from the ones its notes hold to new
// ones, and what that does to the triggers of its items. Items with a
// pattern instead of triggers are never rewritten. Pure.
struct AffixChange {
    QString prefix; // the set's own, as its notes hold them
    QString suffix;
    QString newPrefix;
    QString newSuffix;

    bool changesPrefix() const;
    bool changesSuffix() const;
    bool changesAffixes() const { return changesPrefix() || changesSuffix(); }

    // The trigger without the current affixes (when it is longer than the
    // two and carries both), inside the new ones. An empty trigger stays
    // empty, as the trigger form writes it.
    QString rewritten(const QString& trigger) const;
    QStringList rewritten(const QStringList& triggers) const;

    // Every item without a pattern, by its index in the file, with its
    // rewritten triggers, unchanged ones included: what the match-file
    // editor rewrites in one verified change.
    QMap<int, QStringList> rewrittenTriggers(const QList<Snippet>& items) const;

    // What the change would do to the items; the empty preview when the
    // affixes stay as they are.
    AffixPreview preview(const QList<Snippet>& items) const;

    // Every trigger already carries the affixes being added: a prefix or
    // suffix that is only being added (it was empty), each trigger longer
    // than the added ones together. Never when an affix that was set is
    // being replaced, when nothing changes or when there are no triggers.
    bool canAdopt(const QList<Snippet>& items) const;
};

} // namespace tavrin
