/*
 * Each move goes through the given file layer and is recorded only after it succeeds, so a failed
 * one leaves the record and numbering as they were.
 */
#include "Platform/FakeTrash.h"

namespace tavrin {

FakeTrash::FakeTrash(std::shared_ptr<FileSystem> files)
    : Trash(std::move(files))
{
}

TrashResult<QString> FakeTrash::moveResolved(const QString& path)
{
    if (m_failure)
        return std::unexpected(TrashError::of(*m_failure));
    // The number keeps equal names apart: a second work.yml becomes "2-work.yml".
    const QString target = m_folder.filePath(QString::number(m_trashed.size() + 1) + u'-' + path.section(u'/', -1));
    if (FileResult<void> moved = files().moveNoReplace(path, target); !moved)
        return std::unexpected(TrashError::of(moved.error()));
    m_trashed.append(path);
    return target;
}

} // namespace tavrin
