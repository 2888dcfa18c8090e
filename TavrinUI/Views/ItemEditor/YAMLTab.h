#pragma once

#include "SnippetModel/Snippet.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tavrin {

class AppModel;
class Note;
class YAMLEditor;

// The YAML tab of the detail pane: the lines the shown item occupies in
// its file, to read, and on request to replace with YAML typed by hand.
// The model checks and writes the typed text; a refusal stays under the
// editor with the text as typed.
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

    const std::optional<QString>& yamlDraft() const { return m_yamlDraft; }
    const std::optional<QString>& yamlError() const { return m_yamlError; }
    bool isEditing() const { return m_yamlDraft.has_value(); }

    YAMLEditor* sourceView() const { return m_source; }
    QPushButton* editButton() const { return m_edit; }
    YAMLEditor* editor() const { return m_editor; }
    Note* errorNote() const { return m_error; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

private:
    void refresh();

    AppModel& m_model;
    std::optional<Snippet> m_item;
    std::optional<QString> m_yamlDraft;
    std::optional<QString> m_yamlError;
    QStackedWidget* m_pages;
    QWidget* m_readOnly;
    YAMLEditor* m_source;
    QPushButton* m_edit;
    QWidget* m_editing;
    YAMLEditor* m_editor;
    Note* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace tavrin
