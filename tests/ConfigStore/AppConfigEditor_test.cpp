/*
 * Runs the config editor on files in a scratch folder and compares the exact bytes it leaves with
 * those expected. The editor writes through a file system that can be told to fail or to run a
 * hook, and hands deletions to a function that only records them. Most tests write a file, make an
 * edit, read the file back and then undo the edit, which must restore the original bytes. Switches
 * of sets and packages are also judged by evaluating the saved file together with the default
 * config, so a correct-looking line that has no effect fails too.
 */
#include "ConfigStore/AppConfigEditor.h"
#include "ConfigStore/AppFilter.h"
#include "ConfigStore/ConfigEvaluator.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/ConfigStore/EditPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace tavrin;
using tavrin::test::FaultyFileSystem;
using tavrin::test::ScratchFolder;
using Call = FaultyFileSystem::Call;

namespace {

// Compared in full, so a change of the editor's wording has to be made here as well.
const QString decidedByHand
    = QStringLiteral("Another line in config/app.yml or in config/default.yml decides this. Edit the file by hand.");

// GoogleTest builds a new fixture for each test, so no file, planned failure or recorded deletion
// carries over. The editor must stay the last data member: its initializer uses the folder and
// files, and its discard function refers to the two members before it.
class AppConfigEditorTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Shared with the writer inside the editor, so a test can plan a failure after the editor has
    // been built.
    std::shared_ptr<FaultyFileSystem> files = std::make_shared<FaultyFileSystem>();
    QStringList discarded;
    // While this is set, the discard function returns it and records nothing.
    std::optional<FileError> discardFailure;
    AppConfigEditor editor {ConfigWriter(folder.path(), ConfigWriter::defaultBackupLimit, files),
                            [this](const QString& url) -> std::expected<void, FileError> {
                                // Read at each call, so a test can switch between failure and
                                // success with the same editor.
                                if (discardFailure)
                                    return std::unexpected(*discardFailure);
                                discarded.append(url);
                                return {};
                            }};

    // Reads the file anew on each call, so the result shows what is on disk after an edit and not
    // what the editor held in memory.
    ConfigFile config(const QString& path) { return editor.parseConfig(folder.read(path), path); }

    // Switches and reports whether the switch is in the asked state after it.
    void expectSwitched(bool enabled, const AppSwitch& appSwitch, const std::optional<ConfigFile>& defaultConfig)
    {
        // The same default config goes to the editor and to the evaluator below, since lists
        // inherited from it can decide the result. A failed assertion here ends only this helper;
        // the calling test goes on.
        const std::expected<void, EditError> result = editor.setEnabled(enabled, appSwitch, "config/app.yml", defaultConfig);
        ASSERT_TRUE(result) << result.error().message().toStdString();
        const ConfigFile after = config("config/app.yml");
        EXPECT_EQ(ConfigEvaluator(defaultConfig).isIncluded(appSwitch.testedPath(), &after), enabled);
    }

    // A missing backup folder and an empty one both count as no backups.
    bool hasBackups() { return folder.exists(".tavrin/backups") && !folder.entries(".tavrin/backups").isEmpty(); }
};

} // namespace

// Follows one application through three names: the plain one, then "-2", then "-4" because "-3" is
// taken. The second argument of createConfig decides whether the file also gets "enable: false".
TEST_F(AppConfigEditorTest, CreatesAConfigThatNamesExactlyOneApplication)
{
    const std::expected<QString, EditError> created = editor.createConfig("com.example.Editor", false);
    ASSERT_EQ(created, QStringLiteral("config/com.example.Editor.yml"));
    // The file holds two backslashes before each dot. YAML's double quotes turn them into one, so
    // the filter is ^com\.example\.Editor$ and the dots match only dots.
    EXPECT_EQ(folder.read(*created), "# config/com.example.Editor.yml, written by Tavrin\n"
                                     "filter_class: \"^com\\\\.example\\\\.Editor$\"\n");
    EXPECT_EQ(folder.mode(*created), 0644);

    // Never over an existing file; the first line names the new path.
    const std::expected<QString, EditError> second = editor.createConfig("com.example.Editor", true);
    ASSERT_EQ(second, QStringLiteral("config/com.example.Editor-2.yml"));
    EXPECT_EQ(folder.read(*second), "# config/com.example.Editor-2.yml, written by Tavrin\n"
                                    "filter_class: \"^com\\\\.example\\\\.Editor$\"\n"
                                    "enable: false\n");
    // A dangling link takes a name too.
    folder.makeLink("config/com.example.Editor-3.yml", "nowhere");
    // A check that followed the link would find no target and take "-3" for free.
    EXPECT_EQ(editor.createConfig("com.example.Editor", false), QStringLiteral("config/com.example.Editor-4.yml"));

    // Tavrin's own config switches expansion off in its windows and leads back to it.
    const std::expected<QString, EditError> own = editor.createConfig(AppConfigEditor::ownAppClass, true);
    ASSERT_EQ(own, QStringLiteral("config/tavrin.yml"));
    const ConfigFile ownFile = config(*own);
    EXPECT_EQ(AppFilter::match(ownFile, "tavrin", std::nullopt), FilterMatch::yes);
    // literal() gets the plain class name back out of the anchored filter that the editor wrote.
    EXPECT_EQ(AppFilter::literal(*ownFile.filterClass), QStringLiteral("tavrin"));
    EXPECT_TRUE(ConfigEvaluator().isDisabled(&ownFile));
}

