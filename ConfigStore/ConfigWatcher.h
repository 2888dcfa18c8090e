#pragma once

#include "ConfigStore/FolderChanges.h"
#include "Platform/FolderWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace tavrin {

// Tells the App model when something changed in the config folder, so that
// changes made outside Tavrin reach its windows. With each signal the model
// takes the paths reported since the last one and reads those files again,
// together with any file whose size, time or identity changed. Changes inside
// Tavrin's own notes folder .tavrin, temporary files (".tmp") and ".DS_Store"
// files give no signal.
//
// Signals never queue up behind a slow reload: a batch that arrives while an
// earlier signal has not been delivered yet merges into it, so at most one
// signal is pending and at most one more reload follows the one in progress.
// Lives on the thread that creates it (the GUI thread), which receives the
// signals; the watch itself runs on a thread of its own.
class ConfigWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultLatency {200};

    // A watch of the folder, not started yet. The folder is kept
    // standardised and with its symbolic links resolved.
    explicit ConfigWatcher(const QString& root, std::unique_ptr<FolderWatch> watch = nullptr,
                           std::chrono::milliseconds latency = defaultLatency, QObject* parent = nullptr);
    ~ConfigWatcher() override;

    const QString& root() const { return m_root; }
    // The root, then the folders that its match and config links lead to
    // outside it (the loader reads through those links, so they are watched too).
    const QStringList& watchedFolders() const { return m_folders; }

    // False when the folder can't be watched: no signal ever comes then.
    bool start();
    // No signal is emitted after this; a second stop does nothing.
    void stop();

    // Whether a changed path matters: its path below the watched folder that
    // holds it neither lies in a folder named .tavrin nor is one, and does
    // not end in ".tmp" or ".DS_Store". Only the part below the watched
    // folder counts, so a config folder that itself lies below a folder
    // named .tavrin is still watched.
    static bool isRelevant(const QString& path, const QStringList& watchedFolders);

    // The relevant paths reported since the last call, relative to the
    // config folder; a path under the folder a match/ or config/ link leads
    // to counts as under match/ or config/. Safe from any thread.
    FolderChanges takeChanges();

Q_SIGNALS:
    void changed();

private:
    // On the watch's thread.
    void takeBatch(const QStringList& paths);
    void deliver();
    // The path relative to the config folder; empty for the folder itself
    // or a path the watch can't place, which may stand for any change.
    QString relativePath(const QString& path) const;

    QString m_root;
    QStringList m_folders;
    // Where match/ and config/ lead when that is not the folder of that name
    // in the root: (resolved folder, "match" or "config").
    QList<std::pair<QString, QString>> m_linkedFolders;
    std::chrono::milliseconds m_latency;
    std::unique_ptr<FolderWatch> m_watch;
    bool m_isRunning = false;
    std::atomic<bool> m_isPending {false};
    std::mutex m_changesMutex;
    FolderChanges m_changes;
};

} // namespace tavrin
