#pragma once

#include <QStringList>
#include <chrono>
#include <functional>

namespace tavrin {

// Change notifications for folder trees: every creation, removal, renaming,
// change of contents or of attributes below the watched folders, delivered
// in batches of absolute paths on the watch's own thread.
class FolderWatch {
public:
    using BatchHandler = std::function<void(const QStringList& paths)>;

    virtual ~FolderWatch() = default;

    // Watches each folder and every folder below it (folders that appear
    // later included), taking changes from now on. A batch opens with the
    // first change after a quiet spell and gathers the changes of the next
    // `latency`; then `onBatch` gets its paths. A change the watch may have
    // missed (its queue overflowed, a folder could not be watched) is
    // delivered as the path of the folder concerned, never dropped. False
    // when the first folder can't be watched; nothing is delivered then.
    virtual bool start(const QStringList& folders, std::chrono::milliseconds latency, BatchHandler onBatch) = 0;
    // No `onBatch` call runs once this returns; a second stop does nothing.
    // Never called from within `onBatch`.
    virtual void stop() = 0;
};

} // namespace tavrin
