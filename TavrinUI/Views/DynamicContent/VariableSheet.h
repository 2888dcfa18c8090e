#pragma once

#include "SnippetModel/SnippetVariable.h"
#include "TavrinUI/ScriptLanguage.h"
#include "TavrinUI/Views/DynamicContent/ChoiceRow.h"
#include "TavrinUI/Views/DynamicContent/VariableRequest.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class AbbreviationChooser;
class AppModel;
class ChoiceList;
class DateForm;
class ScriptEditor;
class SheetField;
class SheetNote;
class ShellCommandEditor;
class StringList;
class TestArea;
class YAMLBox;

// The sheet in which one variable is made or changed: the editor of its
// kind, its name, the YAML it will be written as, and the buttons that hand
// it back. It works on its own copy of the variable; only the default
// button hands the copy to `onSave`, which answers with a sentence when it
// refuses it (the sheet then stays open and shows it). The one file the
// sheet has written itself is a script variable's script.
class VariableSheet : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<std::optional<QString>(const SnippetVariable&)>;
    using Remove = std::function<void()>;
    using TestRun = std::function<QCoro::Task<QString>()>;

    static constexpr int sheetWidth = 500;

    // `takenNames`: names other variables use. Without `onRemove` the sheet
    // offers no "Remove".
    VariableSheet(AppModel& model, VariableRequest request, QSet<QString> takenNames, Save onSave,
                  Remove onRemove = {}, QWidget* parent = nullptr);

    const VariableRequest& request() const { return m_request; }
    const SnippetVariable& variable() const { return m_variable; }

    // "Insert Date/Time", "Edit Shell Command", …
    QString title() const;
    // Whether the form can show and write the variable: the kinds it
    // knows, and of scripts only new ones and those it recognises.
    bool formCovers() const;
    std::optional<QString> nameProblem() const;
    // Whether the content the kind needs is there.
    bool kindIsComplete() const;
    // The variable as the default button would hand it over; a script's
    // "args" name the file its save will write.
    SnippetVariable variableToWrite() const;
    // The default button: a script's file is written first.
    void save();
    // A script variable's language and text, from the file it names.
    void loadScript();

    // The params of the sheet's copy. A missing key, or one of another
    // shape, reads as "" or as no items.
    QString paramText(const QString& key) const;
    QStringList stringList(const QString& key) const;
    // "values": a scalar is a row with no inserted text, a map with a
    // scalar "label" a row inserting its "id"; other entries are no rows.
    QList<ChoiceRow> choiceRows() const;
    // Each writes its one key in place (or appends it).
    void setParamText(const QString& key, const QString& text);
    void setStringList(const QString& key, const QStringList& items);
    // A row without inserted text is written as its label, else as a map
    // of "label" then "id".
    void setChoiceRows(const QList<ChoiceRow>& rows);
    void setName(const QString& name);

    const QString& script() const { return m_script; }
    void setScript(const QString& script);
    ScriptLanguage language() const { return m_language; }
    void setLanguage(ScriptLanguage language);

    // Starts a test; what it returns is shown when it ends, if the sheet is
    // still there. The sheet keeps no hold on the run.
    void runTest(TestRun run);
    bool isTesting() const { return m_isTesting; }
    const std::optional<QString>& testOutput() const { return m_testOutput; }
    const std::optional<QString>& error() const { return m_error; }

    // Where the keys go when the sheet opens: the kind's first field.
    QWidget* firstField() const;
    QLabel* titleLabel() const { return m_title; }
    // The kind's editor, or the note that the form doesn't cover the variable.
    QWidget* kindEditor() const { return m_kindEditor; }
    QLabel* uncoveredNote() const { return m_uncoveredNote; }
    DateForm* dateForm() const { return m_dateForm; }
    AbbreviationChooser* abbreviationChooser() const { return m_chooser; }
    ShellCommandEditor* shellEditor() const { return m_shellEditor; }
    ScriptEditor* scriptEditor() const { return m_scriptEditor; }
    ChoiceList* choiceList() const { return m_choiceList; }
    StringList* alternativesList() const { return m_alternatives; }
    QLineEdit* echoField() const { return m_echoField; }
    QLineEdit* nameField() const { return m_nameField; }
    SheetNote* nameNote() const { return m_nameNote; }
    SheetField* yamlField() const { return m_yamlField; }
    YAMLBox* yamlBox() const { return m_yamlBox; }
    SheetNote* errorNote() const { return m_errorNote; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* saveButton() const { return m_saveButton; }

private:
    QWidget* buildKindEditor();
    TestArea* testArea() const;
    void setParam(const QString& key, const ParamValue& value);
    void setError(const QString& message);
    void finishTest(const QString& output);
    void refresh();

    AppModel& m_model;
    const VariableRequest m_request;
    const QSet<QString> m_takenNames;
    Save m_onSave;
    Remove m_onRemove;

    SnippetVariable m_variable;
    QString m_script;
    // The text of the script file as loaded; none when it could not be read.
    std::optional<QString> m_loadedScript;
    ScriptLanguage m_language = ScriptLanguage::python;
    std::optional<QString> m_testOutput;
    bool m_isTesting = false;
    std::optional<QString> m_error;

    QLabel* m_title;
    QWidget* m_kindEditor = nullptr;
    QLabel* m_uncoveredNote = nullptr;
    DateForm* m_dateForm = nullptr;
    AbbreviationChooser* m_chooser = nullptr;
    ShellCommandEditor* m_shellEditor = nullptr;
    ScriptEditor* m_scriptEditor = nullptr;
    ChoiceList* m_choiceList = nullptr;
    StringList* m_alternatives = nullptr;
    QLineEdit* m_echoField = nullptr;
    QLineEdit* m_nameField = nullptr;
    SheetNote* m_nameNote = nullptr;
    SheetField* m_yamlField = nullptr;
    YAMLBox* m_yamlBox = nullptr;
    SheetNote* m_errorNote = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace tavrin
