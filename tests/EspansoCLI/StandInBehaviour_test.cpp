// The stand-in espanso itself, run as Tavrin runs it, checked against what
// the real Espanso prints, exits with and writes.
#include "EspansoCLI/ProcessRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

struct StandInBehaviourTest : ::testing::Test {
    test::StandIn espanso;

    // A run that gives no result marks the test as failed but lets it go on with a default result.
    // The temporary runner lives until the end of the full expression, and so until await is done.
    CommandResult run(const QStringList& arguments,
        std::optional<EnvironmentVariables> environment = std::nullopt) const
    {
        const auto outcome = await(ProcessRunner().run(espanso.executable(), arguments, std::move(environment),
            Seconds(10)));
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(CommandResult {});
    }

    // The placeholder tells a missing file from an empty one when a comparison fails.
    QByteArray packageFile(const QString& name, const QString& file) const
    {
        QFile read(espanso.configFolder() + "/match/packages/" + name + "/" + file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("(missing)");
    }

    // The log's lines without their time of day.
    QStringList logLines() const
    {
        QStringList lines = QString::fromUtf8(espanso.log()).split('\n', Qt::SkipEmptyParts);
        // The time has a fixed width of 9 characters with its space, so cutting by length is
        // enough: "09:00:00 [worker(1)]" becomes "[worker(1)]".
        for (QString& line : lines)
            line = line.mid(QStringLiteral("12:00:00 ").size());
        return lines;
    }

    // Takes the line count from before a change and searches just what was added since. That holds
    // only while no start or restart comes in between, because those empty the log.
    bool reloadedSince(qsizetype lines) const
    {
        return logLines().mid(lines).join('\n').contains("configuration change detected");
    }
};

TEST_F(StandInBehaviourTest, VersionsHelpAndUnknownCommandsPerRelease)
{
    const QString help22 = "error: Found argument 'frobnicate' which wasn't expected, or isn't valid in this context";
    // The answer to --version differs by release: 2.2.1 prints the name and exits with 0, while
    // 2.3.0 and 2.4.0 print the bare number and exit with 1. A caller can't take the status as
    // proof of failure there.
    struct Case {
        const char* version;
        QStringList arguments;
        int status;
        QString output;      // the start of standard output
        QString errorOutput; // the start of standard error
    } cases[] = {
        {"2.2.1", {"--version"}, 0, "espanso 2.2.1\n", ""},
        {"2.3.0", {"--version"}, 1, "2.3.0\n", ""},
        {"2.4.0", {"--version"}, 1, "2.4.0\n", ""},
        {"2.2.1", {}, 1, "espanso 2.2.1\n", ""},
        {"2.3.0", {}, 1, "espanso 2.3.0\n", ""},
        {"2.2.1", {"frobnicate"}, 1, "", help22},
        {"2.3.0", {"frobnicate"}, 1, "espanso 2.3.0\n", ""},
        {"2.3.0", {"stats"}, 1, "espanso 2.3.0\n", ""},
    };
    for (const Case& c : cases) {
        espanso.setVersion(c.version);
        const CommandResult result = run(c.arguments);
        const QString what = QString("%1 %2").arg(c.version, c.arguments.join(' '));
        EXPECT_EQ(result.exitCode, c.status) << what.toStdString();
        EXPECT_TRUE(c.output.isEmpty() || result.standardOutput.startsWith(c.output)) << what.toStdString() << result.standardOutput.toStdString();
        EXPECT_TRUE(c.errorOutput.isEmpty() || result.standardError.startsWith(c.errorOutput)) << what.toStdString() << result.standardError.toStdString();
        // An empty expected text means that the stream must be empty. The prefix checks can't show
        // that, since any text starts with an empty one.
        EXPECT_EQ(result.standardOutput.isEmpty(), c.output.isEmpty()) << what.toStdString();
        EXPECT_EQ(result.standardError.isEmpty(), c.errorOutput.isEmpty()) << what.toStdString();
    }

    // The version is answered before any folder is looked at.
    EnvironmentVariables environment = test::processEnvironment();
    // Starts from the process's full environment because the map replaces the inherited variables
    // instead of adding to them.
    environment.insert("ESPANSO_CONFIG_DIR", espanso.folder() + "/missing");
    espanso.setVersion("2.2.1");
    EXPECT_EQ(run({"--version"}, environment), (CommandResult {0, "espanso 2.2.1\n", ""}));
    // The same missing folder does make a command fail that needs it.
    EXPECT_EQ(run({"path"}, environment).exitCode, 1);
}

TEST_F(StandInBehaviourTest, PathPrintsOneFolderOrTheWholeBlock)
{
    const QString config = espanso.configFolder();
    const QString runtime = espanso.folder() + "/runtime";
    // Without a name the folders come as a labelled block; with one, the bare path is printed,
    // which needs no parsing beyond its line end. The name "default" gives a file, not a folder.
    const struct {
        QStringList arguments;
        QString output;
    } cases[] = {
        {{"path"}, "Config: " + config + "\nPackages: " + config + "/match/packages\nRuntime: " + runtime + "\n"},
        {{"path", "config"}, config + "\n"},
        {{"path", "packages"}, config + "/match/packages\n"},
        {{"path", "runtime"}, runtime + "\n"},
        {{"path", "default"}, config + "/config/default.yml\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.arguments), (CommandResult {0, c.output, ""})) << c.arguments.join(' ').toStdString();
}

TEST_F(StandInBehaviourTest, AStartBeginsTheLogAfreshWithTheDaemonsAndTheWorkersLines)
{
    // An old line to be wiped: if the start appended to the log, there would be 14 lines instead
    // of 13.
    espanso.writeFile("runtime/espanso.log", "09:00:00 [worker(1)] [INFO] an old line\n");
    EXPECT_EQ(run({"start"}), (CommandResult {0, "espanso started correctly!\n", ""}));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 13);
    const QRegularExpression prefix(R"(^\[(daemon|worker|service)\((\d+)\)\] \[INFO\] )");
    // Collects the distinct process ids seen under each name. One id each for daemon and worker,
    // and different ones, shows two separate processes.
    QMap<QString, QSet<QString>> processes;
    for (const QString& line : lines) {
        const auto match = prefix.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        processes[match.captured(1)].insert(match.captured(2));
    }
    EXPECT_EQ(processes["daemon"].size(), 1);
    EXPECT_EQ(processes["worker"].size(), 1);
    EXPECT_NE(processes["daemon"], processes["worker"]);
    EXPECT_TRUE(lines.first().endsWith("reading configs from: \"" + espanso.configFolder() + "\""));
    EXPECT_TRUE(lines[5].endsWith("spawning the worker process..."));
    EXPECT_TRUE(lines[11].endsWith("monitoring the status of the daemon process"));
    EXPECT_TRUE(lines.last().startsWith("[service("));
    EXPECT_TRUE(lines.last().endsWith("espanso started correctly!"));

    // A second start is refused with status 3 and a message on standard error, and the service
    // form of the command gives the same status.
    EXPECT_EQ(run({"start"}), (CommandResult {3, "", "espanso is already running!\n"}));
    EXPECT_EQ(run({"service", "start"}).exitCode, 3);

    // A restart starts a new daemon, which empties the log again.
    EXPECT_EQ(run({"restart"}), (CommandResult {0, "espanso started correctly!\n", ""}));
    EXPECT_EQ(logLines().size(), 13);
    // The closing parenthesis is part of the search so that an old id of 123 isn't found inside
    // "(1234)".
    EXPECT_FALSE(logLines().join('\n').contains(*processes["daemon"].begin() + ")"));

    EXPECT_EQ(run({"stop"}), (CommandResult {0, "", ""}));
    EXPECT_EQ(run({"status"}), (CommandResult {4, "", "espanso is not running\n"}));
    // With nothing running, a restart still starts espanso and exits with 0, so the text on
    // standard error is a notice here and not a failure.
    EXPECT_EQ(run({"restart"}), (CommandResult {0, "espanso started correctly!\n", "espanso is not running!\n"}));
}

TEST_F(StandInBehaviourTest, WhatTheFileWatcherCountsAsAChange)
{
    // Written before the start, so that the later writes to these two files are changes to files
    // already there.
    espanso.writeFile("config/match/base.yml", "matches: []\n");
    espanso.writeFile("config/README.md", "a\n");
    ASSERT_EQ(run({"start"}).exitCode, 0);
    // The cases share one running espanso and build on each other: Work.YAML is created by the
    // second and removed by the fifth, so they can't be reordered freely. The last case changes
    // nothing and shows that the status run doesn't cause a reload by itself.
    const struct {
        const char* what;
        std::function<void(const test::StandIn&)> change;
        bool reloads;
    } cases[] = {
        {"a write of the same bytes", [](auto& e) { e.writeFile("config/match/base.yml", "matches: []\n"); }, true},
        {"a new .YAML file", [](auto& e) { e.writeFile("config/match/Work.YAML", "matches: []\n"); }, true},
        {"a new folder", [](auto& e) { QDir().mkpath(e.configFolder() + "/match/sub"); }, true},
        {"a file without extension", [](auto& e) { e.writeFile("config/match/notes", "x"); }, true},
        {"a removed file", [](auto& e) { QFile::remove(e.configFolder() + "/match/Work.YAML"); }, true},
        {"a hidden .yml file", [](auto& e) { e.writeFile("config/match/.draft.yml", "x"); }, false},
        {"a Markdown file", [](auto& e) { e.writeFile("config/README.md", "b\n"); }, false},
        {"the statistics database", [](auto& e) { e.writeFile("config/stats.db", "x"); }, false},
        {"an editor's backup", [](auto& e) { e.writeFile("config/match/base.yml~", "x"); }, false},
        {"nothing", [](auto&) {}, false},
    };
    for (const auto& c : cases) {
        const qsizetype before = logLines().size();
        c.change(espanso);
        // This run comes between the change and the look at the log, and also shows that espanso
        // still counts as running after it.
        EXPECT_EQ(run({"status"}).exitCode, 0);
        EXPECT_EQ(reloadedSince(before), c.reloads) << c.what;
    }

    // The whole sequence, the old worker ending and a new one starting.
    const qsizetype before = logLines().size();
    // The log has grown with the reloads above, so only the lines added from here on are compared.
    espanso.writeFile("config/match/base.yml", "matches: [{trigger: a, replace: b}]\n");
    run({"status"});
    const QStringList reload = logLines().mid(before);
    // A reload adds 10 lines. The first five are checked by their endings, as their beginnings
    // hold process ids that change from run to run.
    ASSERT_EQ(reload.size(), 10);
    const QStringList endings {"configuration change detected, restarting worker process...",
        "engine eventloop has terminated, propagating exit event...", "waiting for engine exit mode...",
        "exiting worker process...", "spawning the worker process..."};
    for (qsizetype i = 0; i < endings.size(); ++i)
        EXPECT_TRUE(reload[i].endsWith(endings[i])) << reload[i].toStdString();
    EXPECT_TRUE(reload[0].startsWith("[daemon("));
    EXPECT_TRUE(reload[1].startsWith("[worker("));
    // The part before the first "]" is name and process id together, such as "[worker(42)", so a
    // worker with another id gives a different text.
    EXPECT_NE(reload[1].section(']', 0, 0), reload[5].section(']', 0, 0)); // a new worker
}

TEST_F(StandInBehaviourTest, InstallsFromTheCatalogWithTheRealLayout)
{
    // Catalog entries are blocks separated by an empty line, and a package may have one block per
    // version. The quotes in the newer description are there to test escaping in the files written
    // below.
    espanso.setCatalog("name: emoji\nversion: 0.1.0\ntitle: Emoji\ndescription: Faces\nauthor: Ann\n"
                       "match: :smile = 🙂\n\n"
                       "name: emoji\nversion: 0.10.0\ntitle: Emoji\ndescription: More \"faces\"\nauthor: Ann\n"
                       "match: :smile = 😀\nmatch: :sad = 🙁\n");
    // No version is given, so the newest, 0.10.0, is expected, with its own description and both
    // of its matches.
    const CommandResult installed = run({"install", "emoji"});
    EXPECT_EQ(installed, (CommandResult {0,
                             "installing package: emoji - version: latest\nusing package provider: espanso-hub\n"
                             "fetching package index...\nvalidating sha256 signature...\n"
                             "found package: emoji - version: 0.10.0\npackage installed!\n",
                             ""}));
    // Values are written as quoted YAML strings, so the quotes around "faces" need backslashes
    // here, while the README further down has them plain.
    EXPECT_EQ(packageFile("emoji", "_manifest.yml"), "name: \"emoji\"\ntitle: \"Emoji\"\n"
                                                   "description: \"More \\\"faces\\\"\"\nversion: \"0.10.0\"\n"
                                                   "author: \"Ann\"\n");
    EXPECT_EQ(packageFile("emoji", "package.yml"), "matches:\n  - trigger: \":smile\"\n    replace: \"😀\"\n"
                                                 "  - trigger: \":sad\"\n    replace: \"🙁\"\n");
    // Records where the package came from. An update relies on this file, and treats a package
    // without it as a legacy one.
    EXPECT_EQ(packageFile("emoji", "_pkgsource.yml"), "---\nhub\n");
    EXPECT_EQ(packageFile("emoji", "README.md"), "# Emoji\n\nMore \"faces\"\n");
    // Espanso was never started in this test, so installing writes to the log by itself, under the
    // name "package" and its own process id.
    EXPECT_TRUE(logLines().contains(QRegularExpression(R"(^\[package\(\d+\)\] \[INFO\] package installed!$)")));

    // Found again, and only refused when it is saved.
    const CommandResult again = run({"install", "emoji", "--version", "0.1.0"});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.standardOutput.contains("using cached package index\n"));
    EXPECT_TRUE(again.standardOutput.endsWith("found package: emoji - version: 0.1.0\n"));
    EXPECT_EQ(again.standardError,
        "unable to install package: unable to save package\n\nCaused by:\n    package emoji is already installed\n");

    // The error names the version as "latest" although none was given.
    const CommandResult unknown = run({"install", "nothing"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.standardError, "unable to install package: unable to find package 'nothing@latest' in the espanso hub\n");
    // A failed install must leave no folder behind, because an update of all packages counts even
    // an empty one.
    EXPECT_FALSE(QDir(espanso.configFolder() + "/match/packages/nothing").exists());

    EXPECT_EQ(run({"install", "tools", "--git", "https://github.com/u/tools", "--external"}).exitCode, 0);
    // A package from Git records its repository instead of the hub. The "~" is YAML's null, as no
    // branch was named.
    EXPECT_EQ(packageFile("tools", "_pkgsource.yml"),
        "---\ngit:\n  repo_url: \"https://github.com/u/tools\"\n  repo_branch: ~\n  use_native_git: false\n");
    EXPECT_EQ(run({"install", "tools", "--git", "https://github.com/u/tools"}).exitCode, 2);
}

TEST_F(StandInBehaviourTest, UpdatesPackagesWithTheRealTextsAndStatuses)
{
    // Kept in a variable so that the later catalog differs from this one just by the added
    // version.
    const QByteArray first = "name: emoji\nversion: 0.1.0\ntitle: Emoji\ndescription: Faces\nauthor: Ann\n";
    espanso.setCatalog(first);
    ASSERT_EQ(run({"install", "emoji"}).exitCode, 0);
    // Status 5 stands for an update that failed outright, as opposed to 6 below for one that
    // partly worked.
    EXPECT_EQ(run({"package", "update"}), (CommandResult {5, "", "unable to update package: missing package name\n"}));

    // Having nothing to update is a success with status 0, so only the text tells it apart from a
    // real update.
    const CommandResult current = run({"package", "update", "emoji"});
    EXPECT_EQ(current, (CommandResult {0,
                           "updating package: emoji\nusing package provider: espanso-hub\n"
                           "using cached package index\nvalidating sha256 signature...\nalready up to date!\n",
                           ""}));

    // Now emoji has a newer version to move to, while the catalog holds no package named legacy.
    espanso.setCatalog(first + "\nname: emoji\nversion: 0.2.0\ntitle: Emoji\ndescription: Faces\nauthor: Ann\n");
    // An empty folder is enough to count as a package, hence "updating 2 packages" below. It has
    // no source file and isn't in the hub, so its update fails while that of emoji works, which
    // gives status 6.
    QDir().mkpath(espanso.configFolder() + "/match/packages/legacy");
    const CommandResult all = run({"package", "update", "all"});
    EXPECT_EQ(all.exitCode, 6);
    EXPECT_TRUE(all.standardOutput.startsWith("updating 2 packages\nupdating package: emoji\n"));
    EXPECT_TRUE(all.standardOutput.contains("updated package 'emoji' to version: 0.2.0\n"));
    EXPECT_TRUE(all.standardOutput.contains(
        "detected legacy package 'legacy' without source information, pulling from espanso hub.\n"));
    EXPECT_TRUE(all.standardError.endsWith(
        "some packages were updated, but not all of them. Check the previous log for more information\n"));
    EXPECT_TRUE(packageFile("emoji", "_manifest.yml").contains("version: \"0.2.0\""));
    // On its own, the same failing package gives 5, since no other update succeeded beside it.
    EXPECT_EQ(run({"package", "update", "legacy"}).exitCode, 5);
}

TEST_F(StandInBehaviourTest, StatisticsComeFromTheDatabaseFromEspanso24On)
{
    // Set before the first run because releases before 2.4.0 don't know the command, as the 2.3.0
    // case in the first test shows.
    espanso.setVersion("2.4.0");
    EXPECT_EQ(run({"stats"}), (CommandResult {0, "No statistics recorded yet.\n", ""}));
    // Without a database the answer is this sentence even when JSON is asked for, so a reader of
    // the output must expect text that doesn't parse.
    EXPECT_EQ(run({"stats", "--json"}), (CommandResult {0, "No statistics recorded yet.\n", ""}));

    // Gives :espanso 2 expansions now, " teh" 1 now, 1 from 2 days ago and 1 from 200 days ago,
    // and the quoted one 1 now. The totals are therefore 4 for today, 5 for the week and 6 over
    // all time.
    espanso.runStatisticsSQL(R"(
        INSERT INTO triggers (id, name) VALUES (1, ':espanso'), (2, ' teh'), (3, 'a "quoted" one');
        INSERT INTO expansions (trigger_id) VALUES (1), (1), (2), (3);
        INSERT INTO expansions (trigger_id, timestamp) VALUES (2, datetime('now', '-2 days')),
            (2, datetime('now', '-200 days'));
    )");
    // The count limits just the list: two triggers are shown, yet the total of 4 and the 3 unique
    // triggers include the one left out.
    EXPECT_EQ(run({"stats", "--json", "--period", "today", "--count", "2"}).standardOutput,
        "{\n  \"top\": [\n    {\n      \"count\": 2,\n      \"trigger\": \":espanso\"\n    },\n"
        "    {\n      \"count\": 1,\n      \"trigger\": \" teh\"\n    }\n  ],\n  \"total\": 4,\n  \"unique\": 3\n}\n");
    // Now " teh" has 2 as well, and it comes before :espanso, which matches the order of their
    // names. Its leading space is kept, so it sits one column further right in the table.
    EXPECT_EQ(run({"stats", "--period", "week"}).standardOutput,
        "\nMost used triggers (week):\n"
        "┌─────────────────────┬───────┐\n"
        "│ Trigger             │ Count │\n"
        "├─────────────────────┼───────┤\n"
        "│  teh                │     2 │\n"
        "│ :espanso            │     2 │\n"
        "│ a \"quoted\" one      │     1 │\n"
        "└─────────────────────┴───────┘\n"
        "\nTotal: 5 expansions\nUnique: 3 triggers\n");
    // Without a period the expansion from 200 days ago counts too, which makes 6.
    EXPECT_TRUE(run({"stats", "--json"}).standardOutput.contains("\"total\": 6,"));

    // The default limit of 180 days removes just the expansion from 200 days ago, so the total
    // drops from 6 to 5.
    EXPECT_EQ(run({"stats", "prune"}), (CommandResult {0, "Pruned records older than 180 days.\n", ""}));
    EXPECT_TRUE(run({"stats", "--json"}).standardOutput.contains("\"total\": 5,"));
    // A limit of 1 day also removes the one from 2 days ago, leaving the 4 made during this test.
    EXPECT_EQ(run({"stats", "prune", "--days", "1"}).standardOutput, "Pruned records older than 1 days.\n");
    EXPECT_TRUE(run({"stats", "--json"}).standardOutput.contains("\"total\": 4,"));
    EXPECT_EQ(run({"stats", "clear"}), (CommandResult {0, "Database cleared.\n", ""}));
    // After a clear the database still exists, so the answer is JSON with an empty list, not the
    // sentence given when there was no database.
    EXPECT_TRUE(run({"stats", "--json"}).standardOutput.contains("\"top\": [],\n  \"total\": 0,"));
}

} // namespace
