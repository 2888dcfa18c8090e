#pragma once

#include "TavrinUI/SnippetRow.h"
#include "TavrinUI/Views/SnippetTableModel.h"

#include <QTableView>
#include <optional>

namespace tavrin {

class AppModel;

// The item table: the model's rows in four columns, Abbreviation,
// Expansion, Description and Options. Its selection and the model's
// selected item follow each other: choosing a row selects its item in the
// model, and the model's selection is shown on the first row of that item.
// The arrow keys move the selection; Tab and Shift+Tab leave the table,
// whose focus is drawn around the whole row.
class SnippetTable : public QTableView {
    Q_OBJECT

public:
    explicit SnippetTable(AppModel& model, QWidget* parent = nullptr);

    // Shows the rows, reloading only when they differ from the ones shown,
    // and the selection, changing the table's only when it differs. Nothing
    // of this is written back to the model.
    void showRows(QList<SnippetRow> rows, const std::optional<Snippet::ID>& selection);

    const SnippetTableModel& rows() const { return m_rows; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void selectionDidChange();

    AppModel& m_model;
    SnippetTableModel m_rows;
    // The table is being brought in line with the model: its selection
    // changes are the model's own and are not written back.
    bool m_isUpdating = false;
};

} // namespace tavrin
