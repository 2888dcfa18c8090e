/*
 * Shows the model's sets as a two-level tree, headers over set rows, and turns clicks, keys, menus
 * and drags into calls on the model. Data flows one way: a user's action asks the model for a
 * change, the model signals, and the handlers here patch the changed rows or rebuild the tree.
 * Rows are light items, and their SetRow widgets are made when a row comes into sight or is asked
 * for. m_shownSets, kept in the order of the model's list, and m_rows, keyed by id, point at the
 * tree's items, so they must be refilled whenever the tree is cleared. While m_isUpdating is set,
 * selection changes and ended renames come from the code rather than the user and are not passed
 * on to the model.
 */
#include "TavrinUI/Views/MainWindow/SidebarView.h"

#include "Platform/Workspace.h"
#include "SnippetModel/UnicodeText.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/SetsChange.h"
#include "TavrinUI/SnippetRow.h"
#include "TavrinUI/Views/MainWindow/SetMenu.h"
#include "TavrinUI/Views/MainWindow/SetRow.h"
#include "TavrinUI/Views/MainWindow/SidebarBar.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace tavrin {

namespace {

// Set rows hold this role and headers don't, so whether its value is valid is how the code tells
// the two apart.
constexpr int setIDRole = Qt::UserRole;
// A header's kind of set, as an int.
constexpr int kindRole = Qt::UserRole + 1;
// A set's place in the model's list.
constexpr int positionRole = Qt::UserRole + 2;
// The id of a set dragged to another place in its section.
const QString setDragFormat = QStringLiteral("application/x-tavrin-set");

// Rows with room around their names, as a sidebar has: the selection
// still spans the whole row.
class InsetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int horizontal = 10;
    static constexpr int vertical = 3;
    // Room for a set's checkbox.
    static constexpr int rowHeight = 26;

    // Paints in two passes: the style draws the background and selection from a copy whose text
    // has been emptied, then the text is drawn here with its own inset. Without the emptying, the
    // name would be drawn twice.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem inset = option;
        initStyleOption(&inset, index);
        const QString text = inset.text;
        inset.text.clear();
        // The sidebar draws the focus around the whole row.
        inset.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &inset, painter, widget);
        // A set's row shows its SetRow over the background.
        if (index.data(setIDRole).isValid())
            return;

        // Read from the option as it was passed in. A selected row ignores its foreground role, so
        // that the text stays readable on the highlight.
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(inset.font);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : inset.palette.color(QPalette::Text));
        if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
            painter->setPen(foreground.value<QBrush>().color());
        const QRect textArea = option.rect.adjusted(horizontal, 0, -horizontal, 0);
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(inset.font).elidedText(text, Qt::ElideRight, textArea.width()));
        painter->restore();
    }

    // Adds the insets and then applies the minimum height: a base height of 17 gives 23, which is
    // raised to 26, while 22 gives 28 and stands. The view uses uniform row heights, so headers
    // and set rows must come out equally tall.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + 2 * horizontal, std::max(size.height() + 2 * vertical, rowHeight)};
    }

    // A set's row widget covers its row, the area the style gives the text
    // of a row without an icon or a check: placed without laying the name
    // out, as the list places every row's widget each time it lays out.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
};

// The header is a UTF-8 literal, decoded when rebuild() makes the header's item.
struct Section {
    const char* header;
    SnippetSet::Kind kind;
};

// The order here is the order of the sections on screen. A set whose kind is missing from this
// table gets no row, and its entry in m_shownSets keeps a null row.
constexpr Section sections[] = {
    {"Abbreviation Sets", SnippetSet::Kind::abbreviations},
    {"Regular Expressions", SnippetSet::Kind::regularExpressions},
    {"Packages", SnippetSet::Kind::package},
};

} // namespace

