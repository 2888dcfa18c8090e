/*
 * Shows snippet rows in a table and ties the selected row to the model's selected snippet. Rows
 * and selection come in through showRows(), which moves the selection only when it differs. A
 * choice made in the table goes out through selectionDidChange(), which turns the row back into an
 * id. m_isUpdating keeps the first path from setting off the second. Selection and focus apply to
 * whole rows, so the cell delegate drops the focus state and paintEvent() draws it across the
 * columns.
 */
#include "TavrinUI/Views/SnippetTable.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/OptionGlyphDelegate.h"
#include "TavrinUI/Views/ViewStyle.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tavrin {

namespace {

struct ColumnWidth {
    int column;
    int width;
};

// Starting widths in pixels. The expansion's gives way to the stretch mode set in the constructor.
constexpr ColumnWidth initialWidths[] = {
    {SnippetTableModel::abbreviation, 110},
    {SnippetTableModel::expansion, 200},
    {SnippetTableModel::description, 130},
    // Wide enough for four or five marks side by side.
    {SnippetTableModel::options, 110},
};

constexpr int fixedRowHeight = 24;

// The table draws the focus around the whole row: no cell draws its own.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills in the option from the index, so the flag is removed after it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

SnippetTable::SnippetTable(AppModel& model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    // This has to come first: the header has no sections to resize until a model supplies columns,
    // and the selection model connected at the end is created here. Another setModel() call would
    // replace it and leave that connection behind.
    setModel(&m_rows);
    setItemDelegate(new CellDelegate(this));
    // A delegate set for a column takes precedence over the general one.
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

    verticalHeader()->hide();
    // Rows keep the fixed height whatever their content.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fixedRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A floor for the column widths, which the stretched column keeps to as well.
    header->setMinimumSectionSize(64);
    for (const ColumnWidth& column : initialWidths)
        header->resizeSection(column.column, column.width);
    // The expansion takes the width the others leave; the marks keep theirs.
    header->setSectionResizeMode(SnippetTableModel::expansion, QHeaderView::Stretch);
    header->setSectionResizeMode(SnippetTableModel::options, QHeaderView::Fixed);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SnippetTable::selectionDidChange);
}

void SnippetTable::showRows(QList<SnippetRow> rows, const std::optional<Snippet::ID>& selection)
{
    m_isUpdating = true;
    m_rows.setRows(std::move(rows));
    // Looked up after setRows(), since the position has to be one in the new rows. An id that
    // isn't among them gives none, which clears the selection below.
    const std::optional<int> target = selection ? m_rows.position(*selection) : std::nullopt;
    const QModelIndexList selected = selectionModel()->selectedRows();
    const std::optional<int> current = selected.isEmpty() ? std::nullopt : std::optional(selected.first().row());
    // Compares optionals: none against none, or row 3 against row 3, changes nothing and doesn't
    // scroll, while none against row 0 does count as a difference.
    if (target != current) {
        if (!target) {
            clearSelection();
        } else {
            const QModelIndex index = m_rows.index(*target, 0);
            // Makes the row current as well as selected, so the arrow keys carry on from there.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    }
    m_isUpdating = false;
}

void SnippetTable::mousePressEvent(QMouseEvent* event)
{
    // A click below the last row empties the selection, as in a list.
    if (!indexAt(event->position().toPoint()).isValid()) {
        // m_isUpdating is off here, so selectionDidChange() passes the empty selection on to the
        // model.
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
    // Joining the first and last cells gives a rectangle over the whole row.
    const QRect row = visualRect(m_rows.index(current.row(), 0))
                          .united(visualRect(m_rows.index(current.row(), m_rows.columnCount() - 1)));
    QPainter painter(viewport());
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
    // The focus has to vanish from the whole of the old row and appear on the whole of the new
    // one, so the full viewport is repainted.
    QTableView::currentChanged(current, previous);
    viewport()->update();
}

void SnippetTable::selectionDidChange()
{
    if (m_isUpdating)
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Stays empty when nothing is selected, and the model is then told so.
    std::optional<Snippet::ID> id;
    // The row is checked against the list's size before it is used as an index.
    if (!selected.isEmpty() && selected.first().row() < m_rows.rows().size())
        id = m_rows.rows()[selected.first().row()].id;
    // An unchanged id is not set again.
    if (id != m_model.selectedSnippetID())
        m_model.setSelectedSnippetID(id);
}

} // namespace tavrin
