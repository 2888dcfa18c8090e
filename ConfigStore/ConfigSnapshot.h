#pragma once

#include "ConfigStore/ConfigFile.h"
#include "ConfigStore/FileStatuses.h"
#include "ConfigStore/Sidecar.h"
#include "ConfigStore/YamlFileList.h"
#include "Platform/FileStatus.h"
#include "SnippetModel/SnippetSet.h"

#include <QHash>
#include <optional>
#include <vector>

namespace tavrin {

// The picture of a config folder that one load gives: every match-file set
// and installed package, every config file and Tavrin's notes.
struct ConfigSnapshot {
    QString root; // the config folder, as the loader holds it
    // Match-file sets and packages, in the loader's order.
    QList<SnippetSet> sets;
    // One per YAML file directly in config/, in ascending order of file name.
    QList<ConfigFile> configFiles;
    Sidecar sidecar;
    // Folders of match/ and config/ that exist but could not be listed (and
    // YAML files there whose type could not be read): what they hold is in
    // no set, and the user is told so instead of seeing an empty library.
    QList<SetProblem> problems;

    // How the files stood when this picture read them, so that a later
    // reload reads again only what changed since. Bookkeeping of the read,
    // not part of the picture: snapshots compare and hash without it.
    struct ReadRecord {
        // The YAML files listed in match/ and in config/.
        YamlFileList matchListing;
        YamlFileList configListing;
        // The status of each file of matchListing as it was read, by its
        // place in the list, and of the notes and config files, by their
        // paths relative to the config folder. A file whose read failed has
        // none, so it is read again next time.
        FileStatuses matchFiles;
        QHash<QString, FileStatus> otherFiles;
        // The files listed in each package folder, by the package's id.
        QHash<QString, qsizetype> packageEntries;
        // Where each set stands in `sets`, by its id.
        QHash<QString, qsizetype> setPositions;
        // The collation key of each set name, for the set order.
        QHash<QString, QByteArray> nameKeys;
        // When this read kept every set of the previous picture where it
        // stood but those it built again: those sets' positions, in
        // ascending order (the same in both lists), and the previous
        // picture's list, held so that no later list can take its address.
        struct RebuiltSets {
            QList<SnippetSet> from;
            std::vector<qint32> positions;
        };
        std::optional<RebuiltSets> rebuiltSets;
    };
    // None for a picture no loader made.
    std::optional<ReadRecord> record;

    // The sets of one kind, in snapshot order.
    QList<SnippetSet> setsOfKind(SnippetSet::Kind kind) const;

    bool operator==(const ConfigSnapshot& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ConfigSnapshot> {
    size_t operator()(const tavrin::ConfigSnapshot& snapshot) const;
};
