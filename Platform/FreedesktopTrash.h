#pragma once

#include "Platform/Trash.h"

#include <QDateTime>
#include <functional>

namespace tavrin {

// The Trash as freedesktop.org defines it, shared with the file
// managers of the desktop: an item on the device of the home Trash
// ($XDG_DATA_HOME/Trash) goes there; an item on another mount goes to that
// mount's $topdir/.Trash/$uid (when the administrator made $topdir/.Trash a
// sticky folder) or else to $topdir/.Trash-$uid. Each item gets a unique name
// in files/ and an info file in info/ telling where it came from and when.
// Nothing is ever copied and removed: an item that can't be renamed into a
// Trash on its own device stays where it is.
class FreedesktopTrash final : public Trash {
public:
    using Clock = std::function<QDateTime()>;

    explicit FreedesktopTrash(std::shared_ptr<FileSystem> files = FileSystem::posix(),
                              Clock now = &QDateTime::currentDateTime);

protected:
    TrashResult<QString> moveResolved(const QString& path) override;

private:
    struct Place {
        QString folder;    // the Trash folder that holds files/ and info/
        QString topFolder; // the mount's top folder; empty for the home Trash
    };

    FileResult<Place> placeFor(const QString& path, quint64 device);
    FileResult<QString> topTrashOf(const QString& topFolder);
    FileResult<QString> topFolderOf(const QString& path, quint64 device);
    FileResult<quint64> homeTrashDevice(const QString& homeTrash);

    Clock m_now;
};

} // namespace tavrin
