#include "Platform/DesktopAppDirectory.h"

#include "Platform/OpenFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace tavrin {

namespace {

const QString suffix = QStringLiteral(".desktop");

// The entry files below an applications folder, by their paths relative to it.
QStringList entryFiles(const QString& folder)
{
    QStringList files;
    QDirIterator found(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                       QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    const QDir base(folder);
    while (found.hasNext())
        files.append(base.relativeFilePath(found.next()));
    std::sort(files.begin(), files.end());
    return files;
}

QString desktopIDOf(const QString& relativePath)
{
    QString id = relativePath.chopped(suffix.size());
    return id.replace(u'/', u'-');
}

} // namespace

DesktopAppDirectory::DesktopAppDirectory()
    : DesktopAppDirectory(Places {QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), {}, {}})
{
}

DesktopAppDirectory::DesktopAppDirectory(Places places, std::shared_ptr<FileSystem> files)
    : m_places(std::move(places))
    , m_files(std::move(files))
{
}

QList<AppEntry> DesktopAppDirectory::entries() const
{
    QList<AppEntry> entries;
    QSet<QString> seen;
    for (const QString& folder : m_places.folders) {
        for (const QString& relative : entryFiles(folder)) {
            const QString id = desktopIDOf(relative);
            // The first file of an ID stands for it, even one that is no
            // application or counts as deleted: it hides the later ones.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (std::optional<AppEntry> entry = read(QDir(folder).filePath(relative), id))
                entries.append(*std::move(entry));
        }
    }
    return entries;
}

std::optional<AppEntry> DesktopAppDirectory::readEntry(const QString& path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!absolute.endsWith(suffix))
        return std::nullopt;
    // A file of an applications folder goes by its ID there.
    for (const QString& folder : m_places.folders) {
        const QString relative = QDir(folder).relativeFilePath(absolute);
        if (!relative.startsWith(QStringLiteral("../")) && !QDir::isAbsolutePath(relative))
            return read(absolute, desktopIDOf(relative));
    }
    return read(absolute, QFileInfo(absolute).fileName().chopped(suffix.size()));
}

std::optional<AppEntry> DesktopAppDirectory::read(const QString& path, const QString& desktopID) const
{
    // Opened without blocking and examined on the open file: a FIFO or a
    // device put in place of an entry never hangs the window.
    FileResult<OpenFile> file = m_files->open(path, FileSystem::forReading | FileSystem::closeOnExec | FileSystem::nonBlocking);
    if (!file)
        return std::nullopt;
    const FileResult<FileStatus> status = file->status();
    if (!status || !status->isRegularFile() || status->size > sizeLimit)
        return std::nullopt;
    const FileResult<QByteArray> bytes = file->read(sizeLimit);
    if (!bytes)
        return std::nullopt;
    std::optional<AppEntry> entry =
        AppEntry::parse(*bytes, desktopID, path, m_places.language.value_or(QLocale::system().name()));
    if (!entry)
        return std::nullopt;
    const QString program = AppEntry::program(entry->exec);
    const QString found = program.contains(u'/') ? (QFileInfo(program).isExecutable() ? program : QString())
                          : m_places.searchPath          ? QStandardPaths::findExecutable(program, *m_places.searchPath)
                                                         : QStandardPaths::findExecutable(program);
    if (!program.isEmpty() && !found.isEmpty())
        entry->executable = QFileInfo(found).absoluteFilePath();
    return entry;
}

} // namespace tavrin
