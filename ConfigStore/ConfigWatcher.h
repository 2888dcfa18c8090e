#pragma once

#include "Platform/FolderWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>

namespace tavrin {

// Tells the App model when something changed in the config folder, so that
// changes made outside Tavrin reach its windows. A signal carries no detail:
// on each the model reloads the whole folder, which costs little for
// unchanged match files thanks to the match-file cache. Changes inside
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

Q_SIGNALS:
    void changed();

private:
    // On the watch's thread.
    void takeBatch(const QStringList& paths);
    void deliver();

    QString m_root;
    QStringList m_folders;
    std::chrono::milliseconds m_latency;
    std::unique_ptr<FolderWatch> m_watch;
    bool m_isRunning = false;
    std::atomic<bool> m_isPending {false};
};

} // namespace tavrin
