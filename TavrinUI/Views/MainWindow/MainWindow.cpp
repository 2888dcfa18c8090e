/*
 * Lays out the three panes and the toolbar around one model, and keeps them in step with it
 * through slots run by the model's change signals. The slots read the model afresh instead of
 * relying on what a signal carries, so appear() can run the prompt and sheet ones again when the
 * window is shown. A prompt or sheet is up because a model value asks for it, and ending it clears
 * that value. The window's own pointer is reset before the value, since the change signal leads
 * straight back into the same slot.
 */
#include "TavrinUI/Views/MainWindow/MainWindow.h"

#include "Platform/DesktopWorkspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Views/ItemEditor/DetailView.h"
#include "TavrinUI/Views/ItemEditor/ExpansionSection.h"
#include "TavrinUI/Views/ItemEditor/ItemForm.h"
#include "TavrinUI/Views/MainWindow/MainWindowToolbar.h"
#include "TavrinUI/Views/MainWindow/NewSetPrompt.h"
#include "TavrinUI/Views/MainWindow/SidebarView.h"
#include "TavrinUI/Views/MainWindow/SnippetListView.h"
#include "TavrinUI/Views/MainWindow/WindowHeading.h"
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"
#include "TavrinUI/Views/Transfer/CSVExport.h"
#include "TavrinUI/Views/Transfer/ImportSheet.h"
#include "TavrinUI/Views/Transfer/PackageExportSheet.h"
#include "TavrinUI/Views/Transfer/QtTransferDialogs.h"
#include "TavrinUI/Views/Widgets/ModelAlert.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace tavrin {

