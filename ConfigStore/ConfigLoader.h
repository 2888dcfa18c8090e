#pragma once

#include "ConfigStore/ConfigSnapshot.h"
#include "ConfigStore/FolderChanges.h"
#include "ConfigStore/MatchFileCache.h"
#include "ConfigStore/ParsedMatchFile.h"
#include "ConfigStore/SpareSets.h"
#include "Platform/FileSystem.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace tavrin {

// Reads a whole config folder into one snapshot: Tavrin's notes, one set per
// YAML file under match/, one package per folder under match/packages/ and
// one config file per YAML file directly in config/. Loading never fails as a
// whole: whatever goes wrong with one file becomes a problem on its set or
// config file, and the rest of the folder is still read. Unchanged match
// files come from the cache. A loader lives for one load; loads on several
// threads at once share nothing but the cache.
class ConfigLoader {
public:
    // Match and config files larger than this (16 MiB) are not read.
    static constexpr qint64 fileSizeLimit = 16'777'216;

    // Keeps the root standardised ("." and ".." resolved). Without a cache
    // every match file is parsed on every load.
    explicit ConfigLoader(const QString& root, std::shared_ptr<MatchFileCache> cache = nullptr,
                          std::shared_ptr<FileSystem> files = FileSystem::posix());

    const QString& root() const { return m_root; }
    const std::shared_ptr<MatchFileCache>& cache() const { return m_cache; }
    QString matchFolder() const;
    QString configFolder() const;

    // The whole folder read afresh; unchanged match files still come from the cache.
    ConfigSnapshot load() const;
    // The folder read again after the watch reported `reported`, taking
    // from `previous` (an earlier picture of this folder by a loader) each
    // file that was not reported and whose size, times and identity are as
    // that picture read them: only the other files are read, and only their
    // sets are built again. The notes and every file of match/ and config/
    // are still looked at, so changes the watch did not report are seen.
    // Gives what load() gives; falls back to it for a picture of another
    // folder, one no loader made, or when anything may have changed.
    ConfigSnapshot reload(const ConfigSnapshot& previous, const FolderChanges& reported) const;
    // The folder read again after the watch reported `reported`, looking
    // only at what was reported: the reported files and everything below a
    // reported folder are read (a reported path that is gone takes its set
    // away, a new file adds one), and every other file, set and config file
    // of `previous` is kept as it stands, without a look at its status; only
    // the notes, which the watch never reports, are looked at as reload
    // looks at them. So a change the watch did not report is not in this
    // picture: unreportedChanges finds it. Falls back to reload where the
    // reports can't be placed without looking at the whole folder (the
    // match or config folder itself reported, a link, a folder that can't
    // be listed).
    // A spare copy of the previous picture's sets, when it is one, becomes
    // the new picture's list: kept sets are then not copied.
    ConfigSnapshot reloadReported(const ConfigSnapshot& previous, const FolderChanges& reported,
                                  SpareSets spare = {}) const;
    // What changed since `picture` (an earlier picture of this folder by a
    // loader) read the folder: the files whose size, times or identity are
    // no longer as it read them, those that came or went, and the notes,
    // looked at as reload looks at them. Nothing for a folder as it was
    // read; anything for a picture of another folder or one no loader made.
    FolderChanges unreportedChanges(const ConfigSnapshot& picture) const;

    // Whether set a comes before set b: by kind (abbreviations, regular
    // expressions, packages), then sets with an order before sets without,
    // smaller orders first, then by name as a file browser sorts (letter
    // case ignored, runs of digits by their value, in the user's locale),
    // then by id.
    static bool setOrder(const SnippetSet& a, const SnippetSet& b);

    // The parse of one match file at `url` whose path relative to the
    // config folder is `path`; a file that can't be read or parsed gives no
    // items and one unreadable problem.
    ParsedMatchFile readMatchFile(const QString& url, const QString& path) const;
    ConfigFile readConfigFile(const QString& url, const QString& path) const;

private:
    // A read, and whether the file's bytes could be read: a file whose bytes
    // could not is read again next time, whatever its status says.
    struct MatchFileRead {
        ParsedMatchFile parsed;
        bool wasRead = false;
    };
    struct ConfigFileRead {
        ConfigFile file;
        bool wasRead = false;
    };
    MatchFileRead readMatchFileAt(const QString& url, const QString& path) const;
    ConfigFileRead readConfigFileAt(const QString& url, const QString& path) const;
    // The listings of match/ and config/ worked out from the reports, for
    // a read that takes every file not reported as the previous picture has it.
    struct ReportedListings {
        YamlFileList match;
        YamlFileList config;
    };
    // The read itself: without a previous picture every file is read; with
    // `reportedOnly` only the reported files are looked at.
    ConfigSnapshot read(const ConfigSnapshot* previous, const FolderChanges& reported,
                        const ReportedListings* reportedOnly = nullptr, SpareSets spare = {}) const;
    // The sets in the order of setOrder, given the collation key of each name.
    static QList<SnippetSet> sortedSets(QList<SnippetSet> sets, const std::vector<QByteArray>& nameKeys);

    QString m_root;
    std::shared_ptr<MatchFileCache> m_cache;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace tavrin
