/*
 * Gives tests a temporary folder to fill and inspect, turning each relative path into an absolute
 * one through pathOf. Writing helpers report problems as test failures, but their assertions
 * return only from the helper, so the calling test carries on. Some queries look at a link itself
 * and others at what it points to.
 */
#include "tests/support/ScratchFolder.h"

#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::test {

ScratchFolder::ScratchFolder()
{
    // The canonical path, so that comparisons with resolved links hold.
    m_path = QFileInfo(m_folder.path()).canonicalFilePath();
}

QString ScratchFolder::pathOf(const QString& relativePath) const
{
    return relativePath.isEmpty() ? m_path : m_path + u'/' + relativePath;
}

void ScratchFolder::write(const QString& relativePath, const QByteArray& bytes, int mode) const
{
    const QString target = pathOf(relativePath);
    // A failure here shows up when the file is opened below.
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    // Set explicitly because the umask would trim the mode at creation, and last so that a
    // read-only mode can't hinder the writing.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
}

// Only the last folder gets the mode; parents created on the way keep their default one.
void ScratchFolder::makeFolder(const QString& relativePath, int mode) const
{
    const QString target = pathOf(relativePath);
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
}

// The target is stored as given: it need not exist, and a relative one is resolved from the link's
// own folder.
void ScratchFolder::makeLink(const QString& relativePath, const QString& target) const
{
    const QString link = pathOf(relativePath);
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// If the fixture can't be read, the test fails and an empty file is written.
void ScratchFolder::copyFixture(const QString& fixturePath, const QString& relativePath) const
{
    write(relativePath, fixtureBytes(fixturePath));
}

QByteArray ScratchFolder::read(const QString& relativePath) const
{
    QFile file(pathOf(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

bool ScratchFolder::exists(const QString& relativePath) const
{
    struct stat info;
    // Not stat, which would follow a link and miss a dangling one.
    return ::lstat(QFile::encodeName(pathOf(relativePath)).constData(), &info) == 0;
}

bool ScratchFolder::isLink(const QString& relativePath) const
{
    struct stat info;
    return ::lstat(QFile::encodeName(pathOf(relativePath)).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

int ScratchFolder::mode(const QString& relativePath) const
{
    struct stat info;
    // Follows links, so a link reports its target's mode and a dangling one gives -1.
    if (::stat(QFile::encodeName(pathOf(relativePath)).constData(), &info) != 0)
        return -1;
    // Drops the file type but keeps setuid, setgid and sticky along with the permissions.
    return int(info.st_mode & 07777);
}

qint64 ScratchFolder::modifiedNanoseconds(const QString& relativePath) const
{
    struct stat info;
    if (::stat(QFile::encodeName(pathOf(relativePath)).constData(), &info) != 0)
        return -1;
    // For example, 2 s and 5 ns give 2000000005. Widened to 64 bits before multiplying.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

void ScratchFolder::setModifiedAgo(const QString& relativePath, std::chrono::seconds ago) const
{
    timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    // The first entry is the access time, left untouched; the second is the modification time,
    // which keeps the current fraction of a second.
    const timespec times[2] {{0, UTIME_OMIT}, {now.tv_sec - ago.count(), now.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pathOf(relativePath)).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << relativePath.toStdString();
}

QStringList ScratchFolder::entries(const QString& relativeFolder) const
{
    QStringList names = QDir(pathOf(relativeFolder))
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace tavrin::test
