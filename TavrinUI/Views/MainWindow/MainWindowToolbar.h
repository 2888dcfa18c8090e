#pragma once

#include "TavrinUI/ProjectAddresses.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace tavrin {

class AppModel;
class HelpPanel;
class StatusPill;
class Workspace;

// The main window's toolbar commands: the buttons that open the Packages,
// Statistics, Apps and Settings windows, the Action menu, the Help button
// with its panel (while the project has an address to help at) and the
// status pill with Espanso's state. The commands are enabled as the model's state
// allows and follow its changes.
class MainWindowToolbar : public QObject {
    Q_OBJECT

public:
    struct Openers {
        std::function<void(const QString& window)> openWindow;
        std::function<void()> openSettings;
        // The import's file choice, and the CSV export of a set.
        std::function<void()> importFile;
        std::function<void(const QString& setID)> exportCSV;
    };

    // Adds the commands to the toolbar, after what it holds already.
    MainWindowToolbar(AppModel& model, QToolBar& toolbar, Openers openers, Workspace& workspace,
                      ProjectAddresses addresses = ProjectAddresses::built());

    QAction* packagesAction() const { return m_packages; }
    QAction* statisticsAction() const { return m_statistics; }
    QAction* appsAction() const { return m_apps; }
    QAction* settingsAction() const { return m_settings; }
    QToolButton* actionButton() const { return m_actionButton; }
    QMenu* actionMenu() const { return m_actionMenu; }
    QAction* importAction() const { return m_import; }
    QAction* exportCSVAction() const { return m_exportCSV; }
    QAction* exportPackageAction() const { return m_exportPackage; }
    QAction* installFromGitAction() const { return m_installFromGit; }
    QAction* revealConfigFolderAction() const { return m_revealConfigFolder; }
    QAction* openInExternalEditorAction() const { return m_openInExternalEditor; }
    QAction* restartEspansoAction() const { return m_restartEspanso; }
    // Hidden when no help destination has an address.
    QAction* helpAction() const { return m_help; }
    // The Help panel while it is on screen.
    HelpPanel* helpPanel() const;
    StatusPill* statusPill() const { return m_pill; }

private:
    QAction* addButton(QToolBar& toolbar, const QString& title, const QString& symbol, std::function<void()> action);
    void updateEnabling();
    void updatePill();
    void revealConfigFolder();
    void openInExternalEditor();
    void toggleHelp();

    AppModel& m_model;
    Openers m_openers;
    Workspace& m_workspace;
    QAction* m_packages;
    QAction* m_statistics;
    QAction* m_apps;
    QAction* m_settings;
    QToolButton* m_actionButton;
    QMenu* m_actionMenu;
    QAction* m_import;
    QAction* m_exportCSV;
    QAction* m_exportPackage;
    QAction* m_installFromGit;
    QAction* m_revealConfigFolder;
    QAction* m_openInExternalEditor;
    QAction* m_restartEspanso;
    ProjectAddresses m_addresses;
    QAction* m_help;
    QToolBar& m_toolbar;
    QPointer<HelpPanel> m_helpPanel;
    StatusPill* m_pill;
};

} // namespace tavrin
