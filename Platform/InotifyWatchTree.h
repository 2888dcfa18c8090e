#pragma once

#include <QHash>
#include <QStringList>
#include <expected>
#include <functional>

namespace tavrin {

// The inotify watches of folder trees. Inotify watches one folder at a
// time, so a tree needs one watch per folder, added as folders appear and
// dropped as they leave; this keeps which watch stands for which folder and
// tells what each event means: the paths that changed. Changes the kernel
// could not report (its queue overflowed, a folder could not be watched for
// lack of watches) come out as the path of the folder concerned, so a
// watcher never stays silent about them. Symbolic links are not followed.
class InotifyWatchTree {
public:
    // The kernel calls the tree makes, injectable for tests.
    struct Calls {
        // inotify_add_watch for a folder: its watch, or the error number.
        std::function<std::expected<int, int>(const QString& folder)> addWatch;
        std::function<void(int watch)> removeWatch;
    };

    // One event as the kernel gives it; `name` is empty for an event on the
    // watched folder itself and for the queue overflow.
    struct Event {
        int watch = -1;
        quint32 mask = 0;
        QString name;
    };

    explicit InotifyWatchTree(Calls calls);

    // Watches a folder and every folder below it. False when the folder
    // itself can't be watched. `missed` receives the folders below it whose
    // watch could not be added.
    bool addTop(const QString& folder, QStringList& missed);
    // The absolute paths the event reports as changed, after bringing the
    // watches up to date; empty for events that only tell of the watches.
    QStringList handle(const Event& event);

    // The folders watched now, for tests.
    QStringList watchedFolders() const;

private:
    // Adds watches for the folder and everything below it; gives the
    // folders whose watch could not be added.
    QStringList addTree(const QString& folder);
    void removeTree(const QString& folder);

    Calls m_calls;
    QStringList m_tops;
    QHash<int, QString> m_folders;
};

} // namespace tavrin
