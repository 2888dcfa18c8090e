#pragma once

#include "Platform/FileSystem.h"
#include "SnippetModel/SetProblem.h"

#include <QStringList>

namespace tavrin {

// The YAML files of one folder of the config folder (match/ or config/), as
// the loader reads them. Hidden entries (names beginning with ".") are left
// out and hidden folders not entered. A symbolic link counts when it leads
// to a regular file inside the folder, under the path of its target, so two
// links to one file (or a link and its target) give that file once; links to
// folders are not entered, as the target is either outside the folder or
// listed already. A folder that exists but can't be listed is a problem:
// without it a library that could not be read would look empty.
struct YamlFileList {
    // Relative to the folder (its links resolved), in ascending order of
    // Unicode scalar values, each once.
    QStringList paths;
    // The folders that exist but could not be listed, and YAML files whose
    // type could not be read; the folder itself missing is none.
    QList<SetProblem> problems;

    // Each folder listed, with its status taken just before it was listed.
    struct ListedFolder {
        QString location;
        FileStatus status;

        bool operator==(const ListedFolder&) const = default;
    };
    QList<ListedFolder> folders;
    // Whether the list holds for as long as every folder's status stays as
    // listed: each status was taken, no entry of the folders had come or
    // gone within the last `settlingNanoseconds` by their modification
    // times (an entry that comes within the same tick of the file system's
    // clock leaves that time as it was), nothing failed and no link was
    // followed (a link's target can change without its folder changing).
    bool isSettled = false;
    // A link was followed: some file is listed under its target's path.
    bool followedLinks = false;

    // The coarsest clock of a file system a config folder may lie on
    // (FAT keeps times to two seconds).
    static constexpr qint64 settlingNanoseconds = 2'000'000'000;

    // `folderPath` names the folder relative to the config folder (such as
    // "match"), for the problems.
    static YamlFileList of(FileSystem& files, const QString& folder, const QString& folderPath, bool recursive);
    // The list of the folder again, given an earlier list of it: that list
    // when it is settled and each of its folders still has the status it
    // was listed with, so a folder of many files costs a status read per
    // folder, not a listing; otherwise the folder listed afresh.
    static YamlFileList again(FileSystem& files, const YamlFileList& earlier, const QString& folder,
                              const QString& folderPath, bool recursive);

    // The lowercased extension is "yml" or "yaml".
    static bool hasYamlExtension(const QString& name);
};

} // namespace tavrin
