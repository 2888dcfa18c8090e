#pragma once

#include "Platform/FileError.h"
#include "Platform/FileStatus.h"
#include "Platform/OpenFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <expected>
#include <limits>
#include <memory>
#include <optional>
#include <span>

namespace tavrin {

template<typename T>
using FileResult = std::expected<T, FileError>;

// The file calls of the safe writer, the notes store and the folder loader.
// Every call they make goes through this one interface, so that tests can
// make any step fail with a chosen error or change a file in between.
// The virtual calls are thin POSIX calls; the helpers below them are built
// only from those calls, so a fault injected into a call reaches them too.
class FileSystem {
public:
    enum OpenFlag {
        forReading = 0x001,
        forWriting = 0x002,
        create = 0x004,
        exclusive = 0x008, // with create: fail when anything stands at the path, a link included
        truncate = 0x010,
        noFollow = 0x020, // fail when the path's last component is a symbolic link
        closeOnExec = 0x040,
        nonBlocking = 0x080, // a FIFO or a device never makes the open or a read hang
        folderOnly = 0x100,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    static constexpr qint64 noSizeLimit = std::numeric_limits<qint64>::max();

    virtual ~FileSystem() = default;

    // The process's real file system.
    static std::shared_ptr<FileSystem> posix();

    // Opens a file; the result closes it when it goes away.
    FileResult<OpenFile> open(const QString& path, OpenFlags flags, quint32 mode = 0);

    virtual FileResult<int> openDescriptor(const QString& path, OpenFlags flags, quint32 mode) = 0;
    // Reads from the current position to the end; fails with EFBIG when
    // there are more than `limit` bytes, having read at most one byte more.
    virtual FileResult<QByteArray> read(int descriptor, qint64 limit) = 0;
    // Writes all the bytes, however many calls that takes.
    virtual FileResult<void> write(int descriptor, QByteArrayView bytes) = 0;
    virtual FileResult<void> fsync(int descriptor) = 0;
    virtual FileResult<void> close(int descriptor) = 0;
    virtual FileResult<void> fchmod(int descriptor, quint32 mode) = 0;
    virtual FileResult<void> chmod(const QString& path, quint32 mode) = 0;
    virtual FileResult<FileStatus> stat(const QString& path) = 0;
    virtual FileResult<FileStatus> lstat(const QString& path) = 0;
    virtual FileResult<FileStatus> fstat(int descriptor) = 0;
    // The stat of each of `paths` below `folder`, into `statuses` (one
    // each): what stat of the folder, "/" and the path gives. The system's
    // layer finds the folder once for all of them, so that a folder of
    // many files is looked at without a walk of its whole path per file;
    // the base calls stat, so a layer that overrides only stat (a test
    // double) keeps its faults there.
    virtual void statBelow(const QString& folder, std::span<const QString> paths,
                           std::span<FileResult<FileStatus>> statuses);
    virtual FileResult<void> rename(const QString& from, const QString& to) = 0;
    // renameat2 with RENAME_NOREPLACE: fails with EEXIST when anything
    // stands at `to`; EINVAL or ENOSYS where the file system can't do it.
    virtual FileResult<void> renameNoReplace(const QString& from, const QString& to) = 0;
    virtual FileResult<void> link(const QString& existing, const QString& newPath) = 0;
    virtual FileResult<void> unlink(const QString& path) = 0;
    virtual FileResult<void> mkdir(const QString& path, quint32 mode) = 0;
    // rmdir: removes a folder only when it is empty.
    virtual FileResult<void> removeFolder(const QString& path) = 0;
    virtual FileResult<QString> realpath(const QString& path) = 0;
    virtual FileResult<QString> readlink(const QString& path) = 0;
    // The names of a folder's entries, without "." and "..", in the order
    // the system gives them.
    virtual FileResult<QStringList> listFolder(const QString& path) = 0;

    // One entry of a folder: its name and, where the listing itself tells
    // it, its type (a link is a link, not what it leads to).
    struct FolderEntry {
        QString name;
        std::optional<FileStatus::Type> type; // none: ask lstat

        bool operator==(const FolderEntry&) const = default;
    };
    // The entries of listFolder with the types the system's listing gives
    // for free, so that a folder of many files is listed without a call per
    // file. The base gives no types; a layer that overrides only listFolder
    // (a test double) keeps its faults on listFolder and lstat.
    virtual FileResult<QList<FolderEntry>> listFolderEntries(const QString& path);

    // All bytes of a file, or EFBIG when it holds more than `limit`. Never
    // hangs on a FIFO.
    FileResult<QByteArray> readFile(const QString& path, qint64 limit = noSizeLimit);
    // Creates a file that must not exist yet (not even as a link), writes
    // all the bytes and flushes them to stable storage, and gives it exactly
    // `mode` whatever the process's file-creation mask. On failure nothing
    // is left at the path, unless something stood there before.
    FileResult<void> writeNewFile(const QString& path, QByteArrayView bytes, quint32 mode);
    // Makes a rename or a new entry in the folder survive a power cut.
    FileResult<void> syncFolder(const QString& path);
    // Moves `from` to `to` only when nothing stands at `to` (EEXIST
    // otherwise). Where the file system can't rename without replacing,
    // links the file under its new name and removes the old one; where it
    // can't link either, claims the new name with an exclusive create and
    // renames over that placeholder.
    FileResult<void> moveNoReplace(const QString& from, const QString& to);
    // Creates the folder and any missing parents; the folder itself gets
    // `mode`, the parents the default permissions. An existing folder is left
    // as it is.
    FileResult<void> makeFolders(const QString& path, quint32 mode);

private:
    FileResult<void> moveOverPlaceholder(const QString& from, const QString& to);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FileSystem::OpenFlags)

} // namespace tavrin
