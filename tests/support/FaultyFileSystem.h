#pragma once

#include "Platform/FileSystem.h"

#include <QHash>
#include <QList>
#include <functional>
#include <mutex>

namespace tavrin::test {

// A file system for tests: passes every call on to a real one, records it,
// and on request fails a chosen call with a chosen error number (without
// performing it) or runs an action just before it, such as another program
// changing a file between a read and a write. Calls may come from several
// threads at once, as a load makes them; actions run one at a time.
class FaultyFileSystem : public FileSystem {
public:
    enum class Call {
        open, read, write, fsync, close, fchmod, chmod, stat, lstat, fstat,
        rename, renameNoReplace, link, unlink, mkdir, removeFolder, realpath, readlink, listFolder,
    };

    struct Record {
        Call call;
        QString path;      // for calls on a descriptor: the path it was opened with
        QString otherPath; // the second path of rename and link
    };

    explicit FaultyFileSystem(std::shared_ptr<FileSystem> real = FileSystem::posix());

    // Fails the matching call with `errorNumber`: the `occurrence`-th call
    // of that kind (counted from 1; 0 means every one) whose path, or second
    // path, contains `pathPart`.
    void fail(Call call, int errorNumber, const QString& pathPart = {}, int occurrence = 1);
    // Fails the call that comes at this place of the record (counted from 0).
    void failAt(qsizetype position, int errorNumber);
    // Runs `action` just before the matching call (chosen as for fail).
    void before(Call call, std::function<void()> action, const QString& pathPart = {}, int occurrence = 1);

    const QList<Record>& calls() const { return m_calls; }
    static const char* nameOf(Call call);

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
    struct Rule {
        Call call;
        QString pathPart;
        int occurrence;
        int seen = 0;
        int errorNumber = 0; // 0: run the action instead
        std::function<void()> action;
    };

    // Records the call, runs the actions due before it and gives the error
    // it is to fail with, or 0 when it is to be performed.
    int enter(Call call, const QString& path, const QString& otherPath = {});
    int enter(Call call, int descriptor);

    std::shared_ptr<FileSystem> m_real;
    std::recursive_mutex m_mutex; // an action may call the file system itself
    QList<Record> m_calls;
    QList<Rule> m_rules;
    QHash<qsizetype, int> m_failuresAt;
    QHash<int, QString> m_openPaths;
};

} // namespace tavrin::test
