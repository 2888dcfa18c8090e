/*
 * Reads, replaces and creates files of the config folder through one set of file calls. Reading
 * and writing both first refuse a path that leaves the folder. A write then finds the file behind
 * a link, compares its content with the expected bytes, keeps a backup, writes a temporary file
 * and moves it into place. That order matters: until the final move the old file stands untouched,
 * so each earlier step can give up with an error. The members don't change after construction.
 */
#include "ConfigStore/ConfigWriter.h"

#include "ConfigStore/BackupSeries.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>

namespace tavrin {

namespace {

constexpr quint32 newFileMode = 0644;

EditError outsideConfigFolder(const QString& path)
{
    return EditError::fileSystem(path + QStringLiteral(" is outside the config folder."));
}

EditError notRegularFile(const QString& path)
{
    return EditError::fileSystem(path + QStringLiteral(" is not a regular file."));
}

EditError couldNotBeSaved(const QString& path, const FileError& error)
{
    return EditError::fileSystem(path + QStringLiteral(" could not be saved: ") + error.description());
}

EditError backupFailed(const QString& path, const FileError& error)
{
    return EditError::fileSystem(QStringLiteral("A backup of ") + path
                                 + QStringLiteral(" could not be made, so nothing was saved: ")
                                 + error.description());
}

bool isInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The slash is added so that /c/matches doesn't count as inside /c/match; a folder that is "/"
    // already ends in one.
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

QString folderOf(const QString& filePath)
{
    return QFileInfo(filePath).path();
}

QString temporaryFileFor(const QString& filePath)
{
    // The temporary file stands in the target's own folder, because a rename can't cross file
    // systems. For /c/match/a.yml the name is like /c/match/.a.yml.1B9D6BCD.tmp: the random tag
    // keeps two writes apart, and ConfigWatcher ignores the ending.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    return folderOf(filePath) + QStringLiteral("/.") + QFileInfo(filePath).fileName() + u'.' + tag
        + QStringLiteral(".tmp");
}

// The permissions of a backup: the original's, but never more than 0644, so
// the backup of a private file stays private; its owner can always read it.
quint32 backupPermissions(quint32 original)
{
    // The mask keeps just the read bits of group and others: 0755 becomes 0644, 0640 stays 0640,
    // and 0400 becomes 0600.
    return (original & 0044) | 0600;
}

} // namespace

ConfigWriter::ConfigWriter(const QString& root, int backupLimit, std::shared_ptr<FileSystem> files)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_backupLimit(backupLimit)
    , m_files(std::move(files))
{
}

QString ConfigWriter::url(const QString& path) const
{
    return m_root + u'/' + path;
}

QString ConfigWriter::backupsFolder() const
{
    return m_root + QStringLiteral("/.tavrin/backups");
}

bool ConfigWriter::isSafeRelativePath(QStringView path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'~'))
        return false;
    // Whole pieces are compared, so a name such as "a..b" passes, while "match//a.yml" and
    // "match/" fail on their empty piece.
    for (QStringView piece : path.split(u'/')) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return false;
    }
    return true;
}

std::optional<QString> ConfigWriter::linkableFolder(const QString& path)
{
    // Must come before the loop, where "match/" would fit as well. When match links to a folder
    // outside the root, a path below match/packages is therefore refused, though its neighbours in
    // match are allowed.
    if (path.startsWith(u"match/packages/"))
        return std::nullopt;
    for (const QString& folder : {QStringLiteral("match"), QStringLiteral("config")}) {
        if (path.startsWith(folder + u'/'))
            return folder;
    }
    return std::nullopt;
}

