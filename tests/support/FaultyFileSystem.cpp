/*
 * Sits between the code under test and a real file system: each operation first goes through
 * enter, which logs it and decides whether it is to fail, and only then reaches the real one.
 * Rules and positions set up by fail, before and failAt feed that decision. Calls on a descriptor
 * are matched by path, through a table that openDescriptor fills and close empties. One recursive
 * mutex guards the log, the rule counters and the table while a call is being entered, but is free
 * again during the real operation, so real operations of several threads can overlap.
 */
#include "tests/support/FaultyFileSystem.h"

namespace tavrin::test {

namespace {

// Wraps an error number so that it converts to a FileResult of whichever value type the calling
// method returns.
template<typename T>
FileResult<T> failure(int errorNumber)
{
    return std::unexpected(FileError {errorNumber});
}

} // namespace

FaultyFileSystem::FaultyFileSystem(std::shared_ptr<FileSystem> real)
    : m_real(std::move(real))
{
}

// Takes no lock, so rules belong in the setup, before other threads make calls. The empty action
// marks the rule as one that fails the call.
void FaultyFileSystem::fail(Call call, int errorNumber, const QString& pathPart, int occurrence)
{
    m_rules.append(Rule {call, pathPart, occurrence, 0, errorNumber, {}});
}

// A second error for the same position replaces the first, and 0 amounts to no failure. Positions
// count every recorded call, including those that actions make.
void FaultyFileSystem::failAt(qsizetype position, int errorNumber)
{
    m_failuresAt.insert(position, errorNumber);
}

void FaultyFileSystem::before(Call call, std::function<void()> action, const QString& pathPart, int occurrence)
{
    m_rules.append(Rule {call, pathPart, occurrence, 0, 0, std::move(action)});
}

// The switch has no default, so compilers can warn when a new Call value lacks a name here.
const char* FaultyFileSystem::nameOf(Call call)
{
    switch (call) {
    case Call::open: return "open";
    case Call::read: return "read";
    case Call::write: return "write";
    case Call::fsync: return "fsync";
    case Call::close: return "close";
    case Call::fchmod: return "fchmod";
    case Call::chmod: return "chmod";
    case Call::stat: return "stat";
    case Call::lstat: return "lstat";
    case Call::fstat: return "fstat";
    case Call::rename: return "rename";
    case Call::renameNoReplace: return "renameNoReplace";
    case Call::link: return "link";
    case Call::unlink: return "unlink";
    case Call::mkdir: return "mkdir";
    case Call::removeFolder: return "removeFolder";
    case Call::realpath: return "realpath";
    case Call::readlink: return "readlink";
    case Call::listFolder: return "listFolder";
    }
    return "?";
}

int FaultyFileSystem::enter(Call call, const QString& path, const QString& otherPath)
{
    const std::lock_guard lock(m_mutex);
    // Taken before the append, so the first call has position 0. Calls made by an action are
    // recorded after the call that set it off: if a read at 3 triggers a stat, the stat is 4.
    const qsizetype position = m_calls.size();
    m_calls.append(Record {call, path, otherPath});
    // A failure by position takes precedence over the rules, but the loop still runs so that their
    // counters advance and their actions happen.
    int errorNumber = m_failuresAt.value(position, 0);
    for (Rule& rule : m_rules) {
        // An empty pathPart is contained in every path, so such a rule matches on the kind of call
        // alone.
        if (rule.call != call || !(path.contains(rule.pathPart) || otherPath.contains(rule.pathPart)))
            continue;
        // Each rule counts its own matches. With occurrence 2, the first match gives seen 1 and is
        // skipped, the second fires, and the third gives 3 and is skipped again; occurrence 0
        // fires each time.
        ++rule.seen;
        if (rule.occurrence != 0 && rule.seen != rule.occurrence)
            continue;
        // Actions run with the mutex held, which keeps other threads from entering calls
        // meanwhile. Among several failing rules that are due, the first one added supplies the
        // error.
        if (rule.action)
            rule.action();
        else if (errorNumber == 0)
            errorNumber = rule.errorNumber;
    }
    return errorNumber;
}

int FaultyFileSystem::enter(Call call, int descriptor)
{
    // Held across the lookup and the nested enter, which locks again on the same thread. An
    // unknown descriptor gives an empty path, which only rules with an empty pathPart match.
    const std::lock_guard lock(m_mutex);
    return enter(call, m_openPaths.value(descriptor));
}

FileResult<int> FaultyFileSystem::openDescriptor(const QString& path, OpenFlags flags, quint32 mode)
{
    if (const int error = enter(Call::open, path))
        return failure<int>(error);
    FileResult<int> descriptor = m_real->openDescriptor(path, flags, mode);
    // Only a successful open has a descriptor to remember; a reused number simply takes over the
    // new path.
    if (descriptor) {
        const std::lock_guard lock(m_mutex);
        m_openPaths.insert(*descriptor, path);
    }
    return descriptor;
}

FileResult<QByteArray> FaultyFileSystem::read(int descriptor, qint64 limit)
{
    if (const int error = enter(Call::read, descriptor))
        return failure<QByteArray>(error);
    return m_real->read(descriptor, limit);
}

// An injected failure writes none of the bytes; it does not imitate a partial write.
FileResult<void> FaultyFileSystem::write(int descriptor, QByteArrayView bytes)
{
    if (const int error = enter(Call::write, descriptor))
        return failure<void>(error);
    return m_real->write(descriptor, bytes);
}

FileResult<void> FaultyFileSystem::fsync(int descriptor)
{
    if (const int error = enter(Call::fsync, descriptor))
        return failure<void>(error);
    return m_real->fsync(descriptor);
}

FileResult<void> FaultyFileSystem::close(int descriptor)
{
    // Must come before the removal below, since it looks up the descriptor's path for the record
    // and the rules.
    const int error = enter(Call::close, descriptor);
    {
        // The entry goes before the real close: once the number is free, another thread's open may
        // receive it, and removing it later would drop that new path.
        const std::lock_guard lock(m_mutex);
        m_openPaths.remove(descriptor);
    }
    // Like Linux, a failed close still releases the descriptor.
    const FileResult<void> closed = m_real->close(descriptor);
    // The injected error wins over the result of the real close.
    if (error)
        return failure<void>(error);
    return closed;
}

FileResult<void> FaultyFileSystem::fchmod(int descriptor, quint32 mode)
{
    if (const int error = enter(Call::fchmod, descriptor))
        return failure<void>(error);
    return m_real->fchmod(descriptor, mode);
}

FileResult<void> FaultyFileSystem::chmod(const QString& path, quint32 mode)
{
    if (const int error = enter(Call::chmod, path))
        return failure<void>(error);
    return m_real->chmod(path, mode);
}

FileResult<FileStatus> FaultyFileSystem::stat(const QString& path)
{
    if (const int error = enter(Call::stat, path))
        return failure<FileStatus>(error);
    return m_real->stat(path);
}

FileResult<FileStatus> FaultyFileSystem::lstat(const QString& path)
{
    if (const int error = enter(Call::lstat, path))
        return failure<FileStatus>(error);
    return m_real->lstat(path);
}

FileResult<FileStatus> FaultyFileSystem::fstat(int descriptor)
{
    if (const int error = enter(Call::fstat, descriptor))
        return failure<FileStatus>(error);
    return m_real->fstat(descriptor);
}

// Both paths are handed to enter, so a rule can pick the call by its source or its destination.
FileResult<void> FaultyFileSystem::rename(const QString& from, const QString& to)
{
    if (const int error = enter(Call::rename, from, to))
        return failure<void>(error);
    return m_real->rename(from, to);
}

// Counts as a kind of its own, so a rule for rename does not affect it.
FileResult<void> FaultyFileSystem::renameNoReplace(const QString& from, const QString& to)
{
    if (const int error = enter(Call::renameNoReplace, from, to))
        return failure<void>(error);
    return m_real->renameNoReplace(from, to);
}

FileResult<void> FaultyFileSystem::link(const QString& existing, const QString& newPath)
{
    if (const int error = enter(Call::link, existing, newPath))
        return failure<void>(error);
    return m_real->link(existing, newPath);
}

FileResult<void> FaultyFileSystem::unlink(const QString& path)
{
    if (const int error = enter(Call::unlink, path))
        return failure<void>(error);
    return m_real->unlink(path);
}

FileResult<void> FaultyFileSystem::mkdir(const QString& path, quint32 mode)
{
    if (const int error = enter(Call::mkdir, path))
        return failure<void>(error);
    return m_real->mkdir(path, mode);
}

FileResult<void> FaultyFileSystem::removeFolder(const QString& path)
{
    if (const int error = enter(Call::removeFolder, path))
        return failure<void>(error);
    return m_real->removeFolder(path);
}

FileResult<QString> FaultyFileSystem::realpath(const QString& path)
{
    if (const int error = enter(Call::realpath, path))
        return failure<QString>(error);
    return m_real->realpath(path);
}

FileResult<QString> FaultyFileSystem::readlink(const QString& path)
{
    if (const int error = enter(Call::readlink, path))
        return failure<QString>(error);
    return m_real->readlink(path);
}

FileResult<QStringList> FaultyFileSystem::listFolder(const QString& path)
{
    if (const int error = enter(Call::listFolder, path))
        return failure<QStringList>(error);
    return m_real->listFolder(path);
}

} // namespace tavrin::test
