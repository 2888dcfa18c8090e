/*
 * Tests how script variables are tied to files in the config folder's scripts folder, and how
 * scripts and shell commands are tried out. A variable's args give a ScriptReference, through
 * which scriptText() reads the file; saveScript() takes that loaded text back to notice outside
 * changes and returns the variable pointing at what it wrote. Trial runs go through a
 * CommandRunner: a fake one that records calls and gives set replies, or the real ProcessRunner
 * for tests of timeouts and temporary files. Environment changes last as long as their
 * ScopedEnvironment object.
 */
#include "EspansoCLI/ProcessRunner.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/TavrinUI/PendingTasks.h"
#include "tests/support/ProcessEnd.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavrin;
using test::await;
using test::endsSoon;

namespace {

ParamValue stringList(const QStringList& texts)
{
    QList<ParamValue> elements;
    for (const QString& text : texts)
        elements.append(ParamValue::string(text));
    return ParamValue::list(elements);
}

// Builds the variable as a match file would hold it: type \"script\", one parameter \"args\" and
// no extras.
SnippetVariable scriptVariable(const QString& name, const QStringList& args)
{
    return {name, QStringLiteral("script"), {{QStringLiteral("args"), stringList(args)}}, {}};
}

// A headless model on a config folder "cf" of a scratch folder, running
// programs through the runner it is given.
struct ScriptsTest : ::testing::Test {
    test::ModelParts parts;
    test::ScratchFolder scratch;
    std::unique_ptr<AppModel> model;

    void SetUp() override { makeModel(parts.runner); }

    // RealScriptRuns calls this too, so the runner is a parameter. The config folder is set
    // directly and nothing is loaded; these tests need no match files.
    void makeModel(std::shared_ptr<CommandRunner> runner)
    {
        scratch.makeFolder("cf");
        AppModel::Services services = parts.services();
        services.runner = std::move(runner);
        model = std::make_unique<AppModel>(AppEnvironment {}, std::move(services));
        model->setConfigFolder(folder());
    }

    QString folder() const { return scratch.pathOf("cf"); }
    QStringList backups() const { return scratch.entries("cf/.tavrin/backups"); }

    QStringList args(const SnippetVariable& variable) const
    {
        // A variable without args gives an empty list here, so a comparison fails plainly instead
        // of reading an empty optional.
        return ParamEntry::valueFor(QStringLiteral("args"), variable.params).value_or(ParamValue()).strings();
    }

