#include "EspansoCLI/EspansoClient.h"
#include "EspansoCLI/FakeCommandRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::await;

namespace {

const QString espanso = QStringLiteral("/opt/espanso/bin/espanso");

struct ClientTest : ::testing::Test {
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();

    EspansoClient client(double timeout = 5, std::optional<EnvironmentVariables> environment = std::nullopt) const
    {
        return EspansoClient(espanso, runner, std::move(environment), Seconds(timeout));
    }

    void reply(const QStringList& arguments, qint32 exitCode, const QString& output, const QString& errors = {})
    {
        runner->setReply(arguments, CommandResult {exitCode, output, errors});
    }
};

TEST_F(ClientTest, EachCommandRunsItsArgumentsWithItsTimeOut)
{
    using Command = std::function<void(const EspansoClient&)>;
    const struct {
        const char* name;
        Command command;
        QStringList arguments;
        double timeoutWithDefault5;
        double timeoutWithDefault40;
    } cases[] = {
        {"version", [](auto& c) { await(c.version()); }, {"--version"}, 5, 40},
        {"paths", [](auto& c) { await(c.paths()); }, {"path"}, 5, 40},
        {"status", [](auto& c) { await(c.status()); }, {"status"}, 5, 40},
        {"matchList", [](auto& c) { await(c.matchList()); }, {"match", "list", "--json"}, 5, 40},
        {"disable", [](auto& c) { await(c.disable()); }, {"cmd", "disable"}, 5, 40},
        {"enable", [](auto& c) { await(c.enable()); }, {"cmd", "enable"}, 5, 40},
        {"restart", [](auto& c) { await(c.restart()); }, {"restart"}, 15, 40},
        {"startService", [](auto& c) { await(c.startService()); }, {"service", "start"}, 15, 40},
        {"stats", [](auto& c) { await(c.stats(StatisticsPeriod::week)); },
            {"stats", "--json", "--period", "week", "--count", "100000"}, 5, 40},
        {"clearStats", [](auto& c) { await(c.clearStats()); }, {"stats", "clear"}, 5, 40},
        {"pruneStats", [](auto& c) { await(c.pruneStats(180)); }, {"stats", "prune", "--days", "180"}, 5, 40},
        {"execute", [](auto& c) { await(c.execute(":sig")); }, {"match", "exec", "--trigger=:sig"}, 5, 40},
        {"install", [](auto& c) { await(c.install("my-pkg_1.0", "1.2.0", std::nullopt)); },
            {"install", "my-pkg_1.0", "--version", "1.2.0"}, 120, 120},
        {"updatePackage", [](auto& c) { await(c.updatePackage("all")); }, {"package", "update", "all"}, 120, 120},
        {"uninstall", [](auto& c) { await(c.uninstall("my-pkg")); }, {"uninstall", "my-pkg"}, 30, 40},
    };
    const EnvironmentVariables environment {{"ESPANSO_CONFIG_DIR", "/home/u/espanso"}};
    for (const auto& [name, command, arguments, timeout5, timeout40] : cases) {
        for (const auto& [clientTimeout, expected] : {std::pair {5.0, timeout5}, std::pair {40.0, timeout40}}) {
            command(client(clientTimeout, environment));
            const auto& call = runner->lastCall();
            EXPECT_EQ(call.executable, espanso) << name;
            EXPECT_EQ(call.arguments, arguments) << name;
            EXPECT_EQ(call.environment, environment) << name;
            EXPECT_EQ(call.timeout, Seconds(expected)) << name << " with a default of " << clientTimeout;
        }
    }
    EXPECT_EQ(await(client().run({"log"}, Seconds(2.5))), CommandResult {});
    EXPECT_EQ(runner->lastCall().timeout, Seconds(2.5));
}

TEST_F(ClientTest, StatsPeriodsAreEspansosWords)
{
    const std::pair<StatisticsPeriod, const char*> periods[] = {{StatisticsPeriod::today, "today"},
        {StatisticsPeriod::week, "week"}, {StatisticsPeriod::month, "month"}, {StatisticsPeriod::year, "year"},
        {StatisticsPeriod::all, "all"}};
    for (const auto& [period, word] : periods) {
        await(client().stats(period));
        EXPECT_EQ(runner->lastCall().arguments[3], QString::fromLatin1(word));
    }
}

TEST_F(ClientTest, ANonZeroStatusFailsWithTheTrimmedStandardErrorElseOutput)
{
    const struct {
        QString output;
        QString errors;
        QString message;
    } cases[] = {
        {"ignored", " \n word \r\n\t", "word"},
        {"  out put \n", "", "out put"},
        {"output", "   ", ""}, // the test for emptiness comes before trimming
        {"", "first line\nsecond line\n", "first line\nsecond line"},
    };
    for (const auto& [output, errors, message] : cases) {
        reply({"cmd", "enable"}, 2, output, errors);
        EXPECT_EQ(await(client().enable()), std::unexpected(CommandError::failed(2, message)))
            << errors.toStdString();
    }
    runner->setDefaultReply(std::unexpected(CommandError::timedOut(5)));
    EXPECT_EQ(await(client().restart()), std::unexpected(CommandError::timedOut(5)));
}

TEST_F(ClientTest, ReadsTheVersionFromStandardOutputWhateverTheStatus)
{
    const struct {
        qint32 exitCode;
        QString output;
        QString errors;
        CommandOutcome<EngineVersion> expected;
    } cases[] = {
        {0, "espanso 2.2.1\n", "", EngineVersion {2, 2, 1}},
        {1, "2.3.0\n", "", EngineVersion {2, 3, 0}}, // Espanso 2.3
        {0, "espanso\n", "", std::unexpected(CommandError::unexpectedOutput("espanso\n"))},
        {2, "usage\n", "error: unknown flag\n", std::unexpected(CommandError::failed(2, "error: unknown flag"))},
        {0, "", "espanso 2.2.1", std::unexpected(CommandError::unexpectedOutput(""))},
    };
    for (const auto& [exitCode, output, errors, expected] : cases) {
        reply({"--version"}, exitCode, output, errors);
        EXPECT_EQ(await(client().version()), expected) << output.toStdString();
    }
}

TEST_F(ClientTest, StatusIsYesOnlyForStatusZero)
{
    reply({"status"}, 0, "espanso is running\n");
    EXPECT_TRUE(await(client().status()));
    for (const FakeCommandRunner::Reply& answer :
        {FakeCommandRunner::Reply(CommandResult {4, "", "espanso is not running\n"}),
            FakeCommandRunner::Reply(CommandResult {1, "", ""}),
            FakeCommandRunner::Reply(std::unexpected(CommandError::launchFailed("missing"))),
            FakeCommandRunner::Reply(std::unexpected(CommandError::timedOut(5))),
            FakeCommandRunner::Reply(std::unexpected(CommandError::outputTooLarge()))}) {
        runner->setReply({"status"}, answer);
        EXPECT_FALSE(await(client().status()));
    }
}

TEST_F(ClientTest, ReadsEspansosPaths)
{
    const struct {
        QString output;
        std::optional<EnginePaths> expected;
    } cases[] = {
        {"Config: /a/b\n", EnginePaths {"/a/b", std::nullopt, std::nullopt}},
        {"Config: /home/u/.config/espanso\nPackages: /home/u/.config/espanso/match/packages\n"
         "Runtime: /home/u/.cache/espanso\n",
            EnginePaths {"/home/u/.config/espanso", "/home/u/.config/espanso/match/packages", "/home/u/.cache/espanso"}},
        {"Packages: /p\n", std::nullopt},
        {"Config:\nRuntime: /r\n", std::nullopt},
        {"CONFIG: /Mixed/Case\r\n\tRuntime\t:\t/r \u2028noise line\n", EnginePaths {"/Mixed/Case", std::nullopt, "/r"}},
        {"Config: C:/odd:path\n", EnginePaths {"C:/odd:path", std::nullopt, std::nullopt}},
        {"Config: /first\nConfig: /second\nConfig:\n", EnginePaths {"/second", std::nullopt, std::nullopt}},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(EnginePaths::fromText(output), expected) << output.toStdString();
        reply({"path"}, 0, output);
        const auto paths = await(client().paths());
        if (expected)
            EXPECT_EQ(paths, *expected);
        else
            EXPECT_EQ(paths, std::unexpected(CommandError::unexpectedOutput(output)));
    }
}

TEST_F(ClientTest, CollectsTheTriggersOfTheMatchList)
{
    reply({"match", "list", "--json"}, 0,
        R"([{"triggers": [":a", ":b"], "replace": "x", "label": null}, {"label": "no triggers"},
            {"triggers": null}, {"triggers": [":a"]}])");
    EXPECT_EQ(await(client().matchList()), (QSet<QString> {":a", ":b"}));