bool ConfigWriter::leavesRootThroughFolderLink(const QString& path) const
{
    const qsizetype lastSeparator = path.lastIndexOf(u'/');
    // A file directly in the root has no folder on its way that could be a link.
    if (lastSeparator < 0)
        return false;
    // The root is resolved because the folders compared with it are: if /c links to /d, then
    // /c/scripts resolves to /d/scripts, which is not inside /c.
    QStringList allowed {m_files->realpath(m_root).value_or(m_root)};
    // A match or config folder that is a link (into a dotfiles repository,
    // say) is read through by the loader, and so written through here.
    if (const std::optional<QString> own = linkableFolder(path)) {
        if (const FileResult<QString> resolved = m_files->realpath(url(*own)))
            allowed.append(*resolved);
    }
    // The deepest folder of the path that exists decides; folders that don't
    // exist yet can't lead anywhere.
    QString folder = url(path.left(lastSeparator));
    // For match/a/b/new.yml this tries match/a/b, then match/a, then match, and stops before the
    // root itself.
    while (folder.size() > m_root.size()) {
        const FileResult<QString> resolved = m_files->realpath(folder);
        if (resolved)
            return std::none_of(allowed.begin(), allowed.end(),
                                [&](const QString& inside) { return isInside(*resolved, inside); });
        if (resolved.error().number != ENOENT && resolved.error().number != ENOTDIR)
            return false;
        folder = folderOf(folder);
    }
    return false;
}

std::expected<QByteArray, EditError> ConfigWriter::read(const QString& path) const
{
    if (!isSafeRelativePath(path) || leavesRootThroughFolderLink(path))
        return std::unexpected(outsideConfigFolder(path));
    const QString location = url(path);
    // stat follows links, so a link to a regular file can be read. When stat itself fails, the
    // read below reports the reason.
    if (const FileResult<FileStatus> status = m_files->stat(location); status && !status->isRegularFile())
        return std::unexpected(notRegularFile(path));
    FileResult<QByteArray> bytes = m_files->readFile(location);
    // A missing file and a missing config folder both give ENOENT; the second look at the root
    // tells them apart.
    if (!bytes && bytes.error().number == ENOENT && isRootGone())
        return std::unexpected(EditError::configFolderGone(m_root));
    if (!bytes)
        return std::unexpected(EditError::fileSystem(path + QStringLiteral(" could not be read: ")
                                                     + bytes.error().description()));
    return *std::move(bytes);
}

std::expected<QString, EditError> ConfigWriter::fileToWrite(const QString& path) const
{
    const QString location = url(path);
    // lstat sees the link itself where stat would see its target. A write goes to the target,
    // since a rename onto the link would put a plain file in its place and leave the target with
    // the old bytes.
    const FileResult<FileStatus> own = m_files->lstat(location);
    if (own && own->isSymbolicLink()) {
        const FileResult<QString> target = m_files->realpath(location);
        const FileResult<FileStatus> status = target ? m_files->stat(*target) : std::unexpected(target.error());
        if (!status)
            return std::unexpected(EditError::fileSystem(path + QStringLiteral(" is a link to a file that is not there.")));
        if (!status->isRegularFile())
            return std::unexpected(EditError::fileSystem(
                path + QStringLiteral(" is a link to something that is not a regular file.")));
        return *target;
    }
    // A path where nothing stands is no error here: write() creates the file, or reports
    // changedOnDisk when it expected one.
    if (own && !own->isRegularFile())
        return std::unexpected(notRegularFile(path));
    return location;
}

std::expected<FileStatus, EditError> ConfigWriter::expectedVersion(const QString& file, const QString& path,
                                                                   const QByteArray& expected) const
{
    // Links were resolved by fileToWrite, so noFollow refuses one that has taken the file's place
    // since; nonBlocking keeps the open from waiting on a pipe.
    FileResult<OpenFile> current = m_files->open(
        file, FileSystem::forReading | FileSystem::noFollow | FileSystem::closeOnExec | FileSystem::nonBlocking);
    const FileResult<QByteArray> bytes = current ? current->read(FileSystem::noSizeLimit)
                                                 : std::unexpected(current.error());
    if (!bytes || *bytes != expected)
        return std::unexpected(EditError::changedOnDisk());
    // Asked of the open file, not of the path, so the status belongs to the very file whose bytes
    // were compared. write() checks it again just before the rename.
    const FileResult<FileStatus> status = current->status();
    if (!status)
        return std::unexpected(couldNotBeSaved(path, status.error()));
    return *status;
}

bool ConfigWriter::isRootGone() const
{
    const FileResult<FileStatus> status = m_files->stat(m_root);
    if (!status)
        return status.error().number == ENOENT || status.error().number == ENOTDIR;
    return !status->isFolder();
}

