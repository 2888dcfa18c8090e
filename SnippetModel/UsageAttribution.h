#pragma once

#include "SnippetModel/IcuRegex.h"
#include "SnippetModel/SnippetSet.h"

#include <QHash>
#include <optional>

namespace tavrin {

// Which item produced a text that Espanso recorded as typed. Espanso keeps
// only the typed text, so the triggers and patterns of the loaded sets are
// looked up instead: the sets that are on first, then those that are off;
// an earlier set or item wins every trigger. Sets with an unreadable file
// take no part.
class UsageAttribution {
public:
    struct Target {
        Snippet snippet;
        QString setName;
        CountAs countAs = CountAs::expansions; // of the item's set

        bool operator==(const Target& other) const;
    };

    UsageAttribution() = default;
    explicit UsageAttribution(const QList<SnippetSet>& sets);

    // The exact trigger, then a trigger of an item that propagates case
    // under the typed text lower-cased, then the first pattern whose first
    // match spans the whole text. Patterns run under a time limit of 50
    // match-engine steps; one that runs out attributes nothing.
    // Espanso may record a word trigger with the separator typed before it
    // (" teh" for "teh"): a text that nothing explains is looked up once
    // more without white space at its ends.
    std::optional<Target> target(const QString& typed) const;

private:
    std::optional<Target> lookUp(const QString& typed) const;

    QList<Target> m_targets;
    // Triggers in canonical form, to the first target that has them.
    QHash<QString, qsizetype> m_exact;
    // Lower-cased triggers of items that propagate case.
    QHash<QString, qsizetype> m_folded;
    // Compiled once here, never per look-up.
    QList<std::pair<IcuRegex, qsizetype>> m_patterns;
};

} // namespace tavrin
