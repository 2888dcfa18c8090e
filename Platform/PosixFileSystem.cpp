/*
 * Carries out file operations with the matching Linux calls and turns a failure into a FileError
 * that holds errno. Paths are encoded to the bytes of the file system on the way in and decoded on
 * the way out, and stat results and open flags are translated by the helpers at the top. No state
 * is kept between calls: whoever opens a descriptor here must hand it back to close(). Reading,
 * writing, listing and resolving links need loops of their own, because one system call may give
 * only part of the result.
 */
#include "Platform/PosixFileSystem.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString fromNative(const char* path)
{
    return QFile::decodeName(path);
}

// Call it directly after the failed call, before anything else can overwrite errno.
std::unexpected<FileError> lastError()
{
    return std::unexpected(FileError {errno});
}

FileResult<void> checked(int result)
{
    if (result < 0)
        return lastError();
    return {};
}

// Repeats a call that a signal interrupted before it did its work. Any other failure is returned
// with errno untouched, for lastError() to read.
template<typename Call>
int retryingOnSignal(Call&& call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

FileStatus statusOf(const struct stat& info)
{
    FileStatus status;
    if (S_ISREG(info.st_mode))
        status.type = FileStatus::Type::regularFile;
    else if (S_ISDIR(info.st_mode))
        status.type = FileStatus::Type::folder;
    else if (S_ISLNK(info.st_mode))
        status.type = FileStatus::Type::symbolicLink;
    // Drops the file type bits but keeps setuid, setgid and sticky beside the permissions: 0100644
    // becomes 0644.
    status.permissions = info.st_mode & 07777;
    status.size = info.st_size;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    status.modifiedNanoseconds = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.statusChangedNanoseconds = qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return status;
}

int openFlagsOf(FileSystem::OpenFlags flags)
{
    int result = 0;
    // The access modes are not bits to combine: O_RDONLY is 0, and O_RDWR is a value of its own.
    // With neither flag set the file is opened for reading.
    if (flags.testFlag(FileSystem::forReading) && flags.testFlag(FileSystem::forWriting))
        result = O_RDWR;
    else if (flags.testFlag(FileSystem::forWriting))
        result = O_WRONLY;
    else
        result = O_RDONLY;
    if (flags.testFlag(FileSystem::create))
        result |= O_CREAT;
    if (flags.testFlag(FileSystem::exclusive))
        result |= O_EXCL;
    if (flags.testFlag(FileSystem::truncate))
        result |= O_TRUNC;
    if (flags.testFlag(FileSystem::noFollow))
        result |= O_NOFOLLOW;
    if (flags.testFlag(FileSystem::closeOnExec))
        result |= O_CLOEXEC;
    if (flags.testFlag(FileSystem::nonBlocking))
        result |= O_NONBLOCK;
    if (flags.testFlag(FileSystem::folderOnly))
        result |= O_DIRECTORY;
    return result;
}

} // namespace

FileResult<int> PosixFileSystem::openDescriptor(const QString& path, OpenFlags flags, quint32 mode)
{
    const QByteArray name = native(path);
    // The mode matters only when the call creates the file, and the umask of the process still
    // takes bits away from it.
    const int descriptor = retryingOnSignal([&] { return ::open(name.constData(), openFlagsOf(flags), mode_t(mode)); });
    if (descriptor < 0)
        return lastError();
    return descriptor;
}

FileResult<QByteArray> PosixFileSystem::read(int descriptor, qint64 limit)
{
    QByteArray bytes;
    struct stat info;
    // Only saves reallocations. The size is not relied on: files under /proc report 0 yet have
    // content, and a file can change while it is read.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= limit)
        bytes.reserve(qsizetype(info.st_size));
    char chunk[65536];
    while (true) {
        // Never more than one byte beyond the limit: that byte is enough to
        // know the file is too large, however fast it grows.
        const qint64 room = limit - bytes.size();
        // With a limit of 10 and 10 bytes read, room is 0 and one byte is asked for: getting none
        // means the file fits, getting one means EFBIG. The largest room that takes this branch is
        // 65535, so the request never exceeds the chunk.
        const size_t wanted = room < qint64(sizeof chunk) ? size_t(room) + 1 : sizeof chunk;
        const ssize_t count = ::read(descriptor, chunk, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (count == 0)
            return bytes;
        if (count > limit - bytes.size())
            return std::unexpected(FileError {EFBIG});
        bytes.append(chunk, count);
    }
}

// One call may take fewer bytes than offered: if 4 of 10 are taken, the next call offers the 6
// from offset 4. After an error the bytes already taken stay in the file, and the caller isn't
// told how many.
FileResult<void> PosixFileSystem::write(int descriptor, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        written += count;
    }
    return {};
}

FileResult<void> PosixFileSystem::fsync(int descriptor)
{
    return checked(retryingOnSignal([&] { return ::fsync(descriptor); }));
}

FileResult<void> PosixFileSystem::close(int descriptor)
{
    // Linux releases the descriptor even when close fails: never retry it.
    return checked(::close(descriptor));
}

FileResult<void> PosixFileSystem::fchmod(int descriptor, quint32 mode)
{
    return checked(::fchmod(descriptor, mode_t(mode)));
}

FileResult<void> PosixFileSystem::chmod(const QString& path, quint32 mode)
{
    return checked(::chmod(native(path).constData(), mode_t(mode)));
}

// Follows symbolic links, so a dangling one fails with ENOENT; lstat describes the link itself.
FileResult<FileStatus> PosixFileSystem::stat(const QString& path)
{
    struct stat info;
    if (::stat(native(path).constData(), &info) < 0)
        return lastError();
    return statusOf(info);
}

