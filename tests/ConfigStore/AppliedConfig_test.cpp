/*
 * Checks which app config file applies to a window and where each option's value then comes from.
 * forWindow() takes the default file, the app files in order and the window's class, title and
 * program; the result answers value() and source() per option, first from the matching file, then
 * from the default file.
 */
#include "ConfigStore/AppliedConfig.h"
#include "ConfigStore/ConfigFileParser.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

ConfigFile config(const QString& path, const char* text)
{
    return ConfigFileParser::parse(QString::fromUtf8(text), path, QString());
}

// Shared by the tests below and constant, so no test can change what another one falls back on.
const ConfigFile base = config("config/default.yml", "backend: Inject\npaste_shortcut: CTRL+SHIFT+V\n");

// A window of the class with a title and, when given, a program.
AppliedConfig applied(const QList<ConfigFile>& appConfigs, const char* appClass, const char* title = "Untitled",
                      std::optional<QString> executable = std::nullopt)
{
    return AppliedConfig::forWindow(base, appConfigs, QString::fromUtf8(appClass), QString::fromUtf8(title),
                                    std::move(executable));
}

} // namespace

TEST(AppliedConfig, TheFirstMatchingFileSetsItsOptionsAndTheDefaultFileTheRest)
{
    const ConfigFile editor = config("config/editor.yml", "filter_class: Editor\nbackend: Clipboard\n");
    // The pattern has no anchors, so Edit matches Editor as well as EditPad. For Editor both files
    // match and their order in the list decides.
    const ConfigFile anyEditor = config("config/editors.yml", "filter_class: Edit\npaste_shortcut: SHIFT+INSERT\n");
    const QList<ConfigFile> files {editor, anyEditor};

    const AppliedConfig forEditor = applied(files, "Editor");
    EXPECT_EQ(forEditor.app, editor);
    EXPECT_EQ(forEditor.value("backend"), "Clipboard");
    EXPECT_EQ(forEditor.source("backend"), "config/editor.yml");
    // Unset in the file that applies: the default file's, never the next
    // matching file's.
    EXPECT_EQ(forEditor.value("paste_shortcut"), "CTRL+SHIFT+V");
    EXPECT_EQ(forEditor.source("paste_shortcut"), "config/default.yml");

    const AppliedConfig forEditPad = applied(files, "EditPad");
    EXPECT_EQ(forEditPad.app, anyEditor);
    EXPECT_EQ(forEditPad.value("paste_shortcut"), "SHIFT+INSERT");
    EXPECT_EQ(forEditPad.value("backend"), "Inject");

    const AppliedConfig forViewer = applied(files, "Viewer");
    EXPECT_EQ(forViewer.app, std::nullopt);
    EXPECT_EQ(forViewer.value("backend"), "Inject");
    // Neither the default file nor an app file sets key_delay, so there is no value and no source
    // to name.
    EXPECT_EQ(forViewer.value("key_delay"), std::nullopt);
    EXPECT_EQ(forViewer.source("key_delay"), std::nullopt);
    // Without a default file and without a match there is nothing to read from, and the option is
    // simply unset.
    EXPECT_EQ(AppliedConfig::forWindow(std::nullopt, files, "Viewer", std::nullopt, std::nullopt).value("backend"),
              std::nullopt);
}

TEST(AppliedConfig, EveryFilterIsJudgedForTheWindowAndFilesEspansoWouldNotLoadNeverApply)
{
    const ConfigFile notes = config("config/notes.yml", "filter_title: Notes\nbackend: Clipboard\n");
    const ConfigFile program = config("config/program.yml", "filter_exec: /usr/bin/editor$\nbackend: Clipboard\n");
    const ConfigFile broken = config("config/broken.yml", "filter_class: \"(unclosed\"\nbackend: Clipboard\n");
    // The filter line itself is fine and would match Editor; the unclosed bracket on the second
    // line is what makes the file unreadable. The assertion below makes sure the parser did report
    // a problem, or the later checks would prove nothing.
    const ConfigFile unreadable = config("config/unreadable.yml", "filter_class: Editor\nbackend: [Clipboard\n");
    ASSERT_TRUE(unreadable.problem);

    EXPECT_EQ(applied({notes}, "Editor", "Notes - Editor").app, notes);
    EXPECT_EQ(applied({notes}, "Editor", "Mail").app, std::nullopt);
    EXPECT_EQ(applied({program}, "Editor", "x", "/usr/bin/editor").app, program);
    EXPECT_EQ(applied({program}, "Editor", "x", "/usr/bin/viewer").app, std::nullopt);
    // A program that isn't known can't be told to match.
    EXPECT_EQ(applied({program}, "Editor", "x").app, std::nullopt);
    EXPECT_EQ(applied({broken, unreadable}, "Editor").app, std::nullopt);
    // Files that can't apply are passed over and don't end the search, so the third file is still
    // found.
    EXPECT_EQ(applied({broken, unreadable, notes}, "Editor", "Notes").app, notes);
}
