/*
 * Checks where AppModel takes its usage figures from: the SQLite file stats.db in espanso's config
 * folder first, and the output of espanso stats when that file can't be read. Each test arranges
 * the database or the canned command output, awaits loadStatistics, then compares the report, its
 * source and the note shown with it. The fixture loads a model before the test body runs, so a
 * config file changed later needs a reload, while a changed database is picked up by the next
 * loadStatistics.
 */
#include "EspansoCLI/ProcessRunner.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tavrin;
using test::plainItems;

namespace {

// The whole note for a week; for the default period the model adds a sentence about when Today
// starts.
const QString fallbackNote = QStringLiteral("The statistics database couldn’t be read, so these figures come from "
                                            "espanso stats.");

// A model over the stand-in espanso acting as 2.4.0, whose config folder
// holds the statistics database the tests build.
struct StatisticsTest : ::testing::Test {
    test::StandIn espanso;
    test::ModelParts parts;
    FakeFolderWatch watch;
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        // The config has to be on disk before makeModel, which awaits the model's load.
        espanso.setVersion("2.4.0");
        espanso.writeFile("config/config/default.yml", "stats:\n  enabled: true\n");
        espanso.writeFile("config/match/base.yml", plainItems({":a", ":b"}));
        makeModel(true);
    }

    void makeModel(bool findsEspanso)
    {
        // The old model goes first: the assignment below would otherwise build the new one while
        // the old still exists.
        model.reset();
        AppModel::Services services = parts.services();
        services.runner = std::make_shared<ProcessRunner>();
        // Without espanso the path is empty and the predicate rejects whatever it is asked about,
        // so nothing is found.
        services.locator = findsEspanso ? EspansoLocator {espanso.executable(), {}, [](const QString&) { return true; }}
                                        : EspansoLocator {{}, {}, [](const QString&) { return false; }};
        // The lambda keeps its own copy of the watch and hands out a fresh copy of that on each
        // call.
        services.makeFolderWatch = [watch = watch] { return std::make_unique<FakeFolderWatch>(watch); };
        model = std::make_unique<AppModel>(AppEnvironment {}, services);
        if (findsEspanso)
            test::await(model->load());
        test::settle();
    }

    void TearDown() override
    {
        // The model ends while espanso and parts, which it was built over, still exist.
        model.reset();
        test::settle();
    }

    void countUses()
    {
        // Three uses without a timestamp count as recent, the fourth is 400 days old. So :a has 2
        // uses in either case, and :b has 1 for a short period but 2 for all time.
        espanso.runStatisticsSQL(R"(
            INSERT INTO triggers (id, name) VALUES (1, ':a'), (2, ':b');
            INSERT INTO expansions (trigger_id) VALUES (1), (1), (2);
            INSERT INTO expansions (trigger_id, timestamp) VALUES (2, datetime('now', '-400 days'));)");
    }

    // 4096 bytes of x lack the header of an SQLite file, so SQLite refuses it as "not a database".
    void breakDatabase() const { espanso.writeFile("config/stats.db", QByteArray(4096, 'x')); }

    QStringList rowTriggers() const
    {
        // Rows keep the report's order, so comparing the list checks the sorting as well as the
        // counts.
        QStringList triggers;
        for (const UsageRow& row : model->usageReport().rows)
            triggers.append(QString::number(row.count) + " " + row.trigger);
        return triggers;
    }
};

TEST_F(StatisticsTest, ReadsTheDatabaseForThePeriod)
{
    countUses();
    test::await(model->loadStatistics());
    EXPECT_EQ(rowTriggers(), (QStringList {"2 :a", "1 :b"}));
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::database);
    EXPECT_EQ(model->statisticsNote(), std::nullopt);

    // Changing the period is followed by a load of its own; only now does the old use of :b count.
    model->setStatisticsPeriod(StatisticsPeriod::all);
    test::await(model->loadStatistics());
    EXPECT_EQ(rowTriggers(), (QStringList {"2 :a", "2 :b"}));
}

TEST_F(StatisticsTest, AMissingDatabaseSaysWhetherStatisticsAreOn)
{
    // SetUp creates no stats.db. That is not a failure to read, so the source stays the database
    // and the command's figures aren't used.
    test::await(model->loadStatistics());
    EXPECT_EQ(model->usageReport(), UsageReport::empty());
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::database);
    EXPECT_EQ(model->statisticsNote(), "Nothing has been counted yet.");

    // An empty config no longer switches statistics on, which changes the note once the model has
    // reloaded.
    espanso.writeFile("config/config/default.yml", "");
    model->reload();
    test::await(model->loadStatistics());
    EXPECT_EQ(model->statisticsNote(),
        "Espanso has no statistics database yet. It is created once statistics are switched on.");
}

