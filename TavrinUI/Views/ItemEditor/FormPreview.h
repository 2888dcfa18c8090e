#pragma once

#include "SnippetModel/FormField.h"
#include "SnippetModel/MatchDraft.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavrin {

// An imitation of the window Espanso opens for a form: the layout's text
// with a mock control in place of every field and a drawn "Submit", under
// the key and first line the expansion is written with.
class FormPreview : public QWidget {
    Q_OBJECT

public:
    explicit FormPreview(QWidget* parent = nullptr);

    void setDraft(const MatchDraft& draft);

    // "Writes replace: \"Dear …\"": the key the expansion goes under and its
    // first non-empty line.
    static QString caption(const MatchDraft& draft);

    QLabel* captionLabel() const { return m_caption; }
    QWidget* mockWindow() const { return m_window; }
    // The rows of the mock window, top to bottom.
    QList<QWidget*> rows() const { return m_rows; }

private:
    QWidget* control(const FormField& field, QWidget* parent) const;
    QWidget* shortFormRow(const MatchDraft& draft, const QString& line);
    QWidget* fieldRow(const FormField& field);

    QLabel* m_caption;
    QLabel* m_title;
    QWidget* m_tagSlot;
    QWidget* m_window;
    QVBoxLayout* m_rowLayout;
    QLabel* m_note;
    QList<QWidget*> m_rows;
};

} // namespace tavrin
