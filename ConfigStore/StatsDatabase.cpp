#include "ConfigStore/StatsDatabase.h"

#include "SnippetModel/UrlPath.h"
#include "SnippetModel/UsageTimestamp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace tavrin {

namespace {

constexpr int busyTimeoutMilliseconds = 500;

// A failed step of a query: the error for the caller, and SQLite's result
// code, which decides whether an immutable read is tried once more.
struct Failure {
    StatsDatabaseError error;
    int resultCode = SQLITE_OK;
};

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Failure sqliteFailure(sqlite3* connection, int resultCode)
{
    return {StatsDatabaseError::unreadable(QString::fromUtf8(sqlite3_errmsg(connection))), resultCode};
}

std::optional<QString> columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// SQLite asks this every few thousand steps of a statement; a non-zero
// answer stops it with SQLITE_INTERRUPT.
int stopWhenLate(void* deadline)
{
    return static_cast<const QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

constexpr int stepsBetweenChecks = 1000;

Failure failureOf(sqlite3* connection, int resultCode)
{
    if ((resultCode & 0xff) == SQLITE_INTERRUPT)
        return {StatsDatabaseError::tookTooLong(), resultCode};
    return sqliteFailure(connection, resultCode);
}

std::expected<Connection, Failure> open(const QString& uri, const QDeadlineTimer& deadline)
{
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(uri.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection connection(raw);
    if (result != SQLITE_OK) {
        if (!connection)
            return std::unexpected(Failure {StatsDatabaseError::unreadable(QStringLiteral("The file could not be opened.")), result});
        return std::unexpected(sqliteFailure(connection.get(), result));
    }
    sqlite3_busy_timeout(connection.get(), busyTimeoutMilliseconds);
    // The deadline outlives the connection: both belong to one query.
    sqlite3_progress_handler(connection.get(), stepsBetweenChecks, stopWhenLate,
                             const_cast<QDeadlineTimer*>(&deadline));
    return connection;
}

// Runs one statement with an optional text parameter and hands every row to
// `readRow`; a step that ends in anything but "done" fails the whole run.
std::expected<void, Failure> forEachRow(sqlite3* connection, const QByteArray& sql,
                                        const std::optional<QByteArray>& parameter,
                                        const std::function<void(sqlite3_stmt*)>& readRow)
{
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(connection, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement statement(raw);
    if (prepared != SQLITE_OK)
        return std::unexpected(failureOf(connection, prepared));
    if (parameter) {
        const int bound = sqlite3_bind_text(statement.get(), 1, parameter->constData(),
                                            static_cast<int>(parameter->size()), SQLITE_TRANSIENT);
        if (bound != SQLITE_OK)
            return std::unexpected(sqliteFailure(connection, bound));
    }
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
        readRow(statement.get());
    if (stepped != SQLITE_DONE)
        return std::unexpected(failureOf(connection, stepped));
    return {};
}

// The column names of a table; a table that does not exist has none.
std::expected<QSet<QString>, Failure> columns(const char* table, sqlite3* connection)
{
    QSet<QString> names;
    const auto listed = forEachRow(connection, QByteArray("PRAGMA table_info(") + table + ')', std::nullopt,
                                   [&](sqlite3_stmt* row) {
                                       if (const auto name = columnText(row, 1))
                                           names.insert(*name);
                                   });
    if (!listed)
        return std::unexpected(listed.error());
    return names;
}

std::expected<void, Failure> checkLayout(sqlite3* connection)
{
    const auto triggerColumns = columns("triggers", connection);
    if (!triggerColumns)
        return std::unexpected(triggerColumns.error());
    if (!triggerColumns->contains(QStringLiteral("id")) || !triggerColumns->contains(QStringLiteral("name")))
        return std::unexpected(Failure {StatsDatabaseError::unknownLayout()});
    const auto expansionColumns = columns("expansions", connection);
    if (!expansionColumns)
        return std::unexpected(expansionColumns.error());
    if (!expansionColumns->contains(QStringLiteral("trigger_id"))
        || !expansionColumns->contains(QStringLiteral("timestamp")))
        return std::unexpected(Failure {StatsDatabaseError::unknownLayout()});
    return {};
}

template<typename Row>
std::expected<QList<Row>, Failure> runQuery(const QString& uri, const QDeadlineTimer& deadline, const QByteArray& sql,
                                            const std::optional<QByteArray>& parameter,
                                            const std::function<std::optional<Row>(sqlite3_stmt*)>& readRow)
{
    const auto connection = open(uri, deadline);
    if (!connection)
        return std::unexpected(connection.error());
    if (const auto layout = checkLayout(connection->get()); !layout)
        return std::unexpected(layout.error());
    QList<Row> rows;
    const auto ran = forEachRow(connection->get(), sql, parameter, [&](sqlite3_stmt* statement) {
        if (auto row = readRow(statement))
            rows.append(std::move(*row));
    });
    if (!ran)
        return std::unexpected(ran.error());
    return rows;
}

// An immutable connection trusts the file not to change. When Espanso
// writes it anyway (it checkpointed its log meanwhile), SQLite sees pages of
// two versions and reports the file as damaged or its schema as changed;
// a normal read-only connection reads it consistently.
bool readMetAChange(const Failure& failure)
{
    switch (failure.resultCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
        return true;
    default:
        return false;
    }
}

QString uriForPath(const QString& path, bool immutable)
{
    // Encoded, so that a "?" or "#" in the path does not end it and a "%"
    // does not start an escape.
    return QStringLiteral("file:") + UrlPath::percentEncoded(path)
        + (immutable ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro"));
}

bool hasWriteAheadLog(const QString& path)
{
    return QFileInfo::exists(path + QStringLiteral("-wal"));
}

template<typename Row>
std::expected<QList<Row>, StatsDatabaseError> query(const StatsDatabase& database, const QByteArray& sql,
                                                    const std::optional<QByteArray>& parameter,
                                                    const std::function<std::optional<Row>(sqlite3_stmt*)>& readRow)
{
    // Decided before SQLite is involved, so no empty database is ever created.
    if (!database.exists())
        return std::unexpected(StatsDatabaseError::missing());
    // SQLite would wait for ever for a pipe's writer, and read a device as
    // an empty database.
    if (!QFileInfo(database.url()).isFile())
        return std::unexpected(StatsDatabaseError::unreadable(QStringLiteral("stats.db is not a regular file.")));
    const bool immutable = !hasWriteAheadLog(database.url());
    // One limit for the whole query, a second try included.
    const QDeadlineTimer deadline(database.timeLimit());
    auto rows = runQuery<Row>(uriForPath(database.url(), immutable), deadline, sql, parameter, readRow);
    if (!rows && immutable && readMetAChange(rows.error()))
        rows = runQuery<Row>(uriForPath(database.url(), false), deadline, sql, parameter, readRow);
    if (!rows)
        return std::unexpected(rows.error().error);
    return *std::move(rows);
}

} // namespace

StatsDatabase::StatsDatabase(const QString& configFolder, std::chrono::milliseconds timeLimit)
    : m_url(QDir::cleanPath(QDir(configFolder).filePath(QStringLiteral("stats.db"))))
    , m_timeLimit(timeLimit)
{
}

bool StatsDatabase::exists() const
{
    return QFileInfo::exists(m_url);
}

QString StatsDatabase::connectionURI() const
{
    return uriForPath(m_url, !hasWriteAheadLog(m_url));
}

std::expected<QList<UsageCount>, StatsDatabaseError> StatsDatabase::counts(const std::optional<QDateTime>& since) const
{
    QByteArray sql = "SELECT t.name, COUNT(*) FROM expansions e JOIN triggers t ON t.id = e.trigger_id";
    std::optional<QByteArray> parameter;
    if (since) {
        sql += " WHERE e.timestamp >= ?1";
        parameter = UsageTimestamp::text(*since).toUtf8();
    }
    sql += " GROUP BY t.name ORDER BY COUNT(*) DESC, t.name";
    return query<UsageCount>(*this, sql, parameter, [](sqlite3_stmt* row) -> std::optional<UsageCount> {
        const auto typed = columnText(row, 0);
        if (!typed)
            return std::nullopt;
        return UsageCount {*typed, sqlite3_column_int64(row, 1)};
    });
}

std::expected<QList<UsageMoment>, StatsDatabaseError> StatsDatabase::lastUses(qsizetype limit) const
{
    const QByteArray sql = "SELECT t.name, MAX(e.timestamp) FROM expansions e JOIN triggers t ON t.id = e.trigger_id"
                           " GROUP BY t.name ORDER BY MAX(e.timestamp) DESC LIMIT "
        + QByteArray::number(std::max<qsizetype>(limit, 1));
    return query<UsageMoment>(*this, sql, std::nullopt, [](sqlite3_stmt* row) -> std::optional<UsageMoment> {
        const auto typed = columnText(row, 0);
        const auto stamp = columnText(row, 1);
        if (!typed || !stamp)
            return std::nullopt;
        // Only the first 19 characters: a fraction of a second or a zone
        // suffix after them is ignored, and the text is read as UTC.
        const auto date = UsageTimestamp::moment(QStringView(*stamp).left(19));
        if (!date)
            return std::nullopt;
        return UsageMoment {*typed, *date};
    });
}

} // namespace tavrin
