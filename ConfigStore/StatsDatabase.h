#pragma once

#include "ConfigStore/StatsDatabaseError.h"
#include "SnippetModel/UsageCount.h"
#include "SnippetModel/UsageMoment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <expected>
#include <optional>

namespace tavrin {

// Espanso's statistics database, "stats.db" in the config folder. Tavrin
// only reads it: every query opens its own read-only connection and closes
// it before returning, so calls may run on any thread while Espanso writes.
// A query that runs past the time limit (a view that never ends, a file
// that is not what it claims) is stopped and fails as tookTooLong.
class StatsDatabase {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit {5000};

    explicit StatsDatabase(const QString& configFolder, std::chrono::milliseconds timeLimit = defaultTimeLimit);

    // The database file's path.
    const QString& url() const { return m_url; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    bool exists() const;

    // Uses per trigger, most used first and ties by trigger text; with a
    // moment, only uses stamped at or after it (to the whole second).
    std::expected<QList<UsageCount>, StatsDatabaseError> counts(const std::optional<QDateTime>& since) const;
    // The latest use of each trigger, newest first, at most max(limit, 1).
    std::expected<QList<UsageMoment>, StatsDatabaseError> lastUses(qsizetype limit) const;

    // The URI handed to SQLite: read-only when Espanso's write-ahead log lies
    // beside the database (so committed rows in the log are seen), otherwise
    // immutable (so SQLite takes no locks on a file nobody writes).
    QString connectionURI() const;

    bool operator==(const StatsDatabase&) const = default;

private:
    QString m_url;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace tavrin
