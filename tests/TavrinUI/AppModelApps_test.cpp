/*
 * Checks what AppModel reports about app configs without editing them: which files count as
 * applications, whether a set is on for one, how many changes it makes to the defaults, which
 * files overlap and what their text is. Each test writes YAML files into a scratch config folder,
 * calls read() to load them, and then queries the model by relative path. A path that names no
 * loaded file is a valid question throughout and gets the default answer, zero, false or nothing.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// A model over a config folder on disk, read without asking espanso, so
// that no file of Tavrin's own is added to it.
struct AppConfigsTest : ::testing::Test {
    // Must come before the model, which is made from it during member initialisation and is
    // destroyed first.
    test::FolderModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The folder has to be set before reload(), which reads from it. Files written after this call
    // are not seen until the next reload().
    void read()
    {
        model->setConfigFolder(parts.folder);
        model->reload();
    }

    // Keeps the order in which the model lists the files, since that order is part of what is
    // tested.
    QStringList appConfigPaths() const
    {
        QStringList paths;
        for (const ConfigFile& file : model->appConfigs())
            paths.append(file.path);
        return paths;
    }

    // A missing id is recorded as a failure and yields an empty set, so the test goes on without a
    // null pointer.
    SnippetSet set(const QString& id) const
    {
        const SnippetSet* found = model->setWithID(id);
        if (!found)
            ADD_FAILURE() << "no set " << id.toStdString();
        return found ? *found : SnippetSet();
    }
};

// The same content serves for every match file, because these tests depend on where a file lies
// and what it is called, not on its snippets.
const QByteArray matchFile = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";

TEST_F(AppConfigsTest, AppConfigsAreTheFilteredFilesInCodePointOrderAndTheDefaultFileIsApart)
{
    // The default file is recognised whatever the case of its name, and the model keeps the
    // spelling found on disk.
    parts.write("config/Default.YML", "backend: Clipboard\nword_separators: [\" \"]\n");
    parts.write("config/b.yml", "filter_class: b\n");
    parts.write("config/a.yml", "filter_title: Notes\n");
    // An empty filter is still a filter: the file is listed as an application. What leaves
    // plain.yml out is that it has no filter key at all.
    parts.write("config/alpha.yml", "filter_class: \"\"\n");
    parts.write("config/Zeta.yml", "filter_exec: zeta\n");
    parts.write("config/plain.yml", "backend: Inject\n");
    read();

    // Capital letters come before small ones in code point order, so Zeta.yml leads. The full stop
    // comes before "l", which puts a.yml ahead of alpha.yml.
    EXPECT_EQ(appConfigPaths(), (QStringList {"config/Zeta.yml", "config/a.yml", "config/alpha.yml", "config/b.yml"}));
    ASSERT_TRUE(model->defaultConfig());
    EXPECT_EQ(model->defaultConfig()->path, QStringLiteral("config/Default.YML"));
    EXPECT_EQ(model->defaultOptionValue("backend"), QStringLiteral("Clipboard"));
    // Null because the value is a list; defaultOptionValue() gives single values only. For
    // toggle_key below it is null because the key is not there.
    EXPECT_EQ(model->defaultOptionValue("word_separators"), std::nullopt);
    EXPECT_EQ(model->defaultOptionValue("toggle_key"), std::nullopt);

    // Any loaded file by its exact path, the default and unfiltered ones too.
    EXPECT_EQ(model->appConfig(QStringLiteral("config/plain.yml"))->values.value("backend"), QStringLiteral("Inject"));
    EXPECT_EQ(model->appConfig(QStringLiteral("config/Default.YML"))->path, QStringLiteral("config/Default.YML"));
    // The lookup compares paths exactly, so the lenient matching of the default file's name does
    // not apply here.
    EXPECT_EQ(model->appConfig(QStringLiteral("config/default.yml")), std::nullopt);
    EXPECT_EQ(model->appConfig(std::nullopt), std::nullopt);

    parts.remove("config/Default.YML");
    for (const char* path : {"config/a.yml", "config/b.yml", "config/alpha.yml", "config/Zeta.yml"})
        parts.remove(path);
    // Of the files written above just plain.yml is left, so the model must drop both the
    // applications and the default file it had before.
    model->reload();
    EXPECT_TRUE(model->appConfigs().isEmpty());
    EXPECT_EQ(model->defaultConfig(), std::nullopt);
    EXPECT_EQ(model->defaultOptionValue("backend"), std::nullopt);
}

TEST_F(AppConfigsTest, ASetsStateComparesTheApplicationWithAllOthers)
{
    // Excluded here and again in app.yml, both.yml is off on both sides. That is "same, off" and
    // not "off here", which is kept for a set that the application alone switches off.
    parts.write("config/default.yml", "extra_excludes:\n  - \"../match/both.yml\"\n");
    parts.write("config/app.yml", "filter_class: \"^app$\"\n"
                                  "extra_excludes:\n  - \"../match/both.yml\"\n  - \"../match/mine.yml\"\n"
                                  "  - \"../match/packages/tools/package.yml\"\n"
                                  "extra_includes:\n  - \"../match/_extra.yml\"\n");
    for (const char* path : {"match/base.yml", "match/both.yml", "match/mine.yml", "match/_extra.yml", "match/_off.yml"})
        parts.write(path, matchFile);
    // A package of two files, whose first is not package.yml: the package
    // is on where its package.yml is loaded.
    parts.write("match/packages/tools/aliases.yml", matchFile);
    parts.write("match/packages/tools/package.yml", matchFile);
    parts.write("match/packages/notes/package.yml", matchFile);
    read();
    // The case of packages/tools proves something only if aliases.yml comes first. In app.yml that
    // file is still loaded and just package.yml is excluded, so judging the package by its first
    // file would wrongly give "on".
    ASSERT_EQ(set("packages/tools").files.first().path, QStringLiteral("match/packages/tools/aliases.yml"));

    struct Case {
        const char* id;
        AppSetState state;
        bool onByDefault;
    };
    // A match file whose name starts with an underscore is not loaded by default. So _extra.yml,
    // which app.yml includes, is "on here", while _off.yml, named nowhere, is off on both sides.
    const Case cases[] = {
        {"base.yml", AppSetState::same(true), true},
        {"both.yml", AppSetState::same(false), false},
        {"mine.yml", AppSetState::offHere(), true},
        {"_extra.yml", AppSetState::onHere(), false},
        {"_off.yml", AppSetState::same(false), false},
        {"packages/tools", AppSetState::offHere(), true},
        {"packages/notes", AppSetState::same(true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(model->state(set(c.id), "config/app.yml"), c.state);
        EXPECT_EQ(model->isSet(set(c.id), model->appConfig(QStringLiteral("config/app.yml"))), c.state.isOnHere());
        EXPECT_EQ(model->isSetOnByDefault(set(c.id)), c.onByDefault);
        // A path that names no file is every other application.
        EXPECT_EQ(model->state(set(c.id), "config/gone.yml"), AppSetState::same(c.onByDefault));
    }
    EXPECT_TRUE(AppSetState::onHere().isOnHere());
    EXPECT_FALSE(AppSetState::offHere().isOnHere());
}

TEST_F(AppConfigsTest, TheChangesFromDefaultCountSetsThatDifferAndOptionKeysWrittenAsValues)
{
    parts.write("config/default.yml", "backend: Clipboard\n");
    parts.write("config/app.yml", "filter_class: app\nenable: false\nbackend: Clipboard\nkey_delay: 5\n"
                                  "inject_delay:\n  - 1\nshow_icon: false\n"
                                  "extra_includes:\n  - ../match/_extra.yml\n");
    parts.write("config/quiet.yml", "filter_class: quiet\nenable: false\n");
    parts.write("match/base.yml", matchFile);
    parts.write("match/_extra.yml", matchFile);
    read();

    // One of the 3 is the set _extra.yml, off by default and included here; the others are option
    // keys. The list under inject_delay is not counted, being no single value.
    EXPECT_EQ(model->overrideCount("config/app.yml"), 3);
    // Disabling an application is not a change from the defaults in this sense: enable alone
    // leaves the count at 0.
    EXPECT_EQ(model->overrideCount("config/quiet.yml"), 0);
    EXPECT_EQ(model->overrideCount("config/gone.yml"), 0);
}

TEST_F(AppConfigsTest, TheChangesFromDefaultAreTheSetsWhoseStateDiffersWhateverListsAFileWrites)
{
    // The default file uses all three kinds of list that can decide about a set, and the files
    // below replace one or another of them. None of them sets an option, so their counts come from
    // sets alone.
    parts.write("config/default.yml", "includes:\n  - \"../match/**/*.yml\"\nexcludes:\n  - \"../match/_off*.yml\"\n"
                                      "extra_excludes:\n  - \"../match/b.yml\"\n");
    parts.write("config/own-includes.yml", "filter_class: x\nincludes:\n  - \"../match/a.yml\"\n");
    parts.write("config/own-excludes.yml", "filter_class: y\nexcludes:\n  - \"../match/a*\"\n");
    parts.write("config/empty-extras.yml", "filter_class: z\nextra_excludes: []\nextra_includes:\n  - ../match/_off2.yml\n");
    parts.write("config/plain.yml", "filter_class: p\n");
    for (const char* path : {"match/a.yml", "match/b.yml", "match/c/d.yml", "match/_off1.yml", "match/_off2.yml"})
        parts.write(path, matchFile);
    read();

    for (const ConfigFile& file : model->appConfigs()) {
        SCOPED_TRACE(file.path.toStdString());
        // Works out the expected number by asking state() about each set: one that is not "same as
        // default" counts once. This ties overrideCount() to state(), so the two can't drift apart
        // when either is changed.
        const qsizetype differing = std::count_if(model->sets().begin(), model->sets().end(), [&](const SnippetSet& set) {
            return model->state(set, file.path) != AppSetState::same(model->isSetOnByDefault(set));
        });
        EXPECT_EQ(model->overrideCount(file.path), differing);
    }
    // Without lists of its own the file follows the default file in everything.
    EXPECT_EQ(model->overrideCount("config/plain.yml"), 0);
    // Only c/d.yml goes: b.yml stays off through the default file's extra_excludes.
    EXPECT_EQ(model->overrideCount("config/own-includes.yml"), 1);
}