SidebarView::SidebarView(AppModel& model, std::shared_ptr<Workspace> workspace, QWidget* parent)
    : QTreeWidget(parent)
    , m_model(model)
    , m_workspace(std::move(workspace))
    , m_bar(new SidebarBar(model, this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    // The user can't fold a section, so rebuild() has to expand the headers itself, or the sets
    // would stay hidden.
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    // The view measures one row and takes its height for the rest, which spares a long list much
    // of its layout work.
    setUniformRowHeights(true);
    setAccessibleName(QStringLiteral("Sets"));
    // Sets are dragged within their section, and items dropped on them; the
    // list itself never moves a row.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    // The sidebar lies on the window's colour, apart from the list beside it.
    setAutoFillBackground(true);
    QPalette sidebarPalette = palette();
    // The view fills its background with the Base colour, so that is the one to replace with the
    // window's.
    sidebarPalette.setColor(QPalette::Base, sidebarPalette.color(QPalette::Window));
    setPalette(sidebarPalette);
    // The view doesn't take ownership of a delegate: its parent, this view, deletes it.
    setItemDelegate(new InsetDelegate(this));

    connect(&m_model, &AppModel::setsChanged, this, &SidebarView::setsDidChange);
    connect(&m_model, &AppModel::duplicatesChanged, this, &SidebarView::duplicatesDidChange);
    connect(&m_model, &AppModel::selectedSetIDChanged, this, &SidebarView::showSelection);
    connect(&m_model, &AppModel::setAwaitingDeletionChanged, this, &SidebarView::showDeletionQuestion);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &SidebarView::selectionDidChange);
    rebuild();
}

// Returns the id by value, so it stays good after a rebuild has deleted the row.
std::optional<QString> SidebarView::setID(const QTreeWidgetItem& row)
{
    const QVariant id = row.data(0, setIDRole);
    if (!id.isValid())
        return std::nullopt;
    return id.toString();
}

// Gives null for an unknown id, the default value of a pointer in the hash. The pointer holds
// until the next rebuild.
QTreeWidgetItem* SidebarView::rowOf(const QString& id) const
{
    return m_rows.value(id);
}

// Goes by the position stored on the row, not by the row's place on screen, as m_shownSets follows
// the model's order. Gives null when the set isn't listed, or when setRowAt() finds the model
// ahead of the rows.
SetRow* SidebarView::setRowOf(const QString& id)
{
    QTreeWidgetItem* row = rowOf(id);
    return row ? setRowAt(row->data(0, positionRole).toLongLong()) : nullptr;
}

// The position must lie within m_shownSets. An existing widget is returned as it is; a new one is
// connected, given its selection and rename state, and then handed to the tree, which owns it from
// there.
SetRow* SidebarView::setRowAt(qsizetype position)
{
    const ShownSet& shown = m_shownSets[size_t(position)];
    if (auto* made = qobject_cast<SetRow*>(itemWidget(shown.row, 0)))
        return made;
    // The model's list may already be newer than the rows, until they hear of it.
    const QList<SnippetSet>& sets = m_model.sets();
    if (position >= sets.size() || sets[position].id != shown.id)
        return nullptr;
    const SnippetSet& set = sets[position];
    auto* made = new SetRow(set, m_model.setHasDuplicates(position));
    // The lambdas keep the id by value, because the set they were made from may be gone after the
    // model's next reload. A toggle asks for the opposite of what the widget shows at that moment.
    connect(made, &SetRow::toggleRequested, this,
            [this, made, id = set.id] { m_model.setEnabled(!made->isSetEnabled(), id); });
    connect(made, &SetRow::renameTextEdited, this, [this](const QString& text) { m_newName = text; });
    connect(made, &SetRow::renameEnded, this, [this, id = set.id](bool commit) { endRename(id, commit); });
    // selectionDidChange() reaches only widgets that exist, so a late one has to fetch its
    // selection here.
    made->setSelected(shown.row->isSelected());
    // Placing a widget can move the focus, which must not count as the end of a rename. The old
    // value is put back rather than false, since rebuild() calls this with the flag already set.
    const bool wasUpdating = std::exchange(m_isUpdating, true);
    setItemWidget(shown.row, 0, made);
    // A rename that outlives a rebuild goes on with the text typed so far, not with the set's
    // stored name.
    if (m_renamingID == set.id)
        made->showRenameField(m_newName);
    m_isUpdating = wasUpdating;
    return made;
}

