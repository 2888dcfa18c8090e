/*
 * Checks how the variable sheet handles variables that run a script file. A test puts files in the
 * scripts folder, opens the sheet on a variable whose args name an interpreter and a path, changes
 * the language, name or text, and reads back the variable, the YAML and the files. A save writes
 * the script file first and hands the variable over only if that worked. Files a sheet is to open
 * must exist before open(), because one rewritten afterwards counts as changed by another program.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

#include "TavrinUI/Views/DynamicContent/CodeBox.h"
#include "TavrinUI/Views/DynamicContent/ScriptEditor.h"
#include "TavrinUI/Views/DynamicContent/SheetNote.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"
#include "TavrinUI/Views/DynamicContent/YAMLBox.h"
#include "TavrinUI/Views/Widgets/SegmentedButtons.h"
#include "tests/TavrinUI/EditingFixture.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrin;

namespace {

// Wraps the arguments as a list of strings, the form the args param has in a variable: {"sh",
// "x.sh"} becomes a list of two string values.
ParamValue scriptArgs(const QStringList& arguments)
{
    QList<ParamValue> elements;
    for (const QString& argument : arguments)
        elements.append(ParamValue::string(argument));
    return ParamValue::list(elements);
}

// The sheet for script variables, on a loaded config folder whose scripts
// folder the tests fill.
struct ScriptSheetTest : test::EditingTest {
    // Holds a reference to the fixture's model, so it must be gone before the base class tears
    // down.
    std::unique_ptr<VariableSheet> sheet;
    // The variables handed over by saves, in order; empty means no save got as far as the
    // callback.
    QList<SnippetVariable> saved;

    void SetUp() override
    {
        // Written before load(), so that the model finds the file when it reads the folder.
        parts.write("match/base.yml", test::plainItems({":a"}));
        load();
    }

    // Shows a new sheet in place of the one before, so a reference from an earlier call is
    // dangling afterwards. Leaving out originalName makes the variable a new one, while passing it
    // makes this an edit of a stored one.
    VariableSheet& open(const SnippetVariable& variable, std::optional<QString> originalName = std::nullopt)
    {
        sheet = std::make_unique<VariableSheet>(
            *model, VariableRequest {QUuid::createUuid(), variable, std::move(originalName)}, QSet<QString> {},
            [this](const SnippetVariable& handed) {
                saved.append(handed);
                // No text means the variable was accepted, and the sheet closes.
                return std::optional<QString>();
            });
        sheet->show();
        return *sheet;
    }

    static SnippetVariable script(const char* name, const QStringList& arguments)
    {
        return SnippetVariable {QString::fromUtf8(name), "script", {{"args", scriptArgs(arguments)}}, {}};
    }

    // Clicks the picker's button as a user would. The label must be one the picker has, such as
    // "Python" or "Shell".
    void choose(const char* language) const { sheet->scriptEditor()->languagePicker()->button(language)->click(); }

    QString yaml() const { return sheet->yamlBox()->text(); }

    void TearDown() override
    {
        // Destroyed here rather than with the fixture's members, which would be after the base
        // class had torn down.
        sheet.reset();
        test::EditingTest::TearDown();
    }
};

TEST_F(ScriptSheetTest, ANewScriptStartsAsAnEmptyPythonScript)
{
    // Without args there is no file to read, so the sheet starts with its default language and an
    // empty text.
    VariableSheet& shown = open(SnippetVariable {"script1", "script", {}, {}});
    ScriptEditor* editor = shown.scriptEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(shown.formCovers());
    EXPECT_EQ(shown.language(), ScriptLanguage::python);
    EXPECT_EQ(shown.script(), "");
    EXPECT_TRUE(editor->languagePicker()->button("Python")->isChecked());
    EXPECT_EQ(editor->note()->text(),
              "The script is kept as a file in the Espanso folder's scripts folder and runs with python3.");
    // The path comes from the variable's name and the language: script1 gives script1.py with
    // python3, and after the switch to Shell below script1.sh with sh.
    EXPECT_EQ(ParamEntry::valueFor("args", shown.variableToWrite().params),
              scriptArgs({"python3", "%CONFIG%/scripts/script1.py"}));
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/script1.py"));

    // Only more than white space makes it complete, and testable.
    editor->scriptBox()->setFocus();
    // Spaces and a line break in the box must leave both buttons disabled.
    QTest::keyClicks(editor->scriptBox(), "  ");
    QTest::keyClick(editor->scriptBox(), Qt::Key_Return);
    QTest::keyClicks(editor->scriptBox(), " ");
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_FALSE(editor->testArea()->testButton()->isEnabled());
    QTest::keyClicks(editor->scriptBox(), "print('hi')");
    EXPECT_TRUE(shown.saveButton()->isEnabled());
    EXPECT_TRUE(editor->testArea()->testButton()->isEnabled());

    choose("Shell");
    EXPECT_EQ(shown.language(), ScriptLanguage::shell);
    EXPECT_EQ(editor->note()->text(),
              "The script is kept as a file in the Espanso folder's scripts folder and runs with sh.");
    EXPECT_EQ(ParamEntry::valueFor("args", shown.variableToWrite().params),
              scriptArgs({"sh", "%CONFIG%/scripts/script1.sh"}));
}

TEST_F(ScriptSheetTest, AnExistingScriptOpensWithItsLanguageAndTextAndShowsTheFileASaveWrites)
{
    // Both files share a base name. The args decide which one is opened, and the Python file is
    // there to occupy the name greet.py.
    parts.write("scripts/greet.sh", "printf hi\n");
    parts.write("scripts/greet.py", "print('an older one')\n");
    VariableSheet& shown = open(script("greet", {"sh", "%CONFIG%/scripts/greet.sh"}), "greet");
    ASSERT_TRUE(shown.formCovers());
    EXPECT_EQ(shown.language(), ScriptLanguage::shell);
    EXPECT_EQ(shown.script(), "printf hi\n");
    EXPECT_EQ(shown.scriptEditor()->scriptBox()->text(), "printf hi\n");
    EXPECT_TRUE(shown.scriptEditor()->languagePicker()->button("Shell")->isChecked());
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/greet.sh"));

    // Another language is a new file, under a name no file has yet.
    choose("Python");
    // greet.py is taken, so the new file gets the next free name, greet-2.py.
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/greet-2.py")) << yaml().toStdString();
    // Going back to the stored language goes back to the variable's own file. Its existing name
    // must not count as taken, or this would give greet-2.sh.
    choose("Shell");
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/greet.sh"));

    // A rename keeps the file.
    shown.setName("welcome");
    // The path is derived from the name for a new file only; a stored script stays where its args
    // point.
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/greet.sh"));
}

TEST_F(ScriptSheetTest, ScriptsTheFormDoesNotWriteAreNotCovered)
{
    // The form covers python3 or sh with a file directly in the scripts folder. These differ by
    // interpreter, by an extra option or, in the third case, by a subfolder alone.
    for (const QStringList& arguments : {QStringList {"osascript", "%CONFIG%/scripts/a.applescript"},
                                         QStringList {"osascript", "-l", "JavaScript", "%CONFIG%/scripts/a.js"},
                                         QStringList {"python3", "%CONFIG%/scripts/sub/a.py"},
                                         QStringList {"node", "%CONFIG%/scripts/a.js"}}) {
        VariableSheet& shown = open(script("a", arguments), "a");
        EXPECT_FALSE(shown.formCovers()) << arguments.join(' ').toStdString();
        // No editor is built for an uncovered script, so callers have to check the pointer.
        EXPECT_EQ(shown.scriptEditor(), nullptr);
        EXPECT_FALSE(shown.saveButton()->isEnabled());
    }
}

TEST_F(ScriptSheetTest, InsertWritesTheScriptAndHandsOverTheVariablePointingAtIt)
{
    // Occupies the name that the variable would otherwise get, which forces hello-2.py.
    parts.write("scripts/hello.py", "taken\n");
    // The debug entry is an extra beside the params, and has to come through the save unchanged.
    VariableSheet& shown = open(SnippetVariable {"hello", "script", {}, {{"debug", ParamValue::boolean(true)}}});
    shown.setScript("print('hi')\n");
    EXPECT_TRUE(yaml().contains("%CONFIG%/scripts/hello-2.py"));
    shown.saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, "script");
    EXPECT_EQ(saved[0].params, (QList<ParamEntry> {{"args", scriptArgs({"python3", "%CONFIG%/scripts/hello-2.py"})}}));
    EXPECT_EQ(saved[0].extras, shown.variable().extras);
    EXPECT_EQ(parts.read("scripts/hello-2.py"), "print('hi')\n");
    // A new script must not overwrite a file that was already there.
    EXPECT_EQ(parts.read("scripts/hello.py"), "taken\n");
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(ScriptSheetTest, AFailedScriptSaveIsSaidOnceInTheSheet)
{
    // A file where the scripts folder would go.
    parts.write("scripts", "not a folder\n");
    VariableSheet& shown = open(SnippetVariable {"hello", "script", {}, {}});
    shown.setScript("print('hi')\n");
    shown.saveButton()->click();
    // The variable is held back when its file can't be written, so no item points at a script that
    // doesn't exist.
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(shown.isVisible());
    ASSERT_TRUE(shown.error());
    EXPECT_TRUE(shown.error()->startsWith("The script could not be saved. ")) << shown.error()->toStdString();
    // The text must go on after the prefix with a reason. Its wording is left open here.
    EXPECT_GT(shown.error()->size(), QStringLiteral("The script could not be saved. ").size());
    EXPECT_TRUE(shown.errorNote()->isVisible());
    EXPECT_EQ(shown.errorNote()->text(), *shown.error());
    // The model's alert stays empty, so the failure isn't reported a second time outside the
    // sheet.
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    EXPECT_EQ(shown.script(), "print('hi')\n");
    EXPECT_EQ(parts.read("scripts"), "not a folder\n");
}

TEST_F(ScriptSheetTest, AScriptChangedSinceTheSheetOpenedIsRefusedAndTheTypedOneKept)
{
    parts.write("scripts/greet.sh", "printf hi\n");
    VariableSheet& shown = open(script("greet", {"sh", "%CONFIG%/scripts/greet.sh"}), "greet");
    // The order matters: the sheet has read "printf hi" by now, so this write makes the file
    // differ from what it opened.
    parts.write("scripts/greet.sh", "printf theirs\n");
    shown.setScript("printf mine\n");
    shown.saveButton()->click();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.error(), "The script could not be saved. The file was changed by another program.");
    // Both texts survive the refusal, the typed one in the sheet and the other program's on disk.
    EXPECT_EQ(shown.script(), "printf mine\n");
    EXPECT_EQ(parts.read("scripts/greet.sh"), "printf theirs\n");
}

} // namespace
