/*
 * Builds the editor that fits the variable's type and ties it to the sheet's state. Each edit
 * comes back through a callback that changes the sheet's copy and ends in refresh(), which redraws
 * the preview, the notes and the buttons. Shell commands and scripts can also be tried out:
 * runTest() starts the run, and finishTest() takes its text when the run ends.
 */
#include "TavrinUI/Views/DynamicContent/VariableSheet.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/DynamicContent/AbbreviationChooser.h"
#include "TavrinUI/Views/DynamicContent/ChoiceList.h"
#include "TavrinUI/Views/DynamicContent/CodeBox.h"
#include "TavrinUI/Views/DynamicContent/DateForm.h"
#include "TavrinUI/Views/DynamicContent/ScriptEditor.h"
#include "TavrinUI/Views/DynamicContent/SheetField.h"
#include "TavrinUI/Views/DynamicContent/ShellCommandEditor.h"
#include "TavrinUI/Views/DynamicContent/StringList.h"
#include "TavrinUI/Views/DynamicContent/TestArea.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

namespace tavrin {

namespace {

// Waits for a test run and hands its text on. A plain function, so that no
// lambda is made inside the coroutine.
QCoro::Task<> awaitTest(QCoro::Task<QString> run, std::function<void(const QString&)> then)
{
    // Both parameters are taken by value and so live in the coroutine's own frame. References
    // would dangle, because the caller returns while the run is still waiting.
    const QString output = co_await std::move(run);
    then(output);
}

} // namespace

// Each branch with an editor sets that editor's own pointer and leaves the others null;
// firstField() and testArea() later tell the kind by which pointer is set. The callbacks end in
// refresh(), which needs widgets the constructor makes only after this call, so an editor must not
// call back while it is being built.
QWidget* VariableSheet::buildKindEditor()
{
    const QString& type = m_variable.type;
    if (type == u"date") {
        const std::optional<EngineVersion>& version = m_model.engineVersion();
        // When no engine version is known, the form is given true, as it is for a version that
        // passes the check.
        m_dateForm = new DateForm(m_variable, !version || version->isAtLeast230(), m_model.clock(),
                                  [this](const SnippetVariable& changed) {
                                      // The form's copy may carry an older name.
                                      m_variable.params = changed.params;
                                      refresh();
                                  }, this);
        return m_dateForm;
    }
    if (type == u"match") {
        m_chooser = new AbbreviationChooser(m_model.triggerChoices(), paramText(QStringLiteral("trigger")),
                                            [this](const QString& trigger) {
                                                setParamText(QStringLiteral("trigger"), trigger);
                                            }, this);
        return m_chooser;
    }
    if (type == u"shell") {
        m_shellEditor = new ShellCommandEditor(
            paramText(QStringLiteral("cmd")), [this](const QString& command) { setParamText(QStringLiteral("cmd"), command); },
            [this] {
                // The command is copied when the test is asked for, and the model is captured
                // directly instead of through `this`, so the run itself holds nothing of the
                // sheet.
                runTest([&model = m_model, command = paramText(QStringLiteral("cmd"))] {
                    return model.testShellCommand(command);
                });
            }, this);
        return m_shellEditor;
    }
    if (type == u"script") {
        m_scriptEditor = new ScriptEditor(
            m_script, m_language, [this](const QString& script) { setScript(script); },
            [this](ScriptLanguage language) { setLanguage(language); },
            [this] {
                runTest([&model = m_model, script = m_script, language = m_language] {
                    return model.testScript(script, language);
                });
            }, this);
        return m_scriptEditor;
    }
    if (type == u"choice") {
        m_choiceList = new ChoiceList(choiceRows(), [this](const QList<ChoiceRow>& rows) { setChoiceRows(rows); }, this);
        return new SheetField(QStringLiteral("Values · the label is shown, the inserted text is typed"),
                              QStringLiteral("values"), m_choiceList, this);
    }
    if (type == u"random") {
        m_alternatives = new StringList(stringList(QStringLiteral("choices")), QStringLiteral("Add an alternative"),
                                        [this](const QStringList& items) {
                                            setStringList(QStringLiteral("choices"), items);
                                        }, this);
        return new SheetField(QStringLiteral("Alternatives · one is picked each time"), QStringLiteral("choices"),
                              m_alternatives, this);
    }
    if (type == u"echo") {
        m_echoField = new QLineEdit(paramText(QStringLiteral("echo")), this);
        m_echoField->setAccessibleName(QStringLiteral("Text"));
        // textEdited comes only from the user's typing, not from setText(), so filling the field
        // in code does not write the param.
        connect(m_echoField, &QLineEdit::textEdited, this,
                [this](const QString& text) { setParamText(QStringLiteral("echo"), text); });
        return new SheetField(QStringLiteral("Text"), QStringLiteral("echo"), m_echoField, this);
    }
    // Only "clipboard" gets this far, as the constructor calls this method just for kinds the form
    // covers. It has nothing to edit.
    return ViewStyle::secondaryText(QStringLiteral("Inserts what is on the clipboard when the abbreviation expands."),
                                    12, this);
}

QWidget* VariableSheet::firstField() const
{
    if (m_dateForm)
        return m_dateForm->formatField();
    if (m_chooser)
        return m_chooser->searchField();
    if (m_shellEditor)
        return m_shellEditor->commandBox();
    if (m_scriptEditor)
        return m_scriptEditor->scriptBox();
    if (m_choiceList)
        return m_choiceList->entryField();
    if (m_alternatives)
        return m_alternatives->entryField();
    if (m_echoField)
        return m_echoField;
    // No kind's editor is set for a clipboard variable or an uncovered one. In the second case the
    // name field is disabled and cannot take the focus, so it goes to Cancel, which must exist
    // before this is called.
    return formCovers() ? static_cast<QWidget*>(m_nameField) : m_cancelButton;
}

TestArea* VariableSheet::testArea() const
{
    if (m_shellEditor)
        return m_shellEditor->testArea();
    return m_scriptEditor ? m_scriptEditor->testArea() : nullptr;
}

void VariableSheet::setScript(const QString& script)
{
    m_script = script;
    // The editor's own callback leads here too, so the editor must not report a text it is handed
    // this way, or the two would call each other without end.
    if (m_scriptEditor)
        m_scriptEditor->setScript(script);
    refresh();
}

void VariableSheet::setLanguage(ScriptLanguage language)
{
    m_language = language;
    if (m_scriptEditor)
        m_scriptEditor->setLanguage(language);
    refresh();
}

void VariableSheet::runTest(TestRun run)
{
    // One test at a time, and none while the kind still lacks its content.
    if (m_isTesting || !kindIsComplete())
        return;
    // Set before the run starts: a run that ends without waiting reaches finishTest() inside the
    // call below, and a flag set after that would stay on and block later tests.
    m_isTesting = true;
    m_testOutput.reset();
    refresh();
    // A run that outlives the sheet ends unobserved.
    awaitTest(run(), [sheet = QPointer(this)](const QString& output) {
        if (sheet)
            sheet->finishTest(output);
    });
}

void VariableSheet::finishTest(const QString& output)
{
    // An empty output still fills the optional, which keeps a test that printed nothing apart from
    // no test at all.
    m_testOutput = output;
    m_isTesting = false;
    refresh();
}

} // namespace tavrin
