/*
 * Builds a stack of pages above a footer and keeps both in step with the model. Eight model
 * signals lead to refresh(), which picks the repair editor, the empty state or the item page,
 * fills the footer and hands a changed item to the form and the YAML tab. A new selection also
 * runs selectionDidChange(), connected ahead of refresh() so that it acts first. Focus changes
 * from the whole application pass through focusDidChange(), which compares the field now focused
 * with the last one and has the model save when they differ.
 */
#include "TavrinUI/Views/ItemEditor/DetailView.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/BrokenFileEditor.h"
#include "TavrinUI/Views/ItemEditor/ItemForm.h"
#include "TavrinUI/Views/ItemEditor/StatusLine.h"
#include "TavrinUI/Views/ItemEditor/YAMLEditor.h"
#include "TavrinUI/Views/ItemEditor/YAMLTab.h"
#include "TavrinUI/Views/Widgets/ElidedLabel.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/UnavailableView.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Wraps a widget for containers that take no margins of their own. The content becomes a child of
// the holder, and the holder has no parent, so the caller must put it into a container that takes
// ownership.
QWidget* withMargins(QWidget* content, int left, int top, int right, int bottom)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(8);
    layout->addWidget(content);
    return holder;
}

// palette() returns a const reference, so a copy is changed and set back. The other colour roles
// stay as they were.
void paintInColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

// Most widgets start without a parent and are adopted by the layout or stack they are added to, so
// each one must end up in one of them. The connections come last, once all that refresh() touches
// exists.
DetailView::DetailView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_content(new QStackedWidget(this))
    , m_empty(new UnavailableView)
    , m_itemPage(new QWidget)
    , m_tabPicker(new QTabBar)
    , m_position(new QLabel)
    , m_tabs(new QStackedWidget)
    , m_editorScroll(new QScrollArea)
    , m_form(new ItemForm(model))
    , m_yamlTab(new YAMLTab(model))
    , m_fileIcon(new QLabel)
    , m_file(new ElidedLabel)
    , m_statusRow(new QWidget)
    , m_statusIcon(new QLabel)
    , m_status(new ElidedLabel)
{
    m_empty->setContent({QStringLiteral("No Selection"), QStringLiteral("sidebar.right"),
                         QStringLiteral("Select an abbreviation to see its details."), {}, {}});

    m_tabPicker->addTab(QStringLiteral("Editor"));
    m_tabPicker->addTab(QStringLiteral("YAML"));
    m_tabPicker->setAccessibleName(QStringLiteral("View"));
    m_tabPicker->setDrawBase(false);
    m_tabPicker->setExpanding(false);
    m_position->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*m_position);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 8);
    header->addWidget(m_tabPicker, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_position, 0, Qt::AlignVCenter);

    auto* formHolder = withMargins(m_form, 16, 0, 16, 16);
    m_editorScroll->setWidget(formHolder);
    // The form follows the width of the viewport. With the horizontal bar switched off there would
    // be no other way to reach what sticks out.
    m_editorScroll->setWidgetResizable(true);
    m_editorScroll->setFrameShape(QFrame::NoFrame);
    m_editorScroll->setFocusPolicy(Qt::NoFocus);
    m_editorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabs->addWidget(m_editorScroll);
    m_tabs->addWidget(withMargins(m_yamlTab, 16, 0, 16, 12));
    auto* itemLayout = new QVBoxLayout(m_itemPage);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->setSpacing(0);
    itemLayout->addLayout(header);
    itemLayout->addWidget(m_tabs, 1);

    m_content->addWidget(m_empty);
    m_content->addWidget(m_itemPage);

    auto* footer = new QWidget;
    // A plain child widget doesn't paint its background by default, so without this the Button
    // role below would have no effect.
    footer->setAutoFillBackground(true);
    footer->setBackgroundRole(QPalette::Button);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(14, 7, 14, 7);
    footerLayout->setSpacing(6);
    m_file->setFont(ViewStyle::monospaced(11));
    ViewStyle::makeSecondary(*m_file);
    auto* statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    statusLayout->addWidget(m_statusIcon);
    statusLayout->addWidget(m_status, 1);
    m_status->setFont(ViewStyle::font(11));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerLayout->addWidget(m_fileIcon);
    footerLayout->addWidget(m_file);
    footerLayout->addSpacing(8);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_statusRow);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content, 1);
    layout->addWidget(divider);
    layout->addWidget(footer);

    m_fileIcon->setPixmap(tintedSymbol(QStringLiteral("doc"), ViewStyle::secondary(palette()), 12, devicePixelRatioF()));
    // The index is the order of the addTab() calls above and of the pages in m_tabs: 0 is the
    // editor, 1 the YAML.
    connect(m_tabPicker, &QTabBar::currentChanged, this, [this](int index) { setTab(index == 1 ? Tab::yaml : Tab::editor); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusDidChange(now); });
    // Must stay ahead of the loop below, which connects the same signal to refresh(): Qt calls
    // slots in the order of connection, so the YAML tab is reset before the new item reaches it.
    connect(&m_model, &AppModel::selectedSnippetIDChanged, this, &DetailView::selectionDidChange);
    for (auto signal : {&AppModel::setsChanged, &AppModel::selectedSetIDChanged, &AppModel::searchTextChanged,
                        &AppModel::selectedSnippetIDChanged, &AppModel::editingIDChanged, &AppModel::saveStateChanged,
                        &AppModel::sortOrderChanged, &AppModel::draftChanged})
        connect(&m_model, signal, this, &DetailView::refresh);
    // No signal has arrived yet, so the first state is drawn by hand.
    refresh();
}