    reply({"match", "list", "--json"}, 0, "[]");
    EXPECT_EQ(await(client().matchList()), QSet<QString> {});

    const QString object = QStringLiteral("{\"triggers\": [\"%1\"]}").arg(QString(300, QLatin1Char('x')));
    for (const QString& unreadable : {object, QStringLiteral("[1]"), QStringLiteral("[{\"triggers\": \":a\"}]"),
             QStringLiteral("[{\"triggers\": [7]}]"), QStringLiteral("not json")}) {
        reply({"match", "list", "--json"}, 0, unreadable);
        EXPECT_EQ(await(client().matchList()), std::unexpected(CommandError::unexpectedOutput(unreadable.left(200))))
            << unreadable.toStdString();
    }
    // 200 characters, not 200 UTF-16 units: an emoji counts once.
    const QString emoji = QStringLiteral("\U0001F600").repeated(250);
    reply({"match", "list", "--json"}, 0, emoji);
    EXPECT_EQ(await(client().matchList()).error().text, emoji.left(400));
}

TEST_F(ClientTest, DecodesStatisticsFromTheFirstBrace)
{
    using Entries = QList<UsageCount>;
    const struct {
        QString output;
        CommandOutcome<Entries> expected;
    } cases[] = {
        {"12:00:01 [stats(1)] [INFO] log line\n{\n  \"top\": [\n    {\n      \"count\": 12,\n      \"trigger\": \":a\"\n"
         "    },\n    {\"count\": 3, \"trigger\": \" teh\"}\n  ],\n  \"total\": 15,\n  \"unique\": 2\n}\n",
            Entries {{":a", 12}, {" teh", 3}}},
        {"{\"top\": []}", Entries {}},
        {"No statistics recorded yet.\n",
            std::unexpected(CommandError::failed(0, "espanso stats printed no JSON."))},
        {"{\"total\": 1}", std::unexpected(CommandError::unexpectedOutput("{\"total\": 1}"))},
        {"{\"top\": [{\"trigger\": \":a\"}]}", std::unexpected(CommandError::unexpectedOutput("{\"top\": [{\"trigger\": \":a\"}]}"))},
        {"{\"top\": [{\"count\": 1.5, \"trigger\": \":a\"}]}",
            std::unexpected(CommandError::unexpectedOutput("{\"top\": [{\"count\": 1.5, \"trigger\": \":a\"}]}"))},
        {"{\"top\": []} trailing", std::unexpected(CommandError::unexpectedOutput("{\"top\": []} trailing"))},
    };
    for (const auto& [output, expected] : cases) {
        EXPECT_EQ(EspansoClient::decodeStats(output), expected) << output.toStdString();
        reply({"stats", "--json", "--period", "all", "--count", "100000"}, 0, output);
        EXPECT_EQ(await(client().stats(StatisticsPeriod::all)), expected);
    }
}

