#pragma once

#include "ConfigStore/ConfigFile.h"
#include "Platform/AppEntry.h"
#include "SnippetModel/SnippetSet.h"
#include "TavrinUI/AppOverlap.h"
#include "TavrinUI/AppSetState.h"
#include "TavrinUI/Views/Apps/AppIdentity.h"
#include "TavrinUI/Views/Apps/AppsDetailSource.h"
#include "TavrinUI/Views/Apps/SetSwitchRow.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QTextDocument;
class QListWidgetItem;
class QMenu;
class QMessageBox;
class QSplitter;
class QToolButton;

namespace tavrin {

class AppDirectory;
class AppIcon;
class AppList;
class AppModel;
class AppSearchView;
class FilePicker;
class ModelAlert;
class RunningApplications;
class Workspace;

// The "Apps" window: on the left the applications that have a config file
// of their own in config/, after a row for all other applications, with a
// hint and the add and remove buttons; on the right the detail of the
// selected row. It loads the model when nothing has yet, presents the
// model's alert and confirms the removal of an application's file.
// Applications are added by dropping their desktop entries on the list,
// from the running ones, by searching the installed ones or by choosing an
// entry file; each ends in the application's config, which is selected.
class AppsWindow : public QWidget {
    Q_OBJECT

public:
    // What the window reaches the desktop through; none: the desktop's own.
    struct Environment {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<AppDirectory> directory;
        std::shared_ptr<RunningApplications> running;
        std::shared_ptr<FilePicker> picker;
    };

    // An application with a window on screen, as the add menu offers it.
    struct RunningApp {
        // Its entry's name, else its class.
        QString name;
        QString appClass;
        std::optional<QString> executable;

        bool operator==(const RunningApp&) const = default;
    };

    // The selection of the all-others row: a NUL and "all-others", which no
    // config path can be.
    static const QString allOthersSelection;

    // None selects all other applications.
    explicit AppsWindow(AppModel& model, Environment environment = {},
                        std::optional<QString> selection = std::nullopt, QWidget* parent = nullptr);
    ~AppsWindow() override;

    // The list's selection: allOthersSelection, or an app config's path.
    const std::optional<QString>& selection() const { return m_selection; }
    void setSelection(std::optional<QString> selection);
    // The app config the selection names, while it is loaded.
    std::optional<ConfigFile> selectedConfig() const;

    // The application the file names by its class, looked up once per
    // class while the window is open; none for a file that names no one
    // application.
    std::optional<AppIdentity> identity(const ConfigFile& file);
    // The application's name, else the file name.
    QString title(const ConfigFile& file);
    // "Expansion turned off", "Same as default", "1 change from default" or
    // "3 changes from default".
    QString subtitle(const ConfigFile& file) const;

    // Removal, after the user confirms it.
    const std::optional<QString>& appAwaitingRemoval() const { return m_appAwaitingRemoval; }
    // Asks whether to move the file at the path to the Trash.
    void askToRemove(const QString& path);
    // Who the confirmation names: the installed application's name, else
    // the file name, else "the application" when no file has the path.
    QString removalName();
    // Moves the waiting file to the Trash and selects all other
    // applications, whether or not the Trash took it.
    void removeAwaitingApp();

    // Adding. Each selects the application's config and gives true, or
    // gives false, with an alert when the application can't be told apart.
    bool addApp(const QString& entryFile);
    bool addApp(const AppEntry& entry);
    // Local "*.desktop" files among the dropped ones are added, in order;
    // true when any was.
    bool addDroppedApps(const QList<QUrl>& urls);
    bool addRunningApp(const RunningApp& app);
    // The applications with windows on screen that have no config of their
    // own, Tavrin left out, one per class, by name (App 9 before App 10).
    QList<RunningApp> runningApplications() const;
    // Lets the user choose an entry file in the first applications folder.
    void chooseApplication();
    // The "Search…" popup, attached to the add button.
    void showSearch();
    bool isSearching() const { return m_search != nullptr; }