// Left to itself, the connection would last until ~QObject, which runs only after ~QWidget has
// deleted the children.
DetailView::~DetailView()
{
    // Its children give up the focus as they go; a save that caused would
    // redraw a pane half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

void DetailView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The colour is baked into the pixmap, so a switch between light and dark needs a new one.
        // The same holds for the status icon and text, which refreshFooter() paints again.
        m_fileIcon->setPixmap(tintedSymbol(QStringLiteral("doc"), ViewStyle::secondary(palette()), 12, devicePixelRatioF()));
        refreshFooter(m_model.snippet(m_model.selectedSnippetID()));
    }
}

void DetailView::setTab(Tab tab)
{
    m_tab = tab;
    const int index = tab == Tab::yaml ? 1 : 0;
    // Changing the picker emits currentChanged, which calls this method again. For a move from 0
    // to 1 the inner call finds the picker at 1 already and goes no deeper.
    if (m_tabPicker->currentIndex() != index)
        m_tabPicker->setCurrentIndex(index);
    m_tabs->setCurrentIndex(index);
}

bool DetailView::showsItem() const
{
    return !m_broken && m_content->currentWidget() == m_itemPage;
}

bool DetailView::showsEmptyState() const
{
    return !m_broken && m_content->currentWidget() == m_empty;
}

QString DetailView::positionText() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false
    // whenever the pane or its window is not on screen.
    return m_position->isHidden() ? QString() : m_position->text();
}

// Safe to run as often as signals arrive, since unchanged parts are kept: the repair editor of the
// same set, and the item last given to the form.
void DetailView::refresh()
{
    const SnippetSet* set = m_model.selectedSet();
    // During a search an unreadable set doesn't take over the pane, and the selected item is shown
    // as usual.
    if (set && set->isUnreadable() && !m_model.isSearching()) {
        showBrokenFile(*set);
        refreshFooter(std::nullopt);
        return;
    }
    if (m_broken) {
        // Later: the editor's own save may be what made its set readable.
        m_content->removeWidget(m_broken);
        // removeWidget() leaves it a child of the stack, so it is hidden explicitly for the time
        // until the event loop deletes it.
        m_broken->hide();
        m_broken->deleteLater();
        // Cleared at once, because showsItem(), showsEmptyState() and showBrokenFile() all read
        // this pointer as "a repair editor is on screen".
        m_broken = nullptr;
    }
    const std::optional<Snippet> item = m_model.snippet(m_model.selectedSnippetID());
    refreshFooter(item);
    if (!item) {
        m_content->setCurrentWidget(m_empty);
        return;
    }
    m_content->setCurrentWidget(m_itemPage);
    // A new item can't be moved to another tab by a click; selectionDidChange() has put it on the
    // Editor tab.
    m_tabPicker->setEnabled(!m_model.isEditingNewItem());
    const QList<SnippetRow> rows = m_model.rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const SnippetRow& row) { return row.id == item->id; });
    m_position->setVisible(found != rows.end());
    // The distance counts from 0: an item in the third of 12 rows gives 2, shown as "3 of 12".
    if (found != rows.end())
        m_position->setText(QStringLiteral("%1 of %2").arg(found - rows.begin() + 1).arg(rows.size()));
    // An empty m_shownItem differs from any item, so the first one always gets through.
    if (item != m_shownItem) {
        m_form->setItem(*item);
        m_yamlTab->setItem(*item);
        m_shownItem = item;
    }
}