// Walks down from the topmost row in sight and asks setRowAt() for the widget of each set row,
// skipping headers, which have no position.
void SidebarView::makeVisibleRowWidgets()
{
    if (m_isMakingRowWidgets || m_shownSets.empty())
        return;
    // Placing a widget can make the view lay itself out, which comes back here through
    // updateGeometries(). The flag stops that recursion.
    m_isMakingRowWidgets = true;
    const int bottom = viewport()->height();
    // A row partly in sight counts: with a viewport 100 high and rows of 26, the tops 0, 26, 52
    // and 78 qualify and 104 ends the walk.
    for (QTreeWidgetItem* row = itemAt(0, 0); row && visualItemRect(row).top() < bottom; row = itemBelow(row)) {
        const QVariant position = row->data(0, positionRole);
        if (position.isValid())
            setRowAt(position.toLongLong());
    }
    m_isMakingRowWidgets = false;
}

void SidebarView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so that the rows looked up afterwards are the ones now in
    // sight.
    QTreeWidget::scrollContentsBy(dx, dy);
    makeVisibleRowWidgets();
}

QString SidebarView::deletionTitle(const AppModel& model, const QString& id)
{
    const SnippetSet* set = model.setWithID(id);
    if (!set)
        return QStringLiteral("Delete the set?");
    const qsizetype count = set->snippets.size();
    // One snippet gives "1 item"; other counts take the plural, so an empty set reads "0 items".
    const QString items = count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
    return QStringLiteral("Move \u201c") + set->name + QStringLiteral("\u201d and its ") + items +
           QStringLiteral(" to the Trash?");
}

QString SidebarView::renameFileMessage(const QString& name, const QString& id)
{
    // The part after the last slash of the id is shown as the file name: "sets/work.yml" gives
    // "work.yml".
    return QStringLiteral("The set will be called \u201c") + name + QStringLiteral("\u201d. Its file ") +
           id.section(u'/', -1) + QStringLiteral(" can stay as it is, or become ") +
           AppModel::renamedFileName(name, id) + u'.';
}

// Does nothing for a package, an unknown id or a set without a row widget. Otherwise the field
// opens with the set's present name.
void SidebarView::beginRename(const QString& id)
{
    const SnippetSet* set = m_model.setWithID(id);
    SetRow* row = setRowOf(id);
    if (!set || set->isPackage() || !row)
        return;
    // A rename open on another set ends as if it lost the focus.
    if (m_renamingID && *m_renamingID != id) {
        if (SetRow* other = setRowOf(*m_renamingID))
            other->showName();
    }
    // Set after the other rename has been closed, because endRename() checks m_renamingID and
    // reads m_newName for the set it ends.
    m_newName = set->name;
    m_renamingID = id;
    row->showRenameField(m_newName);
}

