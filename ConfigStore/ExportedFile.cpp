#include "ConfigStore/ExportedFile.h"

#include <QFileInfo>
#include <QUuid>

namespace tavrin {

namespace {

constexpr quint32 newFileMode = 0644;

} // namespace

FileResult<void> ExportedFile::write(FileSystem& files, const QString& path, const QByteArray& bytes)
{
    const QFileInfo file(path);
    const FileResult<FileStatus> existing = files.stat(path);
    const quint32 mode = existing && existing->isRegularFile() ? existing->permissions : newFileMode;

    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    const QString temporary = file.path() + QStringLiteral("/.") + file.fileName() + u'.' + tag + QStringLiteral(".tmp");
    if (FileResult<void> written = files.writeNewFile(temporary, bytes, mode); !written)
        return written;
    if (FileResult<void> renamed = files.rename(temporary, path); !renamed) {
        (void)files.unlink(temporary);
        return renamed;
    }
    // The new bytes stand under the name either way; an unflushed folder
    // entry is no failed save.
    (void)files.syncFolder(file.path());
    return {};
}

} // namespace tavrin
