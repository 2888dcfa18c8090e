/*
 * Draws the model's rows as a table and passes the user's choices back to the model. Selection
 * runs both ways: showRows brings the model's rows and selected item in, and selectionDidChange
 * writes a user's choice out, with m_isUpdating keeping an update from echoing back. Rows are not
 * sorted here: a header click computes a new order for the model, and showSortOrder sets the
 * indicator from what the model then has. The delete keys and the row menu likewise only send
 * commands to the model.
 */
#include "TavrinUI/Views/MainWindow/SnippetTable.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/MainWindow/OptionGlyphDelegate.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace tavrin {

namespace {

struct ColumnWidth {
    int column;
    int minimum;
    int initial;
    int maximum;
};

// Options starts at its maximum of 110, so it can be made narrower, down to 64, but not wider.
constexpr ColumnWidth columnWidths[] = {
    {SnippetTableModel::abbreviation, 80, 110, 10000},
    {SnippetTableModel::expansion, 120, 200, 10000},
    {SnippetTableModel::description, 80, 130, 10000},
    {SnippetTableModel::set, 64, 110, 10000},
    // Wide enough for four or five marks side by side.
    {SnippetTableModel::options, 64, 110, 110},
};

constexpr int fixedRowHeight = 22;

struct SortableColumn {
    int column;
    RowSortKey::Column key;
};

// Read both ways: from column to key for a click, and from key to column for the indicator. Set
// and Options are left out, so their headers do not sort.
constexpr SortableColumn sortableColumns[] = {
    {SnippetTableModel::abbreviation, RowSortKey::Column::abbreviation},
    {SnippetTableModel::expansion, RowSortKey::Column::expansion},
    {SnippetTableModel::description, RowSortKey::Column::description},
};

// A key by set name has no entry in sortableColumns. The indicator passes over it, and the next
// click on a sortable header drops it from the order.
bool isOnTable(const RowSortKey& key)
{
    return key.column != RowSortKey::Column::setName;
}

// The table draws the focus around the whole row: no cell draws its own.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

SnippetTable::SnippetTable(AppModel& model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    // Must come first: it creates the selection model and the header sections that the code below
    // works on. A later setModel would replace the selection model and leave selectionDidChange
    // connected to the old one.
    setModel(&m_rows);
    setItemDelegate(new CellDelegate(this));
    setItemDelegateForColumn(SnippetTableModel::options, new OptionGlyphDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab walking from cell to cell would change the selected item every
    // fourth press.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAccessibleName(QStringLiteral("Abbreviations"));

    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fixedRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(64);
    for (const ColumnWidth& column : columnWidths)
        header->resizeSection(column.column, column.initial);
    // The expansion takes the width the others leave.
    header->setSectionResizeMode(SnippetTableModel::expansion, QHeaderView::Stretch);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SnippetTable::selectionDidChange);
    connect(header, &QHeaderView::sectionClicked, this, &SnippetTable::headerWasClicked);
    connect(header, &QHeaderView::sectionResized, this, &SnippetTable::sectionWasResized);
}

void SnippetTable::showRows(QList<SnippetRow> rows, const std::optional<Snippet::ID>& selection)
{
    // Stays set until the end, because both setRows and the selection calls below can change the
    // selection. Without it selectionDidChange could write a passing state, such as no selection
    // during a reload, to the model.
    m_isUpdating = true;
    // Search results come from every set: each says which.
    setColumnHidden(SnippetTableModel::set, !m_model.isSearching());
    m_rows.setRows(std::move(rows));
    const std::optional<int> target = selection ? m_rows.position(*selection) : std::nullopt;
    const QModelIndexList selected = selectionModel()->selectedRows();
    const std::optional<int> current = selected.isEmpty() ? std::nullopt : std::optional(selected.first().row());
    // When the row is already right nothing is selected or scrolled here, so an unrelated refresh
    // does not pull the view back to it. If the item moved from row 2 to row 7, row 7 is selected
    // and scrolled into view.
    if (target != current) {
        if (!target) {
            clearSelection();
        } else {
            const QModelIndex index = m_rows.index(*target, 0);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    }
    m_isUpdating = false;
}

std::optional<RowSortKey::Column> SnippetTable::sortColumnOf(int column)
{
    for (const SortableColumn& sortable : sortableColumns) {
        if (sortable.column == column)
            return sortable.key;
    }
    return std::nullopt;
}

// Works on the order without its set-name keys, so the first key compared is the one the indicator
// shows. With description then abbreviation, both ascending, a click on Abbreviation gives
// abbreviation then description; a second click turns abbreviation to descending and leaves
// description second.
QList<RowSortKey> SnippetTable::orderAfterClick(const QList<RowSortKey>& order, RowSortKey::Column column)
{
    QList<RowSortKey> shown;
    std::copy_if(order.begin(), order.end(), std::back_inserter(shown), isOnTable);
    if (!shown.isEmpty() && shown.first().column == column) {
        shown.first().order = shown.first().order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        return shown;
    }
    QList<RowSortKey> clicked {RowSortKey {column, Qt::AscendingOrder}};
    // The column's older key is left out so it does not appear twice. A column that was second and
    // descending therefore starts over as ascending.
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(clicked),
                 [column](const RowSortKey& key) { return key.column != column; });
    return clicked;
}

void SnippetTable::showSortOrder(const QList<RowSortKey>& order)
{
    QHeaderView* header = horizontalHeader();
    const auto first = std::find_if(order.begin(), order.end(), isOnTable);
    // Stays -1, which shows no indicator, when the order has no key on the table. With set name
    // first and description descending second, the arrow stands on Description, descending.
    int section = -1;
    Qt::SortOrder direction = Qt::AscendingOrder;
    if (first != order.end()) {
        for (const SortableColumn& sortable : sortableColumns) {
            if (sortable.key == first->column)
                section = sortable.column;
        }
        direction = first->order;
    }
    if (header->sortIndicatorSection() != section || header->sortIndicatorOrder() != direction)
        header->setSortIndicator(section, direction);
}

void SnippetTable::headerWasClicked(int column)
{
    // The header turns its indicator itself on a click: the model's order,
    // changed or not, decides what it shows.
    if (const std::optional<RowSortKey::Column> key = sortColumnOf(column))
        m_model.setSortOrder(orderAfterClick(m_model.sortOrder(), *key));
    // Needed even when the click changes nothing in the model, since no signal then comes to turn
    // the indicator back.
    showSortOrder(m_model.sortOrder());
}

// resizeSection emits sectionResized again, so a correction runs this a second time, now with a
// width in bounds, and stops. An Abbreviation column dragged to 70 goes back to 80. The stretched
// Expansion column is skipped, since the header sets its width.
void SnippetTable::sectionWasResized(int column, int, int width)
{
    for (const ColumnWidth& bounds : columnWidths) {
        if (bounds.column == column && (width < bounds.minimum || width > bounds.maximum)
            && horizontalHeader()->sectionResizeMode(column) == QHeaderView::Interactive)
            horizontalHeader()->resizeSection(column, std::clamp(width, bounds.minimum, bounds.maximum));
    }
}

void SnippetTable::keyPressEvent(QKeyEvent* event)
{
    const bool isDelete = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // With a row selected the key ends here, even if the model has no selected item; without one
    // it goes to the base class.
    if (isDelete && !selectionModel()->selectedRows().isEmpty()) {
        if (m_model.selectedSnippetID())
            m_model.requestItemDeletion();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SnippetTable::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu is the selected row's.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid() || index.row() >= m_rows.rows().size())
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : viewport()->mapToGlobal(visualRect(index).center());
    openRowMenu(index.row(), at);
    event->accept();
}

void SnippetTable::openRowMenu(int row, const QPoint& globalPosition)
{
    if (m_rowMenu)
        m_rowMenu->close();
    // The id is kept, not the row, because the rows can change while the menu is open. The caller
    // has checked that the row exists.
    const Snippet::ID id = m_rows.rows()[row].id;
    // The item becomes the selected one only once an entry is chosen.
    auto chooseThen = [this, id](void (AppModel::*command)()) {
        return [this, id, command] {
            // Copied first: selecting the item can rebuild the table, and
            // with it this menu and the connection that holds this lambda.
            AppModel& model = m_model;
            const Snippet::ID chosen = id;
            const auto run = command;
            // The selection goes first, since the commands take no argument and act on the
            // selected item.
            model.setSelectedSnippetID(chosen);
            (model.*run)();
        };
    };
    m_rowMenu = new QMenu(this);
    m_rowMenu->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_rowMenu->addAction(QStringLiteral("Duplicate")), &QAction::triggered, this,
            chooseThen(&AppModel::duplicateSelectedItem));
    connect(m_rowMenu->addAction(QStringLiteral("Delete\u2026")), &QAction::triggered, this,
            chooseThen(&AppModel::requestItemDeletion));
    m_rowMenu->popup(globalPosition);
}

void SnippetTable::mousePressEvent(QMouseEvent* event)
{
    // The right button opens the row's menu and leaves the selection as it
    // is until an entry of it is chosen.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // A click below the last row empties the selection, as in a list.
    if (!indexAt(event->position().toPoint()).isValid()) {
        // This reaches selectionDidChange, which empties the model's selection too.
        clearSelection();
        return;
    }
    QTableView::mousePressEvent(event);
}

void SnippetTable::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    const QRect row = visualRect(m_rows.index(current.row(), 0))
                          .united(visualRect(m_rows.index(current.row(), m_rows.columnCount() - 1)));
    // The base class has finished its own painting by now, so this painter is the only one on the
    // viewport and draws over the cells.
    QPainter painter(viewport());
    // clearSelection keeps the current index, so the focused row is not always a selected one.
    ViewStyle::drawRowFocus(painter, row, palette(), selectionModel()->isRowSelected(current.row()));
}

// The view repaints only the current cell on these; the focus spans the row.
void SnippetTable::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void SnippetTable::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void SnippetTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Going from row 2 to row 5 must clear the frame along all of row 2 as well as draw the new
    // one.
    viewport()->update();
}

void SnippetTable::selectionDidChange()
{
    if (m_isUpdating)
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    std::optional<Snippet::ID> id;
    if (!selected.isEmpty() && selected.first().row() < m_rows.rows().size())
        id = m_rows.rows()[selected.first().row()].id;
    // Comparing first avoids a needless round: a changed selection in the model makes
    // SnippetListView refresh and call showRows again.
    if (id != m_model.selectedSnippetID())
        m_model.setSelectedSnippetID(id);
}

} // namespace tavrin