void SidebarView::endRename(const QString& id, bool commit)
{
    // Rows taken down by a rebuild lose their field's focus: that is no
    // end of the edit.
    if (m_isUpdating || m_renamingID != id)
        return;
    // Cleared before the field is taken down: if hiding it reports a second end through the loss
    // of focus, the check above turns that away.
    m_renamingID.reset();
    if (SetRow* row = setRowOf(id)) {
        // Asked before showName() takes the field down. The focus returns to the list only if the
        // field had it, so a click elsewhere keeps the focus where the user put it.
        const bool hadFocus = row->renameField()->hasFocus();
        row->showName();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    // A name of nothing but spaces is trimmed to an empty one and dropped, like an unchanged name,
    // without a call to the model.
    const QString name = UnicodeText::trimmedSpaces(m_newName);
    const SnippetSet* set = m_model.setWithID(id);
    if (!commit || name.isEmpty() || !set || name == set->name)
        return;
    // When the new name wouldn't change the file's name there is nothing to ask, so the preference
    // isn't consulted.
    if (!AppModel::renamesFile(name, id)) {
        m_model.renameSet(id, name, false);
        return;
    }
    switch (m_model.preferences().renameFilePolicy()) {
    case RenameFilePolicy::always: m_model.renameSet(id, name, true); break;
    case RenameFilePolicy::never: m_model.renameSet(id, name, false); break;
    case RenameFilePolicy::ask: askAboutFile(id, name); break;
    }
}

// Opens the question without waiting for an answer; the rename happens later, in the button's
// handler. The id and name are therefore captured by value.
void SidebarView::askAboutFile(const QString& id, const QString& name)
{
    // Rejecting runs the finished handler of the earlier question, so at most one is open. Its
    // rename is given up.
    if (m_fileQuestion)
        m_fileQuestion->reject();
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Tavrin"),
                                     QStringLiteral("Also rename the file?"), QMessageBox::NoButton, this);
    // A set's name may hold characters that look like markup; plain text shows them as typed.
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(renameFileMessage(name, id));
    QPushButton* keep = question->addButton(QStringLiteral("Keep File Name"), QMessageBox::AcceptRole);
    QPushButton* rename = question->addButton(QStringLiteral("Rename File"), QMessageBox::AcceptRole);
    QPushButton* cancel = question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question->setDefaultButton(keep);
    question->setEscapeButton(cancel);
    // Both accepting buttons have the same role, so the button itself tells them apart. Cancel
    // drops the new name altogether, not just the file's.
    connect(question, &QMessageBox::buttonClicked, this, [this, id, name, keep, rename](QAbstractButton* chosen) {
        if (chosen == keep || chosen == rename)
            m_model.renameSet(id, name, chosen == rename);
    });
    connect(question, &QMessageBox::finished, this, [this, question] {
        question->deleteLater();
        // Compared first, so that a question that ends late can't clear the pointer to a newer
        // one.
        if (m_fileQuestion == question)
            m_fileQuestion = nullptr;
    });
    m_fileQuestion = question;
    question->open();
}

// Follows the model's set awaiting deletion: closes the open question when there is none, and
// otherwise asks, unless a question is already open.
void SidebarView::showDeletionQuestion()
{
    const std::optional<QString> id = m_model.setAwaitingDeletion();
    if (!id) {
        if (m_deletionQuestion)
            m_deletionQuestion->reject();
        return;
    }
    // A hidden sidebar asks nothing and leaves the model's state alone; showEvent() calls this
    // again once the list appears.
    if (m_deletionQuestion || !isVisible())
        return;
    auto* question = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), deletionTitle(m_model, *id),
                                     QMessageBox::NoButton, this);
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(QStringLiteral("The file goes to the Trash, where you can get it back. Lines in "
                                                "config files that mention it are removed."));
    QPushButton* remove = question->addButton(QStringLiteral("Move to Trash"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question->setDefaultButton(remove);
    question->setEscapeButton(cancel);
    // The message box emits buttonClicked before finished, so the awaited id is still there to
    // read; the handler below clears it.
    connect(question, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* chosen) {
        if (chosen != remove)
            return;
        if (const std::optional<QString> awaited = m_model.setAwaitingDeletion())
            m_model.deleteSet(*awaited);
    });
    connect(question, &QMessageBox::finished, this, [this, question] {
        question->deleteLater();
        // Forgotten before the model is told, so that a signal sent in answer finds no open
        // question to reject again.
        if (m_deletionQuestion == question)
            m_deletionQuestion = nullptr;
        m_model.setSetAwaitingDeletion(std::nullopt);
    });
    m_deletionQuestion = question;
    question->open();
}

void SidebarView::openSetMenu(const QString& id, const QPoint& globalPosition)
{
    const SnippetSet* set = m_model.setWithID(id);
    if (!set)
        return;
    // The old menu deletes itself on closing, and the QPointer then turns null by itself.
    if (m_setMenu)
        m_setMenu->close();
    m_setMenu = new SetMenu(m_model, *m_workspace, *set, [this, id] { beginRename(id); }, m_exportList, this);
    m_setMenu->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, unlike exec(): the menu's actions run later, which is why the rename
    // callback holds its own copy of the id.
    m_setMenu->popup(globalPosition);
}