    void TearDown() override
    {
        // The model is destroyed before the pending tasks are finished, while the scratch folder,
        // a member of the fixture, still exists.
        model.reset();
        test::finishPendingTasks();
    }
};

TEST(ScriptReferences, ArePythonOrShellFilesOfTheScriptsFolderAndNothingElse)
{
    const auto python = std::optional(ScriptReference {ScriptLanguage::python, QStringLiteral("scripts/a.py")});
    const auto shell = std::optional(ScriptReference {ScriptLanguage::shell, QStringLiteral("scripts/a.sh")});
    const std::optional<ScriptReference> none;
    // A reference needs exactly the language's program followed by one path directly inside
    // %CONFIG%/scripts/. A subfolder, an added option such as \"-u\", a missing program or a name
    // with \"..\" in it, even the harmless-looking \"a..py\", gives no reference.
    const struct {
        QStringList args;
        std::optional<ScriptReference> reference;
    } cases[] = {
        {{"python3", "%CONFIG%/scripts/a.py"}, python},
        {{"sh", "%CONFIG%/scripts/a.sh"}, shell},
        // The extension doesn't decide the language; the prefix does.
        {{"sh", "%CONFIG%/scripts/a.py"}, ScriptReference {ScriptLanguage::shell, QStringLiteral("scripts/a.py")}},
        // Written on a Mac: osascript isn't there on Linux.
        {{"osascript", "%CONFIG%/scripts/a.applescript"}, none},
        {{"osascript", "-l", "JavaScript", "%CONFIG%/scripts/a.js"}, none},
        {{"python3", "%CONFIG%/scripts/sub/a.py"}, none},
        {{"python3", "%CONFIG%/scripts/../a.py"}, none},
        {{"python3", "%CONFIG%/scripts/a..py"}, none},
        {{"python3", "%CONFIG%/scripts/"}, none},
        {{"python3", "%CONFIG%/scripts/."}, none},
        {{"python3", "%CONFIG%/other/a.py"}, none},
        {{"python3", "$CONFIG/scripts/a.py"}, none},
        {{"python3", "-u", "%CONFIG%/scripts/a.py"}, none},
        {{"%CONFIG%/scripts/a.py"}, none},
        {{}, none},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(AppModel::scriptReference(scriptVariable(QStringLiteral("s"), example.args)), example.reference)
            << example.args.join(u' ').toStdString();
    }

    const QList<ParamEntry> goodArgs = scriptVariable(QStringLiteral("s"), {"sh", "%CONFIG%/scripts/a.sh"}).params;
    // The args are good here and the type is wrong, so the type has to be checked as well.
    EXPECT_EQ(AppModel::scriptReference(QStringLiteral("shell"), goodArgs), none);
    EXPECT_EQ(AppModel::scriptReference(QStringLiteral("script"), {}), none);
    // One element that isn't text spoils the whole list. If the map were merely skipped, \"sh\"
    // and the path would remain and look like a valid reference.
    const QList<ParamEntry> holdingAMap {
        {QStringLiteral("args"),
         ParamValue::list({ParamValue::string("sh"), ParamValue::map({{"k", ParamValue::string("v")}}),
                           ParamValue::string("%CONFIG%/scripts/a.sh")})}};
    EXPECT_EQ(AppModel::scriptReference(QStringLiteral("script"), holdingAMap), none);
    const QList<ParamEntry> notAList {{QStringLiteral("args"), ParamValue::string("%CONFIG%/scripts/a.sh")}};
    EXPECT_EQ(AppModel::scriptReference(QStringLiteral("script"), notAList), none);
}

TEST(ScriptLanguages, NameTheirProgramAndExtension)
{
    // These prefixes go in front of the path in a saved variable, and scriptReference() recognises
    // a language by them. A changed prefix would no longer match variables that are already in
    // users' files.
    EXPECT_EQ(allScriptLanguages(), (QList {ScriptLanguage::python, ScriptLanguage::shell}));
    EXPECT_EQ(scriptLanguageName(ScriptLanguage::python), "Python");
    EXPECT_EQ(scriptLanguageExtension(ScriptLanguage::python), "py");
    EXPECT_EQ(scriptArgumentPrefix(ScriptLanguage::python), QStringList {"python3"});
    EXPECT_EQ(scriptLanguageName(ScriptLanguage::shell), "Shell");
    EXPECT_EQ(scriptLanguageExtension(ScriptLanguage::shell), "sh");
    EXPECT_EQ(scriptArgumentPrefix(ScriptLanguage::shell), QStringList {"sh"});
}

TEST_F(ScriptsTest, TheTextOfTheReferencedFileIsReadWithInvalidBytesReplaced)
{
    // The byte 0xff can't occur in UTF-8. It becomes one replacement character and the text around
    // it survives. The escape ends before the \"i\", which is not a hexadecimal digit.
    scratch.write("cf/scripts/a.py", "print(\"h\xffi\")\n");
    const SnippetVariable variable = scriptVariable(QStringLiteral("a"), {"python3", "%CONFIG%/scripts/a.py"});
    EXPECT_EQ(model->scriptText(variable), QStringLiteral("print(\"h\uFFFDi\")\n"));

    // A missing file gives nullopt and not an empty text; saveScript() needs this difference to
    // notice a file created in the meantime.
    EXPECT_EQ(model->scriptText(scriptVariable(QStringLiteral("b"), {"python3", "%CONFIG%/scripts/b.py"})),
              std::nullopt);
    model->setConfigFolder(std::nullopt);
    EXPECT_EQ(model->scriptText(variable), std::nullopt);
}

TEST_F(ScriptsTest, ANewScriptTakesTheFirstFreeNameAndTheVariablePointsAtIt)
{
    // greet.py is taken and so is greet-2.py, which leads to greet-3.py. The numbering starts at
    // 2.
    scratch.write("cf/scripts/greet.py", "old");
    scratch.makeLink("cf/scripts/greet-2.py", scratch.pathOf("nowhere")); // a dangling link takes the name too
    // The variable starts as type \"shell\" with a parameter and an extra of its own. Saving turns
    // the type into \"script\" and adds the args, but \"trim\" stays first and the extras stay as
    // they are.
    const SnippetVariable variable {QStringLiteral("greet"), QStringLiteral("shell"),
                                    {{QStringLiteral("trim"), ParamValue::boolean(true)}},
                                    {{QStringLiteral("inject_vars"), ParamValue::boolean(false)}}};
    // The path is asked for before saving and must be the one saveScript() then uses, as both have
    // to pick the same free name.
    ASSERT_EQ(model->scriptPathToWrite(ScriptLanguage::python, variable), "scripts/greet-3.py");

    const std::optional<SnippetVariable> saved
        = model->saveScript(QStringLiteral("print(\"hi\")"), ScriptLanguage::python, variable, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(scratch.read("cf/scripts/greet-3.py"), "print(\"hi\")");
    EXPECT_EQ(scratch.mode("cf/scripts/greet-3.py"), 0644);
    EXPECT_EQ(scratch.read("cf/scripts/greet.py"), "old");
    EXPECT_EQ(saved->name, "greet");
    EXPECT_EQ(saved->type, "script");
    EXPECT_EQ(saved->extras, variable.extras);
    EXPECT_EQ(saved->params.first().key, "trim");
    EXPECT_EQ(args(*saved), (QStringList {"python3", "%CONFIG%/scripts/greet-3.py"}));
    EXPECT_EQ(AppModel::scriptReference(*saved),
              (ScriptReference {ScriptLanguage::python, QStringLiteral("scripts/greet-3.py")}));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(ScriptsTest, AMissingScriptsFolderIsCreated)
{
    // The variable has no args, so it refers to no file yet, and the name comes from the variable:
    // greet.sh.
    const SnippetVariable variable {QStringLiteral("greet"), QStringLiteral("script"), {}, {}};
    const std::optional<SnippetVariable> saved
        = model->saveScript(QStringLiteral("echo hi"), ScriptLanguage::shell, variable, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(scratch.read("cf/scripts/greet.sh"), "echo hi");
    EXPECT_EQ(args(*saved), (QStringList {"sh", "%CONFIG%/scripts/greet.sh"}));
}

TEST_F(ScriptsTest, SavingAgainKeepsTheFileWhateverTheNameAndWritesOnlyAChange)
{
    scratch.write("cf/scripts/hello.py", "print(1)");
    // The time is kept in nanoseconds so that a rewrite with the same text would still be noticed.
    const qint64 modified = scratch.modifiedNanoseconds("cf/scripts/hello.py");
    // Renamed since the file was written.
    const SnippetVariable variable = scriptVariable(QStringLiteral("greet"), {"python3", "%CONFIG%/scripts/hello.py"});
    // A variable that already refers to a script of this language keeps that file. Following the
    // new name would give greet.py and leave hello.py behind.
    EXPECT_EQ(model->scriptPathToWrite(ScriptLanguage::python, variable), "scripts/hello.py");

    // The text equals the file's, so nothing is written: the time stays the same and no backup is
    // made. The variable comes back unchanged.
    EXPECT_EQ(model->saveScript(QStringLiteral("print(1)"), ScriptLanguage::python, variable,
                                model->scriptText(variable)), variable);
    EXPECT_EQ(scratch.modifiedNanoseconds("cf/scripts/hello.py"), modified);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(scratch.entries("cf/scripts"), QStringList {"hello.py"});

    EXPECT_EQ(model->saveScript(QStringLiteral("print(2)"), ScriptLanguage::python, variable,
                                model->scriptText(variable)), variable);
    EXPECT_EQ(scratch.read("cf/scripts/hello.py"), "print(2)");
    // Overwriting makes one backup, and it goes to .tavrin/backups, so the scripts folder still
    // holds just the script.
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(scratch.entries("cf/scripts"), QStringList {"hello.py"});
}

// The sheet showed the script; another program wrote the file since.
TEST_F(ScriptsTest, AScriptChangedSinceTheSheetLoadedItIsNotOverwritten)
{
    const SnippetVariable variable = scriptVariable(QStringLiteral("greet"), {"python3", "%CONFIG%/scripts/greet.py"});
    const struct {
        const char* name;
        std::optional<QByteArray> loaded; // none: there was no file to load
        QByteArray outside;
    } cases[] = {
        {"changed", "print(1)", "print('theirs')"},
        {"created", std::nullopt, "print('theirs')"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        // The file of the case before has to go, or \"created\" would start with a script already
        // present.
        QFile::remove(scratch.pathOf("cf/scripts/greet.py"));
        if (example.loaded)
            scratch.write("cf/scripts/greet.py", *example.loaded);
        // This stands for the moment the sheet opens. It is nullopt in the second case, and saving
        // with that must fail once a file has appeared under the name.
        const std::optional<QString> loaded = model->scriptText(variable);
        scratch.write("cf/scripts/greet.py", example.outside);
        model->setAlertMessage(std::nullopt);

        EXPECT_EQ(model->saveScript(QStringLiteral("print(2)"), ScriptLanguage::python, variable, loaded), std::nullopt);
        EXPECT_EQ(model->alertMessage(), "The script could not be saved: The file was changed by another program.");
        EXPECT_EQ(scratch.read("cf/scripts/greet.py"), example.outside);
        EXPECT_TRUE(backups().isEmpty());
    }
}

TEST_F(ScriptsTest, SwitchingTheLanguageWritesANewFileAndLeavesTheOld)
{
    scratch.write("cf/scripts/greet.py", "print(1)");
    const SnippetVariable variable = scriptVariable(QStringLiteral("greet"), {"python3", "%CONFIG%/scripts/greet.py"});
    // The loaded text comes from greet.py, but the write goes to greet.sh, which doesn't exist.
    // This must not be taken for a change by another program. The old script stays, since other
    // variables may still use it.
    const std::optional<SnippetVariable> saved = model->saveScript(QStringLiteral("echo 1"), ScriptLanguage::shell, variable,
                                                                   model->scriptText(variable));
    ASSERT_TRUE(saved);
    EXPECT_EQ(args(*saved), (QStringList {"sh", "%CONFIG%/scripts/greet.sh"}));
    EXPECT_EQ(scratch.read("cf/scripts/greet.sh"), "echo 1");
    EXPECT_EQ(scratch.read("cf/scripts/greet.py"), "print(1)");
}

TEST_F(ScriptsTest, ANameThatCantNameAFileIsRefusedBeforeAnythingIsWritten)
{
    // The space makes the name unusable. The variable refers to no file, so its name would have to
    // become the file's name.
    const SnippetVariable variable {QStringLiteral("x y"), QStringLiteral("script"), {}, {}};
    EXPECT_EQ(model->saveScript(QStringLiteral("echo"), ScriptLanguage::shell, variable,
                                model->scriptText(variable)), std::nullopt);
    EXPECT_EQ(model->alertMessage(),
              "“x y” can't be used as a script name. Use only letters, numbers and underscores.");
    // Not even the scripts folder was made, so the name is checked before the first step on disk.
    EXPECT_TRUE(scratch.entries("cf").isEmpty());

    // Without a config folder there is nowhere to save. The call returns nullopt but sets no
    // alert, so callers can't count on a message after each refusal.
    model->setAlertMessage(std::nullopt);
    model->setConfigFolder(std::nullopt);
    EXPECT_EQ(model->saveScript(QStringLiteral("echo"), ScriptLanguage::shell,
                                SnippetVariable {QStringLiteral("ok"), QStringLiteral("script"), {}, {}}, std::nullopt),
              std::nullopt);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(ScriptsTest, AScriptsFolderLinkedOutsideTheConfigFolderIsNeitherReadNorWritten)
{
    scratch.write("elsewhere/greet.sh", "echo outside");
    // The path looks right as text, but the link leads out of the config folder. A check of the
    // name alone would not catch this.
    scratch.makeLink("cf/scripts", scratch.pathOf("elsewhere"));
    const SnippetVariable existing = scriptVariable(QStringLiteral("greet"), {"sh", "%CONFIG%/scripts/greet.sh"});
    EXPECT_EQ(model->scriptText(existing), std::nullopt);

    // Both ways to a path are tried: a variable that already refers to greet.sh, and a new one
    // whose name gives new.sh. Neither may reach the folder behind the link.
    for (const SnippetVariable& variable : {existing, SnippetVariable {QStringLiteral("new"), QStringLiteral("script"), {}, {}}}) {
        model->setAlertMessage(std::nullopt);
        EXPECT_EQ(model->saveScript(QStringLiteral("rm -rf ~"), ScriptLanguage::shell, variable,
                                    model->scriptText(variable)), std::nullopt);
        const QString path = model->scriptPathToWrite(ScriptLanguage::shell, variable);
        EXPECT_EQ(model->alertMessage(),
                  QStringLiteral("The script could not be saved: ") + path + " is outside the config folder.");
    }
    EXPECT_EQ(scratch.entries("elsewhere"), QStringList {"greet.sh"});
    EXPECT_EQ(scratch.read("elsewhere/greet.sh"), "echo outside");
}

TEST_F(ScriptsTest, AScriptsFolderThatCantBeMadeIsReportedWithTheSystemsReason)
{
    // A file has the name the folder needs, so creating the folder or anything in it fails, and
    // the system's words for that error end the alert.
    scratch.write("cf/scripts", "a file, not a folder");
    const SnippetVariable variable {QStringLiteral("greet"), QStringLiteral("script"), {}, {}};
    EXPECT_EQ(model->saveScript(QStringLiteral("echo"), ScriptLanguage::shell, variable,
                                model->scriptText(variable)), std::nullopt);
    EXPECT_EQ(model->alertMessage(), "The script could not be saved: Not a directory.");
    EXPECT_EQ(scratch.read("cf/scripts"), "a file, not a folder");
}

TEST_F(ScriptsTest, ARunsOutcomeBecomesTheTextToShow)
{
    // On success the trimmed output is shown and error output is left out. On a nonzero exit it is
    // the reverse: the error text follows the code, or nothing does when that text is blank.
    // Errors of the runner itself get a sentence for the time-out and otherwise their name, with
    // quotes inside the text escaped.
    const struct {
        FakeCommandRunner::Reply reply;
        QString text;
    } cases[] = {
        {CommandResult {0, " \n hi there\n\n", "warnings are not shown"}, "hi there"},
        {CommandResult {0, "\n \t\n", {}}, "(no output)"},
        {CommandResult {3, "not shown", "bad\n"}, "Failed with exit code 3: bad"},
        {CommandResult {2, "not shown", " \n"}, "Failed with exit code 2"},
        {CommandResult {143, {}, {}}, "Failed with exit code 143"},
        {std::unexpected(CommandError::timedOut(10)), "Stopped after 10 seconds without finishing."},
        {std::unexpected(CommandError::launchFailed("No such \"file\"")),
         "Could not be run: launchFailed(\"No such \\\"file\\\"\")"},
        {std::unexpected(CommandError::outputTooLarge()), "Could not be run: outputTooLarge"},
        {std::unexpected(CommandError::failed(3, "no")), "Could not be run: failed(3, \"no\")"},
        {std::unexpected(CommandError::processError("gone")), "Could not be run: processError(\"gone\")"},
        {std::unexpected(CommandError::cancelled()), "Could not be run: cancelled"},
    };
    for (const auto& example : cases) {
        // The fake runner gives this reply to whatever it is asked to run, so the command \"true\"
        // has no influence on the result.
        parts.runner->setDefaultReply(example.reply);
        EXPECT_EQ(await(model->testShellCommand(QStringLiteral("true"))), example.text);
    }
    EXPECT_EQ(parts.runner->lastCall().timeout, Seconds(10));
}

TEST_F(ScriptsTest, AShellCommandRunsWithTheUsersAbsoluteShellElseBinSh)
{
    // A shell counts only when its path is absolute. Empty, unset and a bare \"zsh\" all fall back
    // to /bin/sh.
    const struct {
        std::optional<QByteArray> shell;
        QString program;
    } cases[] = {
        {QByteArray("/bin/bash"), "/bin/bash"},
        {QByteArray(""), "/bin/sh"},
        {std::nullopt, "/bin/sh"},
        {QByteArray("zsh"), "/bin/sh"},
    };
    for (const auto& example : cases) {
        const test::ScopedEnvironment shell("SHELL", example.shell);
        await(model->testShellCommand(QStringLiteral("echo \"$CONFIG\" | wc -c")));
        EXPECT_EQ(parts.runner->lastCall().executable, example.program);
        // The command is passed as one argument with its quotes, variable and pipe untouched; the
        // shell is the one to interpret them.
        EXPECT_EQ(parts.runner->lastCall().arguments, (QStringList {"-c", "echo \"$CONFIG\" | wc -c"}));
    }
}

TEST_F(ScriptsTest, ATestRunGetsTheAppsEnvironmentWithConfigNamingTheConfigFolder)
{
    const test::ScopedEnvironment own("TAVRIN_SCRIPT_TEST", QByteArray("kept"));
    // A CONFIG inherited from outside must be replaced, or a script would look in another folder.
    // The other variable shows that the rest is passed on.
    const test::ScopedEnvironment stale("CONFIG", QByteArray("/somewhere/else"));
    await(model->runTestCommand(QStringLiteral("/bin/true"), {}));
    const std::optional<EnvironmentVariables> environment = parts.runner->lastCall().environment;
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->value("CONFIG"), folder());
    EXPECT_EQ(environment->value("TAVRIN_SCRIPT_TEST"), "kept");

    model->setConfigFolder(std::nullopt);
    await(model->runTestCommand(QStringLiteral("/bin/true"), {}));
    EXPECT_EQ(parts.runner->lastCall().environment, std::nullopt); // Tavrin's own, unchanged
}

TEST_F(ScriptsTest, AScriptRunsWithItsLanguagesProgramFoundOnThePath)
{
    scratch.write("bin/python3", "#!/bin/sh\n", 0755);
    scratch.write("other/python3", "#!/bin/sh\n", 0644); // not executable: passed over
    // The search path has three entries: a relative \"bin\", a folder whose python3 is not
    // executable and the folder with the usable one. The program found must be the last, given by
    // its full path.
    const test::ScopedEnvironment path("PATH", ("bin:" + scratch.pathOf("other") + ":" + scratch.pathOf("bin")).toUtf8());
    await(model->testScript(QStringLiteral("print(1)"), ScriptLanguage::python));
    const FakeCommandRunner::Call call = parts.runner->lastCall();
    EXPECT_EQ(call.executable, scratch.pathOf("bin/python3"));
    ASSERT_EQ(call.arguments.size(), 1);
    // The name holds a random UUID, 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, so two
    // runs don't share a file.
    static const QRegularExpression temporaryName(
        QStringLiteral("^tavrin-test-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.py$"));
    const QFileInfo file(call.arguments.first());
    EXPECT_EQ(file.path(), QDir::tempPath());
    EXPECT_TRUE(temporaryName.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    // The fake runner executes nothing, yet the file is gone: the model removes it after the run,
    // whatever the runner did.
    EXPECT_FALSE(QFileInfo::exists(file.filePath()));
}

TEST_F(ScriptsTest, AScriptWhoseProgramIsMissingOrWhoseFileCantBeWrittenDoesNotRun)
{
    {
        // Each block restores its variable at the closing brace. If this PATH stayed in force, sh
        // would be missing too, and the next two cases would fail for that reason instead of the
        // temporary folder.
        const test::ScopedEnvironment path("PATH", scratch.pathOf("empty").toUtf8());
        EXPECT_EQ(await(model->testScript(QStringLiteral("print(1)"), ScriptLanguage::python)),
                  "python3 isn't on this computer, so this script can't be tried here.");
    }
    {
        // Qt has no temporary folder then: nothing lands in "/" instead.
        const test::ScopedEnvironment temporary("TMPDIR", scratch.pathOf("missing").toUtf8());
        EXPECT_EQ(await(model->testScript(QStringLiteral("echo"), ScriptLanguage::shell)),
                  "The script could not be written: No such file or directory.");
    }
    {
        // The temporary folder's path now names a file. The error differs from the missing
        // folder's, so the message has to come from the system's own reason.
        scratch.write("file", "not a folder");
        const test::ScopedEnvironment temporary("TMPDIR", scratch.pathOf("file").toUtf8());
        EXPECT_EQ(await(model->testScript(QStringLiteral("echo"), ScriptLanguage::shell)),
                  "The script could not be written: Not a directory.");
    }
    // In all three cases the failure comes before the runner is called.
    EXPECT_TRUE(parts.runner->calls().isEmpty());
}

// Test runs of real programs, through the runner the application uses.
struct RealScriptRuns : ScriptsTest {
    // This replaces the base SetUp, so one model is made, with the real runner. parts.runner stays
    // unused and its recorded calls say nothing about these tests.
    void SetUp() override { makeModel(std::make_shared<ProcessRunner>()); }
};

TEST_F(RealScriptRuns, AShellAndAPythonScriptShowWhatTheyPrint)
{
    // The shell is fixed so that the results don't depend on the one used by whoever runs the
    // tests.
    const test::ScopedEnvironment shell("SHELL", QByteArray("/bin/sh"));
    EXPECT_EQ(await(model->testScript(QStringLiteral("printf hi"), ScriptLanguage::shell)), "hi");
    EXPECT_EQ(await(model->testScript(QStringLiteral("print(\"hi\")"), ScriptLanguage::python)), "hi");
    // Here the shell itself expands $CONFIG, which shows that the variable reaches a real process
    // and not just the recorded call.
    EXPECT_EQ(await(model->testShellCommand(QStringLiteral("printf '%s' \"$CONFIG\""))), folder());
    EXPECT_EQ(await(model->testShellCommand(QStringLiteral("echo bad >&2; exit 3"))), "Failed with exit code 3: bad");
}

TEST_F(RealScriptRuns, AChildThatOutlivesTheShellIsStoppedAtTheTimeOut)
{
    const test::ScopedEnvironment shell("SHELL", QByteArray("/bin/sh"));
    // The short limit keeps the test quick; it is far below the child's 20 seconds, so the child
    // can't have ended by itself.
    model->testRunTimeout = Seconds(0.3);
    const QString pidFile = scratch.pathOf("child");
    // The shell starts sleep in the background, writes its process id to a file and waits for it.
    // Ending just the shell at the time-out would leave sleep running.
    EXPECT_EQ(await(model->testShellCommand(QStringLiteral("sleep 20 & echo $! > '%1'; wait").arg(pidFile))),
              "Stopped after 0.3 seconds without finishing.");
    const qint64 child = scratch.read("child").trimmed().toLongLong();
    // Text that isn't a number reads as 0, and neither 0 nor 1 can be the child. The test stops
    // here before it asks about the wrong process.
    ASSERT_GT(child, 1);
    EXPECT_TRUE(endsSoon(child));
}

TEST_F(RealScriptRuns, TheTemporaryScriptIsTheUsersAloneAndGoneAfterTheRunHoweverItEnds)
{
    const QString seen = scratch.pathOf("seen");
    // The script reports on itself: $0 is its own path, and stat writes its permissions and name
    // to a file outside the temporary folder. The file is gone once the run ends, so this is how
    // its state during the run can be seen. arg() fills in %1 and leaves %a and %n to stat.
    const QString report = QStringLiteral("stat -c '%a %n' \"$0\" > '%1'\n").arg(seen);
    const struct {
        QString script;
        Seconds timeout;
        QString text;
    } cases[] = {
        {report + "printf done", Seconds(10), "done"},
        {report + "exit 4", Seconds(10), "Failed with exit code 4"},
        {report + "sleep 20", Seconds(0.3), "Stopped after 0.3 seconds without finishing."},
    };
    for (const auto& example : cases) {
        model->testRunTimeout = example.timeout;
        EXPECT_EQ(await(model->testScript(example.script, ScriptLanguage::shell)), example.text);
        // The line has the form \"600 /path\", so it splits into two parts as long as the path has
        // no space.
        const QList<QByteArray> modeAndPath = scratch.read("seen").trimmed().split(' ');
        ASSERT_EQ(modeAndPath.size(), 2);
        // 600 lets the owner read and write and gives others no access. The file needs no execute
        // permission, as it is passed to sh as an argument.
        EXPECT_EQ(modeAndPath[0], "600");
        EXPECT_TRUE(modeAndPath[1].contains("/tavrin-test-"));
        EXPECT_TRUE(modeAndPath[1].endsWith(".sh"));
        // The check is made after a normal end, a failure and a time-out, so the removal can't
        // depend on the script finishing well.
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(modeAndPath[1])));
        // The report is removed so that a later script which failed to write one could not pass on
        // the old content.
        QFile::remove(seen);
    }
}

} // namespace
