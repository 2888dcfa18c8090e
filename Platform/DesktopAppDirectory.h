#pragma once

#include "Platform/AppDirectory.h"
#include "Platform/FileSystem.h"

#include <QStringList>
#include <memory>

namespace tavrin {

// The freedesktop.org application directory: the "*.desktop" files of the
// applications folders (by default those of QStandardPaths, the user's
// own first), read afresh on every call.
class DesktopAppDirectory final : public AppDirectory {
public:
    struct Places {
        // Applications folders, the first to win first.
        QStringList folders;
        // Where Exec programs are looked up; none: PATH.
        std::optional<QStringList> searchPath;
        // The user's language ("de_DE"); none: the system locale's.
        std::optional<QString> language;
    };

    // The desktop's own places.
    DesktopAppDirectory();
    explicit DesktopAppDirectory(Places places, std::shared_ptr<FileSystem> files = FileSystem::posix());

    QList<AppEntry> entries() const override;
    std::optional<AppEntry> readEntry(const QString& path) const override;

    // The most a desktop entry file may hold.
    static constexpr qint64 sizeLimit = 256 * 1024;

private:
    // The entry of a file with the desktop ID it goes by.
    std::optional<AppEntry> read(const QString& path, const QString& desktopID) const;

    Places m_places;
    std::shared_ptr<FileSystem> m_files;
};

} // namespace tavrin