// Texts that don't name an item are skipped and the rest go on. The drop is refused when none is
// left, or when the target is unknown, a package or unreadable; otherwise the model's answer
// decides.
bool SidebarView::dropItems(const QStringList& texts, const QString& setID, bool copy)
{
    QList<Snippet::ID> items;
    for (const QString& text : texts) {
        if (const std::optional<Snippet::ID> item = SnippetRow::draggedItem(text))
            items.append(*item);
    }
    const SnippetSet* target = m_model.setWithID(setID);
    if (items.isEmpty() || !target || target->isPackage() || target->isUnreadable())
        return false;
    return m_model.transferItems(items, setID, copy);
}

// Lets the tree choose the next row and corrects the choice when it is a header. Down from the
// last abbreviation set lands on "Regular Expressions" and goes on to the first set below it; Up
// from the very first set finds nothing above its header and stays put.
QModelIndex SidebarView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTreeWidget::moveCursor(action, modifiers);
    QTreeWidgetItem* row = itemFromIndex(next);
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
    // End searches upwards and Home downwards, since each starts at its own edge of the list and
    // sets can lie only on the inner side.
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

// Draws over the rows the base class has painted: first the drop mark, then the focus.
void SidebarView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    QPainter painter(viewport());
    if (!m_dropIndicator.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // A set move brings a mark 1 high, drawn as a line between rows; an item drop brings the
        // whole row's rectangle, drawn as a frame around it.
        if (m_dropIndicator.height() <= 2)
            painter.drawLine(m_dropIndicator.topLeft(), m_dropIndicator.topRight());
        else
            painter.drawRoundedRect(QRectF(m_dropIndicator).adjusted(2, 1, -2, -1), 4, 4);
        painter.restore();
    }
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    QRect row = visualRect(current);
    row.setLeft(0);
    // QRect counts its right edge as inside: in a viewport 200 wide it is 199.
    row.setRight(viewport()->width() - 1);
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

void SidebarView::resizeEvent(QResizeEvent* event)
{
    // The base class runs first. A taller list brings more rows into sight, and they need widgets.
    QTreeWidget::resizeEvent(event);
    placeBar();
    makeVisibleRowWidgets();
}

void SidebarView::updateGeometries()
{
    // The base class may reset the viewport's margins here, so the bar is placed after it.
    QTreeWidget::updateGeometries();
    placeBar();
    makeVisibleRowWidgets();
}

bool SidebarView::event(QEvent* event)
{
    const bool handled = QTreeWidget::event(event);
    // The scroll area lays its scroll bar out again on these.
    if (event->type() == QEvent::LayoutRequest)
        placeBar();
    return handled;
}

// Reserves the bar's height as a bottom margin of the viewport and lays the bar over that strip.
// It may be called at any time, as it works everything out from the present sizes.
void SidebarView::placeBar()
{
    if (m_isPlacingBar)
        return;
    // Changing the margins resizes the viewport, and that leads back here through the view's
    // layout handlers.
    m_isPlacingBar = true;
    const int barHeight = m_bar->sizeHint().height();
    // The tree sets the margins for its (hidden) header as it lays out.
    if (viewportMargins().bottom() != barHeight)
        setViewportMargins(0, 0, 0, barHeight);
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    m_bar->raise();
    // The scroll bar sits in a container that the margins don't shorten. With a list 400 high, a
    // bar of 30 and the container at 0, it becomes 370 high; the maximum keeps a very low list
    // from giving a negative height.
    if (QWidget* scrollBar = verticalScrollBar()->parentWidget(); scrollBar && scrollBar != this)
        scrollBar->setGeometry(scrollBar->x(), scrollBar->y(), scrollBar->width(),
                               std::max(0, height() - barHeight - scrollBar->y()));
    m_isPlacingBar = false;
}

void SidebarView::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    showDeletionQuestion();
}

