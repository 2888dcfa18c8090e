#pragma once

#include "SnippetModel/HubPackage.h"
#include "TavrinUI/Views/Packages/GitInstallSheet.h"
#include "TavrinUI/Views/Packages/PackageDetailSheet.h"

#include <QMainWindow>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class QAction;
class QButtonGroup;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace tavrin {

class AppModel;
class HubBrowser;
class InstalledPackagesView;
class ModelAlert;
class Workspace;

// The "Packages" window: the Installed tab with the packages of the config
// folder and the Browse Hub tab with the Hub's catalog, a toolbar with the
// tab switch, the search field and "Refresh" of the Hub tab and "Install
// from Git URL…", and the sheets of a Hub package's details and of a git
// install. Opening it loads the model when nothing has, shows the cached
// catalog and fetches one when it is due. The tab lives in the model; the
// selection, the search, the tag and the featured switch start afresh each
// time the window opens.
class PackagesWindow : public QMainWindow {
    Q_OBJECT

public:
    PackagesWindow(AppModel& model, Workspace& workspace, QWidget* parent = nullptr);
    ~PackagesWindow() override;

    InstalledPackagesView* installedView() const { return m_installed; }
    HubBrowser* hubBrowser() const { return m_hub; }
    QToolButton* installedTabButton() const { return m_installedTab; }
    QToolButton* hubTabButton() const { return m_hubTab; }
    QLineEdit* searchField() const { return m_search; }
    // The toolbar's entries; the search and Refresh are shown on the Hub tab only.
    QAction* searchAction() const { return m_searchAction; }
    QAction* refreshAction() const { return m_refresh; }
    QAction* gitInstallAction() const { return m_gitInstall; }
    PackageDetailSheet* detailSheet() const { return m_detail; }
    GitInstallSheet* gitInstallSheet() const { return m_gitSheet; }

    // The opening task has run to its end.
    bool hasFinishedOpening() const { return m_hasFinishedOpening; }

    // A git install succeeded: the new package is shown on the Installed tab.
    void showInstalled(const QString& name);
    void showDetail(const HubPackage& package);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> open(int opening);
    void resetViewState();
    void showTab();
    void refreshActions();
    void showGitInstallSheet();

    AppModel& m_model;
    Workspace& m_workspace;
    QStackedWidget* m_tabs;
    InstalledPackagesView* m_installed;
    HubBrowser* m_hub;
    QButtonGroup* m_tabGroup;
    QToolButton* m_installedTab;
    QToolButton* m_hubTab;
    QLineEdit* m_search;
    QAction* m_searchAction;
    QAction* m_refresh;
    QAction* m_gitInstall;
    ModelAlert* m_alert;
    QPointer<PackageDetailSheet> m_detail;
    QPointer<GitInstallSheet> m_gitSheet;
    // Counts the openings; a task of an earlier one stops.
    int m_opening = 0;
    bool m_hasFinishedOpening = false;
};

} // namespace tavrin
