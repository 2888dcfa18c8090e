#include "ConfigStore/PackageExporter.h"

#include <QDir>
#include <QRandomGenerator>
#include <cerrno>

namespace tavrin {

namespace {

constexpr quint32 folderMode = 0755;
constexpr quint32 fileMode = 0644;
constexpr int temporaryNameAttempts = 100;

EditError alreadyThere(const QString& name)
{
    return EditError::fileSystem(QStringLiteral("There is already an item named ") + name
                                 + QStringLiteral(" in that folder."));
}

EditError notWritten(const FileError& error)
{
    return EditError::fileSystem(QStringLiteral("The package could not be written: ") + error.description());
}

bool isTakenName(const FileError& error)
{
    return error.number == EEXIST || error.number == ENOTEMPTY;
}

// A hidden folder beside the package folder, under a name nobody else uses.
FileResult<QString> makeTemporaryFolder(FileSystem& files, const QString& destination, const QString& name)
{
    FileError lastError {EEXIST};
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        const QString path = destination + QStringLiteral("/.") + name + u'-' + suffix + QStringLiteral(".tmp");
        const FileResult<void> made = files.mkdir(path, folderMode);
        if (made)
            return path;
        lastError = made.error();
        if (lastError.number != EEXIST)
            break;
    }
    return std::unexpected(lastError);
}

// Moves the filled folder to its name only when nothing stands there. A
// file system that can't rename without replacing gets the name claimed by
// an empty folder of our own first, which the rename then replaces: a
// folder made meanwhile by anyone else is never replaced.
FileResult<void> moveFolderNoReplace(FileSystem& files, const QString& from, const QString& to)
{
    const FileResult<void> renamed = files.renameNoReplace(from, to);
    if (renamed || (renamed.error().number != EINVAL && renamed.error().number != ENOSYS))
        return renamed;
    if (FileResult<void> claimed = files.mkdir(to, folderMode); !claimed)
        return claimed;
    const FileResult<void> moved = files.rename(from, to);
    if (!moved)
        (void)files.removeFolder(to);
    return moved;
}

// Removes the temporary folder and the files written into it.
void removeTemporaryFolder(FileSystem& files, const QString& folder, const QStringList& written)
{
    for (const QString& file : written)
        (void)files.unlink(file);
    (void)files.removeFolder(folder);
}

} // namespace

std::expected<QString, EditError> PackageExporter::exportPackage(const QByteArray& setFile,
                                                                 const QList<Snippet>& items,
                                                                 const PackageManifest& manifest,
                                                                 const QString& destinationFolder,
                                                                 const std::shared_ptr<FileSystem>& files)
{
    if (const std::optional<QString> problem = manifest.validate())
        return std::unexpected(EditError::invalidDraft(*problem));

    const QString destination = QDir::cleanPath(destinationFolder);
    const QString packageFolder = destination + u'/' + manifest.name;
    if (const FileResult<FileStatus> existing = files->lstat(packageFolder); existing)
        return std::unexpected(alreadyThere(manifest.name));
    else if (existing.error().number != ENOENT)
        return std::unexpected(notWritten(existing.error()));

    const FileResult<QString> temporary = makeTemporaryFolder(*files, destination, manifest.name);
    if (!temporary)
        return std::unexpected(notWritten(temporary.error()));

    const std::pair<QString, QByteArray> contents[] = {
        {QStringLiteral("package.yml"), setFile},
        {QStringLiteral("_manifest.yml"), manifestText(manifest).toUtf8()},
        {QStringLiteral("README.md"), readmeText(manifest, items).toUtf8()},
    };
    QStringList written;
    for (const auto& [fileName, bytes] : contents) {
        const QString path = *temporary + u'/' + fileName;
        if (const FileResult<void> wrote = files->writeNewFile(path, bytes, fileMode); !wrote) {
            removeTemporaryFolder(*files, *temporary, written);
            return std::unexpected(notWritten(wrote.error()));
        }
        written.append(path);
    }
    if (const FileResult<void> synced = files->syncFolder(*temporary); !synced) {
        removeTemporaryFolder(*files, *temporary, written);
        return std::unexpected(notWritten(synced.error()));
    }
    if (const FileResult<void> moved = moveFolderNoReplace(*files, *temporary, packageFolder); !moved) {
        removeTemporaryFolder(*files, *temporary, written);
        if (isTakenName(moved.error()))
            return std::unexpected(alreadyThere(manifest.name));
        return std::unexpected(notWritten(moved.error()));
    }
    // The package stands complete under its name; a folder entry that could
    // not be flushed yet is no reason to call the export failed.
    (void)files->syncFolder(destination);
    return packageFolder;
}

} // namespace tavrin
