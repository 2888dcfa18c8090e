#include "EspansoCLI/EngineLog.h"
#include "EspansoCLI/EspansoClient.h"
#include "EspansoCLI/EspansoLocator.h"
#include "EspansoCLI/ProcessRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

struct StandInTest : ::testing::Test {
    test::StandIn espanso;

    EspansoClient client(std::optional<EnvironmentVariables> environment = std::nullopt, double timeout = 5) const
    {
        return EspansoClient(espanso.executable(), std::make_shared<ProcessRunner>(), std::move(environment),
            Seconds(timeout));
    }
};

TEST_F(StandInTest, TheLocatorFindsTheStandInWhenItIsNamed)
{
    const EspansoLocator locator {espanso.executable(), QString(), EspansoLocator::isExecutableFile};
    EXPECT_EQ(locator.locate(), espanso.executable());
}

TEST_F(StandInTest, ReadsTheVersionOfEspanso22And23)
{
    EXPECT_EQ(await(client().version()), (EngineVersion {2, 2, 1}));
    EXPECT_EQ(espanso.lastArguments(), QStringList {"--version"});
    espanso.setVersion("2.3.0"); // prints the bare number and exits with 1
    EXPECT_EQ(await(client().version()), (EngineVersion {2, 3, 0}));
}

TEST_F(StandInTest, TellsWhetherEspansoRunsIn22And23)
{
    for (const char* version : {"2.2.1", "2.3.0"}) {
        espanso.setVersion(version);
        espanso.setRunning(false); // "espanso is not running" on standard error, exit 4
        EXPECT_FALSE(await(client().status())) << version;
        espanso.setRunning(true);
        EXPECT_TRUE(await(client().status())) << version;
    }
}

TEST_F(StandInTest, ReadsThePathsAndHandsAnOverriddenConfigFolderOn)
{
    const auto paths = await(client().paths());
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->config, espanso.configFolder());
    EXPECT_EQ(paths->runtime, QDir(espanso.folder()).filePath("runtime"));
    EXPECT_EQ(paths->packages, espanso.configFolder() + "/match/packages");
    EXPECT_FALSE(espanso.lastEnvironment().contains("ESPANSO_CONFIG_DIR"));

    // As the model builds it for a config folder override: Tavrin's own
    // environment with ESPANSO_CONFIG_DIR added.
    QTemporaryDir override;
    EnvironmentVariables environment = test::processEnvironment();
    environment.insert("ESPANSO_CONFIG_DIR", override.path());
    const auto overridden = await(client(environment).paths());
    ASSERT_TRUE(overridden.has_value());
    EXPECT_EQ(overridden->config, override.path());
    EXPECT_EQ(espanso.lastEnvironment().value("ESPANSO_CONFIG_DIR"), override.path());
    EXPECT_EQ(espanso.lastEnvironment().value("HOME"), qEnvironmentVariable("HOME"));

    environment.insert("ESPANSO_CONFIG_DIR", override.filePath("missing"));
    EXPECT_EQ(await(client(environment).paths()),
        std::unexpected(CommandError::failed(1, "ESPANSO_CONFIG_DIR env variable was specified, but it doesn't point to "
                                                "a valid directory. Make sure to create it first.")));
}

TEST_F(StandInTest, ListsTheLoadedTriggers)
{
    EXPECT_EQ(await(client().matchList()), (QSet<QString> {":espanso", ":date", ":today"}));
    espanso.failCommand("match-list", 1,
        "unable to list matches: error parsing match file\n\nCaused by:\n    invalid type\n");
    const auto rejected = await(client().matchList());
    EXPECT_EQ(rejected, std::unexpected(CommandError::failed(1,
                            "unable to list matches: error parsing match file\n\nCaused by:\n    invalid type")));
}

TEST_F(StandInTest, ControlsARunningEspansoAndFailsWithItsSentenceWhenItIsStopped)
{
    const QString notRunning =
        "unable to send command, error: Worker process is not running, please start Espanso first.";
    EXPECT_EQ(await(client().disable()), std::unexpected(CommandError::failed(2, notRunning)));
    EXPECT_EQ(await(client().execute("-x")),
        std::unexpected(CommandError::failed(1,
            "unable to exec match: Worker process is not running, please start Espanso first.")));

    EXPECT_EQ(await(client().startService()), CommandOutcome<void> {});
    EXPECT_TRUE(await(client().status()));
    EXPECT_EQ(await(client().startService()), std::unexpected(CommandError::failed(3, "espanso is already running!")));

    const EngineLog log = EngineLog::inRuntimeFolder(await(client().paths())->runtime.value());
    const quint64 before = log.size();
    EXPECT_EQ(await(client().disable()), CommandOutcome<void> {});
    EXPECT_EQ(await(client().enable()), CommandOutcome<void> {});
    EXPECT_EQ(log.tail(before).events, (QList<EngineEvent> {EngineEvent::paused(), EngineEvent::resumed()}));

    EXPECT_EQ(await(client().execute("-x")), CommandOutcome<void> {});
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"match", "exec", "--trigger=-x"}));

    const quint64 beforeRestart = log.size();
    EXPECT_EQ(await(client().restart()), CommandOutcome<void> {});
    EXPECT_EQ(log.tail(beforeRestart).events, QList<EngineEvent> {EngineEvent::workerStarted()});
}

