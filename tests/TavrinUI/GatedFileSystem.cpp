/*
 * Hands file calls on to m_real, but can park a background listFolder() or openDescriptor() on a
 * condition variable until open() is called. One mutex guards the gate's flags, the counters and
 * the path part set by gateOpensOf(). Both gated calls lock it, count themselves and enter
 * holdWhileClosed() with the lock held. The lock is gone before the real call starts, so slow disk
 * work doesn't block a test that reads the counters.
 */
#include "tests/TavrinUI/GatedFileSystem.h"

#include <QCoreApplication>
#include <QThread>

namespace tavrin::test {

GatedFileSystem::GatedFileSystem(QString gatedPart)
    : m_gatedPart(std::move(gatedPart))
{
}

void GatedFileSystem::close()
{
    const std::lock_guard lock(m_mutex);
    m_isClosed = true;
    // This arms the gate again. open() leaves the mark set, so after close(), one held call and
    // open(), only another close() lets a further call be held.
    m_isHolding = false;
}

void GatedFileSystem::open()
{
    {
        const std::lock_guard lock(m_mutex);
        m_isClosed = false;
    }
    // The inner scope has released the mutex by now, so the woken thread can take it at once.
    m_opened.notify_all();
}

void GatedFileSystem::holdWhileClosed(std::unique_lock<std::mutex>& lock)
{
    if (!m_isClosed || m_isHolding)
        return;
    m_isHolding = true;
    // Counted before the wait, which releases the mutex while it sleeps: a test can poll
    // arrivals() and, once it rises, know that a call has reached the closed gate.
    ++m_arrivals;
    m_opened.wait(lock, [this] { return !m_isClosed; });
}

int GatedFileSystem::arrivals() const
{
    const std::lock_guard lock(m_mutex);
    return m_arrivals;
}

int GatedFileSystem::backgroundReads() const
{
    const std::lock_guard lock(m_mutex);
    return m_backgroundReads;
}

FileResult<QStringList> GatedFileSystem::listFolder(const QString& path)
{
    // The thread the application object lives in counts as the test's own, so that object must
    // exist. m_gatedPart is const and needs no lock here.
    if (path.contains(m_gatedPart) && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        std::unique_lock lock(m_mutex);
        ++m_backgroundReads;
        holdWhileClosed(lock);
    }
    return m_real->listFolder(path);
}

void GatedFileSystem::gateOpensOf(const QString& part)
{
    const std::lock_guard lock(m_mutex);
    m_gatedOpenPart = part;
}

int GatedFileSystem::backgroundOpens() const
{
    const std::lock_guard lock(m_mutex);
    return m_backgroundOpens;
}

FileResult<int> GatedFileSystem::openDescriptor(const QString& path, OpenFlags flags, quint32 mode)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        std::unique_lock lock(m_mutex);
        // Read under the lock because gateOpensOf() may change it meanwhile. Each path contains
        // the empty string, so without the first check every background open would be gated by
        // default.
        if (!m_gatedOpenPart.isEmpty() && path.contains(m_gatedOpenPart)) {
            ++m_backgroundOpens;
            holdWhileClosed(lock);
        }
    }
    return m_real->openDescriptor(path, flags, mode);
}

FileResult<QByteArray> GatedFileSystem::read(int descriptor, qint64 limit)
{
    return m_real->read(descriptor, limit);
}

FileResult<void> GatedFileSystem::write(int descriptor, QByteArrayView bytes)
{
    return m_real->write(descriptor, bytes);
}

FileResult<void> GatedFileSystem::fsync(int descriptor)
{
    return m_real->fsync(descriptor);
}

FileResult<void> GatedFileSystem::close(int descriptor)
{
    return m_real->close(descriptor);
}

FileResult<void> GatedFileSystem::fchmod(int descriptor, quint32 mode)
{
    return m_real->fchmod(descriptor, mode);
}

FileResult<void> GatedFileSystem::chmod(const QString& path, quint32 mode)
{
    return m_real->chmod(path, mode);
}

FileResult<FileStatus> GatedFileSystem::stat(const QString& path)
{
    return m_real->stat(path);
}

FileResult<FileStatus> GatedFileSystem::lstat(const QString& path)
{
    return m_real->lstat(path);
}

FileResult<FileStatus> GatedFileSystem::fstat(int descriptor)
{
    return m_real->fstat(descriptor);
}

FileResult<void> GatedFileSystem::rename(const QString& from, const QString& to)
{
    return m_real->rename(from, to);
}

FileResult<void> GatedFileSystem::renameNoReplace(const QString& from, const QString& to)
{
    return m_real->renameNoReplace(from, to);
}

FileResult<void> GatedFileSystem::link(const QString& existing, const QString& newPath)
{
    return m_real->link(existing, newPath);
}

FileResult<void> GatedFileSystem::unlink(const QString& path)
{
    return m_real->unlink(path);
}

FileResult<void> GatedFileSystem::mkdir(const QString& path, quint32 mode)
{
    return m_real->mkdir(path, mode);
}

FileResult<void> GatedFileSystem::removeFolder(const QString& path)
{
    return m_real->removeFolder(path);
}

FileResult<QString> GatedFileSystem::realpath(const QString& path)
{
    return m_real->realpath(path);
}

FileResult<QString> GatedFileSystem::readlink(const QString& path)
{
    return m_real->readlink(path);
}

} // namespace tavrin::test
