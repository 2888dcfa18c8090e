/*
 * Collects the changed paths that a folder watch reports and announces them by a signal on the
 * object's own thread. The watch's callback filters a batch, adds it to the shared changes under
 * the mutex and queues a delivery unless one is pending; whoever gets the signal then fetches the
 * paths with takeChanges. The folder lists are filled in the constructor only, so the callback
 * reads them without the lock.
 */
#include "ConfigStore/ConfigWatcher.h"

#include "Platform/InotifyFolderWatch.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

QString resolved(const QString& path)
{
    // Qt gives an empty canonical path for a file that doesn't exist; the path then stays as it
    // was given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool isInside(const QString& path, const QString& folder)
{
    // The slash test keeps /c/matches out of /c/match. The index is in range, as a longer path is
    // all that gets this far.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

} // namespace

ConfigWatcher::ConfigWatcher(const QString& root, std::unique_ptr<FolderWatch> watch,
                             std::chrono::milliseconds latency, QObject* parent)
    : QObject(parent)
    , m_root(resolved(QDir::cleanPath(QDir(root).absolutePath())))
    , m_latency(latency)
    , m_watch(watch ? std::move(watch) : std::make_unique<InotifyFolderWatch>())
{
    m_folders.append(m_root);
    for (const QString& name : {QStringLiteral("match"), QStringLiteral("config")}) {
        const QString target = resolved(m_root + u'/' + name);
        if (!QFileInfo(target).isDir())
            continue;
        // A link to a folder inside the root needs no watch of its own, but is still recorded
        // below so that its paths can be renamed.
        if (!isInside(target, m_root))
            m_folders.append(target);
        if (target != m_root + u'/' + name)
            m_linkedFolders.append({target, name});
    }
}

ConfigWatcher::~ConfigWatcher()
{
    stop();
}

bool ConfigWatcher::start()
{
    if (m_isRunning)
        return true;
    m_isRunning = m_watch->start(m_folders, m_latency, [this](const QStringList& paths) { takeBatch(paths); });
    return m_isRunning;
}

void ConfigWatcher::stop()
{
    if (!m_isRunning)
        return;
    m_watch->stop();
    m_isRunning = false;
}

bool ConfigWatcher::isRelevant(const QString& path, const QStringList& watchedFolders)
{
    QStringView below = path;
    for (const QString& folder : watchedFolders) {
        if (isInside(path, folder)) {
            below = QStringView(path).sliced(folder.size());
            break;
        }
    }
    return !below.contains(u"/.tavrin/") && !below.endsWith(u"/.tavrin") && !below.endsWith(u".tmp")
        && !below.endsWith(u".DS_Store");
}

QString ConfigWatcher::relativePath(const QString& path) const
{
    // Links go first: with match leading to shared in the root, shared/a.yml is reported as
    // match/a.yml.
    for (const auto& [folder, name] : m_linkedFolders) {
        if (isInside(path, folder))
            return name + path.sliced(folder.size());
    }
    if (isInside(path, m_root) && path.size() > m_root.size())
        return path.sliced(m_root.size() + 1);
    return {};
}

FolderChanges ConfigWatcher::takeChanges()
{
    const std::lock_guard lock(m_changesMutex);
    return std::exchange(m_changes, FolderChanges());
}

void ConfigWatcher::takeBatch(const QStringList& paths)
{
    bool matters = false;
    {
        const std::lock_guard lock(m_changesMutex);
        for (const QString& path : paths) {
            if (!isRelevant(path, m_folders))
                continue;
            m_changes.add(relativePath(path));
            matters = true;
        }
    }
    // The paths are stored before the flag is tested, so a delivery that is still pending finds
    // them too.
    if (!matters || m_isPending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &ConfigWatcher::deliver, Qt::QueuedConnection);
}

void ConfigWatcher::deliver()
{
    // Cleared before the signal, so that a batch arriving while the receiver works queues another
    // delivery.
    m_isPending = false;
    // A delivery queued before stop() can still arrive after it.
    if (m_isRunning)
        Q_EMIT changed();
}

} // namespace tavrin
