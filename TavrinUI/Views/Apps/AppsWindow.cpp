/*
 * Shows the applications that have their own config file, plus one row for all others, beside a
 * detail pane for the selected row. Model signals lead to refreshList, which updates the rows and
 * rebuilds the pane only when detailSource gives a new value. Clicks, additions and removals go
 * through setSelection, which stores the selection before the list, buttons and pane read it.
 * Filling or marking the list makes it send signals of its own, so m_isRebuilding mutes them
 * meanwhile. Application names and icons are cached until the window is closed and shown again.
 */
#include "TavrinUI/Views/Apps/AppsWindow.h"

#include "Platform/DesktopAppDirectory.h"
#include "Platform/DesktopWorkspace.h"
#include "Platform/DialogFilePicker.h"
#include "Platform/PlatformWords.h"
#include "Platform/X11RunningApplications.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/NameOrder.h"
#include "TavrinUI/Views/Apps/AppIcon.h"
#include "TavrinUI/Views/Apps/AppList.h"
#include "TavrinUI/Views/Apps/AppRow.h"
#include "TavrinUI/Views/Apps/AppSearchView.h"
#include "TavrinUI/Views/Widgets/ModelAlert.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QHideEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrin {

namespace {

// Holds the row's config file path, or allOthersSelection for the first row. Rows are compared and
// found by this value, not by their title.
constexpr int selectionRole = Qt::UserRole;

// The hint under the list, on a faint rounded card.
class HintCard : public QWidget {
public:
    explicit HintCard(QLabel* text)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        text->setWordWrap(true);
        text->setFont(ViewStyle::font(11));
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill is the text colour at 5 percent, so the card stays faint on both light and dark
        // palettes.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05);
        QPainterPath card;
        card.addRoundedRect(rect(), 8, 8);
        painter.fillPath(card, fill);
    }
};

// The button shows only an icon, so the help text also serves as its accessible name.
QToolButton* barButton(const QString& symbol, const QString& help)
{
    auto* button = new QToolButton;
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setFont(ViewStyle::font(12));
    return button;
}

// Gives the part after the last slash: "/a/b/mail.yml" becomes "mail.yml". A path without a slash
// comes back whole.
QString fileName(const QString& path)
{
    return path.section(u'/', -1);
}

} // namespace

// The leading null character keeps this value apart from real selections, because a file path
// can't contain one.
const QString AppsWindow::allOthersSelection = QString(QChar(0)) + QStringLiteral("all-others");

