#pragma once

#include "Platform/FileSystem.h"

#include <QString>
#include <condition_variable>
#include <mutex>

namespace tavrin::test {

// The system's file calls, except that listing a folder whose path contains
// a chosen part, off the test's own thread, waits while the gate is closed:
// a test holds a background read of the config folder half way, changes
// things (reads on its own thread pass), then lets the read go on. Safe to
// use from the loader's thread and the test's at once.
//
// A closed gate holds only the first call that reaches it; later ones pass.
// A synchronous read on the test's thread hands files to pool threads too,
// and holding those while the test's thread waits for them would hang it.
class GatedFileSystem final : public FileSystem {
public:
    explicit GatedFileSystem(QString gatedPart);

    void close();
    void open();
    // How many calls the gate held so far.
    int arrivals() const;
    // How many listings off the test's thread passed through, held or not:
    // each background read of the config folder lists config/ once.
    int backgroundReads() const;
    // From now on, opening a file whose path contains `part` off the test's
    // thread waits at the gate too (and counts as an arrival): a read of
    // only the files the watch reported lists no folder.
    void gateOpensOf(const QString& part);
    // How many such opens passed through, held or not.
    int backgroundOpens() const;

    FileResult<int> openDescriptor(const QString& path, OpenFlags flags, quint32 mode) override;
    FileResult<QByteArray> read(int descriptor, qint64 limit) override;
    FileResult<void> write(int descriptor, QByteArrayView bytes) override;
    FileResult<void> fsync(int descriptor) override;
    FileResult<void> close(int descriptor) override;
    FileResult<void> fchmod(int descriptor, quint32 mode) override;
    FileResult<void> chmod(const QString& path, quint32 mode) override;
    FileResult<FileStatus> stat(const QString& path) override;
    FileResult<FileStatus> lstat(const QString& path) override;
    FileResult<FileStatus> fstat(int descriptor) override;
    FileResult<void> rename(const QString& from, const QString& to) override;
    FileResult<void> renameNoReplace(const QString& from, const QString& to) override;
    FileResult<void> link(const QString& existing, const QString& newPath) override;
    FileResult<void> unlink(const QString& path) override;
    FileResult<void> mkdir(const QString& path, quint32 mode) override;
    FileResult<void> removeFolder(const QString& path) override;
    FileResult<QString> realpath(const QString& path) override;
    FileResult<QString> readlink(const QString& path) override;
    FileResult<QStringList> listFolder(const QString& path) override;

private:
    // Waits for open() if the gate is closed and holds no call yet.
    void holdWhileClosed(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<FileSystem> m_real = FileSystem::posix();
    const QString m_gatedPart;
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_isClosed = false;
    bool m_isHolding = false;
    int m_arrivals = 0;
    int m_backgroundReads = 0;
    QString m_gatedOpenPart;
    int m_backgroundOpens = 0;
};

} // namespace tavrin::test
