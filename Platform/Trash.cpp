#include "Platform/Trash.h"

#include "Platform/FreedesktopTrash.h"

#include <QDir>

#include <cerrno>

namespace tavrin {

namespace {

// Whether the path names an item below the folder by names alone. A ".."
// could lead anywhere through a link, so it is never inside; a link the
// user keeps inside the folder is followed, as the user meant.
bool liesInside(const QString& path, const QString& folder)
{
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    if (names.contains(QStringLiteral("..")))
        return false;
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    const QString prefix = cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/';
    return cleanPath.startsWith(prefix) && cleanPath.size() > prefix.size();
}

} // namespace

std::shared_ptr<Trash> Trash::user()
{
    static const std::shared_ptr<Trash> trash = std::make_shared<FreedesktopTrash>();
    return trash;
}

Trash::Trash(std::shared_ptr<FileSystem> files)
    : m_files(std::move(files))
{
}

TrashResult<QString> Trash::moveToTrash(const QString& path, const std::optional<QString>& configFolder)
{
    if (configFolder && !liesInside(path, *configFolder))
        return std::unexpected(TrashError::outsideConfigFolder());

    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString name = trimmed.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::unexpected(TrashError::of(FileError {EINVAL}));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : trimmed.left(slash);

    // The folder is resolved by the system, so that the Trash records where
    // the item really was; the item itself stays unresolved: a link goes to
    // the Trash, never its target.
    const FileResult<QString> resolvedFolder = m_files->realpath(folder);
    if (!resolvedFolder)
        return std::unexpected(TrashError::of(resolvedFolder.error()));
    const QString resolved = *resolvedFolder == u"/" ? u'/' + name : *resolvedFolder + u'/' + name;
    return moveResolved(resolved);
}

} // namespace tavrin
