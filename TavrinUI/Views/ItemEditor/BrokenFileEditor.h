#pragma once

#include "SnippetModel/SnippetSet.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace tavrin {

class AppModel;
class Note;
class YAMLEditor;

// Stands in for the items of a set whose file does not parse: says so and
// where the parser stopped, and lets the whole file be repaired as text.
// The save replaces the file only while it still holds the text loaded
// here, so that a change another program made meanwhile is never lost.
class BrokenFileEditor : public QWidget {
    Q_OBJECT

public:
    BrokenFileEditor(AppModel& model, SnippetSet set, QWidget* parent = nullptr);

    const QString& setID() const { return m_set.id; }
    // "Line 3: message" of the set's first unreadable problem, or its
    // message alone without a line; none without such a problem.
    static std::optional<QString> problemText(const SnippetSet& set);

    // Reads the file's text (empty when it can't be read) into the editor.
    void load();
    void revert();
    void save();

    YAMLEditor* editor() const { return m_editor; }
    QLabel* problemLabel() const { return m_problem; }
    Note* errorNote() const { return m_error; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

private:
    void refreshButtons();

    AppModel& m_model;
    SnippetSet m_set;
    QString m_original;
    YAMLEditor* m_editor;
    QLabel* m_problem;
    Note* m_error;
    QPushButton* m_revert;
    QPushButton* m_save;
};

} // namespace tavrin
