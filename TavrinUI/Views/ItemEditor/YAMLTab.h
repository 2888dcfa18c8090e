#pragma once

#include "ConfigStore/EditError.h"
#include "SnippetModel/Snippet.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tavrin {

class AppModel;
class ConflictBanner;
class Note;
class YAMLEditor;

// The YAML tab of the detail pane: the lines the shown item occupies in
// its file, to read, and on request to replace with YAML typed by hand.
// The model checks and writes the typed text; a refusal stays under the
// editor with the text as typed. When another program changed the item
// since the edit began, the conflict banner offers to keep the typed text
// or load the file's version.
class YAMLTab : public QWidget {
    Q_OBJECT

public:
    explicit YAMLTab(AppModel& model, QWidget* parent = nullptr);

    // The item shown; its lines are what the read-only view shows and what
    // Save compares the typed text with.
    void setItem(const Snippet& item);
    // Drops an open edit and its refusal, writing nothing.
    void reset();

    // "Edit as YAML": saves pending form edits first, then edits the lines
    // as they now stand.
    void beginEdit();
    void cancelEdit();
    void save();
    // The banner's answers.
    void keepMine();
    void loadFromDisk();

    const std::optional<QString>& yamlDraft() const { return m_yamlDraft; }
    const std::optional<QString>& yamlError() const { return m_yamlError; }
    bool isEditing() const { return m_yamlDraft.has_value(); }
    bool isInConflict() const { return m_isInConflict; }

    YAMLEditor* sourceView() const { return m_source; }
    QPushButton* editButton() const { return m_edit; }
    YAMLEditor* editor() const { return m_editor; }
    ConflictBanner* conflictBanner() const { return m_banner; }
    Note* errorNote() const { return m_error; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

private:
    void refresh();
    // What a save or Keep Mine ended in.
    void finish(const std::optional<EditError>& refusal);

    AppModel& m_model;
    std::optional<Snippet> m_item;
    // The item as it stood when the edit began: the lines the typed text
    // may replace.
    std::optional<Snippet> m_begun;
    std::optional<QString> m_yamlDraft;
    std::optional<QString> m_yamlError;
    bool m_isInConflict = false;
    QStackedWidget* m_pages;
    QWidget* m_readOnly;
    YAMLEditor* m_source;
    QPushButton* m_edit;
    QWidget* m_editing;
    ConflictBanner* m_banner;
    YAMLEditor* m_editor;
    Note* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace tavrin
