#pragma once

#include "ConfigStore/MatchNote.h"
#include "SnippetModel/SetInfo.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tavrin {

// Tavrin's notes file (.tavrin/metadata.json): what Espanso's files have no
// place for. Sets are keyed by their id (the match file's path below
// match/), items by the abbreviation their trigger form shows.
struct Sidecar {
    int version = 1; // as read; written back unchanged
    QMap<QString, SetInfo> sets; // a set with the default SetInfo has no entry
    QMap<QString, QMap<QString, MatchNote>> matches; // a set without notes has no entry

    struct Decoded;

    // The loading rule: lenient, each of the three members on its own.
    static Decoded decoded(const QByteArray& bytes);

    // The stored SetInfo, or the default one.
    SetInfo info(const QString& set) const;
    // A SetInfo equal to the default removes the set's entry instead.
    void setInfo(const SetInfo& info, const QString& set);
    bool isCaseInsensitive(const QString& item, const QString& set) const;
    // False removes the note, and the set's entry once it holds none.
    void setCaseInsensitive(bool insensitive, const QString& item, const QString& set);
    // Moves the set's settings and its item notes, each as a whole, replacing
    // what the new id held.
    void renameSet(const QString& from, const QString& to);
    void forgetSet(const QString& set);
    // Carries the change from one version of the notes to another over to
    // these notes: each setting of a set and each item note that differs
    // between `from` and `to` takes its value in `to` (or goes, where `to`
    // has none); everything else stays as it is here, so changes made since
    // `from` was written survive.
    void applyChange(const Sidecar& from, const Sidecar& to);

    // The file's bytes: sorted keys, pretty printed, one final line feed;
    // the same notes always give the same bytes.
    QByteArray encodedData() const;

    bool operator==(const Sidecar&) const = default;
};

// What reading a notes file gave, and whether anything in the file was lost
// on the way (not JSON, not an object, or a member that could not be read
// and fell back on its default).
struct Sidecar::Decoded {
    Sidecar notes;
    bool lostSomething = false;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::Sidecar> {
    size_t operator()(const tavrin::Sidecar& notes) const;
};