TEST_F(StatisticsTest, AnUnreadableDatabaseFallsBackToEspansoStats)
{
    breakDatabase();
    espanso.writeFile("output-stats", R"({"top": [{"count": 4, "trigger": ":a"}], "total": 4, "unique": 1})");
    test::await(model->loadStatistics());
    EXPECT_EQ(rowTriggers(), QStringList {"4 :a"});
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::command);
    EXPECT_EQ(model->statisticsNote(), fallbackNote + " Its Today starts at midnight UTC.");

    model->setStatisticsPeriod(StatisticsPeriod::week);
    test::await(model->loadStatistics());
    EXPECT_EQ(model->statisticsNote(), fallbackNote);
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"stats", "--json", "--period", "week", "--count", "100000"}));

    // No rows from the command: SQLite's own reason is shown.
    espanso.writeFile("output-stats", R"({"top": [], "total": 0, "unique": 0})");
    test::await(model->loadStatistics());
    EXPECT_EQ(model->usageReport(), UsageReport::empty());
    EXPECT_EQ(model->statisticsNote(), "The statistics could not be read: file is not a database");

    // Read again once the database is fine.
    QFile::remove(espanso.configFolder() + "/stats.db");
    // The broken file had to be removed first; the SQL then runs on a newly created database.
    countUses();
    test::await(model->loadStatistics());
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::database);
    EXPECT_EQ(model->statisticsNote(), std::nullopt);
}

// A database that never answers, or a stats.db that is no file SQLite can
// read: the figures are tried from espanso stats, and without any the note
// says why.
TEST_F(StatisticsTest, ADatabaseThatCantAnswerSaysWhy)
{
    // Keeps the test short, as the query below would run until this limit stops it.
    model->statisticsTimeLimit = std::chrono::milliseconds(200);
    espanso.writeFile("output-stats", R"({"top": [], "total": 0, "unique": 0})");
    // The view replaces the table with a recursion that has no end. Its rows all carry the present
    // time, so no period filters them out.
    espanso.runStatisticsSQL(R"(
        INSERT INTO triggers (id, name) VALUES (1, ':a');
        DROP TABLE expansions;
        CREATE VIEW expansions(trigger_id, timestamp) AS
            WITH RECURSIVE endless(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM endless)
            SELECT 1, datetime('now') FROM endless;)");
    test::await(model->loadStatistics());
    EXPECT_EQ(model->usageReport(), UsageReport::empty());
    EXPECT_EQ(model->statisticsSource(), StatisticsSource::command);
    EXPECT_EQ(model->statisticsNote(),
              "Espanso's statistics could not be read: the database took too long to answer.");
    model->reloadEngineRecents();

    const QString database = espanso.configFolder() + "/stats.db";
    ASSERT_TRUE(QFile::remove(database));
    // A link can't be made over an existing name, hence the removal above. Reading /dev/zero never
    // reaches an end, so the file's kind has to be found out without reading it through.
    ASSERT_TRUE(QFile::link("/dev/zero", database));
    test::await(model->loadStatistics());
    EXPECT_EQ(model->statisticsNote(), "The statistics could not be read: stats.db is not a regular file.");

    // Tables Espanso doesn't write, and no answer from espanso stats.
    ASSERT_TRUE(QFile::remove(database));
    // Leaves a valid SQLite file that lacks one of the two tables.
    espanso.runStatisticsSQL("DROP TABLE expansions;");
    espanso.writeFile("output-stats", "not what espanso prints");
    test::await(model->loadStatistics());
    EXPECT_EQ(model->statisticsNote(),
              "The statistics could not be read: stats.db doesn’t hold the tables Espanso keeps them in.");
}

TEST_F(StatisticsTest, ALoadForAPeriodNoLongerShownChangesNothing)
{
    countUses();
    // A QCoro task starts running when it is called, so this load belongs to the default period.
    // The period changes before the load is awaited, and its late result must not fill the report
    // for the week.
    QCoro::Task<> older = model->loadStatistics();
    model->setStatisticsPeriod(StatisticsPeriod::week);
    test::await(std::move(older));
    EXPECT_EQ(model->usageReport(), UsageReport::empty());
    test::await(model->loadStatistics());
    EXPECT_EQ(rowTriggers(), (QStringList {"2 :a", "1 :b"}));
}

TEST_F(StatisticsTest, PruneAndClearRunEspansoAndReadTheFiguresAgain)
{
    countUses();
    // All time is the period in which pruning shows: the use 400 days old goes, and :b drops from
    // 2 to 1.
    model->setStatisticsPeriod(StatisticsPeriod::all);
    test::await(model->pruneStatistics(365));
    // Only the first four arguments are compared; others may follow them.
    EXPECT_EQ(espanso.lastArguments().mid(0, 4), (QStringList {"stats", "prune", "--days", "365"}));
    EXPECT_EQ(rowTriggers(), (QStringList {"2 :a", "1 :b"}));
    EXPECT_EQ(model->alertMessage(), std::nullopt);

    espanso.failCommand("stats-clear", 1, "Error: database is locked");
    test::await(model->clearStatistics());
    EXPECT_EQ(model->alertMessage(), "Espanso: Error: database is locked");
    EXPECT_EQ(rowTriggers(), (QStringList {"2 :a", "1 :b"})); // read again, as Espanso kept it

    // This model was never loaded and has no espanso to run, so clearing ends in an alert.
    makeModel(false);
    test::await(model->clearStatistics());
    EXPECT_EQ(model->alertMessage(), "Espanso wasn’t found on this computer.");
}

} // namespace
