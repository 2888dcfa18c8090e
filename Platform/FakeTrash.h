#pragma once

#include "Platform/Trash.h"

#include <QStringList>
#include <QTemporaryDir>

namespace tavrin {

// A Trash for tests of code that takes files away: it moves each item into a
// temporary folder of its own (so the item leaves its place, as with the real
// Trash), records where each came from, and on request fails every move with
// a chosen error, moving nothing. Paths outside the config folder are refused
// as by the real Trash.
class FakeTrash final : public Trash {
public:
    explicit FakeTrash(std::shared_ptr<FileSystem> files = FileSystem::posix());

    void failWith(FileError error) { m_failure = error; }

    // The resolved paths of the items moved, in order.
    const QStringList& trashedPaths() const { return m_trashed; }
    // The folder that holds the items moved.
    QString folder() const { return m_folder.path(); }

protected:
    TrashResult<QString> moveResolved(const QString& path) override;

private:
    QTemporaryDir m_folder;
    QStringList m_trashed;
    std::optional<FileError> m_failure;
};

} // namespace tavrin