// Without a given selection the window starts on the all-others row. m_selection is copied from
// m_initialSelection, so the class must declare m_initialSelection first. The initial value is
// kept for startAfresh.
AppsWindow::AppsWindow(AppModel& model, Environment environment, std::optional<QString> selection, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_environment(std::move(environment))
    , m_initialSelection(selection ? std::move(selection) : std::optional(allOthersSelection))
    , m_selection(m_initialSelection)
{
    // Services the caller left empty get the desktop versions. Later code uses all four pointers
    // without checking them, so this must come before anything else in the constructor.
    if (!m_environment.workspace)
        m_environment.workspace = std::make_shared<DesktopWorkspace>();
    if (!m_environment.directory)
        m_environment.directory = std::make_shared<DesktopAppDirectory>();
    if (!m_environment.running)
        m_environment.running = std::make_shared<X11RunningApplications>();
    if (!m_environment.picker)
        m_environment.picker = std::make_shared<DialogFilePicker>();

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(makeListColumn());
    m_splitter->addWidget(makeDetail());
    // Only the detail pane has a stretch factor, so extra width goes to it and the list keeps its
    // size.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({270, 810});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    setMinimumSize(860, 480);

    m_alert = new ModelAlert(m_model, *this);
    // Sets matter to the list as well as files do, since the number of changes in a row's subtitle
    // is counted against them.
    for (auto signal : {&AppModel::configFilesChanged, &AppModel::setsChanged})
        connect(&m_model, signal, this, &AppsWindow::refreshList);
    connect(&m_model, &AppModel::configFolderChanged, this, &AppsWindow::refreshButtons);
    // Needs the list, both buttons and the detail area, so it comes after both columns are made.
    // Nothing has been shown yet, so this call also builds the first pane.
    refreshList();
    paintSecondaryTexts();
}

AppsWindow::~AppsWindow()
{
    // The popup's closing tells a window that is going away nothing.
    if (m_search) {
        // Without the disconnect, the handler from showSearch could still run during the delete.
        // Deleting here also happens while the window's members exist; the base class would delete
        // its children only after they are gone.
        m_search->disconnect(this);
        delete m_search;
    }
}

QWidget* AppsWindow::makeListColumn()
{
    auto* column = new QWidget;
    column->setMinimumWidth(240);
    column->setMaximumWidth(340);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QLabel(QStringLiteral("Applications"));
    header->setFont(ViewStyle::font(11, QFont::DemiBold));
    m_secondaryTexts.append(header);
    header->setContentsMargins(14, 10, 14, 4);
    layout->addWidget(header);

    // The callback's result tells the list whether at least one dropped file was added.
    m_list = new AppList([this](const QList<QUrl>& urls) { return addDroppedApps(urls); });
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setAccessibleName(QStringLiteral("Applications"));
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* row) {
        // Clearing or refilling the list changes the current item too. Without this check a
        // rebuild would overwrite m_selection with whichever row became current on the way.
        if (m_isRebuilding || !row)
            return;
        setSelection(row->data(selectionRole).toString());
    });
    connect(m_list, &AppList::menuRequested, this, [this](QListWidgetItem* row, const QPoint& at) {
        const QString path = row->data(selectionRole).toString();
        // The all-others row stands for no config file of an application, so there is nothing to
        // reveal, open or remove.
        if (path == allOthersSelection)
            return;
        // The temporary pointer lives until exec returns, so the menu outlasts the action chosen
        // from it.
        rowMenu(path)->exec(at);
    });
    layout->addWidget(m_list, 1);

    auto* hintText = new QLabel(hint);
    m_secondaryTexts.append(hintText);
    auto* card = new HintCard(hintText);
    auto* cardHolder = new QWidget;
    auto* cardLayout = new QVBoxLayout(cardHolder);
    cardLayout->setContentsMargins(10, 10, 10, 10);
    cardLayout->addWidget(card);
    layout->addWidget(cardHolder);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(14, 8, 14, 8);
    barLayout->setSpacing(12);
    m_addButton = barButton(QStringLiteral("plus"), QStringLiteral("Add an application"));
    m_addMenu = new QMenu(m_addButton);
    // The menu is filled each time it opens, so it lists the applications running at that moment.
    connect(m_addMenu, &QMenu::aboutToShow, this, &AppsWindow::fillAddMenu);
    m_addButton->setMenu(m_addMenu);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_removeButton = barButton(QStringLiteral("minus"), QStringLiteral("Remove the selected application"));
    connect(m_removeButton, &QToolButton::clicked, this, [this] {
        // A found config also means that m_selection holds a value, which the next line relies on.
        if (selectedConfig())
            askToRemove(*m_selection);
    });
    barLayout->addWidget(m_addButton);
    barLayout->addWidget(m_removeButton);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    return column;
}

QWidget* AppsWindow::makeDetail()
{
    m_detailArea = new QScrollArea;
    m_detailArea->setMinimumWidth(560);
    m_detailArea->setFrameShape(QFrame::NoFrame);
    m_detailArea->setWidgetResizable(true);
    m_detailArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return m_detailArea;
}

// Spontaneous events come from the window system, such as a return from the taskbar, and change
// nothing here. The exchange reads and clears the flag at once, so one closing leads to one fresh
// start.
void AppsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (std::exchange(m_wasClosed, false))
        startAfresh();
    // The window never loads a model that has loaded: changes on disk come
    // through the model's folder watch. A load while one runs returns at once.
    if (!m_model.hasLoaded())
        m_model.load();
    m_alert->refresh();
}

void AppsWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Sent to the taskbar, the window keeps what it shows; closed, it is
    // opened again anew.
    if (!event->spontaneous())
        m_wasClosed = true;
}

// Both caches must go together: the identities were made from m_installed, and they also remember
// applications that were not found. The resets come before refreshList, which fills the caches
// again and compares m_shownDetail.
void AppsWindow::startAfresh()
{
    // Applications installed or removed meanwhile are looked up again.
    m_identities.clear();
    m_installed.reset();
    m_showsAdvanced = false;
    m_selection = m_initialSelection;
    // The pane is made again even where the model shows the same: its
    // groups start closed.
    m_shownDetail.reset();
    refreshList();
}

void AppsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The labels carry a colour set by hand, which doesn't follow a new palette by itself.
    if (event->type() == QEvent::PaletteChange) {
        paintSecondaryTexts();
        refreshDetail();
    }
}

