// Statistics on a large stats.db: the counts query over 1,000,000
// expansions next to the same SQL run by the sqlite3 program in the same
// run (target: at most 1.2 times that), and showing a 10,000-row report
// with every row listed in the Statistics window (target: at most 16 ms).
// Run on a release build:
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/StatisticsBenchmark

#include "ConfigStore/StatsDatabase.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Statistics/StatisticsWindow.h"
#include "tests/support/ScratchFolder.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace tavrin;

namespace {

constexpr int triggerCount = 10'000;
constexpr int expansionCount = 1'000'000;
// Rows with equal counts are ordered by name, which matters here because the generated triggers
// all have the same count.
const QByteArray countsSQL = "SELECT t.name, COUNT(*) FROM expansions e JOIN triggers t ON t.id = e.trigger_id "
                             "GROUP BY t.name ORDER BY COUNT(*) DESC, t.name;";

// Feeds the SQL through standard input and returns what the program prints. Closing the write
// channel is what ends the program's input; without it the wait, which has no time limit, would
// not return.
QByteArray runSQLite(const QString& database, const QByteArray& sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), database});
    sqlite.waitForStarted();
    sqlite.write(sql);
    sqlite.closeWriteChannel();
    sqlite.waitForFinished(-1);
    return sqlite.readAllStandardOutput();
}

// A config folder whose stats.db holds Espanso's tables, filled once.
struct LargeDatabase {
    // Declared before folder, whose initializer asks it for a path.
    test::ScratchFolder scratch;
    QString folder = scratch.pathOf("config");

    LargeDatabase()
    {
        scratch.makeFolder("config");
        QProcess sqlite;
        sqlite.start(QStringLiteral("/usr/bin/sqlite3"), {folder + QStringLiteral("/stats.db")});
        sqlite.waitForStarted();
        // The first arg() fills both places marked %1, the second fills %2; a percent sign
        // followed by a space stays the SQL remainder operator. Expansion 1 goes to trigger 7919 %
        // 10000 + 1 = 7920, expansion 2 to 5839. As 7919 shares no factor with 10,000, the ids
        // stay within 1 to 10,000 and each trigger gets exactly 100 expansions.
        sqlite.write(QStringLiteral(
            "CREATE TABLE triggers (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
            "CREATE TABLE expansions (id INTEGER PRIMARY KEY AUTOINCREMENT, trigger_id INTEGER NOT NULL,"
            " timestamp TEXT NOT NULL DEFAULT (datetime('now')));"
            "CREATE INDEX idx_expansions_timestamp ON expansions(timestamp);"
            "CREATE INDEX idx_expansions_trigger ON expansions(trigger_id);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO triggers (id, name) SELECT i, ':t' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
            " INSERT INTO expansions (trigger_id, timestamp) SELECT (i * 7919) % %1 + 1,"
            " datetime('now', '-' || (i % 400) || ' days') FROM n;")
                         .arg(triggerCount)
                         .arg(expansionCount)
                         .toUtf8());
        sqlite.closeWriteChannel();
        sqlite.waitForFinished(-1);
    }
};

LargeDatabase& largeDatabase()
{
    // Filled on the first call and shared by both queries. They call this before their timing
    // loops, so filling it is not measured.
    static LargeDatabase database;
    return database;
}

void countsQuery(benchmark::State& state)
{
    // Constructed outside the loop, so only counts() is timed.
    const StatsDatabase database(largeDatabase().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(database.counts(std::nullopt));
}
BENCHMARK(countsQuery)->Unit(benchmark::kMillisecond);

// Each round starts a new sqlite3 process, so the start of the program and the reading of its
// output count towards the baseline.
void baselineSQLiteProgram(benchmark::State& state)
{
    const QString file = largeDatabase().folder + QStringLiteral("/stats.db");
    for (auto _ : state)
        benchmark::DoNotOptimize(runSQLite(file, countsSQL));
}
BENCHMARK(baselineSQLiteProgram)->Unit(benchmark::kMillisecond);

void showingATenThousandRowReport(benchmark::State& state)
{
    AppModel::Services services;
    services.defaults = std::make_shared<MemorySettingsStore>();
    AppModel model(AppEnvironment {}, services);
    StatisticsWindow window(model);
    window.resize(1100, 740);
    window.show();
    QList<UsageCount> counts;
    // The counts fall from 10,000 for ":t0" to 1 for ":t9999".
    for (int i = 0; i < triggerCount; ++i)
        counts.append({QStringLiteral(":t%1").arg(i), triggerCount - i});
    const UsageReport report(counts, UsageAttribution());
    const UsageReport other({{":x", 1}}, UsageAttribution());
    bool flip = false;
    for (auto _ : state) {
        // The first round shows the long report, the second the one with a single row, and so on,
        // so each round replaces what is shown.
        model.setUsageReport((flip = !flip) ? report : other);
        // Handles the events posted by the change within the measured time.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(showingATenThousandRowReport)->Unit(benchmark::kMillisecond);

} // namespace
