#pragma once

#include "TavrinUI/Views/DynamicContent/ChoiceRow.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace tavrin {

// An editable list of choice values: a label field, an inserted-text field
// and a remove button per row, and an entry field under them whose text
// Return appends as a new label. Rows are known by their position; every
// edit hands the whole list over.
class ChoiceList : public QWidget {
    Q_OBJECT

public:
    using Change = std::function<void(const QList<ChoiceRow>&)>;

    ChoiceList(QList<ChoiceRow> rows, Change onChange, QWidget* parent = nullptr);

    const QList<ChoiceRow>& rows() const { return m_rows; }
    // Rows from outside; the fields are made again only when they differ.
    void setRows(const QList<ChoiceRow>& rows);

    // What Return in the entry field does: an empty entry adds nothing.
    void add();
    void editLabel(qsizetype index, const QString& label);
    void editInserted(qsizetype index, const QString& inserted);
    void remove(qsizetype index);

    QLineEdit* entryField() const { return m_entry; }
    // Per row: its label field, its inserted-text field, its remove button.
    QList<QWidget*> rowWidgets(qsizetype index) const;

private:
    void rebuild();
    void changed();

    QList<ChoiceRow> m_rows;
    Change m_onChange;
    QVBoxLayout* m_rowLayout;
    QLineEdit* m_entry;
};

} // namespace tavrin
