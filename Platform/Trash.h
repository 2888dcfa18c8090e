#pragma once

#include "Platform/FileSystem.h"
#include "Platform/TrashError.h"

#include <QString>
#include <expected>
#include <memory>
#include <optional>

namespace tavrin {

template<typename T>
using TrashResult = std::expected<T, TrashError>;

// Takes files and folders away without removing them: the user can get them
// back from the Trash.
class Trash {
public:
    virtual ~Trash() = default;

    // The user's Trash as freedesktop.org defines it.
    static std::shared_ptr<Trash> user();

    // Moves the file, folder or link at `path` (the link itself, never its
    // target) to the Trash and returns where it now lies. With a config
    // folder given, a path that does not name an item below it, or that
    // holds "..", is refused and nothing moves. On failure the item stays
    // where it was.
    TrashResult<QString> moveToTrash(const QString& path, const std::optional<QString>& configFolder = std::nullopt);

protected:
    explicit Trash(std::shared_ptr<FileSystem> files);

    FileSystem& files() const { return *m_files; }

    // Moves the item at `path`, whose folder is resolved, to the Trash.
    virtual TrashResult<QString> moveResolved(const QString& path) = 0;

private:
    std::shared_ptr<FileSystem> m_files;
};

} // namespace tavrin
