#include "EspansoCLI/ProcessRunner.h"
#include "tests/EspansoCLI/StandIn.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;
using test::settle;
using test::waitUntil;

namespace {

// Defines the single trigger :a. The overlap tests replace it with :b or :c, so the trigger found
// in the model tells which version of the file was read.
const QByteArray baseFile = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";

// Reads the sets themselves rather than the listed rows, so the selection and the sort order have
// no influence.
QStringList triggersIn(const AppModel& model)
{
    QStringList triggers;
    for (const SnippetSet& set : model.sets()) {
        for (const Snippet& snippet : set.snippets)
            triggers += snippet.triggers;
    }
    return triggers;
}

struct LoadingTest : ::testing::Test {
    // The fixture holds no ready-made model, because files, replies and services have to be set up
    // before one is made.
    test::FolderModelParts parts;
};

TEST_F(LoadingTest, TheConfigFolderIsTheOverrideThenEspansosAnswerThenTheFirstFallbackThatIsAFolder)
{
    const QString library = parts.scratch.pathOf("Library/Application Support/espanso");
    const QString dotConfig = parts.scratch.pathOf(".config/espanso");
    const CommandResult pathFails {1, {}, "unable to find the config folder"};
    struct Case {
        const char* name;
        bool override;
        bool espansoAnswers;
        bool libraryIsFolder, libraryIsFile, dotConfigIsFolder;
        std::optional<QString> expected;
    };
    // This folder is never created: an override counts even when nothing is there yet.
    const QString overrideFolder = parts.scratch.pathOf("not-there-yet");
    // Each case takes away the source that won before it, so the list walks down the order of
    // preference. In the third case both fallbacks exist, which shows that the first one wins.
    const Case cases[] = {
        {"the override, even missing and with Espanso naming another", true, true, true, false, true, overrideFolder},
        {"Espanso's answer", false, true, true, false, true, parts.folder},
        {"the first fallback", false, false, true, false, true, library},
        {"a fallback that is a file is skipped", false, false, false, true, true, dotConfig},
        {"no folder at all", false, false, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch folder. What an earlier case left must go first, or a folder
        // from one case would stand where the next needs a file.
        QDir(parts.scratch.pathOf("Library")).removeRecursively();
        QDir(parts.scratch.pathOf(".config")).removeRecursively();
        if (c.libraryIsFolder)
            parts.scratch.makeFolder("Library/Application Support/espanso");
        if (c.libraryIsFile)
            parts.scratch.write("Library/Application Support/espanso", "not a folder");
        if (c.dotConfigIsFolder)
            parts.scratch.makeFolder(".config/espanso");
        // The runner is shared as well and keeps its replies, so the answer to "path" is set anew
        // in both branches.
        if (c.espansoAnswers)
            parts.reportFolder(parts.folder);
        else
            parts.runner->setReply({"path"}, pathFails);

        AppEnvironment environment;
        environment.fallbackConfigFolders = {library, dotConfig};
        if (c.override)
            environment.configFolderOverride = overrideFolder;
        const auto model = parts.makeModel(environment);
        await(model->load());
        EXPECT_EQ(model->configFolder(), c.expected);
        EXPECT_TRUE(model->hasLoaded());
        EXPECT_FALSE(model->isLoading());
        // Finding no folder still ends the load properly: the model counts as loaded, but has no
        // writer, sets or log.
        if (!c.expected) {
            EXPECT_EQ(model->writer(), std::nullopt);
            EXPECT_TRUE(model->sets().isEmpty());
            EXPECT_EQ(model->engineLog(), std::nullopt);
        }
        // An override is also passed to the program through its environment, so that both work on
        // the same folder. Without one the environment is left alone.
        if (c.override)
            EXPECT_EQ(parts.runner->lastCall().environment->value("ESPANSO_CONFIG_DIR"), overrideFolder);
        else
            EXPECT_EQ(parts.runner->lastCall().environment, std::nullopt);
    }
}

TEST_F(LoadingTest, ALoadWithTheStandInFillsTheModelAndSwitchesEspansoOffInTavrinsWindows)
{
    test::StandIn espanso;
    espanso.writeFile("config/match/base.yml", baseFile);
    AppModel::Services services = parts.ModelParts::services();
    services.runner = std::make_shared<ProcessRunner>();
    AppEnvironment environment;
    environment.binaryOverride = espanso.executable();
    AppModel model(environment, services);

    await(model.load());
    EXPECT_EQ(model.binary(), espanso.executable());
    EXPECT_TRUE(model.binaryWasChosen());
    EXPECT_EQ(model.engineVersion(), (EngineVersion {2, 2, 1}));
    EXPECT_EQ(model.configFolder(), espanso.configFolder());
    EXPECT_EQ(model.engineLog()->path, espanso.logPath());
    EXPECT_EQ(triggersIn(model), QStringList {":a"});
    // The load itself selects the first set and its first item, and opens that item for editing.
    EXPECT_EQ(model.selectedSetID(), QStringLiteral("base.yml"));
    EXPECT_EQ(model.selectedSnippetID(), (Snippet::ID {"match/base.yml", 0}));
    EXPECT_EQ(model.editingID(), model.selectedSnippetID());
    EXPECT_EQ(model.engineStatus(), EngineStatus::notRunning);
    // One load asks three things, once each and in this order.
    EXPECT_EQ(espanso.calls(), (QStringList {"--version", "path", "status"}));

    // Tavrin's own config, by its class "tavrin", is in the loaded picture.
    QFile own(espanso.configFolder() + "/config/tavrin.yml");
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("# config/tavrin.yml, written by Tavrin\nfilter_class: \"^tavrin$\"\nenable: false\n"));
    ASSERT_TRUE(model.ownAppConfig().has_value());
    EXPECT_EQ(model.ownAppConfig()->path, QStringLiteral("config/tavrin.yml"));

    espanso.setRunning(true);
    await(model.load());
    EXPECT_EQ(model.engineStatus(), EngineStatus::running);
    // A second load finds the file already there and must not add another.
    EXPECT_EQ(QDir(espanso.configFolder() + "/config").entryList(QDir::Files), QStringList {"tavrin.yml"});
}

TEST_F(LoadingTest, AnOwnConfigIsMadeOnlyWhenNoFileCertainlyAppliesToTavrin)
{
    // This filter matches Tavrin's own class with no further condition, so a file of Tavrin's own
    // is not needed.
    parts.write("config/mine.yml", "filter_class: tavrin\n");
    const auto model = parts.makeModel();
    await(model->load());
    EXPECT_FALSE(parts.exists("config/tavrin.yml"));

    // A title filter can't be judged in advance: Espanso might stay on.
    parts.write("config/mine.yml", "filter_class: tavrin\nfilter_title: Tavrin\n");
    await(model->load());
    EXPECT_TRUE(parts.exists("config/tavrin.yml"));
    // The user's file and the newly made one are both in the model after the same load.
    EXPECT_EQ(model->configFiles().size(), 2);

    // A failure to make the file is silent.
    test::FolderModelParts other;
    // Puts a plain file where the config folder belongs, so that nothing can be created inside it.
    QDir(other.scratch.pathOf("cf/config")).removeRecursively();
    other.write("config", "a file where the folder should be");
    const auto blocked = other.makeModel();
    await(blocked->load());
    EXPECT_TRUE(blocked->hasLoaded());
    EXPECT_EQ(blocked->alertMessage(), std::nullopt);
}

TEST_F(LoadingTest, ASecondLoadWhileOneRunsReturnsAtOnceAndChangesNothing)
{
    parts.write("match/base.yml", baseFile);
    // The delay keeps the first load waiting on its first command, leaving time to start a second.
    parts.runner->setDelay(std::chrono::milliseconds(20));
    const auto model = parts.makeModel();
    QSignalSpy binaryChanged(model.get(), &AppModel::binaryChanged);

    // A QCoro task starts running when it is called, so the model is already loading before
    // anything is awaited.
    QCoro::Task<> first = model->load();
    EXPECT_TRUE(model->isLoading());
    QCoro::Task<> second = model->load();
    // The second task is finished without ever having waited. The counts below show that it
    // neither chose a program again nor ran a command.
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(binaryChanged.count(), 1);
    EXPECT_EQ(parts.runner->calls().size(), 1);

    await(std::move(first));
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(triggersIn(*model), QStringList {":a"});
    QStringList commands;
    for (const FakeCommandRunner::Call& call : parts.runner->calls())
        commands.append(call.arguments.join(u' '));
    EXPECT_EQ(commands, (QStringList {"--version", "path", "status"}));
}

TEST_F(LoadingTest, WhatEspansoCantTellStaysEmpty)
{
    // The program runs and exits with 0, but its answers can't be fully used: there is no version
    // in the first, and the second names the config folder without a log. Each missing part stays
    // empty without spoiling the others.
    parts.runner->setReply({"--version"}, CommandResult {0, "unexpected\n", {}});
    parts.runner->setReply({"path"}, CommandResult {0, QStringLiteral("Config: %1\n").arg(parts.folder), {}});
    const auto model = parts.makeModel();
    await(model->load());
    EXPECT_TRUE(model->client().has_value());
    EXPECT_EQ(model->engineVersion(), std::nullopt);
    EXPECT_EQ(model->engineLog(), std::nullopt);
    EXPECT_EQ(model->configFolder(), parts.folder);
}

TEST_F(LoadingTest, WithoutAProgramNothingRunsAndTheStatusSaysNotFound)
{
    AppModel::Services services = parts.services();
    // This locator has no candidates and accepts no path, so the search for a program fails
    // whatever is installed on the machine.
    services.locator = EspansoLocator {std::nullopt, {}, [](const QString&) { return false; }};
    AppEnvironment environment;
    // Names the folder directly, since there is no program to ask for it.
    environment.configFolderOverride = parts.folder;
    AppModel model(environment, services);
    await(model.load());
    EXPECT_EQ(model.binary(), std::nullopt);
    EXPECT_EQ(model.client(), std::nullopt);
    EXPECT_EQ(model.engineStatus(), EngineStatus::notInstalled);
    EXPECT_EQ(model.configFolder(), parts.folder);
    EXPECT_TRUE(parts.runner->calls().isEmpty());
}

TEST_F(LoadingTest, AChosenProgramThatCantRunIsPassedOverForTheOneFound)
{
    test::StandIn espanso;
    // Mode 0644 lacks the execute bit, so the file exists but can't be started.
    parts.scratch.write("chosen-espanso", "#!/bin/sh\n", 0644);
    parts.scratch.makeFolder("bin");
    parts.scratch.makeLink("bin/espanso", espanso.executable());
    // PATH belongs to the whole process. It is saved here and put back right after the load, so
    // that later tests see the real one.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", parts.scratch.pathOf("bin").toUtf8());
    AppModel::Services services = parts.services();
    // Without a locator handed in, the model has to search for the program itself, which leads it
    // to the link in PATH.
    services.locator.reset();
    AppModel model({}, services);
    model.preferences().setBinaryPath(parts.scratch.pathOf("chosen-espanso"));

    await(model.load());
    qputenv("PATH", path);
    // The path is the one found through PATH, not the target of the link.
    EXPECT_EQ(model.binary(), parts.scratch.pathOf("bin/espanso"));
    EXPECT_FALSE(model.binaryWasChosen());
}

TEST_F(LoadingTest, TheWatchFollowsTheFolderALoadChooses)
{
    const auto model = parts.makeModel();
    model->reload(); // before any load there is no folder: nothing happens
    EXPECT_TRUE(model->sets().isEmpty());

    await(model->load());
    EXPECT_EQ(parts.watch.state().starts, 1);
    // The watch is given the resolved path, so the expected one is resolved too; a scratch folder
    // may be reached through a link.
    EXPECT_EQ(parts.watch.state().folders.first(), QFileInfo(parts.folder).canonicalFilePath());
    await(model->load());
    EXPECT_EQ(parts.watch.state().starts, 1); // the same folder keeps its watch

    parts.scratch.makeFolder("other/match");
    // The program now names another folder, so the next load has to end the old watch and start
    // one there.
    parts.reportFolder(parts.scratch.pathOf("other"));
    await(model->load());
    EXPECT_EQ(parts.watch.state().stops, 1);
    EXPECT_EQ(parts.watch.state().starts, 2);
    EXPECT_EQ(parts.watch.state().folders.first(), QFileInfo(parts.scratch.pathOf("other")).canonicalFilePath());

    // With no answer and no folder to fall back on, the watch stops and no new one starts.
    parts.runner->setReply({"path"}, CommandResult {1, {}, "no"});
    await(model->load());
    EXPECT_EQ(model->configFolder(), std::nullopt);
    EXPECT_EQ(parts.watch.state().stops, 2);
    EXPECT_EQ(parts.watch.state().starts, 2);
    EXPECT_FALSE(parts.watch.state().isRunning);
}

// A save parses only the file it wrote; a background read that began before
// it must not put the older picture back.
TEST_F(LoadingTest, AReadThatAnOwnWriteOvertookIsReadAgain)
{
    parts.write("match/base.yml", baseFile);
    AppModel::Services services = parts.services();
    services.ownBundleID.reset(); // no own config file, whose creation would reload anyway
    AppModel model({}, services);

    // Closing the gate holds the background read partway, after it has taken in the old file.
    parts.files->close();
    QCoro::Task<> loading = model.load();
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; })); // match/ read, config/ next
    parts.write("match/base.yml", "matches:\n  - trigger: \":b\"\n    replace: \"beta\"\n");
    // Tells the model that the file was written by itself, which makes the read still under way
    // out of date. Applying that read would bring :a back.
    model.noteOwnWrite();
    parts.files->open();
    await(std::move(loading));
    EXPECT_EQ(triggersIn(model), QStringList {":b"});
}

