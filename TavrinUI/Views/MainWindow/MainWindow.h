#pragma once

#include "TavrinUI/ProjectAddresses.h"
#include "TavrinUI/Views/MainWindow/NewSetPrompt.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

class QLineEdit;
class QSplitter;

namespace tavrin {

class AppModel;
class DetailView;
class MainWindowToolbar;
class ModelAlert;
class SidebarView;
class SnippetListView;
class ImportSheet;
class PackageExportSheet;
class SetInfoSheet;
class TransferDialogs;
class WindowHeading;
class Workspace;

// The editing window, "main": the sidebar of sets, the list of items and
// the selected item side by side; the title and subtitle after what the
// list shows (the window's own title followed by " — Tavrin"); the toolbar with the search field. Each time it comes on
// screen it hands the model its window openers and loads the folder, and
// it loads again whenever Tavrin becomes the active application once the
// first load is done. The model's failures are shown in its "Tavrin" alert,
// and the names of new sets asked for while the model says so.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // What the window is given by the application that shows it.
    struct Environment {
        // Open Tavrin's other windows by their identifiers, and the Settings
        // window; the window hands both to the model when it comes on
        // screen. None: the model's own, when it has them.
        std::function<void(const QString& window)> openWindow;
        std::function<void()> openSettings;
        // None: the desktop's file manager and applications.
        std::shared_ptr<Workspace> workspace;
        // Where help is found on the web. None: the build's addresses.
        std::optional<ProjectAddresses> addresses;
        // The file choices of import and export. None: Qt's file dialogs.
        std::shared_ptr<TransferDialogs> transferDialogs;
    };

    explicit MainWindow(AppModel& model, Environment environment = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // "Search Results" while the search has a term, else the selected set's
    // name, else "Tavrin".
    static QString titleFor(const AppModel& model);
    // The number of matches while searching ("1 match in all sets"), else
    // the selected set's size ("3 abbreviations", "1 rule") or "Can't be
    // read"; empty with no set selected.
    static QString subtitleFor(const AppModel& model);

    SidebarView* sidebar() const { return m_sidebar; }
    SnippetListView* list() const { return m_list; }
    DetailView* detail() const { return m_detail; }
    QSplitter* splitter() const { return m_splitter; }
    QLineEdit* searchField() const { return m_searchField; }
    WindowHeading* heading() const { return m_heading; }
    MainWindowToolbar* commands() const { return m_commands; }
    // The alert on screen, if any.
    QMessageBox* alert() const;
    // The question for a new set's name while the model asks for one.
    NewSetPrompt* setNamePrompt() const { return m_setNamePrompt; }
    // The import and package export sheets on screen, if any.
    ImportSheet* importSheet() const;
    PackageExportSheet* packageExportSheet() const;
    // The Set Info sheet while the model shows a set's info.
    SetInfoSheet* setInfoSheet() const;

    // What happens when Tavrin becomes the active application.
    void applicationDidBecomeActive();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    void openWindow(const QString& window);
    void openSettings();
    void refreshTitle();
    void showSearchText();
    // Puts up the set-name prompt the model asks for, or takes it down.
    void showSetNamePrompt();
    // Shows the sheet of the model's pending import or set being exported,
    // or closes it once the model has none; closing a sheet ends them.
    void showImportSheet();
    void showPackageExportSheet();
    void showSetInfoSheet();
    // Gives the sidebar and the item pane the widths last chosen for them,
    // narrowed (the item pane first) as far as the list needs for its
    // minimum; the list takes the rest.
    void fitPanes();

    AppModel& m_model;
    Environment m_environment;
    QSplitter* m_splitter;
    SidebarView* m_sidebar;
    SnippetListView* m_list;
    DetailView* m_detail;
    WindowHeading* m_heading;
    QLineEdit* m_searchField;
    MainWindowToolbar* m_commands;
    ModelAlert* m_alert;
    QPointer<NewSetPrompt> m_setNamePrompt;
    // The name field's text, shared by both prompts; emptied when one ends.
    QString m_newSetName;
    QPointer<ImportSheet> m_importSheet;
    QPointer<PackageExportSheet> m_packageExportSheet;
    QPointer<SetInfoSheet> m_setInfoSheet;
    // The widths the sidebar and the item pane are to have when there is
    // room: their ideal ones until the user drags a divider.
    int m_sidebarWidth;
    int m_detailWidth;
};

} // namespace tavrin
