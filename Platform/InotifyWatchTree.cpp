#include "Platform/InotifyWatchTree.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace tavrin {

namespace {

// The folders directly in a folder, links not followed.
QStringList subfoldersOf(const QString& folder)
{
    QStringList folders;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return folders;
    while (const dirent* entry = ::readdir(listing)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        const QString path = folder + u'/' + QFile::decodeName(entry->d_name);
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            folders.append(path);
    }
    ::closedir(listing);
    return folders;
}

bool isInTree(const QString& path, const QString& folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

} // namespace

InotifyWatchTree::InotifyWatchTree(Calls calls)
    : m_calls(std::move(calls))
{
}

bool InotifyWatchTree::addTop(const QString& folder, QStringList& missed)
{
    const std::expected<int, int> watch = m_calls.addWatch(folder);
    if (!watch)
        return false;
    m_tops.append(folder);
    m_folders.insert(*watch, folder);
    for (const QString& subfolder : subfoldersOf(folder))
        missed += addTree(subfolder);
    return true;
}

QStringList InotifyWatchTree::addTree(const QString& folder)
{
    QStringList missed;
    QStringList pending {folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        const std::expected<int, int> watch = m_calls.addWatch(current);
        if (!watch) {
            // A folder that went away again, or was replaced by a file, has
            // its own event; any other failure (no watches left, no memory,
            // no permission) leaves a folder unwatched, which is a change
            // the watcher can't see coming.
            if (watch.error() != ENOENT && watch.error() != ENOTDIR)
                missed.append(current);
            continue;
        }
        // A folder moved within the tree keeps its watch under a new path.
        m_folders.insert(*watch, current);
        pending += subfoldersOf(current);
    }
    return missed;
}

void InotifyWatchTree::removeTree(const QString& folder)
{
    for (auto entry = m_folders.begin(); entry != m_folders.end();) {
        if (isInTree(entry.value(), folder) && !m_tops.contains(entry.value())) {
            m_calls.removeWatch(entry.key());
            entry = m_folders.erase(entry);
        } else {
            ++entry;
        }
    }
}

QStringList InotifyWatchTree::handle(const Event& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost, folders created meanwhile among them: watch
        // whatever is there now, and count every tree as changed.
        QStringList changed = m_tops;
        for (const QString& top : m_tops)
            changed += addTree(top);
        return changed;
    }
    const auto folder = m_folders.constFind(event.watch);
    if (folder == m_folders.constEnd())
        return {}; // a watch removed a moment ago
    if (event.mask & IN_IGNORED) {
        m_folders.erase(folder);
        return {};
    }
    const QString path = event.name.isEmpty() ? *folder : *folder + u'/' + event.name;
    QStringList changed {path};
    if (event.mask & IN_ISDIR) {
        if (event.mask & (IN_CREATE | IN_MOVED_TO))
            changed += addTree(path);
        else if (event.mask & IN_MOVED_FROM)
            removeTree(path);
    }
    return changed;
}

QStringList InotifyWatchTree::watchedFolders() const
{
    QStringList folders = m_folders.values();
    folders.sort();
    return folders;
}

} // namespace tavrin