TEST_F(StandInTest, StatisticsNeedEspanso24)
{
    const auto old = await(client().stats(StatisticsPeriod::today));
    ASSERT_FALSE(old.has_value());
    EXPECT_EQ(old.error().exitCode, 1);
    EXPECT_TRUE(old.error().text.startsWith("error: Found argument 'stats' which wasn't expected"));

    espanso.setVersion("2.4.0");
    // Before Espanso made its database, it says so instead of printing JSON.
    EXPECT_EQ(await(client().stats(StatisticsPeriod::today)),
        std::unexpected(CommandError::failed(0, "espanso stats printed no JSON.")));
    espanso.runStatisticsSQL("INSERT INTO triggers (id, name) VALUES (1, ':espanso'), (2, ' teh');"
                             "INSERT INTO expansions (trigger_id) VALUES (1), (1), (2);");
    EXPECT_EQ(await(client().stats(StatisticsPeriod::today)), (QList<UsageCount> {{":espanso", 2}, {" teh", 1}}));
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"stats", "--json", "--period", "today", "--count", "100000"}));
    EXPECT_EQ(await(client().clearStats()), CommandOutcome<void> {});
    EXPECT_EQ(await(client().pruneStats(30)), CommandOutcome<void> {});
    EXPECT_EQ(espanso.lastArguments(), (QStringList {"stats", "prune", "--days", "30"}));
}

TEST_F(StandInTest, InstallsAndRemovesPackages)
{
    espanso.setCatalog("name: pkg\nversion: 0.1.0\ntitle: Pkg\ndescription: d\nauthor: a\n");
    const auto installed = await(client().install("pkg", std::nullopt, "https://github.com/u/pkg"));
    ASSERT_TRUE(installed.has_value());
    EXPECT_TRUE(installed->endsWith("package installed!\n"));
    EXPECT_EQ(espanso.lastArguments(),
        (QStringList {"install", "pkg", "--git", "https://github.com/u/pkg", "--external"}));
    EXPECT_EQ(espanso.lastEnvironment().value("GIT_ALLOW_PROTOCOL"), "https:ssh");
    EXPECT_EQ(espanso.lastEnvironment().value("GIT_TERMINAL_PROMPT"), "0");

    EXPECT_EQ(await(client().install("pkg", "0.1.0", std::nullopt)),
        std::unexpected(CommandError::failed(2,
            "unable to install package: unable to save package\n\nCaused by:\n    package pkg is already installed")));
    EXPECT_FALSE(espanso.lastEnvironment().contains("GIT_ALLOW_PROTOCOL"));

    EXPECT_EQ(await(client().updatePackage("pkg"))->split('\n').value(4), "already up to date!");
    EXPECT_EQ(await(client().uninstall("pkg")), "package 'pkg' uninstalled!\n");
    EXPECT_EQ(await(client().uninstall("pkg")),
        std::unexpected(CommandError::failed(3,
            "unable to uninstall package: unable to delete package\n\nCaused by:\n    package pkg not found")));
    EXPECT_EQ(espanso.calls().size(), 5);
}

TEST_F(StandInTest, AHangingEspansoTimesOutAndAFloodingOneIsCutOff)
{
    espanso.hang("status");
    EXPECT_FALSE(await(client({}, 0.2).status()));
    espanso.hang("path");
    EXPECT_EQ(await(client({}, 0.2).paths()), std::unexpected(CommandError::timedOut(0.2)));
    espanso.flood("match-list");
    EXPECT_EQ(await(client().matchList()), std::unexpected(CommandError::outputTooLarge()));
    const auto missing = await(EspansoClient(espanso.folder() + "/nothing", std::make_shared<ProcessRunner>(),
        std::nullopt, Seconds(5)).version());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, CommandError::Kind::launchFailed);
}

// The road of a save's confirmation: note where the log ends, write, ask
// for the match list (by which time Espanso has seen the change), wait.
TEST_F(StandInTest, AReloadIsConfirmedOnlyFromLinesAfterTheNotedPosition)
{
    EXPECT_EQ(await(client().startService()), CommandOutcome<void> {});
    const EngineLog log = EngineLog::inRuntimeFolder(await(client().paths())->runtime.value());

    auto noted = log.position();
    ASSERT_TRUE(noted.has_value());
    espanso.writeFile("config/match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"b\"\n");
    ASSERT_TRUE(await(client().matchList()).has_value());
    EXPECT_TRUE(await(log.waitForReload(noted, Seconds(3))));

    // The reload line above is older than a new note; nothing changed since.
    noted = log.position();
    ASSERT_TRUE(await(client().matchList()).has_value());
    EXPECT_FALSE(await(log.waitForReload(noted, Seconds(0.2))));

    // Espanso started with auto_restart off does not reload.
    espanso.setReloads(false);
    noted = log.position();
    espanso.writeFile("config/match/base.yml", "matches: []\n");
    ASSERT_TRUE(await(client().matchList()).has_value());
    EXPECT_FALSE(await(log.waitForReload(noted, Seconds(0.2))));
}

} // namespace
