#pragma once

#include "ConfigStore/ConfigFile.h"
#include "ConfigStore/Sidecar.h"
#include "SnippetModel/SnippetSet.h"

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

    // The sets of one kind, in snapshot order.
    QList<SnippetSet> setsOfKind(SnippetSet::Kind kind) const;

    bool operator==(const ConfigSnapshot& other) const;
};

} // namespace tavrin

template<>
struct std::hash<tavrin::ConfigSnapshot> {
    size_t operator()(const tavrin::ConfigSnapshot& snapshot) const;
};
