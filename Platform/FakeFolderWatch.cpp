/*
 * Keeps everything in the shared State, so a batch delivered through one copy reaches the handler
 * that another copy was started with.
 */
#include "Platform/FakeFolderWatch.h"

namespace tavrin {

FakeFolderWatch::FakeFolderWatch()
    : m_state(std::make_shared<State>())
{
}

bool FakeFolderWatch::start(const QStringList& folders, std::chrono::milliseconds latency, BatchHandler onBatch)
{
    ++m_state->starts;
    m_state->folders = folders;
    m_state->latency = latency;
    // A refused start is still counted and its folders and latency recorded, but the handler is
    // not taken.
    if (m_state->refusesStart)
        return false;
    m_state->isRunning = true;
    m_state->onBatch = std::move(onBatch);
    return true;
}

void FakeFolderWatch::stop()
{
    if (!m_state->isRunning)
        return;
    ++m_state->stops;
    m_state->isRunning = false;
    m_state->onBatch = nullptr;
}

void FakeFolderWatch::deliver(const QStringList& paths) const
{
    if (m_state->isRunning && m_state->onBatch)
        m_state->onBatch(paths);
}

} // namespace tavrin