// The colour is taken from the window's palette, not the label's own, whose text colour an earlier
// pass has already replaced.
void AppsWindow::paintSecondaryTexts()
{
    for (QLabel* label : m_secondaryTexts) {
        QPalette painted = label->palette();
        painted.setColor(QPalette::WindowText, ViewStyle::secondary(palette()));
        label->setPalette(painted);
    }
}

// An unchanged selection returns early, so the pane isn't rebuilt for nothing. The new value is
// stored first because the three calls after it all read m_selection. The call to showSelection
// mutes the list, so it doesn't lead back here.
void AppsWindow::setSelection(std::optional<QString> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    showSelection();
    refreshButtons();
    refreshDetail();
}

// Looks the path up in the model on each call, so the answer follows a reload. It can be empty
// although m_selection has a value: for the all-others row, or when the file is gone.
std::optional<ConfigFile> AppsWindow::selectedConfig() const
{
    if (!m_selection || *m_selection == allOthersSelection)
        return std::nullopt;
    return m_model.appConfig(m_selection);
}

// Returns nothing if the file names no application class. Otherwise the answer is cached by class.
// A class without a desktop entry gets itself as name, no icon, no executable and isInstalled
// false; an entry with an empty name also shows the class, but counts as installed.
std::optional<AppIdentity> AppsWindow::identity(const ConfigFile& file)
{
    const std::optional<QString> appClass = AppModel::appClass(file);
    if (!appClass)
        return std::nullopt;
    const auto cached = m_identities.find(*appClass);
    if (cached != m_identities.end())
        return cached->second;
    AppIdentity identity {*appClass, {}, std::nullopt, false};
    // The directory is read once for every lookup of the window.
    if (!m_installed)
        m_installed = m_environment.directory->entries();
    if (const std::optional<AppEntry> entry = AppDirectory::entry(*m_installed, *appClass)) {
        identity = {entry->name.isEmpty() ? *appClass : entry->name, AppIcon::ofEntry(*entry), entry->executable, true};
    }
    // An application that is not installed is remembered too.
    m_identities.emplace(*appClass, identity);
    return identity;
}

// Falls back to the file name when the file gives no application class.
QString AppsWindow::title(const ConfigFile& file)
{
    const std::optional<AppIdentity> found = identity(file);
    return found ? found->name : fileName(file.path);
}

QString AppsWindow::subtitle(const ConfigFile& file) const
{
    return subtitle(m_model.isAppConfigDisabled(file.path), m_model.overrideCount(file.path));
}

// The disabled state wins over the count: (true, 5) gives "Expansion turned off", while (false, 5)
// gives "5 changes from default".
QString AppsWindow::subtitle(bool isDisabled, int changes)
{
    if (isDisabled)
        return QStringLiteral("Expansion turned off");
    if (changes == 0)
        return QStringLiteral("Same as default");
    if (changes == 1)
        return QStringLiteral("1 change from default");
    return QString::number(changes) + QStringLiteral(" changes from default");
}