void DetailView::showBrokenFile(const SnippetSet& set)
{
    // Each model signal comes through here. Keeping the editor of the same set keeps what was
    // typed into it.
    if (m_broken && m_broken->setID() == set.id)
        return;
    if (m_broken) {
        m_content->removeWidget(m_broken);
        m_broken->deleteLater();
    }
    m_broken = new BrokenFileEditor(m_model, set);
    m_content->addWidget(m_broken);
    m_content->setCurrentWidget(m_broken);
}

// Names the item's file, else the first file of the selected set, else none. Without an item, as
// with a broken file, the package note is left out too.
void DetailView::refreshFooter(const std::optional<Snippet>& item)
{
    const SnippetSet* set = m_model.selectedSet();
    if (item)
        m_file->setText(item->id.file);
    else if (set && !set->files.isEmpty())
        m_file->setText(set->files.first().path);
    else
        m_file->setText(QStringLiteral("No file"));

    std::optional<StatusLine> line = StatusLine::of(m_model.saveState());
    // A save status goes first; the read-only note fills the line only when there is none.
    if (!line && item) {
        const SnippetSet* holder = m_model.setContaining(item->id.file);
        if (holder && holder->isPackage())
            line = StatusLine {QStringLiteral("Package, read-only"), QString(), Tone::secondary};
    }
    m_statusRow->setVisible(line.has_value());
    if (!line)
        return;
    const QColor colour = toneColour(line->tone, palette());
    paintInColour(*m_status, colour);
    m_status->setText(line->text);
    m_statusRow->setToolTip(line->text);
    m_statusIcon->setPixmap(tintedSymbol(line->symbol, colour, 12, devicePixelRatioF()));
    // The package line has no symbol. Hiding the icon also takes its space and the spacing beside
    // it out of the row.
    m_statusIcon->setVisible(!line->symbol.isEmpty());
}

void DetailView::selectionDidChange()
{
    m_yamlTab->reset();
    if (!m_model.isEditingNewItem())
        return;
    // refresh() would run anyway after this slot, but too late: the item page must be current and
    // the form filled before its field can take the focus.
    refresh();
    setTab(Tab::editor);
    m_form->triggerField()->setFocus(Qt::OtherFocusReason);
}

std::optional<DetailView::FormField> DetailView::formField(const QWidget* widget) const
{
    if (!widget)
        return std::nullopt;
    if (widget == m_form->triggerField())
        return FormField::abbreviation;
    if (widget == m_form->descriptionField())
        return FormField::description;
    // The slot holds several widgets, so whatever lies inside it counts as the expansion. The
    // other fields are compared as single widgets.
    if (m_form->expansionSlot()->isAncestorOf(widget))
        return FormField::expansion;
    if (widget == m_yamlTab->editor())
        return FormField::yaml;
    return std::nullopt;
}

void DetailView::focusDidChange(QWidget* now)
{
    const std::optional<FormField> field = formField(now);
    // Moves within the expansion, or between widgets that are no field, change nothing and save
    // nothing. Going from the description to the YAML editor, or from either to no field, saves.
    if (field == m_focus)
        return;
    // Recorded before the save, so a focus change set off by saving is compared with the new field
    // and not the old one.
    m_focus = field;
    m_model.saveNow();
}

} // namespace tavrin