    // The window's parts.
    AppList* list() const { return m_list; }
    QSplitter* splitter() const { return m_splitter; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QMenu* addMenu() const { return m_addMenu; }
    AppSearchView* searchView() const { return m_search; }
    QMessageBox* alert() const;
    QMessageBox* confirmation() const { return m_confirmation; }
    // The menu of a row, for the app config at the path.
    std::unique_ptr<QMenu> rowMenu(const QString& path);
    // The heading of the detail pane: the selected application's name, or
    // all other applications'.
    QLabel* detailTitle() const { return m_detailTitle; }

    // The detail pane: all other applications when the selection names no
    // loaded app config, else the application's. Rebuilt from the model
    // whenever what it shows changed; a control never keeps a value the
    // file lacks.
    QScrollArea* detailArea() const { return m_detailArea; }
    QWidget* allOthersDetail();
    // A set's switch for every application without a file of its own: the
    // box follows what Espanso loads, the note the file name, and a change
    // renames the file. Packages can't be switched here.
    SetSwitchRow allOthersRow(const SnippetSet& set);
    // The framed groups of abbreviation sets, regular expressions and
    // packages, each set's row made by the function.
    QWidget* setsCard(const std::function<SetSwitchRow(const SnippetSet&)>& row) const;
    QWidget* appDetail(const ConfigFile& file);
    // A set's switch for the application of the file; disabled while the
    // file turns everything off.
    SetSwitchRow setRow(const SnippetSet& set, const ConfigFile& file, bool isDisabled);
    static QString note(const AppSetState& state, const SnippetSet& set);
    // What the file filters on, then " · writes " and its path: the class
    // alone for a class named literally.
    static QString filterLine(const ConfigFile& file);
    // The five option keys, then how many the file sets.
    static QString optionsSummary(const ConfigFile& file);
    static QString overlapText(const AppOverlap& overlap, const QString& appName);
    // The file's text with keys, values and comments in colours of the palette.
    static std::unique_ptr<QTextDocument> styledFileText(const QString& text, const QPalette& palette);
    // The "Turn all off" switch of the application shown, while one is.
    QCheckBox* turnAllOff() const { return m_turnAllOff; }
    // The "Advanced for …" group is open, for every application alike.
    bool showsAdvanced() const { return m_showsAdvanced; }
    // The popover on what Espanso's #detect# shows.
    bool showsDetectHelp() const { return m_detectHelp != nullptr; }
    QFrame* detectHelp() const { return m_detectHelp; }

    static inline const QString hint = QStringLiteral(
        "Add an app by dragging it here from the file manager, or use + to pick a running app or search your "
        "applications.");

protected:
    // Each opening starts with the selection the window was made with,
    // the Advanced group closed and fresh lookups of the applications.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeListColumn();
    QWidget* makeDetail();
    QWidget* paneHeader(AppIcon* icon, const QString& title, QWidget* subtitle);
    QWidget* optionsDisclosure(const ConfigFile& file, const QString& name);
    QWidget* fileSection(const ConfigFile& file, const QString& name, const std::optional<QString>& executable);
    QWidget* overlapReport(const ConfigFile& file, const QString& name, const std::optional<QString>& executable) const;
    QWidget* detectRow(const QString& name);
    void showDetectHelp(QWidget& anchor, const QString& name);
    // What was typed into the option rows of a pane, by the row's file,
    // key and stored value: a rebuilt row whose value did not change keeps it.
    static std::map<QString, QString> typedOptions(const QWidget* pane);
    static void keepTypedOptions(QWidget* pane, const std::map<QString, QString>& typed);
    void startAfresh();
    // Brings the rows in line with the model, changing only those that differ.
    void refreshList();
    void showSelection();
    void refreshButtons();
    void refreshDetail();
    AppsDetailSource detailSource();
    void fillAddMenu();
    void paintSecondaryTexts();
    static QString subtitle(bool isDisabled, int changes);
    // Selects the application's config, found or made.
    bool selectConfig(const QString& appClass, const std::optional<QString>& executable);

    AppModel& m_model;
    Environment m_environment;
    const std::optional<QString> m_initialSelection;
    std::optional<QString> m_selection;
    bool m_wasClosed = false;
    std::map<QString, AppIdentity> m_identities;
    std::optional<QList<AppEntry>> m_installed;
    std::optional<QString> m_appAwaitingRemoval;

    QSplitter* m_splitter = nullptr;
    AppList* m_list = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QMenu* m_addMenu = nullptr;
    AppSearchView* m_search = nullptr;
    QScrollArea* m_detailArea = nullptr;
    // What the pane shown was made of.
    std::optional<AppsDetailSource> m_shownDetail;
    QLabel* m_detailTitle = nullptr;
    QCheckBox* m_turnAllOff = nullptr;
    bool m_showsAdvanced = false;
    QFrame* m_detectHelp = nullptr;
    // Texts in the secondary colour, which follows the palette.
    QList<QLabel*> m_secondaryTexts;
    ModelAlert* m_alert = nullptr;
    QMessageBox* m_confirmation = nullptr;
    // The list is being brought in line with the model: its selection
    // changes are the window's own.
    bool m_isRebuilding = false;
};

} // namespace tavrin