void SidebarView::mousePressEvent(QMouseEvent* event)
{
    // The right button opens the set's menu without choosing the set.
    if (event->button() == Qt::RightButton) {
        // The base class would select the row on this press. The menu itself comes with the
        // separate context menu event.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// A double click on a set's row is used up here, even for a package, which beginRename() then
// declines; others go to the base class.
void SidebarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    if (const std::optional<QString> id = row ? setID(*row) : std::nullopt; id && event->button() == Qt::LeftButton) {
        beginRename(*id);
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

// From the mouse, the menu belongs to the row under the pointer and opens there. From the keyboard
// it belongs to the current row and opens at that row's centre. Headers and empty space have no
// menu.
void SidebarView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    QTreeWidgetItem* row = byMouse ? itemAt(event->pos()) : currentItem();
    const std::optional<QString> id = row ? setID(*row) : std::nullopt;
    if (!id)
        return;
    openSetMenu(*id, byMouse ? event->globalPos() : viewport()->mapToGlobal(visualItemRect(row).center()));
    event->accept();
}

// Replaces the base class's drag, which would remove the dragged row itself after a move.
void SidebarView::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* row = currentItem();
    const std::optional<QString> id = row ? setID(*row) : std::nullopt;
    if (!id)
        return;
    // The drop asks the model to reorder; what the drag reports changes
    // nothing here.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(dragData(*id).release());
    drag->setPixmap(viewport()->grab(visualItemRect(row)));
    drag->exec(Qt::MoveAction);
}

std::unique_ptr<QMimeData> SidebarView::dragData(const QString& setID)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(setDragFormat, setID.toUtf8());
    return data;
}

// Decides whether and where a drop would land, without changing anything. Both the drag's feedback
// and the drop itself go through it, so what is shown and what is done follow the same rules.
std::optional<SidebarView::Drop> SidebarView::dropAt(const QMimeData& data, const QPoint& at, const QObject* source) const
{
    // Only Tavrin's own windows drag items or sets: text from another
    // program is never read as one.
    if (!source)
        return std::nullopt;
    QTreeWidgetItem* row = itemAt(at);
    if (!row)
        return std::nullopt;
    if (data.hasFormat(setDragFormat)) {
        // A set must come from this very list. It is looked up afresh, because a reload during the
        // drag may have removed its row.
        QTreeWidgetItem* dragged = source == this ? rowOf(QString::fromUtf8(data.data(setDragFormat))) : nullptr;
        QTreeWidgetItem* section = dragged ? dragged->parent() : nullptr;
        if (!section || section->childCount() == 0)
            return std::nullopt;
        // Dropping on the section's own header means the first place, marked above its first set.
        if (row == section) {
            const QRect first = visualItemRect(section->child(0));
            return Drop {Drop::setMove, nullptr, section, 0, QRect(0, first.top(), viewport()->width(), 1)};
        }
        if (row->parent() != section)
            return std::nullopt;
        const QRect place = visualItemRect(row);
        const bool above = at.y() < place.center().y();
        // Destinations count the gaps between the rows as they stand, the dragged one included. In
        // a section of three, the upper half of row 1 gives 1, its lower half 2, and the lower
        // half of the last row 3.
        const int destination = section->indexOfChild(row) + (above ? 0 : 1);
        const int y = above ? place.top() : place.bottom();
        return Drop {Drop::setMove, nullptr, section, destination, QRect(0, y, viewport()->width(), 1)};
    }
    const std::optional<QString> id = setID(*row);
    const SnippetSet* target = id ? m_model.setWithID(*id) : nullptr;
    if (!data.hasText() || !target || target->isPackage() || target->isUnreadable()
        || !SnippetRow::draggedItem(data.text()))
        return std::nullopt;
    QRect place = visualItemRect(row);
    place.setLeft(0);
    place.setRight(viewport()->width() - 1);
    return Drop {Drop::items, row, row->parent(), 0, place};
}

