/*
 * Declares a FileSystem made of one method per file operation, with no fields of its own, so
 * whatever lasts between calls is held by the caller. A descriptor got from openDescriptor is what
 * read, write, fsync, fchmod and fstat take, until the caller hands it to close. Outcomes come
 * back as a FileResult, which holds the value or the error.
 */
#pragma once

#include "Platform/FileSystem.h"

namespace tavrin {

// The file calls of Linux, each retried when a signal interrupts it.
class PosixFileSystem : public FileSystem {
public:
    FileResult<int> openDescriptor(const QString& path, OpenFlags flags, quint32 mode) override;
    FileResult<QByteArray> read(int descriptor, qint64 limit) override;
    FileResult<void> write(int descriptor, QByteArrayView bytes) override;
    FileResult<void> fsync(int descriptor) override;
    FileResult<void> close(int descriptor) override;
    FileResult<void> fchmod(int descriptor, quint32 mode) override;
    FileResult<void> chmod(const QString& path, quint32 mode) override;
    FileResult<FileStatus> stat(const QString& path) override;
    // Unlike stat, this describes a link itself and not what it points to.
    FileResult<FileStatus> lstat(const QString& path) override;
    FileResult<FileStatus> fstat(int descriptor) override;
    // The outcomes go into the caller's span, one FileResult to an entry, so one path can fail
    // while others succeed.
    void statBelow(const QString& folder, std::span<const QString> paths,
                   std::span<FileResult<FileStatus>> statuses) override;
    FileResult<void> rename(const QString& from, const QString& to) override;
    FileResult<void> renameNoReplace(const QString& from, const QString& to) override;
    FileResult<void> link(const QString& existing, const QString& newPath) override;
    FileResult<void> unlink(const QString& path) override;
    FileResult<void> mkdir(const QString& path, quint32 mode) override;
    FileResult<void> removeFolder(const QString& path) override;
    FileResult<QString> realpath(const QString& path) override;
    FileResult<QString> readlink(const QString& path) override;
    FileResult<QStringList> listFolder(const QString& path) override;
    FileResult<QList<FolderEntry>> listFolderEntries(const QString& path) override;
};

} // namespace tavrin
