#pragma once

#include "SnippetModel/SnippetSet.h"

#include <functional>

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <vector>

#include <QMenu>
#include <QMimeData>

namespace tavrin {

class AppModel;
class SetRow;
class SidebarBar;
class Workspace;

// The sidebar of the main window: the loaded sets by kind, under the
// headers "Abbreviation Sets", "Regular Expressions" and "Packages" (a kind
// without sets has no header), and the selection bound to the model's
// selected set both ways. The arrow keys go from set to set, past the
// headers; the focus is drawn around the whole row.
//
// A double click or the menu's "Rename…" renames a set of the user's own in
// place, asking whether its file takes the new name too when the
// preferences say so; a set is moved to the Trash after a question; sets
// are dragged to another place within their section, and items dragged
// from the item table onto a set are moved there, or copied with Ctrl (or
// Alt) held. Every change is the model's: the list shows what its reload
// finds. A bar at the foot holds the add menu and the set buttons.
class SidebarView : public QTreeWidget {
    Q_OBJECT

public:
    SidebarView(AppModel& model, std::shared_ptr<Workspace> workspace, QWidget* parent = nullptr);
    // How a set's "Export as CSV…" writes it; none leaves the entry off.
    void setListExport(std::function<void(const QString& setID)> exportList) { m_exportList = std::move(exportList); }

    // The set id a row stands for; none for a header.
    static std::optional<QString> setID(const QTreeWidgetItem& row);
    // The row of the set, if it is listed.
    QTreeWidgetItem* rowOf(const QString& setID) const;
    // The widget that shows the set on its row. A row gets its widget once
    // it comes into sight, or when asked for it here: a sidebar of many
    // sets makes widgets only for the rows the user sees.
    SetRow* setRowOf(const QString& setID);
    SidebarBar* bar() const { return m_bar; }

    // "Move “Work” and its 3 items to the Trash?", or "Delete the set?"
    // when no set has the id.
    static QString deletionTitle(const AppModel& model, const QString& setID);
    static QString renameFileMessage(const QString& name, const QString& setID);

    void beginRename(const QString& setID);
    void endRename(const QString& setID, bool commit);

    // The question about the file of a renamed set, the one before a set is
    // deleted and a set's menu, while they are open.
    QMessageBox* fileQuestion() const { return m_fileQuestion; }
    QMessageBox* deletionQuestion() const { return m_deletionQuestion; }
    QMenu* setMenu() const { return m_setMenu; }

    // Takes what is dropped at the point of the list, dragged from the
    // source (none when it comes from another program), and says how: a
    // set dragged within its section is moved there, items dragged onto a
    // set of the user's own are moved into it, or copied with Ctrl or Alt.
    // None when the drop is refused.
    // What a set dragged to another place carries.
    static std::unique_ptr<QMimeData> dragData(const QString& setID);
    std::optional<Qt::DropAction> drop(const QMimeData& data, const QPoint& at, const QObject* source,
                                       Qt::KeyboardModifiers modifiers);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Where a drag over the list would land, if anywhere.
    struct Drop {
        enum Kind { items, setMove } kind;
        QTreeWidgetItem* row;  // the target set's row (items)
        QTreeWidgetItem* section;
        int destination;       // the place within the section (setMove)
        QRect indicator;
    };
    std::optional<Drop> dropAt(const QMimeData& data, const QPoint& at, const QObject* source) const;
    // Items named by drag texts dropped on the set: moved there, or copied.
    bool dropItems(const QStringList& texts, const QString& setID, bool copy);

    // Keeps the list and its scroll bar above the bar.
    void placeBar();
    // Brings the rows of the sets that changed up to date, in place, when
    // only some sets changed and each still stands where it stood; else
    // builds every row again.
    void setsDidChange();
    bool updateChangedRows();
    // Redraws the rows whose duplicate mark is no longer the one shown.
    void duplicatesDidChange();
    void rebuild();
    // Brings the row's widget, when it has one, up to date with the set.
    void showSet(QTreeWidgetItem& row, const SnippetSet& set, bool hasDuplicates);
    // The row's widget, made now if it has none.
    SetRow* setRowAt(qsizetype position);
    // Gives every row in sight its widget.
    void makeVisibleRowWidgets();
    void showSelection();
    void selectionDidChange();
    void askAboutFile(const QString& setID, const QString& name);
    void showDeletionQuestion();
    void openSetMenu(const QString& setID, const QPoint& globalPosition);
    std::function<void(const QString& setID)> m_exportList;

    AppModel& m_model;
    std::shared_ptr<Workspace> m_workspace;
    SidebarBar* m_bar;
    // The list is being brought in line with the model, whose selection it
    // then shows rather than sets.
    bool m_isUpdating = false;
    bool m_isPlacingBar = false;
    bool m_isMakingRowWidgets = false;
    // What each row shows, by its set's place in the model's list.
    struct ShownSet {
        QString id;
        SnippetSet::Kind kind;
        bool hasDuplicates;
        QTreeWidgetItem* row;
    };
    std::vector<ShownSet> m_shownSets;
    // The rows of the sets, by set id.
    QHash<QString, QTreeWidgetItem*> m_rows;
    // The set whose name is being edited in place, and the field's text.
    std::optional<QString> m_renamingID;
    QString m_newName;
    QPointer<QMessageBox> m_fileQuestion;
    QPointer<QMessageBox> m_deletionQuestion;
    QPointer<QMenu> m_setMenu;
    QRect m_dropIndicator;
};

} // namespace tavrin
