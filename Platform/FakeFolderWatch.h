#pragma once

#include "Platform/FolderWatch.h"

#include <memory>

namespace tavrin {

// A folder watch for tests: records how it was started and stopped, and
// delivers the batches a test hands it, on the test's own thread, as the
// watch's thread would. Copies share one state, so a test keeps one copy
// while the code under test owns another.
class FakeFolderWatch final : public FolderWatch {
public:
    struct State {
        bool refusesStart = false;
        bool isRunning = false;
        int starts = 0;
        int stops = 0;
        QStringList folders;
        std::chrono::milliseconds latency {0};
        BatchHandler onBatch;
    };

    FakeFolderWatch();

    bool start(const QStringList& folders, std::chrono::milliseconds latency, BatchHandler onBatch) override;
    void stop() override;

    // Hands one batch to the running watch's handler; nothing when stopped.
    void deliver(const QStringList& paths) const;
    State& state() const { return *m_state; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace tavrin
