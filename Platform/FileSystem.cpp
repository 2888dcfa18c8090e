#include "Platform/FileSystem.h"

#include "Platform/PosixFileSystem.h"

#include <QDir>
#include <cerrno>

namespace tavrin {

std::shared_ptr<FileSystem> FileSystem::posix()
{
    static const std::shared_ptr<FileSystem> files = std::make_shared<PosixFileSystem>();
    return files;
}

FileResult<OpenFile> FileSystem::open(const QString& path, OpenFlags flags, quint32 mode)
{
    const FileResult<int> descriptor = openDescriptor(path, flags, mode);
    if (!descriptor)
        return std::unexpected(descriptor.error());
    return OpenFile(*this, *descriptor);
}

FileResult<QList<FileSystem::FolderEntry>> FileSystem::listFolderEntries(const QString& path)
{
    const FileResult<QStringList> names = listFolder(path);
    if (!names)
        return std::unexpected(names.error());
    QList<FolderEntry> entries;
    entries.reserve(names->size());
    for (const QString& name : *names)
        entries.append({name, std::nullopt});
    return entries;
}

void FileSystem::statBelow(const QString& folder, std::span<const QString> paths, std::span<FileResult<FileStatus>> statuses)
{
    const QString prefix = folder + u'/';
    for (size_t index = 0; index < paths.size(); ++index)
        statuses[index] = stat(prefix + paths[index]);
}

FileResult<QByteArray> FileSystem::readFile(const QString& path, qint64 limit)
{
    FileResult<OpenFile> file = open(path, forReading | closeOnExec | nonBlocking);
    if (!file)
        return std::unexpected(file.error());
    // Every byte has been read once read() returns; a failing close of a
    // file opened for reading loses nothing.
    return file->read(limit);
}

FileResult<void> FileSystem::writeNewFile(const QString& path, QByteArrayView bytes, quint32 mode)
{
    FileResult<OpenFile> file = open(path, forWriting | create | exclusive | noFollow | closeOnExec, mode);
    if (!file)
        return std::unexpected(file.error());
    FileResult<void> written = file->write(bytes);
    if (written)
        written = file->sync();
    if (written) {
        // The mask only narrows the mode; a file that keeps the narrower
        // mode is still a complete file.
        (void)file->changeMode(mode);
        written = file->close();
    }
    if (!written) {
        (void)file->close();
        (void)unlink(path);
    }
    return written;
}

FileResult<void> FileSystem::syncFolder(const QString& path)
{
    FileResult<OpenFile> folder = open(path, forReading | folderOnly | closeOnExec);
    if (!folder)
        return std::unexpected(folder.error());
    if (FileResult<void> synced = folder->sync(); !synced)
        return synced;
    return folder->close();
}

namespace {

// The file system can't do this kind of call at all (as opposed to refusing
// it for these paths).
bool isUnsupported(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS;
}

// Hard links are not offered here: some FUSE and network mounts refuse them.
bool cannotLink(int errorNumber)
{
    return errorNumber == EPERM || errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS;
}

} // namespace

FileResult<void> FileSystem::moveNoReplace(const QString& from, const QString& to)
{
    const FileResult<void> renamed = renameNoReplace(from, to);
    if (renamed || !isUnsupported(renamed.error().number))
        return renamed;
    // A hard link, like the rename, fails when anything stands at `to`.
    if (const FileResult<void> linked = link(from, to); !linked) {
        if (!cannotLink(linked.error().number))
            return linked;
        return moveOverPlaceholder(from, to);
    }
    // The file stands complete under its new name; an old name that could
    // not be removed is only a leftover, not a failure of the move.
    (void)unlink(from);
    return {};
}

FileResult<void> FileSystem::moveOverPlaceholder(const QString& from, const QString& to)
{
    const FileResult<FileStatus> moving = lstat(from);
    if (!moving)
        return std::unexpected(moving.error());
    // The placeholder is of the mover's kind, since a folder can only be
    // renamed over an empty folder.
    const bool isFolder = moving->isFolder();
    FileResult<FileStatus> placeholder;
    if (isFolder) {
        if (const FileResult<void> made = mkdir(to, 0700); !made)
            return made;
        placeholder = lstat(to);
    } else {
        FileResult<OpenFile> made = open(to, forWriting | create | exclusive | noFollow | closeOnExec, 0600);
        if (!made)
            return std::unexpected(made.error());
        placeholder = made->status();
        (void)made->close();
    }
    if (!placeholder) {
        (void)(isFolder ? removeFolder(to) : unlink(to));
        return std::unexpected(placeholder.error());
    }
    // What stands at the name now is the empty placeholder made here, or
    // another program has written there since and its file stays.
    const auto isStillPlaceholder = [&] {
        const FileResult<FileStatus> now = lstat(to);
        return now && now->isSameVersion(*placeholder);
    };
    if (!isStillPlaceholder())
        return std::unexpected(FileError {EEXIST});
    if (const FileResult<void> moved = rename(from, to); !moved) {
        if (isStillPlaceholder())
            (void)(isFolder ? removeFolder(to) : unlink(to));
        return moved;
    }
    return {};
}

FileResult<void> FileSystem::makeFolders(const QString& path, quint32 mode)
{
    QStringList missing;
    QString current = QDir::cleanPath(path);
    while (true) {
        const FileResult<FileStatus> status = stat(current);
        if (status) {
            if (!status->isFolder())
                return std::unexpected(FileError {ENOTDIR});
            break;
        }
        if (status.error().number != ENOENT)
            return std::unexpected(status.error());
        missing.prepend(current);
        const QString parent = QDir::cleanPath(current + QStringLiteral("/.."));
        if (parent == current)
            break;
        current = parent;
    }
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const bool isLast = i == missing.size() - 1;
        const FileResult<void> made = mkdir(missing[i], isLast ? mode : 0777);
        if (!made && made.error().number != EEXIST)
            return made;
    }
    return {};
}

} // namespace tavrin
