/*
 * Fills the toolbar with its buttons, the Action menu and the status pill, and keeps their enabled
 * state and texts in step with the model. Commands that need other windows or file choices go out
 * through the openers, file and folder commands go to the workspace, and the rest call the model
 * directly. Enabling is recomputed as a whole on each relevant signal, but handlers that need a
 * selection, set or folder check for it again when they run.
 */
#include "TavrinUI/Views/MainWindow/MainWindowToolbar.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/HelpDestination.h"
#include "TavrinUI/Views/MainWindow/HelpPanel.h"
#include "TavrinUI/Views/MainWindow/StatusPill.h"
#include "TavrinUI/Views/Widgets/SymbolIcon.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace tavrin {

// The toolbar becomes the parent, so this object lives as long as the toolbar does. The model and
// workspace are kept by reference and have to outlive it.
MainWindowToolbar::MainWindowToolbar(AppModel& model, QToolBar& toolbar, Openers openers, Workspace& workspace,
                                     ProjectAddresses addresses)
    : QObject(&toolbar)
    , m_model(model)
    , m_openers(std::move(openers))
    , m_workspace(workspace)
    , m_addresses(std::move(addresses))
    , m_toolbar(toolbar)
{
    // Makes the handler for a button that opens a window. The identifier is copied into the inner
    // lambda because the parameter is gone by the time the button is clicked.
    auto opening = [this](const QString& window) {
        return [this, window] {
            if (m_openers.openWindow)
                m_openers.openWindow(window);
        };
    };
    m_packages = addButton(toolbar, QStringLiteral("Packages"), QStringLiteral("shippingbox"), opening("packages"));
    m_statistics = addButton(toolbar, QStringLiteral("Statistics"), QStringLiteral("chart.bar"), opening("statistics"));
    m_apps = addButton(toolbar, QStringLiteral("Apps"), QStringLiteral("square.grid.2x2"), opening("apps"));
    m_settings = addButton(toolbar, QStringLiteral("Settings"), QStringLiteral("gearshape"), [this] {
        if (m_openers.openSettings)
            m_openers.openSettings();
    });

    m_actionMenu = new QMenu(QStringLiteral("Action"), &toolbar);
    m_import = m_actionMenu->addAction(QStringLiteral("Import CSV or TSV…"), this, [this] {
        if (m_openers.importFile)
            m_openers.importFile();
    });
    m_exportCSV = m_actionMenu->addAction(QStringLiteral("Export Set as CSV…"), this, [this] {
        // The selection is tested at the click, since it is optional and dereferenced on the next
        // line.
        if (m_openers.exportCSV && m_model.selectedSetID())
            m_openers.exportCSV(*m_model.selectedSetID());
    });
    // Nothing is exported here: setting the model's value makes the main window put up the export
    // sheet.
    m_exportPackage = m_actionMenu->addAction(QStringLiteral("Export Set as Espanso Package…"), this, [this] {
        if (m_model.canExportPackage(m_model.selectedSetID()))
            m_model.setSetBeingExported(m_model.selectedSetID());
    });
    m_installFromGit = m_actionMenu->addAction(QStringLiteral("Install from Git URL…"), this,
                                               [this] { m_model.showPackages(PackagesTab::installed, true); });
    m_actionMenu->addSeparator();
    m_revealConfigFolder = m_actionMenu->addAction(QStringLiteral("Reveal Config Folder"), this,
                                                   &MainWindowToolbar::revealConfigFolder);
    m_openInExternalEditor = m_actionMenu->addAction(QStringLiteral("Open in External Editor"), this,
                                                     &MainWindowToolbar::openInExternalEditor);
    m_actionMenu->addSeparator();
    // Its failure goes to the model's engine message, never to an alert.
    m_restartEspanso = m_actionMenu->addAction(QStringLiteral("Restart Espanso"), this, [this] { m_model.restartEngine(); });
    m_actionButton = new QToolButton(&toolbar);
    m_actionButton->setText(QStringLiteral("Action"));
    m_actionButton->setIcon(symbolIcon(QStringLiteral("ellipsis.circle")));
    // Buttons the toolbar makes for its actions take over its style; a tool button added as a
    // widget needs it set by hand.
    m_actionButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button has no action of its own, so a press opens the menu at once.
    m_actionButton->setPopupMode(QToolButton::InstantPopup);
    m_actionButton->setMenu(m_actionMenu);
    m_actionButton->setAccessibleName(QStringLiteral("Action"));
    // The button's label says it opens a menu; no arrow beside it.
    m_actionButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    toolbar.addWidget(m_actionButton);
    m_help = addButton(toolbar, QStringLiteral("Help"), QStringLiteral("questionmark.circle"), [this] { toggleHelp(); });
    // With no help address available the panel would have no cards, so the button is hidden.
    m_help->setVisible(!HelpDestination::available(m_addresses).isEmpty());

    m_pill = new StatusPill(&toolbar);
    QWidget* gap = new QWidget(&toolbar);
    gap->setFixedWidth(8);
    toolbar.addWidget(gap);
    toolbar.addWidget(m_pill);

    // These signals cover what updateEnabling() reads: the folder, the selected set and its files,
    // and whether the engine is installed.
    for (auto signal : {&AppModel::configFolderChanged, &AppModel::selectedSetIDChanged, &AppModel::setsChanged,
                        &AppModel::engineStatusChanged})
        connect(&m_model, signal, this, &MainWindowToolbar::updateEnabling);
    connect(&m_model, &AppModel::engineStatusChanged, this, &MainWindowToolbar::updatePill);
    connect(&m_model, &AppModel::engineVersionChanged, this, &MainWindowToolbar::updatePill);
    // Signals report later changes only, so the starting state is set here.
    updateEnabling();
    updatePill();
}

