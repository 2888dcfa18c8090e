#pragma once

#include "ConfigStore/EditError.h"
#include "Platform/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <expected>
#include <memory>
#include <optional>

namespace tavrin {

// The one path by which a match, config or script file of the config folder
// is read for editing and replaced or created. A path must stay inside the
// config folder, or inside the folder its match/ or config/ links to; a replacement names the bytes it expects and is refused
// when the file holds anything else; the replaced bytes are first kept as a
// numbered backup in .tavrin/backups; the new bytes arrive by an atomic
// rename of a synced temporary file; the file keeps its permissions.
class ConfigWriter {
public:
    static constexpr int defaultBackupLimit = 20;

    // Keeps the root standardised ("." and ".." resolved).
    explicit ConfigWriter(const QString& root, int backupLimit = defaultBackupLimit,
                          std::shared_ptr<FileSystem> files = FileSystem::posix());

    const QString& root() const { return m_root; }
    int backupLimit() const { return m_backupLimit; }
    // The file calls every read and write goes through.
    const std::shared_ptr<FileSystem>& files() const { return m_files; }

    // The bytes of the file at the relative path.
    std::expected<QByteArray, EditError> read(const QString& path) const;

    // With expected bytes: replaces the file when it holds exactly those
    // bytes (and does nothing when the new bytes equal them). Without:
    // creates a file that must not exist yet, with mode 0644. Nothing is
    // written while the config folder is gone.
    std::expected<void, EditError> write(const QByteArray& bytes, const QString& path,
                                         const std::optional<QByteArray>& replacing) const;

    // Makes the folder at the relative path, and any folder missing between
    // it and the config folder, but never the config folder itself: one
    // that is gone (ENOENT) is not made again behind the user's back.
    FileResult<void> makeFolders(const QString& path, quint32 mode) const;
    // The config folder is not there (any more), or is no folder; a
    // folder that can't be looked at is not taken for gone.
    bool isRootGone() const;

    // Creates the file at an absolute path exclusively, synced, with exactly
    // these permission bits.
    std::expected<void, FileError> writeNewFile(const QByteArray& bytes, const QString& filePath,
                                                quint32 permissions) const;

    // Not empty, not beginning with "/" or "~", and no piece between "/"s
    // empty, "." or "..". Looks at the text only.
    static bool isSafeRelativePath(QStringView path);

    // The root with the relative path appended; no checks.
    QString url(const QString& path) const;
    QString backupsFolder() const;

private:
    // The user's own folder of the config folder that the path lies in and
    // that may itself be a link to a folder elsewhere: "match" (not its
    // packages) or "config".
    static std::optional<QString> linkableFolder(const QString& path);
    // A path whose folders lead, through a symbolic link, out of the config
    // folder, and out of the folder its match or config link leads to. A
    // link as the path's last component may point anywhere.
    bool leavesRootThroughFolderLink(const QString& path) const;
    // The file a write replaces: the path itself, or the target of the
    // link that stands there.
    std::expected<QString, EditError> fileToWrite(const QString& path) const;

    // The status of the file, which the caller is about to replace, when it
    // holds exactly the expected bytes; changedOnDisk when it is missing,
    // unreadable or different.
    std::expected<FileStatus, EditError> expectedVersion(const QString& file, const QString& path,
                                                         const QByteArray& expected) const;

    QString m_root;
    int m_backupLimit;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace tavrin
