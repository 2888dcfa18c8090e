#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tavrin {

// The editor's view of an item's triggers: one abbreviation and its aliases,
// without the set's prefix and suffix when they stand around every trigger,
// and in their typed form when the triggers are written out in their case
// forms so that letter case does not matter. Espanso itself knows only the
// flat list of triggers this turns into.
struct TriggerForm {
    QString abbreviation;
    QStringList aliases;
    // The file's triggers are the case forms of the abbreviation and the aliases.
    bool isCaseInsensitive = false;
    // The set's prefix and suffix stand around every trigger in the file.
    bool usesAffixes = true;

    // Reads the triggers as they stand in the file. `caseInsensitive` is what
    // Tavrin's notes say of the item; the form is case-insensitive only when
    // the triggers really are the case forms of their bases.
    static TriggerForm fromTriggers(const QStringList& triggers, const QString& prefix, const QString& suffix,
                                    bool caseInsensitive);
    // The triggers to write to the file, each once; empty entries stay, bare.
    QStringList triggers(const QString& prefix, const QString& suffix) const;

    // The trigger as typed, then its lower-case, capitalised and upper-case
    // forms, each once: "HeLLo" gives HeLLo, hello, Hello, HELLO.
    static QStringList caseVariants(const QString& trigger);
    // Longer than prefix and suffix together, beginning with the one and
    // ending with the other, compared as whole characters.
    static bool hasAffixes(const QString& trigger, const QString& prefix, const QString& suffix);
    static QString stripAffixes(const QString& trigger, const QString& prefix, const QString& suffix);
    static QString replaceAffixes(const QString& trigger, const QString& prefix, const QString& suffix,
                                  const QString& newPrefix, const QString& newSuffix);

    bool operator==(const TriggerForm& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::TriggerForm> {
    size_t operator()(const tavrin::TriggerForm& form) const;
};
