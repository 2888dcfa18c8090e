/*
 * Finds out whether Espanso has taken up a saved file and puts the answer into the save state.
 * confirmReload starts confirm, which awaits probeReload and hands the outcome to
 * applyConfirmation. The probe goes from the match list to the running status to the log, and
 * stops at the first step that settles the answer. The outcome is applied only while the save
 * state is still "saved, checking", so a late answer never replaces a newer state.
 */
#include "TavrinUI/AppModel.h"

#include <QFileInfo>
#include <QPointer>

namespace tavrin {

void AppModel::confirmReload(const QString& file, std::optional<quint64> logPosition)
{
    const std::stop_token stop = m_confirmationTask.replace();
    // A file whose name begins with "_" is a set that is off: Espanso does not load it.
    const bool setIsOff = QFileInfo(file).fileName().startsWith(u'_');
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    confirm(m_client, m_engineLog, logPosition, setIsOff, stop);
}

// Client and log come by value because the coroutine outlives the caller's statement; references
// could dangle after the first suspension.
QCoro::Task<> AppModel::confirm(std::optional<EspansoClient> client, std::optional<EngineLog> log,
                                std::optional<quint64> after, bool setIsOff, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const EngineConfirmation outcome = co_await probeReload(std::move(client), std::move(log), after, setIsOff, m_clock, stop);
    // The model may be destroyed during the await, so self is tested before any member is touched.
    if (stop.stop_requested() || !self)
        co_return;
    self->m_confirmationTask.finished(stop);
    self->applyConfirmation(outcome);
}

void AppModel::applyConfirmation(const EngineConfirmation& outcome)
{
    // An edit, a failure or another state came first.
    if (m_saveState != SaveState::saved(EngineConfirmation::checking()))
        return;
    setSaveState(SaveState::saved(outcome));
    if (outcome.kind == EngineConfirmation::Kind::reloaded) {
        isEngineRunning = true;
        // probeReload also answers notRunning when it was given no client; the m_client test then
        // leaves the running and paused flags alone.
        updateEngineStatus();
    } else if (outcome.kind == EngineConfirmation::Kind::notRunning && m_client) {
        isEngineRunning = false;
        isPaused = false;
        updateEngineStatus();
    }
}

QCoro::Task<EngineConfirmation> AppModel::probeReload(std::optional<EspansoClient> client, std::optional<EngineLog> log,
                                                      std::optional<quint64> after, bool setIsOff,
                                                      std::shared_ptr<ModelClock> clock, std::stop_token cancellation)
{
    if (!client)
        co_return EngineConfirmation::notRunning();
    // Asked first, so that a file Espanso refuses shows as refused even when its set is off.
    const CommandOutcome<QSet<QString>> matches = co_await client->matchList(cancellation);
    if (!matches) {
        const CommandError& error = matches.error();
        // Only a command that ran and failed says something about the file. A timeout or a failed
        // launch leaves the question open.
        if (error.kind != CommandError::Kind::failed)
            co_return EngineConfirmation::notConfirmed();
        const QStringList lines = error.text.split(u'\n');
        // For "\nbad key\n" this picks "bad key"; if there are only empty lines, the whole text is
        // used.
        const auto first = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return !line.isEmpty(); });
        co_return EngineConfirmation::rejected(first != lines.end() ? *first : error.text);
    }
    if (setIsOff)
        co_return EngineConfirmation::setIsOff();
    if (!co_await client->status(cancellation))
        co_return EngineConfirmation::notRunning();
    // Without a start position, an earlier reload line could pass for the new one.
    if (!log || !after)
        co_return EngineConfirmation::notConfirmed();
    const bool reloaded = co_await waitForReloadLine(*log, *after, std::move(clock), cancellation);
    co_return reloaded ? EngineConfirmation::reloaded() : EngineConfirmation::notConfirmed();
}

// Polls the log as EngineLog::waitForReload does, on the model's clock, so
// that the wait can be tested without waiting.
QCoro::Task<bool> AppModel::waitForReloadLine(EngineLog log, quint64 after, std::shared_ptr<ModelClock> clock,
                                              std::stop_token cancellation)
{
    const std::chrono::nanoseconds deadline = clock->monotonicNow() + reloadWait;
    while (true) {
        // The time is taken before the log is read, so a sleep that ends past the deadline is
        // still followed by one last look.
        const bool beforeDeadline = clock->monotonicNow() < deadline;
        if (log.hasReload(after))
            co_return true;
        if (!beforeDeadline)
            co_return false;
        if (!co_await clock->sleep(EngineLog::pollInterval, cancellation))
            co_return false;
    }
}

} // namespace tavrin
