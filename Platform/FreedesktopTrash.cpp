#include "Platform/FreedesktopTrash.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace tavrin {

namespace {

constexpr quint32 privateFolder = 0700;
constexpr quint32 stickyBit = 01000;

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share, as the XDG base-directory rules say.
QString dataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (configured.startsWith(u'/'))
        return QDir::cleanPath(configured);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

// "work.yml", "work.2.yml", "work.3.yml" …; a leading dot starts no extension.
QString candidateName(const QString& name, int number)
{
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + u'.' + QString::number(number);
    return name.left(dot) + u'.' + QString::number(number) + name.mid(dot);
}

QByteArray infoText(const QString& originalPath, const QDateTime& deletion)
{
    // The path is percent-encoded byte by byte, slashes kept; the date is
    // local time without a zone, as freedesktop.org's Trash rules ask.
    return QByteArrayLiteral("[Trash Info]\nPath=") + QFile::encodeName(originalPath).toPercentEncoding("/")
        + QByteArrayLiteral("\nDeletionDate=") + deletion.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
        + '\n';
}

} // namespace

FreedesktopTrash::FreedesktopTrash(std::shared_ptr<FileSystem> files, Clock now)
    : Trash(std::move(files))
    , m_now(std::move(now))
{
}

TrashResult<QString> FreedesktopTrash::moveResolved(const QString& path)
{
    const FileResult<FileStatus> item = files().lstat(path);
    if (!item)
        return std::unexpected(TrashError::of(item.error()));
    const FileResult<Place> place = placeFor(path, item->device);
    if (!place)
        return std::unexpected(TrashError::of(place.error()));

    const QString filesFolder = place->folder + QStringLiteral("/files");
    const QString infoFolder = place->folder + QStringLiteral("/info");
    for (const QString& folder : {place->folder, filesFolder, infoFolder}) {
        if (FileResult<void> made = files().makeFolders(folder, privateFolder); !made)
            return std::unexpected(TrashError::of(made.error()));
    }

    const QString recorded = place->topFolder.isEmpty() ? path : QDir(place->topFolder).relativeFilePath(path);
    const QByteArray info = infoText(recorded, m_now());
    for (int number = 1;; ++number) {
        const QString name = candidateName(nameOf(path), number);
        const QString target = filesFolder + u'/' + name;
        if (files().lstat(target))
            continue;
        // The info file is made first and exclusively: it reserves the name
        // against other programs trashing at the same moment.
        const QString infoPath = infoFolder + u'/' + name + QStringLiteral(".trashinfo");
        const FileResult<void> reserved = files().writeNewFile(infoPath, info, 0600);
        if (!reserved) {
            if (reserved.error().number == EEXIST)
                continue;
            return std::unexpected(TrashError::of(reserved.error()));
        }
        const FileResult<void> moved = files().moveNoReplace(path, target);
        if (moved)
            return target;
        (void)files().unlink(infoPath);
        if (moved.error().number != EEXIST)
            return std::unexpected(TrashError::of(moved.error()));
    }
}

FileResult<FreedesktopTrash::Place> FreedesktopTrash::placeFor(const QString& path, quint64 device)
{
    const QString homeTrash = dataHome() + QStringLiteral("/Trash");
    const FileResult<quint64> homeDevice = homeTrashDevice(homeTrash);
    if (!homeDevice)
        return std::unexpected(homeDevice.error());
    if (*homeDevice == device)
        return Place {homeTrash, {}};

    const FileResult<QString> topFolder = topFolderOf(path, device);
    if (!topFolder)
        return std::unexpected(topFolder.error());
    const FileResult<QString> topTrash = topTrashOf(*topFolder);
    if (!topTrash)
        return std::unexpected(topTrash.error());
    return Place {*topTrash, *topFolder};
}

FileResult<quint64> FreedesktopTrash::homeTrashDevice(const QString& homeTrash)
{
    // The home Trash may not exist yet: the nearest folder that does tells
    // the device it will be made on.
    QString current = homeTrash;
    while (true) {
        const FileResult<FileStatus> status = files().stat(current);
        if (status)
            return status->device;
        if (status.error().number != ENOENT || current == u"/")
            return std::unexpected(status.error());
        current = folderOf(current);
    }
}

FileResult<QString> FreedesktopTrash::topFolderOf(const QString& path, quint64 device)
{
    QString current = folderOf(path);
    const FileResult<FileStatus> folder = files().stat(current);
    if (!folder)
        return std::unexpected(folder.error());
    // An item on a device of its own is a mount point: it can't be renamed
    // into any Trash.
    if (folder->device != device)
        return std::unexpected(FileError {EBUSY});
    while (current != u"/") {
        const QString parent = folderOf(current);
        const FileResult<FileStatus> status = files().stat(parent);
        if (!status)
            return std::unexpected(status.error());
        if (status->device != device)
            break;
        current = parent;
    }
    return current;
}

FileResult<QString> FreedesktopTrash::topTrashOf(const QString& topFolder)
{
    const QString uid = QString::number(::getuid());
    const QString top = topFolder == u"/" ? QString() : topFolder;

    // An administrator's shared $topdir/.Trash counts only as a real sticky
    // folder, never as a link: anyone could have put a link there.
    const QString shared = top + QStringLiteral("/.Trash");
    const FileResult<FileStatus> sharedStatus = files().lstat(shared);
    if (sharedStatus && sharedStatus->isFolder() && (sharedStatus->permissions & stickyBit)) {
        const QString own = shared + u'/' + uid;
        if (files().makeFolders(own, privateFolder)) {
            const FileResult<FileStatus> ownStatus = files().lstat(own);
            if (ownStatus && ownStatus->isFolder())
                return own;
        }
    }

    const QString personal = top + QStringLiteral("/.Trash-") + uid;
    if (FileResult<void> made = files().mkdir(personal, privateFolder); !made && made.error().number != EEXIST)
        return std::unexpected(made.error());
    const FileResult<FileStatus> personalStatus = files().lstat(personal);
    if (!personalStatus)
        return std::unexpected(personalStatus.error());
    if (!personalStatus->isFolder())
        return std::unexpected(FileError {ENOTDIR});
    return personal;
}

} // namespace tavrin