TEST_F(AppConfigsTest, OnlyEnableFalseDisablesAnApplication)
{
    parts.write("config/off.yml", "filter_class: off\nenable: false\n");
    parts.write("config/on.yml", "filter_class: on\nenable: true\n");
    parts.write("config/plain.yml", "filter_class: plain\n");
    read();
    // An enable line that says true, a missing line and a missing file all count as not disabled.
    EXPECT_TRUE(model->isAppConfigDisabled("config/off.yml"));
    EXPECT_FALSE(model->isAppConfigDisabled("config/on.yml"));
    EXPECT_FALSE(model->isAppConfigDisabled("config/plain.yml"));
    EXPECT_FALSE(model->isAppConfigDisabled("config/gone.yml"));
}

TEST_F(AppConfigsTest, OverlapsListTheOtherFilesThatMatchTheSameApplication)
{
    // On disk the dots are escaped with two backslashes, which YAML turns into one, so the pattern
    // names exactly one class.
    const QByteArray editorFilter = "filter_class: \"^org\\\\.gnome\\\\.TextEditor$\"\n";
    parts.write("config/a-editor.yml", editorFilter);
    parts.write("config/editor.yml", editorFilter);
    parts.write("config/m-titled.yml", editorFilter + "filter_title: Notes\n");
    parts.write("config/n-exec.yml", "filter_exec: gnome-text-editor\n");
    parts.write("config/other.yml", "filter_class: \"^firefox$\"\n");
    parts.write("config/pattern.yml", "filter_class: \"gnome|kde\"\n");
    parts.write("config/z-later.yml", editorFilter);
    read();

    // The flag tells whether the other file certainly matches the application. It is false where a
    // filter can't be judged: m-titled.yml also wants a title, and n-exec.yml a program path that
    // was not given. The unanchored "gnome|kde" is found inside org.gnome.TextEditor, so it is
    // certain. The file asked about and other.yml, whose class can't match, are left out.
    EXPECT_EQ(model->overlaps("config/editor.yml"), (QList<AppOverlap> {
                                                        {"config/a-editor.yml", true},
                                                        {"config/m-titled.yml", false},
                                                        {"config/n-exec.yml", false},
                                                        {"config/pattern.yml", true},
                                                        {"config/z-later.yml", true},
                                                    }));
    // With the program's path the exec filter can be judged.
    const QList<AppOverlap> withPath = *model->overlaps("config/editor.yml", QStringLiteral("/usr/bin/gnome-text-editor"));
    EXPECT_TRUE(withPath.contains(AppOverlap {"config/n-exec.yml", true}));
    // Once the path is known and does not match, the file is dropped from the list instead of
    // being kept with false.
    const QList<AppOverlap> otherPath = *model->overlaps("config/editor.yml", QStringLiteral("/usr/bin/gedit"));
    EXPECT_FALSE(std::any_of(otherPath.begin(), otherPath.end(),
                             [](const AppOverlap& overlap) { return overlap.path == "config/n-exec.yml"; }));

    // A file whose class can't be told from its filter.
    EXPECT_EQ(model->overlaps("config/pattern.yml"), std::nullopt);
    EXPECT_EQ(model->overlaps("config/n-exec.yml"), std::nullopt);
    EXPECT_EQ(model->overlaps("config/gone.yml"), std::nullopt);
    // A program filter can't be judged without the program's path.
    EXPECT_EQ(model->overlaps("config/other.yml"), (QList<AppOverlap> {{"config/n-exec.yml", false}}));
    // The class is read back from the filter by dropping ^ and $ and undoing the escapes of the
    // dots.
    EXPECT_EQ(AppModel::appClass(*model->appConfig(QStringLiteral("config/editor.yml"))),
              QStringLiteral("org.gnome.TextEditor"));
}

TEST_F(AppConfigsTest, TheFileTextReplacesInvalidBytesAndIsEmptyWhenItCantBeRead)
{
    // Asked before read(), when the model has no config folder yet.
    EXPECT_EQ(model->yamlText("config/app.yml"), QString());
    // The first two escaped bytes are valid UTF-8 for é and must survive. The byte FF can't occur
    // in UTF-8, so it becomes the replacement character U+FFFD and the rest of the text stays
    // readable.
    parts.write("config/app.yml", "filter_class: caf\xC3\xA9\n# \xFF\n");
    // A folder with the name of a config file: it exists but can't be read as text.
    parts.scratch.makeFolder("cf/config/folder.yml");
    read();
    EXPECT_EQ(model->yamlText("config/app.yml"), QStringLiteral("filter_class: caf\u00E9\n# \uFFFD\n"));
    EXPECT_EQ(model->yamlText("config/gone.yml"), QString());
    EXPECT_EQ(model->yamlText("config/folder.yml"), QString());
    EXPECT_EQ(model->yamlText("../config/app.yml"), QString());
}

} // namespace