namespace {

// Limits and starting width of one pane, in Qt's device-independent pixels. The ideal width is a
// starting point, not a limit.
struct PaneWidths {
    int minimum;
    int ideal;
    int maximum;
};

constexpr PaneWidths sidebarWidths {190, 220, 320};
// The list has no practical upper limit, so it can take whatever width the two capped panes leave
// over.
constexpr PaneWidths listWidths {300, 640, QWIDGETSIZE_MAX};
constexpr PaneWidths detailWidths {320, 380, 420};

// The ideal width is not applied here; the constructor passes it to the splitter.
void applyWidths(QWidget& pane, const PaneWidths& widths)
{
    pane.setMinimumWidth(widths.minimum);
    pane.setMaximumWidth(widths.maximum);
}

// A splitter that lets the window place its panes after every resize,
// once the splitter has placed them its own way.
class PaneSplitter : public QSplitter {
public:
    explicit PaneSplitter(std::function<void()> resized)
        : QSplitter(Qt::Horizontal)
        , m_resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class goes first so that the sizes the callback reads already add up to the new
        // width. Setting pane sizes in the callback moves the children and not the splitter, so it
        // does not come back here.
        QSplitter::resizeEvent(event);
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

} // namespace

MainWindow::MainWindow(AppModel& model, Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    // Both defaults are filled in before any pane is built, because the panes and the toolbar are
    // handed these objects and later code dereferences them without a check.
    if (!m_environment.workspace)
        m_environment.workspace = std::make_shared<DesktopWorkspace>();
    if (!m_environment.transferDialogs)
        m_environment.transferDialogs = std::make_shared<QtTransferDialogs>();

    m_sidebar = new SidebarView(m_model, m_environment.workspace);
    m_sidebar->setListExport(
        [this](const QString& setID) { exportCSV(m_model, setID, *m_environment.transferDialogs, this); });
    m_list = new SnippetListView(m_model, m_environment.workspace);
    m_detail = new DetailView(m_model);
    m_detail->form()->expansionSection()->setWorkspace(m_environment.workspace);
    applyWidths(*m_sidebar, sidebarWidths);
    applyWidths(*m_list, listWidths);
    applyWidths(*m_detail, detailWidths);

    // The callback reads m_splitter, m_sidebarWidth and m_detailWidth, so all three are set before
    // the splitter becomes the central widget and starts being resized.
    m_splitter = new PaneSplitter([this] { fitPanes(); });
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_detail);
    m_sidebarWidth = sidebarWidths.ideal;
    m_detailWidth = detailWidths.ideal;
    m_splitter->setSizes({sidebarWidths.ideal, listWidths.ideal, detailWidths.ideal});
    // The signal comes from dragging a handle and not from setSizes(), so the narrowing done in
    // fitPanes() never replaces the widths the user chose. Indexes 0 and 2 follow the order in
    // which the panes were added.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_splitter->sizes();
        m_sidebarWidth = sizes[0];
        m_detailWidth = sizes[2];
    });
    setCentralWidget(m_splitter);

    auto* toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Every button shows its label under its icon.
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, toolbar);

    m_heading = new WindowHeading;
    toolbar->addWidget(m_heading);
    // The toolbar commands get callbacks instead of the window itself. They read m_environment
    // when they run, and the toolbar is a child of this window, so what they capture is still
    // there.
    m_commands = new MainWindowToolbar(m_model, *toolbar,
                                       {[this](const QString& window) { openWindow(window); },
                                        [this] { openSettings(); },
                                        [this] { ImportSheet::chooseFile(m_model, *m_environment.transferDialogs, this); },
                                        [this](const QString& setID) {
                                            exportCSV(m_model, setID, *m_environment.transferDialogs, this);
                                        }},
                                       *m_environment.workspace,
                                       m_environment.addresses.value_or(ProjectAddresses::built()));
    m_searchField = new QLineEdit;
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(symbolIcon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    m_searchField->setFixedWidth(220);
    m_searchField->setAccessibleName(QStringLiteral("Search"));
    auto* searchGap = new QWidget;
    searchGap->setFixedWidth(10);
    toolbar->addWidget(searchGap);
    toolbar->addWidget(m_searchField);
    auto* findAction = new QAction(this);
    findAction->setShortcut(QKeySequence::Find);
    // Selecting the old term lets the next keystroke replace it.
    connect(findAction, &QAction::triggered, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    });
    addAction(findAction);
    // The panes at their narrowest, and room for every toolbar button and
    // the search field, so that the window fits a screen of 960 by 540
    // (1920 by 1080 at a scale factor of 2).
    setMinimumSize(std::max(sidebarWidths.minimum + listWidths.minimum + detailWidths.minimum
                                + 2 * m_splitter->handleWidth(),
                            toolbar->sizeHint().width()),
                   480);
    // Tab goes the way the eye reads the window: the search, the sets,
    // their items, the selected item.
    setTabOrder(m_searchField, m_sidebar);
    setTabOrder(m_sidebar, m_list);
    setTabOrder(m_list, m_detail);

    // Field and model update each other; the comparison in showSearchText() ends the loop once
    // both hold the same text.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { m_model.setSearchText(text); });
    connect(&m_model, &AppModel::searchTextChanged, this, &MainWindow::showSearchText);
    // These are the changes that can alter the title or the subtitle: the search, the selected
    // set, and the sets' names or contents.
    for (auto signal : {&AppModel::searchTextChanged, &AppModel::selectedSetIDChanged, &AppModel::setsChanged})
        connect(&m_model, signal, this, &MainWindow::refreshTitle);
    m_alert = new ModelAlert(m_model, *this);
    // Over an open sheet the alert belongs to the sheet, which would
    // otherwise keep the keys from it.
    m_alert->setOwner([this]() -> QWidget* {
        // The first sheet found in this order owns the alert; with none up, null says there is no
        // sheet to attach it to.
        if (m_importSheet)
            return m_importSheet;
        if (m_packageExportSheet)
            return m_packageExportSheet;
        if (m_setInfoSheet)
            return m_setInfoSheet;
        return nullptr;
    });
    // Both questions lead to one slot because they share a single prompt, and one has to wait
    // while the other is open.
    connect(&m_model, &AppModel::isAskingForNewSetNameChanged, this, &MainWindow::showSetNamePrompt);
    connect(&m_model, &AppModel::isAskingForNewRegexSetNameChanged, this, &MainWindow::showSetNamePrompt);
    connect(&m_model, &AppModel::pendingImportChanged, this, &MainWindow::showImportSheet);
    connect(&m_model, &AppModel::setBeingExportedChanged, this, &MainWindow::showPackageExportSheet);
    connect(&m_model, &AppModel::setShowingInfoChanged, this, &MainWindow::showSetInfoSheet);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
    });

    // The model may hold a search text and a selection from before this window existed, and no
    // signal will announce those.
    showSearchText();
    refreshTitle();
}

MainWindow::~MainWindow() = default;

QMessageBox* MainWindow::alert() const
{
    return m_alert->box();
}

QString MainWindow::titleFor(const AppModel& model)
{
    if (model.isSearching())
        return QStringLiteral("Search Results");
    if (const SnippetSet* set = model.selectedSet())
        return set->name;
    return QStringLiteral("Tavrin");
}

QString MainWindow::subtitleFor(const AppModel& model)
{
    // The list's footer counts in the same words.
    if (model.isSearching())
        return model.listCount() + QStringLiteral(" in all sets");
    const SnippetSet* set = model.selectedSet();
    if (!set)
        return {};
    // An unreadable set is checked before counting, so that its failure is shown in place of a
    // number.
    if (set->isUnreadable())
        return QStringLiteral("Can't be read");
    return model.listCount();
}