TEST_F(ClientTest, ChecksPackageNamesVersionsAndGitAddresses)
{
    using Arguments = std::optional<QStringList>;
    const struct {
        QString name;
        std::optional<QString> version;
        std::optional<QString> address;
        Arguments expected;
    } cases[] = {
        {"my-pkg_1.0", std::nullopt, std::nullopt, QStringList {"install", "my-pkg_1.0"}},
        {"pkg", "1.2.0", std::nullopt, QStringList {"install", "pkg", "--version", "1.2.0"}},
        {"pkg", "1.2.0", "https://github.com/u/pkg",
            QStringList {"install", "pkg", "--version", "1.2.0", "--git", "https://github.com/u/pkg", "--external"}},
        {"pkg", std::nullopt, "git@github.com:u/pkg.git",
            QStringList {"install", "pkg", "--git", "git@github.com:u/pkg.git", "--external"}},
        {"pkg", std::nullopt, "HTTPS://gitlab.com:443/u/pkg?x=1#y",
            QStringList {"install", "pkg", "--git", "HTTPS://gitlab.com:443/u/pkg?x=1#y", "--external"}},
        // Names and versions
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"-pkg", std::nullopt, std::nullopt, std::nullopt},
        {".pkg", std::nullopt, std::nullopt, std::nullopt},
        {"my pkg", std::nullopt, std::nullopt, std::nullopt},
        {"p\u00e4ckage", std::nullopt, std::nullopt, std::nullopt},
        {"pkg/../x", std::nullopt, std::nullopt, std::nullopt},
        {"pkg", "", std::nullopt, std::nullopt},
        {"pkg", "--force", std::nullopt, std::nullopt},
        // Git addresses
        {"pkg", std::nullopt, "", std::nullopt},
        {"pkg", std::nullopt, "https://github.com/u/my pkg", std::nullopt},
        {"pkg", std::nullopt, "https://github.com/u/pkg\t", std::nullopt},
        {"pkg", std::nullopt, "-uhttps://github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "https://user:secret@github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "https://token@github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "https://@github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "https:///u/pkg", std::nullopt},
        {"pkg", std::nullopt, "http://github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "ssh://git@github.com/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "file:///home/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "ext::sh -c touch% /tmp/x", std::nullopt},
        {"pkg", std::nullopt, "/home/u/pkg", std::nullopt},
        {"pkg", std::nullopt, "git@-oProxyCommand=x:u/pkg", std::nullopt},
        {"pkg", std::nullopt, "git@github.com:", std::nullopt},
        {"pkg", std::nullopt, "git@:u/pkg", std::nullopt},
        {"pkg", std::nullopt, "me@github.com:u/pkg", std::nullopt},
        {"pkg", std::nullopt, "git:pw@github.com:u/pkg", std::nullopt},
        {"pkg", std::nullopt, "https://github.com/u/pkg\u007f", std::nullopt},
        {"pkg", std::nullopt, "https://github.com/u/\u202egkp", std::nullopt}, // right-to-left override
        {"pkg", std::nullopt, "https://github.com/u/pkg\u200b", std::nullopt},  // zero-width space
        {"pkg", std::nullopt, "https://github.com/u/pkg\u0085", std::nullopt},
        {"pkg", std::nullopt, "https://github.com\u3000/u/pkg", std::nullopt},
    };
    for (const auto& [name, version, address, expected] : cases) {
        EXPECT_EQ(EspansoClient::installArguments(name, version, address), expected)
            << name.toStdString() << " " << version.value_or("-").toStdString() << " "
            << address.value_or("-").toStdString();
    }
}

TEST_F(ClientTest, RefusesBeforeRunningAnything)
{
    EXPECT_EQ(await(client().install("-rf", std::nullopt, std::nullopt)),
        std::unexpected(CommandError::failed(0, "That package name or address can't be used.")));
    EXPECT_EQ(await(client().install("pkg", std::nullopt, "https://u:p@host/x")),
        std::unexpected(CommandError::failed(0, "That package name or address can't be used.")));
    EXPECT_EQ(await(client().updatePackage("--all")),
        std::unexpected(CommandError::failed(0, "That package name can't be used.")));
    EXPECT_EQ(await(client().uninstall("..")),
        std::unexpected(CommandError::failed(0, "That package name can't be used.")));
    EXPECT_EQ(await(client().pruneStats(-1)),
        std::unexpected(CommandError::failed(0, "The number of days can't be negative.")));
    EXPECT_TRUE(runner->calls().isEmpty());

    await(client().pruneStats(0));
    EXPECT_EQ(runner->lastCall().arguments.last(), QStringLiteral("0"));
}

TEST_F(ClientTest, ATriggerIsNeverReadAsAnOption)
{
    for (const QString& trigger : {QStringLiteral("-t"), QStringLiteral("--help"), QStringLiteral(":a b=c"),
             QString()}) {
        await(client().execute(trigger));
        EXPECT_EQ(runner->lastCall().arguments,
            (QStringList {"match", "exec", QStringLiteral("--trigger=") + trigger}));
    }
}

TEST_F(ClientTest, AGitInstallRunsWithGitLimitedToHttpsAndSshWithoutPrompts)
{
    reply({"install", "pkg", "--git", "https://github.com/u/pkg", "--external"}, 0, "package installed!\n");
    EXPECT_EQ(await(client().install("pkg", std::nullopt, "https://github.com/u/pkg")),
        QStringLiteral("package installed!\n"));
    const auto inherited = runner->lastCall().environment;
    ASSERT_TRUE(inherited.has_value());
    EXPECT_EQ(inherited->value("GIT_ALLOW_PROTOCOL"), QStringLiteral("https:ssh"));
    EXPECT_EQ(inherited->value("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    EXPECT_EQ(inherited->value("PATH"), qEnvironmentVariable("PATH"));

    const EnvironmentVariables given {{"ESPANSO_CONFIG_DIR", "/c"}, {"GIT_ALLOW_PROTOCOL", "ext"}};
    await(client(5, given).install("pkg", std::nullopt, "git@github.com:u/pkg"));
    EXPECT_EQ(runner->lastCall().environment,
        (EnvironmentVariables {{"ESPANSO_CONFIG_DIR", "/c"}, {"GIT_ALLOW_PROTOCOL", "https:ssh"},
            {"GIT_TERMINAL_PROMPT", "0"}}));

    // A Hub install fetches no git repository: the environment stays the client's.
    await(client().install("pkg", std::nullopt, std::nullopt));
    EXPECT_EQ(runner->lastCall().environment, std::nullopt);
}

TEST_F(ClientTest, PackageCommandsYieldWhatEspansoPrinted)
{
    reply({"uninstall", "pkg"}, 0, "package 'pkg' uninstalled!\n");
    EXPECT_EQ(await(client().uninstall("pkg")), QStringLiteral("package 'pkg' uninstalled!\n"));
    reply({"package", "update", "pkg"}, 5, "updating package: pkg\n", "unable to update package: missing package name\n");
    EXPECT_EQ(await(client().updatePackage("pkg")),
        std::unexpected(CommandError::failed(5, "unable to update package: missing package name")));
}

TEST_F(ClientTest, OperationsOutliveTheirClient)
{
    runner->setDelay(std::chrono::milliseconds(20));
    reply({"status"}, 0, "espanso is running\n");
    reply({"match", "list", "--json"}, 0, "[{\"triggers\": [\":a\"]}]");
    auto status = std::make_unique<EspansoClient>(client())->status();
    auto list = std::make_unique<EspansoClient>(client())->matchList();
    EXPECT_TRUE(await(std::move(status)));
    EXPECT_EQ(await(std::move(list)), QSet<QString> {":a"});
}

} // namespace
