#pragma once

#include "Platform/ChangeBatcher.h"
#include "Platform/FolderWatch.h"
#include "Platform/InotifyWatchTree.h"

#include <memory>
#include <thread>

namespace tavrin {

// The folder watch of Linux: one inotify instance with a watch per folder,
// read on a thread of its own that gathers the events into batches.
class InotifyFolderWatch : public FolderWatch {
public:
    InotifyFolderWatch() = default;
    ~InotifyFolderWatch() override;

    InotifyFolderWatch(const InotifyFolderWatch&) = delete;
    InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

    // A start while the watch runs fails; after a stop it may start again.
    bool start(const QStringList& folders, std::chrono::milliseconds latency, BatchHandler onBatch) override;
    void stop() override;

private:
    void run();
    // Reads every event waiting in the queue into the batch.
    void readEvents();
    void closeDescriptors();

    int m_inotify = -1;
    int m_wake = -1; // an eventfd that ends the thread
    std::unique_ptr<InotifyWatchTree> m_tree;
    std::unique_ptr<ChangeBatcher> m_batcher;
    QStringList m_folders;
    BatchHandler m_onBatch;
    std::thread m_thread;
};

} // namespace tavrin