void MainWindow::applicationDidBecomeActive()
{
    // Until the first load is done, the load the window started is enough.
    if (m_model.hasLoaded())
        m_model.load();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window shown again after being minimised has not come back on screen.
    if (!event->spontaneous())
        appear();
}

// Works from the remembered widths instead of the current ones, so panes narrowed in a small
// window grow back when there is room. With 220 and 380 remembered and a total of 820, the list
// would get 220, which is 80 short of its 300. The item pane gives 60, down to its minimum of 320,
// and the sidebar gives the other 20, leaving 200, 300 and 320.
void MainWindow::fitPanes()
{
    const QList<int> sizes = m_splitter->sizes();
    // QSplitter's sizes leave out the handles, so the total is the width the panes alone can
    // share.
    const int total = sizes[0] + sizes[1] + sizes[2];
    int sidebar = std::clamp(m_sidebarWidth, sidebarWidths.minimum, sidebarWidths.maximum);
    int detail = std::clamp(m_detailWidth, detailWidths.minimum, detailWidths.maximum);
    // Zero or less means the list already has its minimum, and both side panes keep their
    // remembered widths.
    int shortfall = listWidths.minimum - (total - sidebar - detail);
    if (shortfall > 0) {
        const int fromDetail = std::min(shortfall, detail - detailWidths.minimum);
        detail -= fromDetail;
        sidebar -= std::min(shortfall - fromDetail, sidebar - sidebarWidths.minimum);
    }
    m_splitter->setSizes({sidebar, total - sidebar - detail, detail});
}

// Runs each time the program shows the window. The prompt and sheet slots refuse to open anything
// while the window is hidden, so requests the model made in that time are picked up here.
void MainWindow::appear()
{
    // An opener the environment lacks leaves the model's own in place, where openWindow() and
    // openSettings() can still find it.
    if (m_environment.openWindow)
        m_model.openWindow = m_environment.openWindow;
    if (m_environment.openSettings)
        m_model.openSettings = m_environment.openSettings;
    // The close waits for the event loop because this runs inside the show event. With the window
    // as context, the call is dropped if the window is destroyed first.
    if (m_model.shouldCloseLaunchWindow())
        QTimer::singleShot(0, this, &QWidget::close);
    m_alert->refresh();
    showSetNamePrompt();
    showImportSheet();
    showPackageExportSheet();
    showSetInfoSheet();
    // A load while one runs returns at once.
    m_model.load();
}

// The environment's opener wins over the model's; with neither, the request does nothing.
void MainWindow::openWindow(const QString& window)
{
    if (m_environment.openWindow)
        m_environment.openWindow(window);
    else if (m_model.openWindow)
        m_model.openWindow(window);
}

void MainWindow::openSettings()
{
    if (m_environment.openSettings)
        m_environment.openSettings();
    else if (m_model.openSettings)
        m_model.openSettings();
}

void MainWindow::refreshTitle()
{
    const QString title = titleFor(m_model);
    // Taskbars and window switchers show the title alone: it says whose
    // window it is, unless it is Tavrin's name already.
    const QString application = QStringLiteral("Tavrin");
    setWindowTitle(title == application ? title : title + QStringLiteral(" — ") + application);
    m_heading->setTexts(title, subtitleFor(m_model));
}

void MainWindow::showSearchText()
{
    // Setting the text moves the cursor to the end, so writing back what the user has just typed
    // would disturb editing in the middle of a term.
    if (m_searchField->text() != m_model.searchText())
        m_searchField->setText(m_model.searchText());
}

void MainWindow::showSetNamePrompt()
{
    const bool asksForAbbreviations = m_model.isAskingForNewSetName();
    const bool asksForRules = m_model.isAskingForNewRegexSetName();
    // An open prompt is never exchanged for the other kind. It stays while either question is
    // pending, and is rejected once both are withdrawn; its finished handler then tidies up.
    if (m_setNamePrompt) {
        if (!asksForAbbreviations && !asksForRules)
            m_setNamePrompt->reject();
        return;
    }
    if ((!asksForAbbreviations && !asksForRules) || !isVisible())
        return;
    // When both questions are pending, the one for abbreviations goes first and the other follows
    // after it ends.
    const bool holdsRegularExpressions = !asksForAbbreviations;
    m_setNamePrompt = new NewSetPrompt(m_model, holdsRegularExpressions, m_newSetName, this);
    connect(m_setNamePrompt, &NewSetPrompt::nameEdited, this, [this](const QString& name) { m_newSetName = name; });
    // The dialog is still emitting its signal here, so it is deleted later and not at once. The
    // pointer is cleared before the model's flag, because the flag's signal calls
    // showSetNamePrompt(), which would otherwise find the finished prompt and reject it again.
    connect(m_setNamePrompt, &QDialog::finished, this, [this, shown = m_setNamePrompt.data(), holdsRegularExpressions] {
        shown->deleteLater();
        if (m_setNamePrompt == shown)
            m_setNamePrompt = nullptr;
        m_newSetName.clear();
        // Just the flag this prompt answered is cleared, so a pending request for the other kind
        // survives.
        if (holdsRegularExpressions)
            m_model.setIsAskingForNewRegexSetName(false);
        else
            m_model.setIsAskingForNewSetName(false);
        // The other prompt, when it was asked for meanwhile.
        showSetNamePrompt();
    });
    m_setNamePrompt->open();
}

