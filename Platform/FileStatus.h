#pragma once

#include <QtGlobal>

namespace tavrin {

// What stat, lstat or fstat reports about one item.
struct FileStatus {
    enum class Type { regularFile, folder, symbolicLink, other };

    Type type = Type::other;
    quint32 permissions = 0; // the mode's permission bits (07777)
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNanoseconds = 0; // since the epoch
    // When the item's contents or attributes (its permissions, its links)
    // last changed, since the epoch.
    qint64 statusChangedNanoseconds = 0;

    bool isRegularFile() const { return type == Type::regularFile; }
    bool isFolder() const { return type == Type::folder; }
    bool isSymbolicLink() const { return type == Type::symbolicLink; }

    // The same item with the same size and modification time: nobody has
    // written or replaced it in between.
    bool isSameVersion(const FileStatus& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNanoseconds == other.modifiedNanoseconds;
    }

    bool operator==(const FileStatus&) const = default;
};

} // namespace tavrin
