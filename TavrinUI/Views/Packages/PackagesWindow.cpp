/*
 * Builds a main window with two stacked pages and a toolbar and keeps both in step with the app
 * model. A click on a tab button only writes the tab to the model; the model's change signal then
 * leads to showTab, which checks the button, switches the page and refreshes the actions, so a tab
 * set elsewhere takes the same path. Each showing clears the view state and starts a coroutine
 * that loads the model and refreshes the catalog. Hiding raises the opening counter, which tells a
 * suspended coroutine that its showing is over. The git sheet follows a flag in the model, while
 * the detail sheet opens straight from the Hub page's signal.
 */
#include "TavrinUI/Views/Packages/PackagesWindow.h"

#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/Packages/GitInstallSheet.h"
#include "TavrinUI/Views/Packages/HubBrowser.h"
#include "TavrinUI/Views/Packages/InstalledPackagesView.h"
#include "TavrinUI/Views/Packages/PackageDetailSheet.h"
#include "TavrinUI/Views/Packages/ToolbarSearchFieldChrome.h"
#include "TavrinUI/Views/Widgets/ModelAlert.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"
#include "TavrinUI/Views/Widgets/TintedSymbol.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

namespace {

QToolButton* segment(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, so m_tabs already exists when the
// two pages take it as their parent.
PackagesWindow::PackagesWindow(AppModel& model, Workspace& workspace, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_tabs(new QStackedWidget(this))
    , m_installed(new InstalledPackagesView(model, m_tabs))
    , m_hub(new HubBrowser(model, workspace, m_tabs))
    , m_tabGroup(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Packages"));
    setMinimumSize(860, 480);
    m_tabs->addWidget(m_installed);
    m_tabs->addWidget(m_hub);
    setCentralWidget(m_tabs);

    auto* toolbar = new QToolBar(QStringLiteral("Packages"), this);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // The tab switch lives in this toolbar, so neither its toggle action nor a context menu may
    // hide it.
    toolbar->toggleViewAction()->setEnabled(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(toolbar);

    auto* segments = new QWidget(toolbar);
    segments->setAccessibleName(QStringLiteral("View"));
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    m_installedTab = segment(QStringLiteral("Installed"), segments);
    m_hubTab = segment(QStringLiteral("Browse Hub"), segments);
    m_tabGroup->setExclusive(true);
    // The enum value doubles as the button's id: idClicked hands it back and showTab finds the
    // button by it.
    m_tabGroup->addButton(m_installedTab, static_cast<int>(PackagesTab::installed));
    m_tabGroup->addButton(m_hubTab, static_cast<int>(PackagesTab::hub));
    segmentLayout->addWidget(m_installedTab);
    segmentLayout->addWidget(m_hubTab);
    toolbar->addWidget(segments);
    // Only a user's click emits idClicked; the setChecked in showTab does not, so the model's
    // answer causes no second write.
    connect(m_tabGroup, &QButtonGroup::idClicked, this,
            [this](int tab) { m_model.setPackagesTab(static_cast<PackagesTab>(tab)); });

    // Takes all the spare width and so pushes the search field and the actions to the far end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    // Needs no parent here: the layout of the chrome below adopts it.
    auto* searchContent = new QWidget;
    auto* searchLayout = new QHBoxLayout(searchContent);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(5);
    auto* glass = new QLabel(searchContent);
    glass->setPixmap(tintedSymbol(QStringLiteral("magnifyingglass"), ViewStyle::secondary(palette()), 14,
                                  devicePixelRatioF()));
    searchLayout->addWidget(glass);
    m_search = new QLineEdit(searchContent);
    m_search->setFrame(false);
    m_search->setFixedWidth(190);
    m_search->setPlaceholderText(QStringLiteral("Search packages"));
    m_search->setAccessibleName(QStringLiteral("Search packages"));
    m_search->setClearButtonEnabled(true);
    searchLayout->addWidget(m_search);
    auto* chrome = new ToolbarSearchFieldChrome(searchContent, toolbar);
    chrome->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A widget in a toolbar is shown and hidden through its action, so refreshActions works on
    // this and not on the field.
    m_searchAction = toolbar->addWidget(chrome);
    connect(m_search, &QLineEdit::textChanged, m_hub, &HubBrowser::setSearch);

    m_refresh = toolbar->addAction(symbolIcon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh"));
    m_refresh->setToolTip(QStringLiteral("Fetch the catalog again"));
    connect(m_refresh, &QAction::triggered, this, [this] { m_model.refreshCatalog(true); });
    m_gitInstall = toolbar->addAction(symbolIcon(QStringLiteral("arrow.down.circle")),
                                      QStringLiteral("Install from Git URL…"));
    connect(m_gitInstall, &QAction::triggered, this, [this] { m_model.setIsAskingForGitInstall(true); });
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    connect(m_hub, &HubBrowser::openRequested, this, &PackagesWindow::showDetail);
    connect(&m_model, &AppModel::packagesTabChanged, this, [this] {
        showTab();
        // Only a change while the window is open: the opening fetches anyway.
        if (isVisible() && m_model.packagesTab() == PackagesTab::hub)
            m_model.refreshCatalog(false);
    });
    connect(&m_model, &AppModel::isAskingForGitInstallChanged, this, &PackagesWindow::showGitInstallSheet);
    connect(&m_model, &AppModel::configFolderChanged, this, &PackagesWindow::refreshActions);
    connect(&m_model.packageCenter(), &PackageCenter::isRefreshingChanged, this, &PackagesWindow::refreshActions);
    m_alert = new ModelAlert(m_model, *this);
    // The change signal reports later changes only, so the tab the model already holds is applied
    // once here.
    showTab();
}

PackagesWindow::~PackagesWindow() = default;

// Spontaneous events come from the window system, as when a minimised window is restored. They
// must not wipe the search or start another opening.
void PackagesWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    resetViewState();
    m_alert->refresh();
    // The task is not awaited: it runs to its first suspension here and goes on after this handler
    // has returned.
    open(++m_opening);
    // A request made while the window was hidden opened no sheet, so the flag is looked at again
    // now.
    showGitInstallSheet();
}

void PackagesWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (event->spontaneous())
        return;
    // The opening's work stops with the window; the sheets go with it.
    ++m_opening;
    if (m_detail)
        m_detail->reject();
    // Rejecting emits finished, which clears the model's flag, so the next showing does not bring
    // the sheet back.
    if (m_gitSheet)
        m_gitSheet->reject();
}

// Runs for one showing, known by its number. If the window is shown with 1, hidden (2) and shown
// again (3), the task holding 1 finds 3 after its wait and returns, leaving the flag to the task
// holding 3.
QCoro::Task<> PackagesWindow::open(int opening)
{
    // The window may be destroyed during a wait. After each one self is tested first, before any
    // member is read.
    QPointer<PackagesWindow> self(this);
    m_hasFinishedOpening = false;
    AppModel& model = m_model;
    if (!model.hasLoaded()) {
        co_await model.load();
        if (!self || m_opening != opening)
            co_return;
    }
    co_await model.refreshCatalog(false);
    if (self && m_opening == opening)
        m_hasFinishedOpening = true;
}

void PackagesWindow::resetViewState()
{
    m_installed->setSelection(std::nullopt);
    m_search->clear();
    // Clearing a field that is already empty emits no textChanged, so the page's search is reset
    // by its own call.
    m_hub->setSearch({});
    m_hub->setTag(std::nullopt);
    m_hub->setFeaturedOnly(false);
}

void PackagesWindow::showTab()
{
    const PackagesTab tab = m_model.packagesTab();
    m_tabGroup->button(static_cast<int>(tab))->setChecked(true);
    // The two pages have different pointer types, so one is cast to their common base for the
    // conditional to compile.
    m_tabs->setCurrentWidget(tab == PackagesTab::hub ? static_cast<QWidget*>(m_hub) : m_installed);
    refreshActions();
}

// Runs on a change of tab, of config folder and of the catalog's refreshing state. The git install
// stays visible on both tabs but needs a config folder.
void PackagesWindow::refreshActions()
{
    const bool onHub = m_model.packagesTab() == PackagesTab::hub;
    m_searchAction->setVisible(onHub);
    m_refresh->setVisible(onHub);
    m_refresh->setEnabled(!m_model.packageCenter().isRefreshing());
    m_gitInstall->setEnabled(m_model.configFolder().has_value());
}

void PackagesWindow::showInstalled(const QString& name)
{
    // The view selects by an id with the folder in front: "emoji" becomes "packages/emoji".
    m_installed->setSelection(QStringLiteral("packages/") + name);
    m_model.setPackagesTab(PackagesTab::installed);
}

// Asking for the package already on show leaves its sheet as it is; another package replaces the
// sheet.
void PackagesWindow::showDetail(const HubPackage& package)
{
    if (m_detail && m_detail->package().id() == package.id())
        return;
    if (m_detail)
        m_detail->reject();
    m_detail = new PackageDetailSheet(m_model, m_workspace, package, this);
    m_detail->setAttribute(Qt::WA_DeleteOnClose);
    m_detail->setWindowModality(Qt::WindowModal);
    m_detail->open();
}

// Brings the sheet in line with the model's flag: off rejects an open sheet, on opens one unless
// it exists or the window is hidden. In the hidden case the flag stays set for showEvent.
void PackagesWindow::showGitInstallSheet()
{
    if (!m_model.isAskingForGitInstall()) {
        if (m_gitSheet)
            m_gitSheet->reject();
        return;
    }
    if (m_gitSheet || !isVisible())
        return;
    QPointer<PackagesWindow> self(this);
    m_gitSheet = new GitInstallSheet(
        m_model,
        [self](const QString& name) {
            if (self)
                self->showInstalled(name);
        },
        this);
    m_gitSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_gitSheet->setWindowModality(Qt::WindowModal);
    connect(m_gitSheet, &QDialog::finished, this, [this] { m_model.setIsAskingForGitInstall(false); });
    m_gitSheet->open();
}

} // namespace tavrin
