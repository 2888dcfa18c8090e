/*
 * A list that takes dropped files and announces requests for a row's menu, leaving both the drop
 * and the menu to its owner. A drag is judged only by whether it carries URLs; what they are is
 * for the drop handler to decide, once they are let go. The handler is called without a check, so
 * the list must be given one.
 */
#include "TavrinUI/Views/Apps/AppList.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tavrin {

AppList::AppList(DropHandler onDrop, QWidget* parent)
    : QListWidget(parent)
    , m_onDrop(std::move(onDrop))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    // Nothing is highlighted while files are dragged over the list.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void AppList::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key opens the menu of the current row, beside it.
    QListWidgetItem* row = event->reason() == QContextMenuEvent::Keyboard ? currentItem() : itemAt(event->pos());
    // Empty space below the rows, or the menu key with no current row, opens no menu.
    if (!row)
        return;
    // Both points are in the viewport's coordinates, so it is the viewport that maps them to the
    // screen.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? visualItemRect(row).bottomLeft() : event->pos();
    Q_EMIT menuRequested(row, viewport()->mapToGlobal(at));
}

void AppList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AppList::dragMoveEvent(QDragMoveEvent* event)
{
    // The view's own handler would judge by the row under the pointer; here files are welcome
    // anywhere on the list.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AppList::dropEvent(QDropEvent* event)
{
    // A handler that returns false refuses the drop, and the program the files came from is told
    // that they were not taken.
    if (event->mimeData()->hasUrls() && m_onDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

QStringList AppList::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

} // namespace tavrin
