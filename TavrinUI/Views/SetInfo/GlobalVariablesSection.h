#pragma once

#include "SnippetModel/SnippetVariable.h"
#include "TavrinUI/Views/DynamicContent/VariableRequest.h"

#include <QSet>
#include <QWidget>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace tavrin {

class AppModel;
class Note;
class VariableSheet;
class VariableSheetPresenter;
struct SnippetSet;

// The global variables of a set's file in the Set Info sheet: a table with
// one summary line each, and the bar under it that adds a variable of one
// of seven kinds, removes the selected one or opens it in the variable
// editor. Unlike the rest of the sheet every change is written at once, as
// its own undoable change; the table always shows what the file holds.
// Variables are selected by name, so two of one name are selected together.
class GlobalVariablesSection : public QWidget {
    Q_OBJECT

public:
    GlobalVariablesSection(AppModel& model, QString setID, QWidget* parent = nullptr);

    // The Value column: the first of echo, format, cmd and trigger; else
    // the items of the first list of args (space between), choices or
    // values (comma between); else the smallest parameter text.
    static QString globalVariableSummary(const SnippetVariable& variable);

    // The set's variables can be written: it exists, is no package and its
    // file writes them in a way the form can rewrite.
    bool isEditable() const;
    QList<SnippetVariable> variables() const;
    // The names the variable editor must not give an edited variable.
    QSet<QString> takenVariableNames() const;

    const std::optional<QString>& selectedVariable() const { return m_selectedVariable; }
    void setSelectedVariable(std::optional<QString> name);
    // Why the last save made here failed; none after one succeeded.
    const std::optional<QString>& variableError() const { return m_variableError; }
    // While set, the variable editor is asked to show it; the editor
    // clears it when it closes.
    const std::optional<VariableRequest>& variableRequest() const { return m_variableRequest; }
    void setVariableRequest(std::optional<VariableRequest> request);

    // A clipboard variable is added and saved at once; every other kind is
    // first opened in the editor and written only when it is confirmed.
    void addGlobalVariable(const QString& type);
    // Every variable of the selected name goes.
    void removeSelectedGlobalVariable();
    void editSelectedGlobalVariable();
    // What the editor's save does: the variable takes the place of the one
    // it was opened for (so a rename keeps its place), or is appended, and
    // is selected. None on success, else the sentence the editor shows too.
    std::optional<QString> saveEditedGlobalVariable(const SnippetVariable& variable, const VariableRequest& request);
    // The variable sheet while it is open.
    VariableSheet* variableSheet() const;

    QTreeWidget* table() const { return m_table; }
    QLabel* emptyText() const { return m_emptyText; }
    QWidget* footerBar() const { return m_footerBar; }
    QToolButton* addButton() const { return m_addButton; }
    QMenu* addMenu() const { return m_addMenu; }
    QToolButton* removeButton() const { return m_removeButton; }
    QToolButton* editButton() const { return m_editButton; }
    QLabel* footerNote() const { return m_footerNote; }
    Note* errorNote() const { return m_errorNote; }

Q_SIGNALS:
    void variableRequestChanged();

private:
    const SnippetSet* set() const;
    QWidget* tableBox();
    QWidget* footer();
    // Redraws the rows and the bar from the set as the model has it now.
    void refresh();
    void showSelection();
    void save(const QList<SnippetVariable>& variables);
    // Every way into the variable editor goes through here: it records the
    // request the editor shows.
    void openVariableEditor(VariableRequest request);
    void presentVariableSheets();

    AppModel& m_model;
    const QString m_setID;
    std::optional<QString> m_selectedVariable;
    std::optional<QString> m_variableError;
    std::optional<VariableRequest> m_variableRequest;
    VariableSheetPresenter* m_variableSheets = nullptr;

    QTreeWidget* m_table = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_footerBar = nullptr;
    QToolButton* m_addButton = nullptr;
    QMenu* m_addMenu = nullptr;
    QToolButton* m_removeButton = nullptr;
    QToolButton* m_editButton = nullptr;
    QLabel* m_footerNote = nullptr;
    Note* m_errorNote = nullptr;
};

} // namespace tavrin
