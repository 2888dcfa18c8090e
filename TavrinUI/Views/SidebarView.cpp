/*
 * Lists the model's sets in a tree of two levels and keeps its selection in step with the model's.
 * A change of sets runs rebuild(), which ends in showSelection(); a change of the selected set
 * runs showSelection() alone; a choice made in the view goes through selectionDidChange() to the
 * model. m_isUpdating marks the changes the view makes itself, so that they aren't sent back.
 * Painting is shared out: the delegate draws names and selection, while paintEvent() adds the
 * focus over the finished rows.
 */
#include "TavrinUI/Views/SidebarView.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ViewStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tavrin {

namespace {

// Rows keep their set's id under this role and headers leave it unset, which is how setID() tells
// them apart.
constexpr int setIDRole = Qt::UserRole;

// Rows with room around their names, as a sidebar has: the selection
// still spans the whole row.
class InsetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int horizontal = 10;
    static constexpr int vertical = 3;

    // Paints in two passes: the style draws the item without its text, so the background fills the
    // full row, and then the name is drawn by hand inside the margins.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem inset = option;
        initStyleOption(&inset, index);
        const QString text = inset.text;
        // Left in place, the text would be drawn by the style as well, at its own margin under the
        // inset one.
        inset.text.clear();
        // The sidebar draws the focus around the whole row.
        inset.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &inset, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(inset.font);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : inset.palette.color(QPalette::Text));
        // rebuild() gives headers and disabled sets a colour of their own. It is passed over on a
        // selected row, where the text has to contrast with the highlight.
        if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
            painter->setPen(foreground.value<QBrush>().color());
        // A row 200 pixels wide leaves 180 for the name, starting 10 in; a longer name ends in an
        // ellipsis.
        const QRect textArea = option.rect.adjusted(horizontal, 0, -horizontal, 0);
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(inset.font).elidedText(text, Qt::ElideRight, textArea.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Must allow for the margins that paint() takes: a hint of 80 by 17 becomes 100 by 23.
        return {size.width() + 2 * horizontal, size.height() + 2 * vertical};
    }
};

struct Section {
    const char* header;
    SnippetSet::Kind kind;
};

// The order here is the order in the sidebar, and a kind has to be in this table for its sets to
// be listed.
constexpr Section sections[] = {
    {"Abbreviation Sets", SnippetSet::Kind::abbreviations},
    {"Regular Expressions", SnippetSet::Kind::regularExpressions},
    {"Packages", SnippetSet::Kind::package},
};

} // namespace

SidebarView::SidebarView(AppModel& model, QWidget* parent)
    : QTreeWidget(parent)
    , m_model(model)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    // The user can't open or close a section, so rebuild() has to expand them.
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setAccessibleName(QStringLiteral("Sets"));
    // The sidebar lies on the window's colour, apart from the list beside it.
    setAutoFillBackground(true);
    QPalette sidebarPalette = palette();
    sidebarPalette.setColor(QPalette::Base, sidebarPalette.color(QPalette::Window));
    setPalette(sidebarPalette);
    // A view doesn't own its delegate; the parent given here deletes it.
    setItemDelegate(new InsetDelegate(this));

    connect(&m_model, &AppModel::setsChanged, this, &SidebarView::rebuild);
    connect(&m_model, &AppModel::selectedSetIDChanged, this, &SidebarView::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &SidebarView::selectionDidChange);
    rebuild();
}

std::optional<QString> SidebarView::setID(const QTreeWidgetItem& row)
{
    const QVariant id = row.data(0, setIDRole);
    if (!id.isValid())
        return std::nullopt;
    return id.toString();
}

// Searches the children of each header, since sets are never at the top level. The pointer is
// valid until the next rebuild(), which deletes the rows.
QTreeWidgetItem* SidebarView::rowOf(const QString& id) const
{
    for (int s = 0; s < topLevelItemCount(); ++s) {
        QTreeWidgetItem* header = topLevelItem(s);
        for (int r = 0; r < header->childCount(); ++r) {
            if (setID(*header->child(r)) == id)
                return header->child(r);
        }
    }
    return nullptr;
}

