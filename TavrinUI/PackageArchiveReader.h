#pragma once

#include "ConfigStore/PackageContents.h"
#include "EspansoCLI/CommandRunner.h"
#include "Platform/FileSystem.h"
#include "TavrinUI/PackageCenter/HubError.h"

#include <QByteArray>
#include <chrono>
#include <memory>

namespace tavrin {

// Reads what a downloaded package archive holds without unpacking it onto
// the disk: the archive goes into a private temporary folder, zipinfo lists
// it, the listing is checked, and the few members worth reading are taken
// one at a time from unzip's standard output. One deadline covers every
// program run; the folder is removed whatever the outcome.
struct PackageArchiveReader {
    QString zipinfo = QStringLiteral("/usr/bin/zipinfo");
    QString unzip = QStringLiteral("/usr/bin/unzip");
    std::chrono::duration<double> allowedTime {30};
    // The monotonic clock the deadline is counted on.
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    // Where the temporary folder is made; empty: the system's.
    QString temporaryFolder;
    std::shared_ptr<FileSystem> files = FileSystem::posix();

    static constexpr qint64 largestMemberText = 4'194'304;
    static constexpr qint64 largestTotalText = 33'554'432;

    QCoro::Task<std::expected<PackageContents, HubError>> readPackageArchive(QByteArray archive,
        std::shared_ptr<CommandRunner> runner) const;
};

} // namespace tavrin