TEST_F(LoadingTest, AReadThatANewerOneOvertookIsDropped)
{
    parts.write("match/base.yml", baseFile);
    const auto model = parts.makeModel();
    await(model->load());
    // Made after the first load, so it counts just the signals of the reads below.
    QSignalSpy applied(model.get(), &AppModel::duplicatesChanged);

    // The watch's read opens only the file it reported.
    parts.files->gateOpensOf(QStringLiteral("/cf/match/base.yml"));
    parts.files->close();
    parts.write("match/base.yml", "matches:\n  - trigger: \":b\"\n    replace: \"beta\"\n");
    parts.changed("match/base.yml");
    ASSERT_TRUE(waitUntil([&] { return parts.files->arrivals() == 1; }));
    parts.write("match/base.yml", "matches:\n  - trigger: \":c\"\n    replace: \"gamma\"\n");
    // Reads the folder while the earlier read is still held, and the new trigger is in the model
    // as soon as the call returns.
    model->reload();
    EXPECT_EQ(triggersIn(*model), QStringList {":c"});
    parts.files->open();
    settle();
    EXPECT_EQ(triggersIn(*model), QStringList {":c"});
    // The file holds :c by now, so the triggers alone might look right even if the held read were
    // applied. The single signal shows that just one of the two reads took effect.
    EXPECT_EQ(applied.count(), 1);
}

} // namespace