FileResult<FileStatus> PosixFileSystem::lstat(const QString& path)
{
    struct stat info;
    if (::lstat(native(path).constData(), &info) < 0)
        return lastError();
    return statusOf(info);
}

FileResult<FileStatus> PosixFileSystem::fstat(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) < 0)
        return lastError();
    return statusOf(info);
}

// Looks up many paths relative to one folder, which is then resolved just once. Each path's result
// goes to the same index in statuses, which must be at least as long as paths; a failure fills its
// own slot and the rest go on.
void PosixFileSystem::statBelow(const QString& folder, std::span<const QString> paths,
                                std::span<FileResult<FileStatus>> statuses)
{
    // O_PATH: the folder is only found, never read, so its own permissions
    // ask for no more than stat of a path through it does.
    const int descriptor = retryingOnSignal([&] {
        return ::open(native(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    });
    if (descriptor < 0) {
        // Without a descriptor for the folder, the base class does the lookups.
        FileSystem::statBelow(folder, paths, statuses);
        return;
    }
    // Most names are short and ASCII: those are their own bytes, written
    // here without an allocation.
    char ascii[256];
    for (size_t index = 0; index < paths.size(); ++index) {
        const QString& path = paths[index];
        // Declared outside the branch because name may point into it until fstatat has run.
        QByteArray encoded;
        const char* name = ascii;
        // At most 255 characters pass, which leaves the last byte of the array for the terminator.
        if (path.size() < qsizetype(sizeof ascii)
            && std::all_of(path.begin(), path.end(), [](QChar character) { return character.unicode() < 0x80; })) {
            std::transform(path.begin(), path.end(), ascii, [](QChar character) { return char(character.unicode()); });
            ascii[path.size()] = '\0';
        } else {
            encoded = native(path);
            name = encoded.constData();
        }
        struct stat info;
        // Flags of 0 follow symbolic links, as stat() does.
        if (::fstatat(descriptor, name, &info, 0) < 0)
            statuses[index] = lastError();
        else
            statuses[index] = statusOf(info);
    }
    ::close(descriptor);
}

// Replaces a file already at the target in one step; renameNoReplace() fails with EEXIST instead.
FileResult<void> PosixFileSystem::rename(const QString& from, const QString& to)
{
    return checked(::rename(native(from).constData(), native(to).constData()));
}

FileResult<void> PosixFileSystem::renameNoReplace(const QString& from, const QString& to)
{
    return checked(::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                               RENAME_NOREPLACE));
}

FileResult<void> PosixFileSystem::link(const QString& existing, const QString& newPath)
{
    return checked(::link(native(existing).constData(), native(newPath).constData()));
}

FileResult<void> PosixFileSystem::unlink(const QString& path)
{
    return checked(::unlink(native(path).constData()));
}

FileResult<void> PosixFileSystem::mkdir(const QString& path, quint32 mode)
{
    return checked(::mkdir(native(path).constData(), mode_t(mode)));
}

// Removes an empty folder only; one with entries is an error.
FileResult<void> PosixFileSystem::removeFolder(const QString& path)
{
    return checked(::rmdir(native(path).constData()));
}

FileResult<QString> PosixFileSystem::realpath(const QString& path)
{
    // Given no buffer, realpath allocates the result with malloc, hence the free below. Every part
    // of the path must exist.
    char* resolved = ::realpath(native(path).constData(), nullptr);
    if (!resolved)
        return lastError();
    const QString result = fromNative(resolved);
    std::free(resolved);
    return result;
}

FileResult<QString> PosixFileSystem::readlink(const QString& path)
{
    const QByteArray name = native(path);
    QByteArray target(256, Qt::Uninitialized);
    while (true) {
        const ssize_t count = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (count < 0)
            return lastError();
        // readlink cuts a long target silently and adds no terminator, so a full buffer may mean a
        // cut one. A target of 300 bytes fills the first 256, then fits in 512 and is trimmed to
        // 300.
        if (count < target.size()) {
            target.truncate(count);
            return QFile::decodeName(target);
        }
        target.resize(target.size() * 2);
    }
}

FileResult<QStringList> PosixFileSystem::listFolder(const QString& path)
{
    const FileResult<QList<FolderEntry>> entries = listFolderEntries(path);
    if (!entries)
        return std::unexpected(entries.error());
    QStringList names;
    names.reserve(entries->size());
    for (const FolderEntry& entry : *entries)
        names.append(entry.name);
    return names;
}

FileResult<QList<FileSystem::FolderEntry>> PosixFileSystem::listFolderEntries(const QString& path)
{
    DIR* folder = ::opendir(native(path).constData());
    if (!folder)
        return lastError();
    QList<FolderEntry> entries;
    while (true) {
        // readdir gives null both at the end and on failure; only errno tells them apart, so it
        // must be zero before each call.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        // Stays empty when the listing doesn't tell the type, which differs from "other": a known
        // type such as a socket, pipe or device.
        std::optional<FileStatus::Type> type;
        switch (entry->d_type) {
        case DT_REG: type = FileStatus::Type::regularFile; break;
        case DT_DIR: type = FileStatus::Type::folder; break;
        case DT_LNK: type = FileStatus::Type::symbolicLink; break;
        case DT_UNKNOWN: break; // some file systems leave the type to lstat
        default: type = FileStatus::Type::other; break;
        }
        entries.append({fromNative(name), type});
    }
    // Saved first, since closedir may change errno. A listing that broke off is reported as an
    // error, and the entries read so far are dropped.
    const int readError = errno;
    ::closedir(folder);
    if (readError != 0)
        return std::unexpected(FileError {readError});
    return entries;
}

} // namespace tavrin