// Works out the wanted rows first and only then touches the list, so it can keep the existing
// items where the paths are the same. The all-others row comes first and is there even without any
// config file.
void AppsWindow::refreshList()
{
    const QList<ConfigFile> configs = m_model.appConfigs();
    QList<std::pair<QString, AppRow::Content>> rows;
    rows.append({allOthersSelection,
                 {{},
                  QStringLiteral("square.grid.2x2.fill"),
                  configs.isEmpty() ? QStringLiteral("All Applications") : QStringLiteral("All Other Applications"),
                  QStringLiteral("config/default.yml + file names"),
                  std::nullopt}});
    // Every set is matched against the default file's lists once, not once a row.
    const OverrideCounter counter = m_model.overrideCounter();
    for (const ConfigFile& file : configs) {
        const std::optional<AppIdentity> found = identity(file);
        const bool isDisabled = file.enable == false;
        // A disabled file isn't counted at all; 0 is enough, because subtitle ignores the number
        // in that case.
        rows.append({file.path,
                     {found ? found->icon : QIcon(), QStringLiteral("app.dashed"), title(file),
                      subtitle(isDisabled, isDisabled ? 0 : counter.count(file)),
                      isDisabled ? std::optional(QStringLiteral("enable: false")) : std::nullopt}});
    }

    m_isRebuilding = true;
    // Fills one item, new or existing. The item must already be in the list for setItemWidget, and
    // it needs the size hint because the list doesn't take the height from the widget. The
    // accessible description joins subtitle and tag, as in "Expansion turned off, enable: false".
    const auto show = [this](QListWidgetItem& item, const AppRow::Content& content) {
        item.setData(Qt::AccessibleTextRole, content.title);
        item.setData(Qt::AccessibleDescriptionRole,
                     content.subtitle + (content.tag ? QStringLiteral(", ") + *content.tag : QString()));
        auto* row = new AppRow(content);
        item.setSizeHint(row->sizeHint());
        m_list->setItemWidget(&item, row);
    };
    // Compares paths and their order, not the content. The count is checked first, so rows[i]
    // stays within range. An added, removed or moved file leads to a full rebuild.
    const bool hasTheSameRows = m_list->count() == rows.size() && [&] {
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->data(selectionRole).toString() != rows[i].first)
                return false;
        }
        return true;
    }();
    if (hasTheSameRows) {
        // A reload mostly changes nothing here, or a subtitle.
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem& item = *m_list->item(i);
            // The cast relies on show having put an AppRow on each item.
            if (static_cast<AppRow*>(m_list->itemWidget(&item))->content() != rows[i].second)
                show(item, rows[i].second);
        }
    } else {
        m_list->clear();
        for (const auto& [selection, content] : rows) {
            // Passing the list to the constructor appends the item at once, before its path is
            // set; the muted signals keep that from being noticed.
            auto* item = new QListWidgetItem(m_list);
            item->setData(selectionRole, selection);
            show(*item, content);
        }
    }
    // New row widgets must be told which of them is selected. This runs before the flag is
    // cleared, so setting the current item is not taken for a click.
    showSelection();
    m_isRebuilding = false;
    refreshButtons();
    // A reload that changes nothing the pane depends on leaves it alone.
    if (detailSource() != m_shownDetail)
        refreshDetail();
}

// Puts m_selection into the list without sending it back through setSelection. The old flag is
// restored rather than cleared: called from refreshList it stays true until that method is done,
// called from setSelection it returns to false.
void AppsWindow::showSelection()
{
    const bool wasRebuilding = std::exchange(m_isRebuilding, true);
    QListWidgetItem* selected = nullptr;
    for (int row = 0; row < m_list->count() && m_selection; ++row) {
        if (m_list->item(row)->data(selectionRole).toString() == *m_selection)
            selected = m_list->item(row);
    }
    // A selection whose file is gone keeps its value; no row shows it.
    if (selected)
        m_list->setCurrentItem(selected);
    else
        m_list->clearSelection();
    for (int row = 0; row < m_list->count(); ++row)
        static_cast<AppRow*>(m_list->itemWidget(m_list->item(row)))->setSelected(m_list->item(row) == selected);
    m_isRebuilding = wasRebuilding;
}

// Adding needs a config folder to write to, and removing needs a selected file that the model
// still has.
void AppsWindow::refreshButtons()
{
    m_addButton->setEnabled(m_model.configFolder().has_value());
    m_removeButton->setEnabled(selectedConfig().has_value());
}

void AppsWindow::refreshDetail()
{
    // The rebuilt pane keeps the place, the focus and the typed options of
    // the old one, which may be sending the signal that brought the change.
    const int scrolled = m_detailArea->verticalScrollBar()->value();
    QWidget* focus = QApplication::focusWidget();
    // Must be read before takeWidget, after which the old pane is no longer inside the area. With
    // no focused widget, isAncestorOf gets null and returns false, so focus isn't used. A widget
    // without an object name doesn't get its focus back.
    const QString focused = m_detailArea->isAncestorOf(focus) ? focus->objectName() : QString();
    QWidget* old = m_detailArea->takeWidget();
    const std::map<QString, QString> typed = typedOptions(old);
    // takeWidget hands the pane over to this method, which must dispose of it. There is none on
    // the first call.
    if (old) {
        old->hide();
        old->deleteLater();
    }
    m_turnAllOff = nullptr;
    const std::optional<ConfigFile> selected = selectedConfig();
    QWidget* pane = selected ? appDetail(*selected) : allOthersDetail();
    // Records the state this pane was built from, for the comparison in refreshList.
    m_shownDetail = detailSource();
    keepTypedOptions(pane, typed);
    m_detailArea->setWidget(pane);
    // The scroll bar limits the value to its range, so a shorter pane can't be scrolled past its
    // end.
    m_detailArea->verticalScrollBar()->setValue(scrolled);
    if (!focused.isEmpty()) {
        if (auto* again = pane->findChild<QWidget*>(focused))
            again->setFocus();
    }
}