void SidebarView::dragEnterEvent(QDragEnterEvent* event)
{
    // Followed over the rows: each move says whether it would be taken.
    if (event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarView::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<Drop> drop = dropAt(*event->mimeData(), event->position().toPoint(), event->source());
    m_dropIndicator = drop ? drop->indicator : QRect();
    viewport()->update();
    if (!drop) {
        event->ignore();
        return;
    }
    // Ctrl or Alt matters for items only; a set dragged with either held is still moved.
    const bool copies = drop->kind == Drop::items && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    event->setDropAction(copies ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropIndicator = QRect();
    viewport()->update();
    event->accept();
}

void SidebarView::dropEvent(QDropEvent* event)
{
    m_dropIndicator = QRect();
    viewport()->update();
    // Judged anew at the drop, with the modifiers held at that moment.
    if (const std::optional<Qt::DropAction> action
        = drop(*event->mimeData(), event->position().toPoint(), event->source(), event->modifiers())) {
        event->setDropAction(*action);
        event->accept();
    } else {
        event->ignore();
    }
}

// Performs the drop that dropAt() allows and returns the action carried out, or none if it was
// refused there or by the model.
std::optional<Qt::DropAction> SidebarView::drop(const QMimeData& data, const QPoint& at, const QObject* source,
                                                Qt::KeyboardModifiers modifiers)
{
    const std::optional<Drop> target = dropAt(data, at, source);
    if (!target)
        return std::nullopt;
    if (target->kind == Drop::setMove) {
        // Not null here: dropAt() has just found this row by the same data, and nothing has
        // changed the tree since.
        QTreeWidgetItem* dragged = rowOf(QString::fromUtf8(data.data(setDragFormat)));
        const auto kind = SnippetSet::Kind(target->section->data(0, kindRole).toInt());
        // The model stores the order and reloads, which rebuilds the list.
        m_model.moveSets(kind, {target->section->indexOfChild(dragged)}, target->destination);
        return Qt::MoveAction;
    }
    const bool copy = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // For items the target's row is a set's, which dropAt() has checked, so its id is there to be
    // read.
    if (!dropItems({data.text()}, *setID(*target->row), copy))
        return std::nullopt;
    return copy ? Qt::CopyAction : Qt::MoveAction;
}

void SidebarView::setsDidChange()
{
    if (!updateChangedRows())
        rebuild();
}

// Returns false, asking for a rebuild, when the rows no longer match the model's list one for one.
bool SidebarView::updateChangedRows()
{
    const SetsChange& change = m_model.setsChange();
    const QList<SnippetSet>& sets = m_model.sets();
    if (change.isAnything() || qsizetype(m_shownSets.size()) != sets.size())
        return false;
    // The places are checked before the first row is touched, so a refusal leaves nothing half
    // updated. A new id or kind needs a rebuild: m_rows and the widgets' handlers go by the id,
    // and the kind decides the section.
    for (const qint32 position : *change.positions) {
        const ShownSet& shown = m_shownSets[size_t(position)];
        if (shown.id != sets[position].id || shown.kind != sets[position].kind)
            return false;
    }
    m_isUpdating = true;
    for (const qint32 position : *change.positions) {
        ShownSet& shown = m_shownSets[size_t(position)];
        // Recorded as well as shown, because duplicatesDidChange() compares against it to find the
        // rows to redraw.
        shown.hasDuplicates = m_model.setHasDuplicates(position);
        showSet(*shown.row, sets[position], shown.hasDuplicates);
    }
    m_isUpdating = false;
    return true;
}

void SidebarView::duplicatesDidChange()
{
    // With another number of sets the stored positions mean nothing, so the rows are built afresh.
    const QList<SnippetSet>& sets = m_model.sets();
    if (qsizetype(m_shownSets.size()) != sets.size())
        return rebuild();
    m_isUpdating = true;
    for (qsizetype position = 0; position < sets.size(); ++position) {
        ShownSet& shown = m_shownSets[size_t(position)];
        const bool hasDuplicates = m_model.setHasDuplicates(position);
        // A place that now holds another set is passed over, as its row would otherwise take on
        // that set's name.
        if (shown.id == sets[position].id && hasDuplicates != shown.hasDuplicates) {
            shown.hasDuplicates = hasDuplicates;
            showSet(*shown.row, sets[position], hasDuplicates);
        }
    }
    m_isUpdating = false;
}

void SidebarView::showSet(QTreeWidgetItem& row, const SnippetSet& set, bool hasDuplicates)
{
    // Setting a text or tooltip makes the tree report a change and update itself, so equal values
    // are left alone.
    if (row.text(0) != set.name)
        row.setText(0, set.name);
    if (const QString path = set.files.isEmpty() ? set.id : set.files.first().path; row.toolTip(0) != path)
        row.setToolTip(0, path);
    // A row keeps its widget: a new one would have the list lay every row
    // out again.
    if (auto* shown = qobject_cast<SetRow*>(itemWidget(&row, 0)))
        shown->showSet(set, hasDuplicates);
}

// Builds the tree from the model's list and ends by restoring the selection and a rename in
// progress. Pointers to rows or row widgets taken before the call are no longer valid after it.
void SidebarView::rebuild()
{
    // Clearing the tree drops the selection and the rename field; the flag keeps both from
    // reaching the model or ending the edit.
    m_isUpdating = true;
    clear();
    m_rows.clear();
    const QList<SnippetSet>& sets = m_model.sets();
    // Sized up front, since the entries are filled section by section and not in order. With a
    // package at 0 and abbreviation sets at 1 and 2, entries 1 and 2 are written first, though the
    // package keeps position 0.
    m_shownSets.assign(size_t(sets.size()), ShownSet {});
    const QColor secondary = ViewStyle::secondary(palette());
    // The sections are filled before they join the list, which then takes
    // them in one step rather than laying itself out for every row.
    QList<QTreeWidgetItem*> headers;
    for (const Section& section : sections) {
        QTreeWidgetItem* header = nullptr;
        for (qsizetype position = 0; position < sets.size(); ++position) {
            const SnippetSet& set = sets[position];
            if (set.kind != section.kind)
                continue;
            // Made at the first set of its kind, so that a kind without sets leaves no header.
            if (!header) {
                header = new QTreeWidgetItem({QString::fromUtf8(section.header)});
                // Enabled but not selectable: moveCursor() relies on this to tell headers from
                // sets.
                header->setFlags(Qt::ItemIsEnabled);
                header->setFont(0, ViewStyle::font(11, QFont::DemiBold));
                header->setForeground(0, secondary);
                header->setData(0, kindRole, int(section.kind));
                headers.append(header);
            }
            auto* row = new QTreeWidgetItem(header, {set.name});
            row->setData(0, setIDRole, set.id);
            row->setData(0, positionRole, position);
            row->setToolTip(0, set.files.isEmpty() ? set.id : set.files.first().path);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            m_shownSets[size_t(position)] = {set.id, set.kind, m_model.setHasDuplicates(position), row};
            m_rows.insert(set.id, row);
        }
    }
    // The tree takes ownership of the headers, and through them of their rows.
    addTopLevelItems(headers);
    expandAll();
    // The set may have been removed or given another id by the reload; its rename then ends
    // without saving.
    if (m_renamingID && !m_rows.contains(*m_renamingID))
        m_renamingID.reset();
    // The set being renamed keeps its field, in sight or not.
    if (m_renamingID)
        setRowOf(*m_renamingID);
    makeVisibleRowWidgets();
    m_isUpdating = false;
    showSelection();
}

// Carries the model's selection to the tree. With no selected set, or one that isn't listed, the
// tree's selection is cleared and the model's id is left as it is.
void SidebarView::showSelection()
{
    m_isUpdating = true;
    const std::optional<QString>& id = m_model.selectedSetID();
    QTreeWidgetItem* row = id ? rowOf(*id) : nullptr;
    if (row) {
        setCurrentItem(row);
        scrollToItem(row);
    } else {
        clearSelection();
    }
    m_isUpdating = false;
    // Called once more with the flag down; the model then gets back the id it already holds.
    selectionDidChange();
}

// Brings the existing row widgets in line with the tree first, even during an update, and then
// passes a user's choice on to the model. An empty selection is not passed on.
void SidebarView::selectionDidChange()
{
    for (int s = 0; s < topLevelItemCount(); ++s) {
        QTreeWidgetItem* header = topLevelItem(s);
        for (int r = 0; r < header->childCount(); ++r) {
            if (auto* shown = qobject_cast<SetRow*>(itemWidget(header->child(r), 0)))
                shown->setSelected(header->child(r)->isSelected());
        }
    }
    if (m_isUpdating)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    if (const std::optional<QString> id = setID(*selected.first()))
        m_model.setSelectedSetID(id);
}

} // namespace tavrin