QModelIndex SidebarView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTreeWidget::moveCursor(action, modifiers);
    QTreeWidgetItem* row = itemFromIndex(next);
    // An empty index, or a row that can be selected, needs no correction.
    if (!row || (row->flags() & Qt::ItemIsSelectable))
        return next;
    // A header can't be selected: the cursor steps on past it, away from
    // where it came from, and stays where it is when no set lies beyond.
    bool upwards = false;
    switch (action) {
    case MoveUp:
    case MoveLeft:
    case MovePrevious:
    case MovePageUp:
    // End steps back up from the bottom, and Home below steps down from the top: with a header in
    // row 0, Home moves on to the set in row 1. Up from that set meets the header, finds nothing
    // above it and stays put.
    case MoveEnd: upwards = true; break;
    case MoveDown:
    case MoveRight:
    case MoveNext:
    case MovePageDown:
    case MoveHome: break;
    }
    for (QTreeWidgetItem* step = row; step; step = upwards ? itemAbove(step) : itemBelow(step)) {
        if (step->flags() & Qt::ItemIsSelectable)
            return indexFromItem(step);
    }
    return currentIndex();
}

void SidebarView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so that the focus lies on top of them.
    QTreeWidget::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    QRect row = visualRect(current);
    row.setLeft(0);
    // QRect's right edge is inclusive: a viewport of 200 pixels ends at 199.
    row.setRight(viewport()->width() - 1);
    QPainter painter(viewport());
    ViewStyle::drawRowFocus(painter, row, palette(), selectionModel()->isSelected(current));
}

// The view repaints only the current cell on these; the focus spans the row.
void SidebarView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    viewport()->update();
}

void SidebarView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void SidebarView::rebuild()
{
    m_isUpdating = true;
    clear();
    const QColor secondary = ViewStyle::secondary(palette());
    for (const Section& section : sections) {
        const QList<SnippetSet> sets = m_model.sets(section.kind);
        if (sets.isEmpty())
            continue;
        auto* header = new QTreeWidgetItem(this, {QString::fromUtf8(section.header)});
        // Enabled but without ItemIsSelectable; moveCursor() relies on the missing flag to
        // recognise a header.
        header->setFlags(Qt::ItemIsEnabled);
        header->setFont(0, ViewStyle::font(11, QFont::DemiBold));
        header->setForeground(0, secondary);
        for (const SnippetSet& set : sets) {
            auto* row = new QTreeWidgetItem(header, {set.name});
            row->setData(0, setIDRole, set.id);
            // The tool tip is the path of the set's first file, or the id for a set without files.
            row->setToolTip(0, set.files.isEmpty() ? set.id : set.files.first().path);
            // A disabled set is only dimmed; it can still be selected.
            if (!set.isEnabled)
                row->setForeground(0, secondary);
        }
    }
    expandAll();
    // Reset before the call, because showSelection() raises and lowers the same flag. It is a
    // plain bool and doesn't count nested updates.
    m_isUpdating = false;
    showSelection();
}

void SidebarView::showSelection()
{
    m_isUpdating = true;
    const std::optional<QString>& id = m_model.selectedSetID();
    // An id with no row here is treated like no id: the selection is cleared and the model keeps
    // its value.
    QTreeWidgetItem* row = id ? rowOf(*id) : nullptr;
    if (row) {
        setCurrentItem(row);
        scrollToItem(row);
    } else {
        // This leaves the current item as it was, so the focus can sit on a row that isn't
        // selected.
        clearSelection();
    }
    m_isUpdating = false;
}

void SidebarView::selectionDidChange()
{
    if (m_isUpdating)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // An emptied selection isn't passed on, so the model keeps its selected set.
    if (selected.isEmpty())
        return;
    if (const std::optional<QString> id = setID(*selected.first()))
        m_model.setSelectedSetID(id);
}

} // namespace tavrin