// Letters, digits, dots, underscores and hyphens stay, letters outside ASCII included. Each other
// character becomes one hyphen, so two spaces give two, and the emoji gives one although it takes
// two UTF-16 units in a QString. A name that is empty or begins with a dot gets "app" in front.
TEST_F(AppConfigEditorTest, FileNamesReplaceOtherCharactersAndAreNeverHidden)
{
    const struct {
        QString appClass;
        QString stem;
    } cases[] = {
        {"com.example.Editor", "com.example.Editor"},
        {"My App/2", "My-App-2"},
        {"a  b", "a--b"},
        {QString::fromUtf8("Gedit_Ünïcode-1"), QString::fromUtf8("Gedit_Ünïcode-1")},
        {QString::fromUtf8("x😀y"), "x-y"},
        {".hidden", "app.hidden"},
        {"..", "app.."},
        {"", "app"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppConfigEditor::fileStem(c.appClass), c.stem) << c.appClass.toStdString();

    // The filter keeps the characters the name replaced.
    const std::expected<QString, EditError> created = editor.createConfig("My App/2 (beta)", false);
    // The space and the opening bracket before "beta" give two hyphens, the closing bracket gives
    // the last one.
    ASSERT_EQ(created, QStringLiteral("config/My-App-2--beta-.yml"));
    // Only the brackets are escaped, being special in a regular expression; the space and the
    // slash stand as they are.
    EXPECT_EQ(config(*created).filterClass, QStringLiteral("^My App/2 \\(beta\\)$"));
    EXPECT_EQ(editor.createConfig(".hidden", false), QStringLiteral("config/app.hidden.yml"));
}

// The scratch folder has no config folder yet, so creating the file has to make one first, and
// that is the call that fails. The message must carry the system's text for EACCES.
TEST_F(AppConfigEditorTest, CreatingFailsWithTheSystemsReasonAndLeavesNothing)
{
    files->fail(Call::mkdir, EACCES, "config");
    const std::expected<QString, EditError> created = editor.createConfig("com.example.Editor", false);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error(), EditError::fileSystem("The config folder could not be created: Permission denied"));
    EXPECT_FALSE(folder.exists("config"));
}

TEST_F(AppConfigEditorTest, DeletesThroughTheDiscardFunction)
{
    folder.write("config/app.yml", "filter_class: x\n");
    ASSERT_TRUE(editor.deleteConfig("config/app.yml"));
    // The editor is given a path relative to the folder but hands over the full one.
    EXPECT_EQ(discarded, QStringList {folder.pathOf("config/app.yml")});

    // The discard function of this fixture removes nothing, so app.yml is still there for the
    // second attempt and the error can only come from the discard itself.
    discardFailure = FileError {EXDEV};
    EXPECT_EQ(editor.deleteConfig("config/app.yml"),
              std::unexpected(EditError::fileSystem("config/app.yml could not be moved to the Trash: Invalid cross-device link")));

    // Nothing outside the config folder is handed over.
    discardFailure.reset();
    discarded.clear();
    // Both calls must fail before the discard function is reached. It would succeed now, so a call
    // to it would show up in the list.
    EXPECT_FALSE(editor.deleteConfig("../elsewhere.yml"));
    EXPECT_FALSE(editor.deleteConfig("config/missing.yml"));
    EXPECT_TRUE(discarded.isEmpty());
}

