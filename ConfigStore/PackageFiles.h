#pragma once

#include "ConfigStore/PackageContents.h"
#include "ConfigStore/PackageMember.h"
#include "Platform/FileSystem.h"
#include "SnippetModel/PackageInfo.h"

namespace tavrin {

// Reads what a package consists of: the members of a package about to be
// installed (its README and match files), and the manifest and source marker
// of a package installed under match/packages/. Forgiving: what can't be
// read is counted or replaced by defaults, never thrown.
class PackageFiles {
public:
    // The most a manifest or source marker may hold (4 MiB).
    static constexpr qint64 smallFileLimit = 4'194'304;

    // The README that sorts first by name and has a text, and the items of
    // every match file (names ending in .yml or .yaml, in any letter case,
    // not beginning with "_" or "."), each parsed with its member name as its
    // path. `hasUnreadableFiles` is the archive check's flag to start from.
    static PackageContents contents(QList<PackageMember> members, bool hasUnreadableFiles);

    // The manifest's name, title, description, version, author, homepage and
    // tags; the folder's name where the manifest gives no name, and only that
    // when it can't be read or is not a mapping. The source is always
    // unknown: the caller takes it from the package's source marker.
    static PackageInfo packageInfo(const QString& manifestPath, const QString& name,
                                   FileSystem& files = *FileSystem::posix());

    // Where the package came from, by its source marker; unknown when the
    // marker can't be read.
    static PackageInfo::Source source(const QString& markerPath, FileSystem& files = *FileSystem::posix());
};

} // namespace tavrin