ImportSheet* MainWindow::importSheet() const
{
    return m_importSheet;
}

PackageExportSheet* MainWindow::packageExportSheet() const
{
    return m_packageExportSheet;
}

void MainWindow::showImportSheet()
{
    const std::optional<PendingImport>& pending = m_model.pendingImport();
    // A sheet for a different import, or for one that has been withdrawn, is replaced; one that
    // matches the pending import stays. The pointer is cleared before reject() so that the
    // finished handler sees the sheet as replaced and leaves the newer pending import alone.
    if (m_importSheet && (!pending || m_importSheet->pending() != *pending)) {
        ImportSheet* old = m_importSheet;
        m_importSheet = nullptr;
        old->reject();
    }
    if (!pending || m_importSheet || !isVisible())
        return;
    m_importSheet = new ImportSheet(m_model, *pending, this);
    m_importSheet->setWindowModality(Qt::WindowModal);
    // Runs for replaced sheets too: the alert is moved off before the sheet is deleted, and the
    // early return keeps a replaced sheet from ending the import that followed it.
    connect(m_importSheet, &QDialog::finished, this, [this, shown = m_importSheet.data()] {
        shown->deleteLater();
        m_alert->moveOffSheet(shown);
        if (m_importSheet != shown)
            return;
        m_importSheet = nullptr;
        // This signals back into showImportSheet(), which then finds neither a sheet nor a pending
        // import and returns.
        m_model.setPendingImport(std::nullopt);
    });
    m_importSheet->open();
}

void MainWindow::showPackageExportSheet()
{
    const std::optional<QString>& setID = m_model.setBeingExported();
    // Sheets are matched by set ID: the same ID keeps the open sheet, while another one, or none,
    // closes it. Clearing the pointer first protects the new request from the old sheet's handler.
    if (m_packageExportSheet && (!setID || m_packageExportSheet->setID() != *setID)) {
        PackageExportSheet* old = m_packageExportSheet;
        m_packageExportSheet = nullptr;
        old->reject();
    }
    if (!setID || m_packageExportSheet || !isVisible())
        return;
    m_packageExportSheet = new PackageExportSheet(m_model, *setID, *m_environment.transferDialogs,
                                                  *m_environment.workspace, this);
    m_packageExportSheet->setWindowModality(Qt::WindowModal);
    connect(m_packageExportSheet, &QDialog::finished, this, [this, shown = m_packageExportSheet.data()] {
        shown->deleteLater();
        m_alert->moveOffSheet(shown);
        // A replaced sheet stops here; going on would cancel the export of the set chosen after
        // it.
        if (m_packageExportSheet != shown)
            return;
        m_packageExportSheet = nullptr;
        m_model.setSetBeingExported(std::nullopt);
    });
    m_packageExportSheet->open();
}

SetInfoSheet* MainWindow::setInfoSheet() const
{
    return m_setInfoSheet;
}

void MainWindow::showSetInfoSheet()
{
    const std::optional<QString>& setID = m_model.setShowingInfo();
    // If the model moves from one set's info to another's, the old sheet is rejected and a new one
    // is built below in the same call.
    if (m_setInfoSheet && (!setID || m_setInfoSheet->setID() != *setID)) {
        SetInfoSheet* old = m_setInfoSheet;
        m_setInfoSheet = nullptr;
        old->reject();
    }
    if (!setID || m_setInfoSheet || !isVisible())
        return;
    m_setInfoSheet = new SetInfoSheet(m_model, *setID, this);
    m_setInfoSheet->setWindowModality(Qt::WindowModal);
    // The sheet is captured as it is now, since m_setInfoSheet may point to its successor, or to
    // nothing, by the time this one finishes.
    connect(m_setInfoSheet, &QDialog::finished, this, [this, shown = m_setInfoSheet.data()] {
        shown->deleteLater();
        m_alert->moveOffSheet(shown);
        if (m_setInfoSheet != shown)
            return;
        m_setInfoSheet = nullptr;
        // Closing the sheet by hand has to reset the model, or asking for the same set again might
        // bring no change to react to.
        m_model.setSetShowingInfo(std::nullopt);
    });
    m_setInfoSheet->open();
}

} // namespace tavrin
