#pragma once

#include "TavrinUI/RowSortKey.h"
#include "TavrinUI/SnippetRow.h"
#include "TavrinUI/Views/MainWindow/SnippetTableModel.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <optional>

namespace tavrin {

class AppModel;

// The item table: the model's rows in four columns, Abbreviation,
// Expansion, Description and Options, and while searching a fifth before
// Options, the item's Set. Its selection and the model's
// selected item follow each other: choosing a row selects its item in the
// model, and the model's selection is shown on the first row of that item.
// The header shows the model's first sort key on a text column, and a
// click on a text column's header puts that column first in the model's
// order (a second click reverses it). Backspace and Delete ask to delete
// the selected item; a row's menu duplicates or deletes its item; a row is
// dragged out as its item's drag text. The arrow keys move the selection;
// Tab and Shift+Tab leave the table, whose focus is drawn around the whole
// row.
class SnippetTable : public QTableView {
    Q_OBJECT

public:
    explicit SnippetTable(AppModel& model, QWidget* parent = nullptr);

    // Shows the rows, reloading only when they differ from the ones shown,
    // and the selection, changing the table's only when it differs. Nothing
    // of this is written back to the model.
    void showRows(QList<SnippetRow> rows, const std::optional<Snippet::ID>& selection);

    // Shows the first key of the order that is on a column of the table as
    // the header's indicator, or none.
    void showSortOrder(const QList<RowSortKey>& order);

    const SnippetTableModel& rows() const { return m_rows; }
    // The row menu while it is open.
    QMenu* rowMenu() const { return m_rowMenu; }

    // The sort key of a column's header; none for Options.
    static std::optional<RowSortKey::Column> sortColumnOf(int column);
    // The order after a click on the column's header: the column forward
    // first, or reversed when it already was first, then the other keys on
    // the table's columns as they were.
    static QList<RowSortKey> orderAfterClick(const QList<RowSortKey>& order, RowSortKey::Column column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void selectionDidChange();
    void headerWasClicked(int column);
    // Keeps a column the user resizes within its bounds.
    void sectionWasResized(int column, int oldWidth, int width);
    void openRowMenu(int row, const QPoint& globalPosition);

    AppModel& m_model;
    SnippetTableModel m_rows;
    QPointer<QMenu> m_rowMenu;
    // The table is being brought in line with the model: its selection
    // changes are the model's own and are not written back.
    bool m_isUpdating = false;
};

} // namespace tavrin
