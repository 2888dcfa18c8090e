/*
 * Combines the client's answer, the engine log and the system's secure input state into the one
 * engine status shown. refreshEngineStatus gathers them in that order, and updateEngineStatus then
 * picks the status from the flags.
 */
#include "TavrinUI/AppModel.h"

#include <QPointer>

namespace tavrin {

QCoro::Task<> AppModel::refreshEngineStatus()
{
    if (!m_client) {
        isEngineRunning = false;
        updateEngineStatus();
        co_return;
    }
    QPointer<AppModel> self(this);
    const EspansoClient client = *m_client;
    const bool running = co_await client.status();
    if (!self)
        co_return;
    // The log is scanned before the stopped case below, so a pause read from it can't outlast a
    // stopped engine.
    scanEngineLog();
    isSecureInputActive = m_isSecureInputOn();
    isEngineRunning = running;
    // A stopped Espanso is never shown as paused.
    if (!running)
        isPaused = false;
    updateEngineStatus();
}

void AppModel::scanEngineLog()
{
    if (!m_engineLog)
        return;
    const EngineLog::Tail tail = m_engineLog->tail(logPosition);
    // The next scan starts here, so old events aren't applied again.
    logPosition = tail.nextPosition;
    // Later events override earlier ones: paused followed by workerStarted ends as not paused.
    for (const EngineEvent& event : tail.events) {
        switch (event.kind) {
        case EngineEvent::Kind::paused: isPaused = true; break;
        case EngineEvent::Kind::resumed:
        case EngineEvent::Kind::workerStarted: isPaused = false; break;
        case EngineEvent::Kind::secureInputAcquired: setSecureInputHolder(event.holder); break;
        case EngineEvent::Kind::secureInputReleased: setSecureInputHolder(std::nullopt); break;
        }
    }
}

void AppModel::updateEngineStatus()
{
    EngineStatus status = EngineStatus::notRunning;
    if (!m_client)
        status = EngineStatus::notInstalled;
    else if (isEngineRunning)
        status = isSecureInputActive ? EngineStatus::secureInput
                 : isPaused          ? EngineStatus::paused
                                     : EngineStatus::running;
    // A holder is only shown while the system reports secure input on.
    if (!isSecureInputActive)
        setSecureInputHolder(std::nullopt);
    setEngineStatus(status);
}

} // namespace tavrin