// Only the app configs Espanso reads, files right in config/, may go.
TEST_F(AppConfigEditorTest, NothingButAFileOfTheConfigFolderIsMovedToTheTrash)
{
    // These files exist, so each refusal is due to where the file lies and not to its absence.
    folder.write("match/base.yml", "matches: []\n");
    folder.write("config/nested/app.yml", "filter_class: x\n");
    folder.write("stats.yml", "x\n");
    // Lies in the right place and has the right ending, so it passes the check of the path and is
    // refused for its type, with a different message.
    folder.makeFolder("config/folder.yml");
    for (const QString path : {"match/base.yml", "config/nested/app.yml", "stats.yml"}) {
        SCOPED_TRACE(path.toStdString());
        const std::expected<void, EditError> refused = editor.deleteConfig(path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(), path + " is not a file of config/, so it was not moved to the Trash.");
    }
    EXPECT_EQ(editor.deleteConfig("config/folder.yml"),
              std::unexpected(EditError::fileSystem("config/folder.yml is not a regular file.")));
    EXPECT_TRUE(discarded.isEmpty());
    EXPECT_TRUE(folder.exists("match/base.yml"));
}

// Each entry is removed by the opposite switch, and the key goes with its last entry, so the file
// returns to its original bytes.
TEST_F(AppConfigEditorTest, SwitchingASetOnAndOffEditsTheExtraListsAndRestoresTheFile)
{
    const QByteArray original = "# Editor\nfilter_class: \"^editor$\"\n";
    folder.write("config/app.yml", original);
    // Parsed from text and never written to the folder. It has no include or exclude lists, so the
    // sets start in their default state.
    const ConfigFile base = editor.parseConfig("show_icon: true\n", "config/default.yml");

    // A set that begins with "_" is off by default: on adds an extra include.
    expectSwitched(true, AppSwitch::set("_code.yml"), base);
    // Entries are written relative to config/, where the file lies, hence the "../match/" in
    // front.
    EXPECT_EQ(folder.read("config/app.yml"), original + "extra_includes:\n  - \"../match/_code.yml\"\n");
    expectSwitched(false, AppSwitch::set("_code.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original);

    // A set the default file turns on: off adds an extra exclude, on removes
    // it, and the key with it.
    expectSwitched(false, AppSwitch::set("work/mail.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original + "extra_excludes:\n  - \"../match/work/mail.yml\"\n");
    expectSwitched(false, AppSwitch::set("base.yml"), base);
    // The second exclude joins the existing list. Switching the first set on again must then
    // remove its own entry and leave this one.
    EXPECT_EQ(folder.read("config/app.yml"),
              original + "extra_excludes:\n  - \"../match/work/mail.yml\"\n  - \"../match/base.yml\"\n");
    expectSwitched(true, AppSwitch::set("work/mail.yml"), base);
    expectSwitched(true, AppSwitch::set("base.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original);

    // Switching to the state the file already gives changes nothing.
    expectSwitched(true, AppSwitch::set("base.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original);
}

// A list in the app's file takes the place of the default file's list of the same key and is not
// joined to it. An empty list is therefore a real setting here, different from a missing key.
TEST_F(AppConfigEditorTest, InheritedExtraListsAreOverriddenOrLeftOut)
{
    const QByteArray original = "filter_class: x\n";
    folder.write("config/app.yml", original);
    const ConfigFile base = editor.parseConfig("extra_excludes:\n  - ../match/base.yml\nextra_includes: ['../match/_a.yml']\n",
                                               "config/default.yml");

    // On for a set the default file's extra excludes turn off: an empty list
    // replaces the inherited one, and no extra include is needed.
    expectSwitched(true, AppSwitch::set("base.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original + "extra_excludes: []\n");
    // Off needs no new exclude: without the file's own empty list, the inherited exclude of
    // base.yml applies again.
    expectSwitched(false, AppSwitch::set("base.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), original);

    // Off for the default's extra include writes the file's own list.
    expectSwitched(false, AppSwitch::set("_a.yml"), base);
    // The set begins with "_", so once the inherited include is replaced it falls back to being
    // off.
    EXPECT_EQ(folder.read("config/app.yml"), original + "extra_includes: []\n");
}

// In each case secret.yml is off because of a line that the switch does not own. Adding an extra
// include would not turn it on, so the editor must refuse instead of writing a line without
// effect. In the third case the pattern "sec*" matches the set but is not the entry the switch
// would have written, so it is not removed.
TEST_F(AppConfigEditorTest, AnotherLineThatDecidesTheSetIsReportedAndNothingIsWritten)
{
    const struct {
        const char* name;
        QByteArray file;
        const char* defaultFile;
    } cases[] = {
        {"the file's excludes", "filter_class: x\nexcludes: ['../match/secret.yml']\n", "show_icon: true\n"},
        {"the default file's excludes", "filter_class: x\n", "excludes: ['../match/*.yml']\n"},
        {"another extra exclude", "filter_class: x\nextra_excludes: ['../match/sec*']\n", "show_icon: true\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("config/app.yml", c.file);
        const ConfigFile base = editor.parseConfig(c.defaultFile, "config/default.yml");
        const std::expected<void, EditError> result = editor.setEnabled(true, AppSwitch::set("secret.yml"), "config/app.yml", base);
        EXPECT_EQ(result, std::unexpected(EditError::notEditable(decidedByHand)));
        EXPECT_EQ(folder.read("config/app.yml"), c.file);
    }
    // Checked after all cases: a backup would show that one of them had written the file.
    EXPECT_FALSE(hasBackups());
}

// Each special character is put in brackets of its own: "[" becomes "[[]", "]" becomes "[]]" and
// "*" becomes "[*]". So "notes[1].yml" is written as "notes[[]1[]].yml".
TEST_F(AppConfigEditorTest, SwitchingASetWithGlobCharactersInItsNameSwitchesNoOther)
{
    folder.write("config/app.yml", "filter_class: x\n");
    const ConfigFile base = editor.parseConfig("", "config/default.yml");
    expectSwitched(false, AppSwitch::set("notes[1].yml"), base);
    expectSwitched(false, AppSwitch::set("all*.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"),
              "filter_class: x\nextra_excludes:\n  - \"../match/notes[[]1[]].yml\"\n  - \"../match/all[*].yml\"\n");
    const ConfigFile after = config("config/app.yml");
    const ConfigEvaluator evaluator(base);
    // Unescaped, "notes[1].yml" would match notes1.yml, and "all*.yml" would match the other two.
    for (const char* other : {"match/notes1.yml", "match/allhands.yml", "match/all.yml"})
        EXPECT_TRUE(evaluator.isIncluded(other, &after)) << other;

    // Switching on has to find the entries in their escaped form to remove them.
    expectSwitched(true, AppSwitch::set("notes[1].yml"), base);
    expectSwitched(true, AppSwitch::set("all*.yml"), base);
    EXPECT_EQ(folder.read("config/app.yml"), "filter_class: x\n");
}

// The entry covers everything in the package's folder, while the state is tested on one path in
// it. The slash before the star keeps the pattern from reaching "emojis", and a set that merely
// shares the package's name stays on. No default config is given, so the built-in defaults apply.
TEST_F(AppConfigEditorTest, SwitchingAPackageTestsItsPackageFile)
{
    folder.write("config/app.yml", "filter_class: x\n");
    expectSwitched(false, AppSwitch::package("emoji"), std::nullopt);
    EXPECT_EQ(folder.read("config/app.yml"), "filter_class: x\nextra_excludes:\n  - \"../match/packages/emoji/*\"\n");
    const ConfigFile after = config("config/app.yml");
    EXPECT_FALSE(ConfigEvaluator().isIncluded("match/packages/emoji/package.yml", &after));
    EXPECT_TRUE(ConfigEvaluator().isIncluded("match/packages/emojis/package.yml", &after));
    EXPECT_TRUE(ConfigEvaluator().isIncluded("match/emoji.yml", &after));
}

// Whether the file ends with a newline is kept. For the second text, "filter_class: x", the editor
// must put a newline before "enable: false" and none after it, then take that newline away again
// with the line.
TEST_F(AppConfigEditorTest, ExpansionIsSwitchedOffAndBackToTheBytesThatWereThere)
{
    for (const QByteArray& original : {QByteArray("filter_class: x\n"), QByteArray("filter_class: x")}) {
        SCOPED_TRACE(original.toStdString());
        folder.write("config/app.yml", original);
        ASSERT_TRUE(editor.setDisabled(true, "config/app.yml"));
        EXPECT_EQ(folder.read("config/app.yml"), original + (original.endsWith('\n') ? "" : "\n") + "enable: false"
                                                     + (original.endsWith('\n') ? "\n" : ""));
        ASSERT_TRUE(editor.setDisabled(false, "config/app.yml"));
        EXPECT_EQ(folder.read("config/app.yml"), original);
    }
}

TEST_F(AppConfigEditorTest, OptionsAreWrittenInTheirRenderedFormOnly)
{
    const QByteArray original = "# options\nbackend: Clipboard\nsearch_shortcut: \"ALT+SPACE\" # mine\n";
    folder.write("config/default.yml", original);

    // The same line again: the writer leaves the file alone, no backup.
    ASSERT_TRUE(editor.set("backend", ConfigValue::word("Clipboard"), "config/default.yml"));
    // Removing a key, a list or the statistics setting that is not there counts as success and
    // writes nothing.
    ASSERT_TRUE(editor.set("toggle_key", std::nullopt, "config/default.yml"));
    ASSERT_TRUE(editor.setList("extra_includes", std::nullopt, "config/default.yml"));
    ASSERT_TRUE(editor.setStatisticsEnabled(std::nullopt, "config/default.yml"));
    EXPECT_EQ(folder.read("config/default.yml"), original);
    EXPECT_FALSE(hasBackups());

    // The same value written another way is rewritten.
    ASSERT_TRUE(editor.set("search_shortcut", ConfigValue::word("ALT+SPACE"), "config/default.yml"));
    // The value is the same but loses its quotes, and the comment at the end of that line goes
    // too. The comment on its own line stays.
    EXPECT_EQ(folder.read("config/default.yml"), "# options\nbackend: Clipboard\nsearch_shortcut: ALT+SPACE\n");
    EXPECT_TRUE(hasBackups());

    ASSERT_TRUE(editor.setStatisticsEnabled(true, "config/default.yml"));
    ASSERT_TRUE(editor.setList("search_terms", QStringList {"a"}, "config/default.yml"));
    // Words are written plain and list items in double quotes; the statistics setting is nested
    // under "stats". New keys are added at the end, in the order of the calls.
    EXPECT_EQ(folder.read("config/default.yml"), "# options\nbackend: Clipboard\nsearch_shortcut: ALT+SPACE\n"
                                                 "stats:\n  enabled: true\nsearch_terms:\n  - \"a\"\n");
}

TEST_F(AppConfigEditorTest, ErrorsOfTheWriterAndTheKeyEditorPassThroughAndLeaveTheFile)
{
    folder.write("config/app.yml", "filter_class: x\n");
    // Changes the file after the editor has read it, just before the writer opens its temporary
    // file. The writer must notice this and keep the other text, "filter_class: y", instead of
    // replacing it with an edit of the old one.
    files->before(Call::open, [&] { folder.write("config/app.yml", "filter_class: y\n"); }, ".tmp");
    EXPECT_EQ(editor.setDisabled(true, "config/app.yml"), std::unexpected(EditError::changedOnDisk()));
    EXPECT_EQ(folder.read("config/app.yml"), "filter_class: y\n");

    // The whole mapping stands in braces on one line, a form the key editor does not edit.
    folder.write("config/flow.yml", "{filter_class: x}\n");
    const std::expected<void, EditError> flow = editor.set("enable", ConfigValue::boolean(false), "config/flow.yml");
    ASSERT_FALSE(flow);
    EXPECT_EQ(flow.error().kind(), EditError::Kind::notEditable);
    EXPECT_EQ(folder.read("config/flow.yml"), "{filter_class: x}\n");

    // Setting a key does not create a file that is missing.
    EXPECT_EQ(editor.set("enable", ConfigValue::boolean(false), "config/missing.yml").error().kind(),
              EditError::Kind::fileSystem);

    // A file that does not parse is not taken for one without lists, even
    // when the set would be on either way.
    folder.write("config/broken.yml", "filter_class: \"open\n");
    const std::expected<void, EditError> broken = editor.setEnabled(true, AppSwitch::set("base.yml"), "config/broken.yml", std::nullopt);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind(), EditError::Kind::invalidYAML);
    EXPECT_EQ(folder.read("config/broken.yml"), "filter_class: \"open\n");
}

// Works through three files one after another, each step building on the bytes the last one left.
// The default config is parsed before any edit and used for all the switches; its own file is
// edited only at the end.
TEST_F(AppConfigEditorTest, SwitchesSetsInRealConfigFiles)
{
    const QString corpus = QStringLiteral("corpus/dotfiles/");
    folder.copyFixture(corpus + "PauliusU__dotfiles/espanso/config/default.yml", "config/default.yml");
    folder.copyFixture(corpus + "PauliusU__dotfiles/espanso/config/vscode.yml", "config/vscode.yml");
    folder.copyFixture(corpus + "JackMatanky__dotfiles/home/.chezmoitemplates/espanso/espanso_config_obsidian.yml",
                       "config/obsidian.yml");
    const QByteArray vscode = folder.read("config/vscode.yml");
    const QByteArray obsidian = folder.read("config/obsidian.yml");
    const QByteArray defaults = folder.read("config/default.yml");
    const ConfigFile base = config("config/default.yml");

    // vscode.yml ends without a line ending and keeps ending so.
    ASSERT_TRUE(editor.setEnabled(false, AppSwitch::set("base.yml"), "config/vscode.yml", base));
    EXPECT_EQ(folder.read("config/vscode.yml"), vscode + "\nextra_excludes:\n  - \"../match/base.yml\"");
    ASSERT_TRUE(editor.setEnabled(false, AppSwitch::set("_code_snippets.yml"), "config/vscode.yml", base));
    // Switching the set off removes the file's include of it together with the key, but keeps the
    // blank line above. The exclude added before is untouched.
    EXPECT_EQ(folder.read("config/vscode.yml"), "filter_class: \"VSCode\"\n\nextra_excludes:\n  - \"../match/base.yml\"");
    ASSERT_TRUE(editor.setEnabled(true, AppSwitch::set("_code_snippets.yml"), "config/vscode.yml", base));
    ASSERT_TRUE(editor.setEnabled(true, AppSwitch::set("base.yml"), "config/vscode.yml", base));
    // The include was added after the exclude list, and removing that list then moved it up to the
    // blank line. There is still no newline at the end.
    EXPECT_EQ(folder.read("config/vscode.yml"),
              "filter_class: \"VSCode\"\n\nextra_includes:\n  - \"../match/_code_snippets.yml\"");
    const ConfigFile vscodeFile = config("config/vscode.yml");
    EXPECT_EQ(AppFilter::match(vscodeFile, "VSCode", std::nullopt), FilterMatch::yes);
    // The filter matches the application but lacks the "^" and "$" that the editor writes, so no
    // plain name is read from it.
    EXPECT_EQ(AppFilter::literal(*vscodeFile.filterClass), std::nullopt); // written by hand

    // obsidian.yml holds a header before "---" and comments between list
    // items: switching a set already on changes nothing; switching one off
    // rewrites only the list it edits.
    ASSERT_TRUE(editor.setEnabled(true, AppSwitch::set("markdown.yml"), "config/obsidian.yml", base));
    EXPECT_EQ(folder.read("config/obsidian.yml"), obsidian);
    ASSERT_TRUE(editor.setEnabled(false, AppSwitch::set("_private.yml"), "config/obsidian.yml", base));
    // This set is off already, so no exclude is added.
    EXPECT_EQ(folder.read("config/obsidian.yml"), obsidian);
    ASSERT_TRUE(editor.setDisabled(true, "config/obsidian.yml"));
    EXPECT_EQ(folder.read("config/obsidian.yml"), obsidian + "enable: false\n");
    ASSERT_TRUE(editor.setDisabled(false, "config/obsidian.yml"));
    EXPECT_EQ(folder.read("config/obsidian.yml"), obsidian);
    ASSERT_TRUE(editor.setEnabled(false, AppSwitch::package("emoji"), "config/obsidian.yml", base));
    EXPECT_EQ(folder.read("config/obsidian.yml"), obsidian + "extra_excludes:\n  - \"../match/packages/emoji/*\"\n");

    // The default file's comments survive an option and the statistics switch.
    ASSERT_TRUE(editor.set("toggle_key", ConfigValue::word("OFF"), "config/default.yml"));
    ASSERT_TRUE(editor.setStatisticsEnabled(false, "config/default.yml"));
    EXPECT_EQ(folder.read("config/default.yml"), defaults + "\ntoggle_key: OFF\nstats:\n  enabled: false");
    // Undone in the reverse order of the two edits; the newline put in before "toggle_key" must go
    // as well for the bytes to be equal.
    ASSERT_TRUE(editor.setStatisticsEnabled(std::nullopt, "config/default.yml"));
    ASSERT_TRUE(editor.set("toggle_key", std::nullopt, "config/default.yml"));
    EXPECT_EQ(folder.read("config/default.yml"), defaults);
}