// The toolbar owns the returned action. The connection has this object as its context and ends
// with it.
QAction* MainWindowToolbar::addButton(QToolBar& toolbar, const QString& title, const QString& symbol,
                                      std::function<void()> action)
{
    QAction* button = toolbar.addAction(symbolIcon(symbol), title);
    button->setToolTip(title);
    connect(button, &QAction::triggered, this, std::move(action));
    return button;
}

// A closed panel is kept for reuse, so the pointer alone does not tell whether it is on screen;
// null is returned while it is hidden.
HelpPanel* MainWindowToolbar::helpPanel() const
{
    return m_helpPanel && m_helpPanel->isVisible() ? m_helpPanel.data() : nullptr;
}

void MainWindowToolbar::toggleHelp()
{
    if (helpPanel()) {
        m_helpPanel->close();
        return;
    }
    // Made on first use and then reused. The toolbar's window is its parent and deletes it.
    if (!m_helpPanel)
        m_helpPanel = new HelpPanel(m_addresses, m_workspace, m_toolbar.window());
    // The panel hangs from the button's widget, which the toolbar creates for the action; without
    // one the panel stays hidden.
    if (QWidget* button = m_toolbar.widgetForAction(m_help))
        m_helpPanel->showBelow(*button);
}

void MainWindowToolbar::updateEnabling()
{
    m_import->setEnabled(m_model.configFolder().has_value());
    m_exportCSV->setEnabled(m_model.canExportList(m_model.selectedSetID()));
    m_exportPackage->setEnabled(m_model.canExportPackage(m_model.selectedSetID()));
    m_installFromGit->setEnabled(m_model.configFolder().has_value());
    m_revealConfigFolder->setEnabled(m_model.configFolder().has_value());
    const SnippetSet* set = m_model.selectedSet();
    // A set can be selected and still have no files, which would leave nothing to open.
    m_openInExternalEditor->setEnabled(set && !set->files.isEmpty());
    // Restarting stays possible in every status but notInstalled, so it does not depend on the
    // engine running.
    m_restartEspanso->setEnabled(m_model.engineStatus() != EngineStatus::notInstalled);
}

void MainWindowToolbar::updatePill()
{
    // Status and version are passed together, so either signal refreshes the whole pill.
    m_pill->setStatus(m_model.engineStatus(), m_model.engineVersion());
}

void MainWindowToolbar::revealConfigFolder()
{
    if (const std::optional<QString>& folder = m_model.configFolder())
        m_workspace.showInFileManager({*folder});
}

// For a set made of several files, the first one is opened.
void MainWindowToolbar::openInExternalEditor()
{
    const SnippetSet* set = m_model.selectedSet();
    if (set && !set->files.isEmpty())
        m_workspace.open(set->files.first().url);
}

} // namespace tavrin