// Collects the state that decides whether the pane is out of date. Whatever the pane shows from
// the model must be covered here, or refreshList won't notice when it changes.
AppsDetailSource AppsWindow::detailSource()
{
    AppsDetailSource source;
    source.file = selectedConfig();
    source.defaults = m_model.defaultConfig();
    source.hasAppConfigs = !m_model.appConfigs().isEmpty();
    for (const SnippetSet& set : m_model.sets()) {
        SetSwitchRow row = source.file ? setRow(set, *source.file, source.file->enable == false) : allOthersRow(set);
        source.sets.append({set.kind, std::move(row)});
    }
    if (source.file) {
        const std::optional<AppIdentity> found = identity(*source.file);
        source.overlaps = m_model.overlaps(source.file->path, found ? found->executable : std::nullopt);
        source.fileText = m_model.yamlText(source.file->path);
    }
    return source;
}

// The caller owns the menu, though the window is its parent too. The actions copy the path and
// location, so they keep pointing at this row's file even if the list is rebuilt while the menu is
// open.
std::unique_ptr<QMenu> AppsWindow::rowMenu(const QString& path)
{
    auto menu = std::make_unique<QMenu>(this);
    const std::optional<ConfigFile> file = m_model.appConfig(path);
    const QString location = file ? file->url : QString();
    menu->addAction(PlatformWords::revealInFinder, this,
                    [this, location] { m_environment.workspace->showInFileManager({location}); });
    menu->addAction(QStringLiteral("Open in External Editor"), this,
                    [this, location] { m_environment.workspace->open(location); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove…"), this, [this, path] { askToRemove(path); });
    return menu;
}

QMessageBox* AppsWindow::alert() const
{
    return m_alert->box();
}

// Opens the question and returns at once; the answer arrives in the finished handler. A request
// made while a question is open is ignored, so m_appAwaitingRemoval can't change under it. The
// path is stored before the box is made because removalName reads it.
void AppsWindow::askToRemove(const QString& path)
{
    if (m_confirmation)
        return;
    m_appAwaitingRemoval = path;
    m_confirmation = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"),
                                     QStringLiteral("Remove ") + removalName() + QStringLiteral(" from the list?"),
                                     QMessageBox::NoButton, this);
    // Names and paths are shown literally, even if they contain something that looks like markup.
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setInformativeText(path + QStringLiteral(" goes to the Trash, where you can get it back. The "
                                                            "application then behaves like all other applications."));
    QPushButton* remove = m_confirmation->addButton(QStringLiteral("Move Config File to Trash"), QMessageBox::DestructiveRole);
    QPushButton* cancel = m_confirmation->addButton(QMessageBox::Cancel);
    // Enter and Escape both cancel, so removal takes a deliberate choice.
    m_confirmation->setDefaultButton(cancel);
    m_confirmation->setEscapeButton(cancel);
    // The box is captured as shown because m_confirmation is emptied here, which allows the next
    // question. It is deleted later since it is still sending this signal. The path is reset last,
    // because removeAwaitingApp needs it.
    connect(m_confirmation, &QMessageBox::finished, this, [this, remove, shown = m_confirmation] {
        const bool confirmed = shown->clickedButton() == remove;
        shown->deleteLater();
        m_confirmation = nullptr;
        if (confirmed)
            removeAwaitingApp();
        m_appAwaitingRemoval.reset();
    });
    m_confirmation->open();
}

// Unlike title, this uses the name only for an installed application. For others the question
// shows the file name, such as "Remove mail.yml from the list?", rather than the bare class.
QString AppsWindow::removalName()
{
    const std::optional<ConfigFile> file = m_model.appConfig(m_appAwaitingRemoval);
    if (!file)
        return QStringLiteral("the application");
    const std::optional<AppIdentity> found = identity(*file);
    return found && found->isInstalled ? found->name : fileName(file->path);
}

void AppsWindow::removeAwaitingApp()
{
    if (!m_appAwaitingRemoval)
        return;
    m_model.deleteAppConfig(*m_appAwaitingRemoval);
    // The removed path no longer stands for a file, so the selection goes to the one row that
    // refreshList puts in every time.
    setSelection(allOthersSelection);
}

// Returns false and sets an alert if the entry can't be read or has no class. The class is what
// ties a config file to its application, so nothing can be added without it.
bool AppsWindow::addApp(const QString& entryFile)
{
    const std::optional<AppEntry> entry = m_environment.directory->readEntry(entryFile);
    if (!entry || entry->appClass().isEmpty()) {
        m_model.setAlertMessage(fileName(entryFile)
                                + QStringLiteral(" has no application class, so Espanso can't tell it apart."));
        return false;
    }
    return addApp(*entry);
}

bool AppsWindow::addApp(const AppEntry& entry)
{
    return selectConfig(entry.appClass(), entry.executable);
}

// The common end of every way to add an application: chosen or dropped file, search result and
// running window. The selection changes only when the model returns a path.
bool AppsWindow::selectConfig(const QString& appClass, const std::optional<QString>& executable)
{
    // A failed write puts its own alert up.
    const std::optional<QString> path = m_model.appConfigPath(appClass, executable);
    if (!path)
        return false;
    setSelection(*path);
    return true;
}

bool AppsWindow::addDroppedApps(const QList<QUrl>& urls)
{
    bool added = false;
    for (const QUrl& url : urls) {
        // addApp stands before the "or" so that it runs for each file; the other way round, the
        // first success would skip the rest. If the first file succeeds and the second fails, the
        // result is still true. The last one added ends up selected.
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".desktop")))
            added = addApp(url.toLocalFile()) || added;
    }
    return added;
}

