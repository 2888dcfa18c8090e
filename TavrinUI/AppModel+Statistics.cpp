#include "TavrinUI/AppModel.h"

#include "ConfigStore/StatsDatabase.h"
#include "Platform/PlatformWords.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrin {

namespace {

// The first moment a period counts: local midnight for Today, fixed spans of
// seconds for the others, none for All time.
std::optional<QDateTime> cutOff(StatisticsPeriod period, const QDateTime& now)
{
    switch (period) {
    case StatisticsPeriod::today: return QDateTime(now.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
    case StatisticsPeriod::week: return now.addSecs(-604'800);
    case StatisticsPeriod::month: return now.addSecs(-2'592'000);
    case StatisticsPeriod::year: return now.addSecs(-31'536'000);
    case StatisticsPeriod::all: return std::nullopt;
    }
    return std::nullopt;
}

// SQLite blocks, so the query runs on the thread pool. A plain function: g++ 12
// miscompiles a lambda that captures a coroutine's locals by copy.
QFuture<std::expected<QList<UsageCount>, StatsDatabaseError>> countsInBackground(const StatsDatabase& database,
    const std::optional<QDateTime>& since)
{
    return QtConcurrent::run([database, since] { return database.counts(since); });
}

// Why the database gave no figures, when the command gave none either.
QString unreadNote(const StatsDatabaseError& error)
{
    switch (error.kind) {
    case StatsDatabaseError::Kind::tookTooLong:
        return QStringLiteral("Espanso's statistics could not be read: the database took too long to answer.");
    case StatsDatabaseError::Kind::unknownLayout:
        return QStringLiteral("The statistics could not be read: stats.db doesn’t hold the tables Espanso keeps "
                              "them in.");
    case StatsDatabaseError::Kind::unreadable:
    case StatsDatabaseError::Kind::missing: break;
    }
    return QStringLiteral("The statistics could not be read: ") + error.message;
}

} // namespace

QCoro::Task<> AppModel::loadStatistics()
{
    if (!m_configFolder) {
        setUsageReport(UsageReport::empty());
        setStatisticsNote(QStringLiteral("No config folder."));
        co_return;
    }
    const StatisticsPeriod period = m_statisticsPeriod;
    const UsageAttribution attribution(m_sets);
    QPointer<AppModel> self(this);
    const std::expected<QList<UsageCount>, StatsDatabaseError> read =
        co_await countsInBackground(StatsDatabase(*m_configFolder, statisticsTimeLimit), cutOff(period, m_clock->now()));
    if (!self)
        co_return;

    QList<UsageCount> counts;
    StatisticsSource source = StatisticsSource::database;
    std::optional<QString> note;
    if (read) {
        counts = *read;
    } else if (read.error().kind == StatsDatabaseError::Kind::missing) {
        const std::optional<ConfigFile> defaults = defaultConfig();
        note = defaults && defaults->statsEnabled == true
                   ? QStringLiteral("Nothing has been counted yet.")
                   : QStringLiteral("Espanso has no statistics database yet. It is created once statistics are "
                                    "switched on.");
    } else {
        source = StatisticsSource::command;
        note = unreadNote(read.error());
        if (m_client) {
            const EspansoClient client = *m_client;
            const CommandOutcome<QList<UsageCount>> answered = co_await client.stats(period);
            if (!self)
                co_return;
            if (answered) {
                counts = *answered;
                note = QStringLiteral("The statistics database couldn’t be read, so these figures come from espanso "
                                      "stats.");
                if (period == StatisticsPeriod::today)
                    note = *note + QStringLiteral(" Its Today starts at midnight UTC.");
            }
        }
        // Figures of the command are said to be the command's; without
        // any, the reason the database gave none.
        if (read.error().kind != StatsDatabaseError::Kind::unknownLayout && counts.isEmpty())
            note = unreadNote(read.error());
    }
    // A load for a period no longer shown leaves no trace.
    if (m_statisticsPeriod != period)
        co_return;
    setUsageReport(UsageReport(counts, attribution));
    setStatisticsSource(source);
    setStatisticsNote(note);
}

QCoro::Task<> AppModel::clearStatistics()
{
    return runStatisticsCommand([](const EspansoClient& client) { return client.clearStats(); });
}

QCoro::Task<> AppModel::pruneStatistics(qint64 olderThanDays)
{
    return runStatisticsCommand([olderThanDays](const EspansoClient& client) { return client.pruneStats(olderThanDays); });
}

QCoro::Task<> AppModel::runStatisticsCommand(StatisticsCommand command)
{
    if (!m_client) {
        setAlertMessage(QStringLiteral("Espanso wasn’t found on ") + PlatformWords::thisMac + u'.');
        co_return;
    }
    QPointer<AppModel> self(this);
    const EspansoClient client = *m_client;
    const CommandOutcome<void> outcome = co_await command(client);
    if (!self)
        co_return;
    if (!outcome)
        setAlertMessage(message(outcome.error()));
    // Whatever Espanso kept is shown, after a failure too.
    reloadEngineRecents();
    co_await loadStatistics();
}

} // namespace tavrin