FileResult<void> ConfigWriter::makeFolders(const QString& path, quint32 mode) const
{
    if (isRootGone())
        return std::unexpected(FileError {ENOENT});
    return m_files->makeFolders(url(path), mode);
}

std::expected<void, EditError> ConfigWriter::write(const QByteArray& bytes, const QString& path,
                                                   const std::optional<QByteArray>& replacing) const
{
    if (!isSafeRelativePath(path) || leavesRootThroughFolderLink(path))
        return std::unexpected(outsideConfigFolder(path));
    if (isRootGone())
        return std::unexpected(EditError::configFolderGone(m_root));
    const std::expected<QString, EditError> found = fileToWrite(path);
    if (!found)
        return std::unexpected(found.error());
    const QString& file = *found;
    // Taken from the path the caller gave, not from a link's target, so that the message shows the
    // name the user knows.
    const QString fileName = QFileInfo(url(path)).fileName();

    quint32 permissions = newFileMode;
    FileStatus replaced;
    if (replacing) {
        const std::expected<FileStatus, EditError> current = expectedVersion(file, path, *replacing);
        if (!current)
            return std::unexpected(current.error());
        // Comes after the version check, so that saving unchanged text still reports a file
        // changed elsewhere; it comes before the backup, so that such a save adds none.
        if (bytes == *replacing)
            return {};
        // The rename would replace the file whatever its own permissions
        // say, as only the folder's count for it: a file its owner made
        // read-only is kept as it is.
        if ((current->permissions & 0200) == 0)
            return std::unexpected(EditError::readOnlyFile());
        replaced = *current;
        permissions = replaced.permissions;
        const BackupSeries backups(*m_files, backupsFolder(), path);
        if (const FileResult<void> kept = backups.add(*replacing, backupPermissions(permissions), m_backupLimit); !kept)
            return std::unexpected(backupFailed(path, kept.error()));
    } else {
        // An early answer that spares the temporary file. A file that appears later is caught by
        // moveNoReplace, which doesn't overwrite.
        if (m_files->stat(file) || m_files->lstat(url(path)))
            return std::unexpected(EditError::alreadyExists(fileName));
    }

    // Built from the resolved file, not from the link, so that it lies in the folder where the
    // rename takes place.
    const QString temporary = temporaryFileFor(file);
    if (const FileResult<void> written = m_files->writeNewFile(temporary, bytes, permissions); !written)
        return std::unexpected(couldNotBeSaved(path, written.error()));

    if (replacing) {
        // The check above compared the bytes; nobody may have written the
        // file since, or their change would be lost by the rename.
        const FileResult<FileStatus> now = m_files->lstat(file);
        // A file that has vanished counts as changed too, and is not brought back by the rename.
        if (!now || !now->isSameVersion(replaced)) {
            (void)m_files->unlink(temporary);
            return std::unexpected(EditError::changedOnDisk());
        }
        if (const FileResult<void> renamed = m_files->rename(temporary, file); !renamed) {
            (void)m_files->unlink(temporary);
            return std::unexpected(couldNotBeSaved(path, renamed.error()));
        }
    } else if (const FileResult<void> moved = m_files->moveNoReplace(temporary, file); !moved) {
        (void)m_files->unlink(temporary);
        // Another program created the file after the look above; the caller gets the same error as
        // if it had been there from the start.
        if (moved.error().number == EEXIST)
            return std::unexpected(EditError::alreadyExists(fileName));
        return std::unexpected(couldNotBeSaved(path, moved.error()));
    }
    // The rename reaches stable storage only with its folder. The new bytes
    // stand in the file either way, so a failure here is not a failed save.
    (void)m_files->syncFolder(folderOf(file));
    return {};
}

std::expected<void, FileError> ConfigWriter::writeNewFile(const QByteArray& bytes, const QString& filePath,
                                                          quint32 permissions) const
{
    // Takes the path as it is: the checks that write() makes of relative paths, links and the root
    // don't apply here.
    return m_files->writeNewFile(filePath, bytes, permissions);
}

} // namespace tavrin