bool AppsWindow::addRunningApp(const RunningApp& app)
{
    return selectConfig(app.appClass, app.executable);
}

// The set holds classes to leave out: this application's own and those with a config file. Each
// class met is added too, so several windows give one entry. With windows A, A and B, where B has
// a config, the result is A alone.
QList<AppsWindow::RunningApp> AppsWindow::runningApplications() const
{
    QSet<QString> left;
    if (m_model.ownBundleID())
        left.insert(*m_model.ownBundleID());
    for (const ConfigFile& file : m_model.appConfigs()) {
        if (const std::optional<QString> appClass = AppModel::appClass(file))
            left.insert(*appClass);
    }
    const QList<RunningApplications::Window> windows = m_environment.running->windows();
    // The directory is read anew here instead of through m_installed, and not at all when there
    // are no windows.
    const QList<AppEntry> entries = windows.isEmpty() ? QList<AppEntry>() : m_environment.directory->entries();
    QList<RunningApp> apps;
    for (const RunningApplications::Window& window : windows) {
        if (left.contains(window.appClass))
            continue;
        left.insert(window.appClass);
        const std::optional<AppEntry> entry = AppDirectory::entry(entries, window.appClass);
        // The window's own executable comes first, then the one from the desktop entry, then none.
        // The name falls back to the class.
        apps.append({entry && !entry->name.isEmpty() ? entry->name : window.appClass, window.appClass,
                     window.executable ? window.executable : entry ? entry->executable : std::nullopt});
    }
    sortByName(apps, [](const RunningApp& app) { return app.name; });
    return apps;
}

void AppsWindow::fillAddMenu()
{
    m_addMenu->clear();
    const QList<RunningApp> running = runningApplications();
    if (!running.isEmpty()) {
        m_addMenu->addSection(QStringLiteral("Running"));
        // Each action copies its app, since the list is gone by the time the action is chosen.
        for (const RunningApp& app : running)
            m_addMenu->addAction(app.name, this, [this, app] { addRunningApp(app); });
        m_addMenu->addSeparator();
    }
    m_addMenu->addAction(QStringLiteral("Search…"), this, &AppsWindow::showSearch);
    m_addMenu->addAction(QStringLiteral("Choose Application…"), this, &AppsWindow::chooseApplication);
}

void AppsWindow::chooseApplication()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // value(0) gives an empty string if the system reports no applications folder, where indexing
    // the list would be invalid.
    const std::optional<QString> chosen = m_environment.picker->chooseFile(
        {QStringLiteral("Choose Application"), folders.value(0), QStringLiteral("Applications (*.desktop)"),
         QStringLiteral("Add")},
        this);
    if (chosen)
        addApp(*chosen);
}

// Only one search popup exists at a time; a further request leaves the open one as it is. A chosen
// entry goes through addApp like the other ways of adding.
void AppsWindow::showSearch()
{
    if (m_search)
        return;
    m_search = new AppSearchView(*m_environment.directory, [this](const AppEntry& entry) { addApp(entry); }, this);
    // The popup is deleted later because it is still sending the signal. Emptying the pointer lets
    // the search open again, and the check covers a second closed signal.
    connect(m_search, &AppSearchView::closed, this, [this] {
        if (m_search)
            m_search->deleteLater();
        m_search = nullptr;
    });
    m_search->showAt(*m_addButton);
}

} // namespace tavrin
