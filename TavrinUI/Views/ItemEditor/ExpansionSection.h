#pragma once

#include "SnippetModel/ExpansionKind.h"
#include "SnippetModel/FormField.h"
#include "SnippetModel/MatchDraft.h"
#include "SnippetModel/Snippet.h"
#include "SnippetModel/SnippetSet.h"
#include "TavrinUI/Views/DynamicContent/FieldRequest.h"
#include "TavrinUI/Views/DynamicContent/VariableRequest.h"
#include "TavrinUI/Views/ItemEditor/ChipStyle.h"
#include "TavrinUI/Views/ItemEditor/ExpansionEditorProxy.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace tavrin {

class AppModel;
class ChipTextView;
class ContentPreviewBox;
class EditorFrame;
class ExpansionTypeBar;
class FormPreview;
class FieldEditor;
class Note;
class PictureChooser;
class PictureSection;
class RegexGroupBar;
class VariableSheet;
class VariableSheetPresenter;
class Workspace;

// What the open item expands to: the insert menu, the chip editor of its
// text (or, for a picture item, its path), the pattern's groups, the
// draft's warnings, the cursor note and the case preview. It reads the
// model's draft (or, while the model holds none, the item as loaded) at
// every change and writes only through the model. The variable sheet and
// the form field editor are asked for through the requests, which they
// answer with the save and remove handlers.
class ExpansionSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumEditorHeight = 110;
    static constexpr int maximumEditorHeight = 280;

    explicit ExpansionSection(AppModel& model, QWidget* parent = nullptr);
    ~ExpansionSection() override;

    // Where the previews' web links open (none: the desktop's browser) and
    // how the picture section asks for a file (none: Qt's file dialog).
    void setWorkspace(std::shared_ptr<Workspace> workspace);
    void setPictureChooser(std::shared_ptr<PictureChooser> chooser);

    // The item the pane shows; the section follows the model from then on.
    void setItem(const Snippet& item);
    void refresh();

    MatchDraft draft() const;
    ExpansionKind expansionKind() const;
    bool isReadOnly() const;

    // Puts a token at the editor's caret, or at the end of the text without
    // an editor to type in, and saves.
    void insert(const QString& token);
    // Ask the variable sheet for a new variable, the field editor for a new
    // field, or the field editor under a chip for an existing field.
    void requestNewVariable(const QString& type, const QList<ParamEntry>& params = {});
    void requestNewField(FormField::Kind kind);
    void openField(const QString& name, const QRectF& anchor);
    // The type bar's choice: a picture first asks, when text would be put aside.
    void chooseKind(ExpansionKind kind);
    void editGlobalVariables();

    // Names a new variable, or a renamed one, may not take.
    QSet<QString> takenVariableNames() const;
    // Several choices of a list field need Espanso 2.4.0; an unknown version may.
    bool supportsSeveralChoices() const;
    // The sheets' answers. A refused new variable gives the sentence to show.
    std::optional<QString> saveVariable(const SnippetVariable& variable, const VariableRequest& request);
    void removeVariable(const VariableRequest& request);
    void addNewField(const FormField& field);
    void saveField(const FormField& field, const FieldRequest& request);
    void removeField(const FieldRequest& request);

    // Changes whenever chips would look different: the draft's variables
    // and fields, the set's global variables, the pattern's groups, the day.
    int editorSignature() const;

    // How each piece looks as a chip, and what a click on one does.
    ChipStyle chipStyle(const ExpansionPiece& piece) const;
    ChipStyle fieldChipStyle(const QString& name) const;
    ChipStyle variableChipStyle(const SnippetVariable& variable, bool isGlobal) const;
    void chipClicked(const ExpansionPiece& piece, const QRectF& anchor);
    // The expansion with each chip as its title in braces and no cursor marker.
    QString previewText() const;

    // The requests the sheets answer; each sheet clears its own when it closes.
    const std::optional<VariableRequest>& variableRequest() const { return m_variableRequest; }
    void setVariableRequest(std::optional<VariableRequest> request);
    const std::optional<FieldRequest>& fieldRequest() const { return m_fieldRequest; }
    void setFieldRequest(std::optional<FieldRequest> request);
    const std::optional<FieldRequest>& newFieldRequest() const { return m_newFieldRequest; }
    void setNewFieldRequest(std::optional<FieldRequest> request);

    // The field editor and the variable sheet while they are open.
    FieldEditor* fieldEditor() const;
    VariableSheet* variableSheet() const;

    ExpansionEditorProxy& proxy() { return m_proxy; }
    QToolButton* insertButton() const { return m_insertButton; }
    QMenu* insertMenu() const { return m_insertMenu; }
    ChipTextView* editor() const { return m_editor; }
    EditorFrame* editorFrame() const { return m_frame; }
    RegexGroupBar* groupBar() const { return m_groupBar; }
    ExpansionTypeBar* typeBar() const { return m_typeBar; }
    PictureSection* pictureSection() const { return m_pictureSection; }
    ContentPreviewBox* previewBox() const { return m_previewBox; }
    FormPreview* formPreview() const { return m_formPreview; }
    QList<Note*> warningNotes() const { return m_warnings; }
    QWidget* cursorNote() const { return m_cursorNote; }
    QLabel* casePreview() const { return m_casePreview; }
    // The question before a switch to a picture, while it is asked.
    QMessageBox* pictureConfirmation() const;

Q_SIGNALS:
    void variableRequestChanged();
    void fieldRequestChanged();
    void newFieldRequestChanged();

private:
    void buildInsertMenu();
    void applyEditor();
    void refreshWarnings(const MatchDraft& draft);
    void setEditorHeight(qreal height);
    // Answers the new-field request with a sheet, the other with a pop-up
    // under the chip; a new request replaces a panel still open.
    void showFieldEditor(bool isNewField);
    // The variable sheet answers the variable request from now on.
    void presentVariableSheets();
    const SnippetSet* itemSet() const;
    QList<SnippetVariable> setGlobals() const;

    AppModel& m_model;
    std::optional<Snippet> m_item;
    ExpansionEditorProxy m_proxy;
    std::optional<VariableRequest> m_variableRequest;
    std::optional<FieldRequest> m_fieldRequest;
    std::optional<FieldRequest> m_newFieldRequest;
    qreal m_editorHeight = minimumEditorHeight;
    // While the editor reports an edit, it is not given a new description.
    bool m_isTakingEdit = false;
    bool m_editorIsShortForm = false;

    std::shared_ptr<Workspace> m_workspace;
    ExpansionTypeBar* m_typeBar;
    QToolButton* m_insertButton;
    QMenu* m_insertMenu;
    QAction* m_cursorAction = nullptr;
    RegexGroupBar* m_groupBar;
    EditorFrame* m_frame;
    ChipTextView* m_editor;
    PictureSection* m_pictureSection;
    ContentPreviewBox* m_previewBox;
    FormPreview* m_formPreview;
    QVBoxLayout* m_warningRows;
    QList<Note*> m_warnings;
    QWidget* m_cursorNote;
    QLabel* m_casePreview;
    QPointer<QMessageBox> m_confirmation;
    QPointer<FieldEditor> m_fieldEditor;
    VariableSheetPresenter* m_variableSheets = nullptr;
};

} // namespace tavrin
