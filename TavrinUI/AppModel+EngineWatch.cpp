#include "TavrinUI/AppModel.h"

#include <QPointer>

namespace tavrin {

QString AppModel::engineStatusTitle() const
{
    switch (m_engineStatus) {
    case EngineStatus::running: return QStringLiteral("Espanso is running");
    case EngineStatus::paused: return QStringLiteral("Expansions paused");
    case EngineStatus::secureInput:
        if (m_secureInputHolder)
            return QStringLiteral("Secure Input is on, probably in ") + *m_secureInputHolder;
        return QStringLiteral("Secure Input is on");
    case EngineStatus::notRunning: return QStringLiteral("Espanso isn't running");
    case EngineStatus::notInstalled: return QStringLiteral("Espanso wasn't found");
    }
    return {};
}

void AppModel::startEngineWatch(std::chrono::milliseconds interval)
{
    if (m_engineTask)
        return;
    m_engineTask.emplace();
    watchEngine(interval, m_engineTask->get_token());
}

QCoro::Task<> AppModel::watchEngine(std::chrono::milliseconds interval, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // The sleep may still be ending when the model has gone.
    const std::shared_ptr<ModelClock> clock = m_clock;
    while (!stop.stop_requested() && self) {
        // Before the first load has finished there is nothing to ask: the
        // load refreshes the status itself when it ends.
        if (self->hasLoaded())
            co_await self->refreshEngineStatus();
        if (stop.stop_requested() || !self)
            co_return;
        if (!co_await clock->sleep(interval, stop))
            co_return;
    }
}

} // namespace tavrin
