/*
 * Checks the edits AppModel makes to the app configs in config/: finding or creating an
 * application's file, deleting it, switching sets on and off, disabling the application and
 * setting options. SetUp() writes a config folder to disk, a test may add files, and load() then
 * reads them into the model. After an edit the tests compare the exact bytes on disk with what the
 * reloaded model reports. A refused edit returns false or nothing and leaves its reason in
 * alertMessage(), except when no folder was loaded.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;
using test::await;

namespace {

const QString corpusFolder = QStringLiteral("corpus/dotfiles/PauliusU__dotfiles/espanso/");
const QByteArray matchFile = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";
// Escaped twice, once for C++ and once for YAML. The file holds "^org\\.gnome\\.TextEditor$" in
// double quotes, which YAML reads as the pattern ^org\.gnome\.TextEditor$, matching this one class
// and no other.
const QByteArray editorFilter = "filter_class: \"^org\\\\.gnome\\\\.TextEditor$\"\n";

// A model loaded from a copy of a user's config folder, which holds an app
// config for VS Code, with a switched-off set of Tavrin's test's own and an
// installed package.
struct AppEditsTest : ::testing::Test {
    // Declared before the model because members are initialised in this order and makeModel()
    // needs the parts. They are destroyed in reverse, so the parts also outlive the model.
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    QByteArray vscode;

    // Only writes to disk. Files a test adds before calling load() are therefore read together
    // with these, and a test that never calls load() has a model without a config folder.
    void SetUp() override
    {
        for (const char* path : {"config/default.yml", "config/vscode.yml", "match/base.yml", "match/date-time.yml"})
            parts.write(path, test::fixtureBytes(corpusFolder + path));
        // Kept to show at the end of a test that the file was not touched.
        vscode = parts.read("config/vscode.yml");
        parts.write("match/_work.yml", matchFile);
        parts.write("match/packages/foo/package.yml", matchFile);
    }

    void load() { await(model->load()); }

    // Returns a copy, so a test can hold on to it while an edit reloads the model. An unknown id
    // records a failure and gives an empty set instead of dereferencing null.
    SnippetSet set(const QString& id) const
    {
        const SnippetSet* found = model->setWithID(id);
        if (!found)
            ADD_FAILURE() << "no set " << id.toStdString();
        return found ? *found : SnippetSet();
    }

    QStringList configFolder() const { return parts.scratch.entries("cf/config"); }
    QStringList backups() const { return parts.scratch.entries("cf/.tavrin/backups"); }
};

TEST_F(AppEditsTest, AddingAnApplicationReusesTheFirstFileThatCertainlyNamesIt)
{
    parts.write("config/editor.yml", editorFilter);
    parts.write("config/b-editor.yml", editorFilter);
    load();
    const QStringList before = configFolder();

    // Both editor files carry the same anchored filter, so either would do; b-editor.yml is first
    // in path order.
    EXPECT_EQ(model->appConfigPath("org.gnome.TextEditor"), QStringLiteral("config/b-editor.yml"));
    // The user's own filter, a pattern that finds the class anywhere.
    EXPECT_EQ(model->appConfigPath("VSCode"), QStringLiteral("config/vscode.yml"));
    // Reusing a file must not create one: the folder listing is the same as before the two calls.
    EXPECT_EQ(configFolder(), before);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(AppEditsTest, AddingAnApplicationOtherFilesOnlyMayMatchMakesItsOwnFile)
{
    // The title filter makes this file match some windows of the application at most, so it can't
    // be reused. Its name is taken all the same, which is why the new file gets "-2" in the first
    // case below.
    parts.write("config/org.gnome.TextEditor.yml", editorFilter + "filter_title: Notes\n");
    parts.write("config/titled.yml", "filter_class: \"^My App/x$\"\nfilter_title: x\n");
    load();
    struct Case {
        const char* appClass;
        const char* path;
        const char* filter; // as written in the file
    };
    // The file name and the filter are derived separately. In the name, a space, a slash and a
    // plus each become a hyphen, so "My App/x" gives My-App-x.yml. In the filter the class stays
    // whole between ^ and $, and only characters special to a regular expression are escaped: the
    // plus is, the slash is not.
    const Case cases[] = {
        {"org.gnome.TextEditor", "config/org.gnome.TextEditor-2.yml", R"("^org\\.gnome\\.TextEditor$")"},
        {"My App/x", "config/My-App-x.yml", R"("^My App/x$")"},
        {"a+b", "config/a-b.yml", R"("^a\\+b$")"},
        // A file named ".yml" would be hidden and never found again.
        {".hidden", "config/app.hidden.yml", R"("^\\.hidden$")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appClass);
        EXPECT_EQ(model->appConfigPath(c.appClass), QString::fromUtf8(c.path));
        EXPECT_EQ(parts.read(c.path), QByteArray("# ") + c.path + ", written by Tavrin\nfilter_class: " + c.filter + "\n");
        // Reloaded: the new file is the application's from now on.
        EXPECT_EQ(model->appConfigPath(c.appClass), QString::fromUtf8(c.path));
        EXPECT_FALSE(model->isAppConfigDisabled(c.path));
        // A new file holds nothing but its filter, so every set should behave there as it does by
        // default; base.yml stands for them.
        EXPECT_EQ(model->state(set("base.yml"), c.path), AppSetState::same(true));
    }
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(AppEditsTest, RemovingAnApplicationMovesOnlyItsFileToTheTrash)
{
    // Lies next to the config folder "cf", so the path ../elsewhere.yml really leads to a file.
    // The refusal can't be explained by the file being absent.
    parts.scratch.write("elsewhere.yml", "filter_class: x\n");
    parts.scratch.makeFolder("cf/config/folder.yml");
    load();
    struct Case {
        const char* path;
        const char* alert;
    };
    const Case refusals[] = {
        {"../elsewhere.yml", "../elsewhere.yml is outside the config folder."},
        {"config/folder.yml", "config/folder.yml is not a regular file."},
        {"match/base.yml", "match/base.yml is not a file of config/, so it was not moved to the Trash."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(model->deleteAppConfig(c.path));
        EXPECT_EQ(model->alertMessage(), QString::fromUtf8(c.alert));
        // Cleared so that each case has to put up its own sentence and can't pass on the one
        // before.
        model->setAlertMessage(std::nullopt);
    }
    EXPECT_TRUE(parts.scratch.exists("elsewhere.yml"));
    EXPECT_TRUE(parts.exists("match/base.yml"));

    // From here on the trash itself fails. The path is a valid one, so the error text for EACCES,
    // "Permission denied", must reach the alert and the application must stay in the model.
    parts.trash->failWith(FileError {EACCES});
    EXPECT_FALSE(model->deleteAppConfig("config/vscode.yml"));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("config/vscode.yml could not be moved to the Trash: Permission denied"));
    EXPECT_TRUE(model->appConfig(QStringLiteral("config/vscode.yml")));
    EXPECT_TRUE(parts.trash->trashedPaths().isEmpty());
}

TEST_F(AppEditsTest, RemovingAnApplicationReloadsWithoutItsFile)
{
    load();
    EXPECT_TRUE(model->deleteAppConfig("config/vscode.yml"));
    // The trash is given the absolute path, while the model's methods take paths relative to the
    // config folder.
    EXPECT_EQ(parts.trash->trashedPaths(), QStringList {parts.folder + "/config/vscode.yml"});
    EXPECT_FALSE(parts.exists("config/vscode.yml"));
    EXPECT_EQ(model->appConfig(QStringLiteral("config/vscode.yml")), std::nullopt);
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(AppEditsTest, SwitchingAPackageOffAndOnAgainLeavesTheFileAsItWas)
{
    const QByteArray original = "# Slack\nfilter_class: Slack\n";
    parts.write("config/x.yml", original);
    load();
    // Binding the returned copy to a const reference extends its lifetime to the end of the test,
    // so it stays valid across the reloads.
    const SnippetSet& foo = set("packages/foo");

    EXPECT_TRUE(model->setSet(false, foo, "config/x.yml"));
    // Patterns in a config file are relative to config/, hence the leading "../". A package is
    // excluded by its whole folder, not by the name of its one file.
    EXPECT_EQ(parts.read("config/x.yml"), original + "extra_excludes:\n  - \"../match/packages/foo/*\"\n");
    EXPECT_EQ(model->state(set("packages/foo"), "config/x.yml"), AppSetState::offHere());
    EXPECT_EQ(model->overrideCount("config/x.yml"), 1);

    // The default file loads the package: on again needs no extra include.
    EXPECT_TRUE(model->setSet(true, set("packages/foo"), "config/x.yml"));
    // Taking out the last entry must remove the extra_excludes key as well. An empty list left
    // behind would make the bytes differ from the original.
    EXPECT_EQ(parts.read("config/x.yml"), original);
    EXPECT_EQ(model->state(set("packages/foo"), "config/x.yml"), AppSetState::same(true));
    EXPECT_EQ(model->alertMessage(), std::nullopt);
}

TEST_F(AppEditsTest, SwitchingSetsWritesEntriesThatNameThemAlone)
{
    parts.write("match/notes[1].yml", matchFile);
    parts.write("match/notes1.yml", matchFile);
    load();

    EXPECT_TRUE(model->setSet(true, set("_work.yml"), "config/vscode.yml"));
    EXPECT_EQ(model->state(set("_work.yml"), "config/vscode.yml"), AppSetState::onHere());
    // A glob written unescaped would switch notes1.yml off too.
    EXPECT_TRUE(model->setSet(false, set("notes[1].yml"), "config/vscode.yml"));
    EXPECT_EQ(model->state(set("notes[1].yml"), "config/vscode.yml"), AppSetState::offHere());
    EXPECT_EQ(model->state(set("notes1.yml"), "config/vscode.yml"), AppSetState::same(true));
    // The user's own entry is kept as written and the new ones follow it;
    // the file still ends without a line break, as it did.
    EXPECT_EQ(parts.read("config/vscode.yml"), "filter_class: \"VSCode\"\n\nextra_includes:\n"
                                               "  - \"../match/_code_snippets.yml\"\n  - \"../match/_work.yml\"\n"
                                               "extra_excludes:\n  - \"../match/notes[[]1[]].yml\"");
    // The two switched sets. The user's own _code_snippets.yml entry adds nothing, because SetUp()
    // writes no such match file and so there is no set that differs.
    EXPECT_EQ(model->overrideCount("config/vscode.yml"), 2);
}

TEST_F(AppEditsTest, ASwitchThatAnotherLineDecidesIsRefusedAndTheFileKept)
{
    // The file's own excludes list names base.yml. Switching a set edits the extra_ lists, and
    // here that would not turn the set on, so the model reports it instead of writing a line
    // without effect.
    const QByteArray decided = "filter_class: y\nexcludes:\n  - ../match/base.yml\n";
    parts.write("config/y.yml", decided);
    load();
    EXPECT_FALSE(model->setSet(true, set("base.yml"), "config/y.yml"));
    EXPECT_EQ(model->alertMessage(),
              QStringLiteral("Another line in config/y.yml or in config/default.yml decides this. Edit the file by hand."));
    EXPECT_EQ(parts.read("config/y.yml"), decided);
}

TEST_F(AppEditsTest, TurningAnApplicationOnRemovesItsEnableLineNeverWritingTrue)
{
    parts.write("config/x.yml", "filter_class: x\nenable: true\nbackend: Inject\n");
    load();
    EXPECT_TRUE(model->setAppConfigDisabled(true, "config/x.yml"));
    // An existing line is changed where it stands, so the order of the keys is kept.
    EXPECT_EQ(parts.read("config/x.yml"), "filter_class: x\nenable: false\nbackend: Inject\n");
    EXPECT_TRUE(model->isAppConfigDisabled("config/x.yml"));

    EXPECT_TRUE(model->setAppConfigDisabled(false, "config/x.yml"));
    // The whole line goes, although the file started out with "enable: true". Off and on again is
    // therefore not a round trip to the same bytes here; an application counts as on when the key
    // is absent.
    EXPECT_EQ(parts.read("config/x.yml"), "filter_class: x\nbackend: Inject\n");
    EXPECT_FALSE(model->isAppConfigDisabled("config/x.yml"));
}

TEST_F(AppEditsTest, OptionsAreWrittenAsTypedValuesAndAnUnchangedOneWritesNothing)
{
    parts.write("config/x.yml", "filter_class: x\n");
    load();
    // The kind of value decides the quoting: a word and an integer are written bare, a string in
    // double quotes. New keys are appended in the order of the calls.
    EXPECT_TRUE(model->setAppOption("backend", ConfigValue::word("Clipboard"), "config/x.yml"));
    EXPECT_TRUE(model->setAppOption("key_delay", ConfigValue::integer(10), "config/x.yml"));
    EXPECT_TRUE(model->setAppOption("paste_shortcut", ConfigValue::string("CTRL+SHIFT+V"), "config/x.yml"));
    EXPECT_EQ(parts.read("config/x.yml"),
              "filter_class: x\nbackend: Clipboard\nkey_delay: 10\npaste_shortcut: \"CTRL+SHIFT+V\"\n");
    EXPECT_EQ(model->defaultOptionValue("backend"), std::nullopt);
    EXPECT_EQ(model->overrideCount("config/x.yml"), 3);

    const QStringList backupsBefore = backups();
    EXPECT_TRUE(model->setAppOption("key_delay", ConfigValue::integer(10), "config/x.yml"));
    // Setting key_delay to the 10 it already has succeeds but must leave no new backup.
    EXPECT_EQ(backups(), backupsBefore);

    // No value means removing the key: its line disappears and the option follows the default
    // again, while the lines around it stay.
    EXPECT_TRUE(model->setAppOption("key_delay", std::nullopt, "config/x.yml"));
    EXPECT_EQ(parts.read("config/x.yml"), "filter_class: x\nbackend: Clipboard\npaste_shortcut: \"CTRL+SHIFT+V\"\n");
}

TEST_F(AppEditsTest, AFailedEditReloadsAndThenPutsItsSentenceUp)
{
    load();
    // A change the folder watch has not reported yet.
    parts.write("config/late.yml", "filter_class: late\n");
    EXPECT_FALSE(model->setAppOption("backend", ConfigValue::word("Inject"), "config/missing.yml"));
    EXPECT_EQ(model->alertMessage(), QStringLiteral("config/missing.yml could not be read: No such file or directory"));
    // The model knows late.yml only if the failed edit reloaded the folder. The alert is still up
    // after that, so the reload must come first or it would be lost.
    EXPECT_TRUE(model->appConfig(QStringLiteral("config/late.yml")));
    EXPECT_FALSE(parts.exists("config/missing.yml"));
}

TEST_F(AppEditsTest, WithoutAConfigFolderNoEditDoesAnything)
{
    // Built by hand, because a model that was never loaded has no sets to look up. The files from
    // SetUp() do exist on disk, so an edit that ignored the missing config folder would show up in
    // the checks at the end.
    const SnippetSet work = test::set("_work.yml", {});
    EXPECT_EQ(model->appConfigPath("org.gnome.TextEditor"), std::nullopt);
    EXPECT_FALSE(model->deleteAppConfig("config/vscode.yml"));
    EXPECT_FALSE(model->setSet(true, work, "config/vscode.yml"));
    EXPECT_FALSE(model->setAppConfigDisabled(true, "config/vscode.yml"));
    EXPECT_FALSE(model->setAppOption("backend", ConfigValue::word("Inject"), "config/vscode.yml"));
    EXPECT_FALSE(model->setExpandsInOwnWindows(false));
    EXPECT_FALSE(model->canSetExpandsInOwnWindows());
    // Unlike other refusals, this one is silent: the calls fail through their return values and no
    // sentence is shown.
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(parts.read("config/vscode.yml"), vscode);
    EXPECT_TRUE(parts.trash->trashedPaths().isEmpty());
}

} // namespace
