/*
 * Collects reported paths in a set and tells whether a path is touched by looking up the path and
 * its parent folders there; once the anything flag is set, it survives every merge and outweighs
 * the paths.
 */
#include "ConfigStore/FolderChanges.h"

namespace tavrin {

FolderChanges FolderChanges::anything()
{
    FolderChanges changes;
    changes.m_anything = true;
    return changes;
}

void FolderChanges::add(const QString& relativePath)
{
    if (relativePath.isEmpty())
        m_anything = true;
    else
        m_paths.insert(relativePath);
}

void FolderChanges::merge(const FolderChanges& other)
{
    m_anything = m_anything || other.m_anything;
    m_paths.unite(other.m_paths);
}

bool FolderChanges::covers(const QString& relativePath) const
{
    if (m_anything)
        return true;
    if (m_paths.isEmpty())
        return false;
    // The path itself, then each folder it lies in.
    for (qsizetype end = relativePath.size(); end > 0; end = relativePath.lastIndexOf(u'/', end - 1)) {
        // "match/packages/greek" is looked up whole, then as "match/packages", then as "match";
        // finding no further slash gives -1 and ends the loop.
        if (m_paths.contains(relativePath.first(end)))
            return true;
    }
    return false;
}

FolderChanges FolderChanges::below(const QString& folder) const
{
    if (covers(folder))
        return anything();
    FolderChanges changes;
    // The slash keeps "matches/a.yml" from counting as below "match", while "match/base.yml"
    // becomes "base.yml".
    const QString prefix = folder + u'/';
    for (const QString& path : m_paths) {
        if (path.startsWith(prefix))
            changes.m_paths.insert(path.sliced(prefix.size()));
    }
    return changes;
}

} // namespace tavrin
