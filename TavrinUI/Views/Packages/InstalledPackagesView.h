#pragma once

#include "SnippetModel/PackageInfo.h"
#include "SnippetModel/SnippetSet.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace tavrin {

class AppModel;
class PackageActivity;

// The Installed tab of the Packages window: the packages Espanso installed
// in the config folder on the left, and on the right the one on show with
// its Update and Uninstall commands, its manifest, where it came from and
// its items, read-only, which "Copy to My Sets…" duplicates into the
// user's own sets. It never writes package files itself: Espanso updates
// and removes them, and the model copies items.
class InstalledPackagesView : public QWidget {
    Q_OBJECT

public:
    explicit InstalledPackagesView(AppModel& model, QWidget* parent = nullptr);

    // The set id of the package chosen in the list; none at first.
    const std::optional<QString>& selection() const { return m_selection; }
    void setSelection(std::optional<QString> selection);

    // The package the selection names, else the first one installed.
    std::optional<SnippetSet> displayedPackage() const;
    // The manifest shown: the package's own, else one that holds only its name.
    static PackageInfo manifestOf(const SnippetSet& package);
    // The ids of the package's items in file order, only the selected ones
    // when rows are selected.
    QList<Snippet::ID> itemsToCopy() const;
    bool runsCommands() const;
    // A package from git updates from its repository; one from the Hub only
    // when the catalog lists a newer version.
    bool canUpdate() const;
    const QList<Snippet::ID>& selectedItems() const { return m_selectedItems; }

    // The view's parts.
    QLabel* listHeader() const { return m_listHeader; }
    QListWidget* list() const { return m_list; }
    QStackedWidget* detailStates() const { return m_states; }
    QPushButton* browseHubButton() const { return m_browseHub; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* uninstallButton() const { return m_uninstall; }
    PackageActivity* activity() const { return m_activity; }
    // The six values of the manifest box, in order.
    const QList<QLabel*>& manifestValues() const { return m_manifestValues; }
    QLabel* sourceLabel() const { return m_source; }
    QToolButton* copyButton() const { return m_copy; }
    QMenu* copyMenu() const { return m_copyMenu; }
    QTableView* itemsTable() const { return m_table; }
    QLabel* caption() const { return m_caption; }
    QWidget* commandsWarning() const { return m_warning; }
    QPushButton* openAppsButton() const { return m_openApps; }
    // Showing while a removal is being confirmed, or the new set is being named.
    QMessageBox* uninstallConfirmation() const;
    QDialog* newSetPrompt() const;
    QLineEdit* newSetNameField() const;
    QPushButton* newSetCopyButton() const;

    static inline const QString runsCommandsWarningText = QStringLiteral(
        "Some of these items run commands or scripts with your permissions. Once copied, they run whenever you type "
        "their abbreviation, in every app where the set is on.");

Q_SIGNALS:
    void selectionChanged();

private:
    QWidget* buildListColumn();
    QWidget* buildEmptyState();
    QWidget* buildDetail();
    QWidget* buildManifestBox();
    void refresh();
    void refreshList();
    void refreshDetail();
    void refreshItems(const SnippetSet& package);
    void refreshCopyState();
    void fillCopyMenu();
    void readTableSelection();
    void confirmUninstall(const QString& name);
    void askForSetName();

    AppModel& m_model;
    std::optional<QString> m_selection;
    QList<Snippet::ID> m_selectedItems;
    // The package whose details are on show, to tell when another takes its place.
    std::optional<QString> m_shownID;
    bool m_isRefreshing = false;

    QLabel* m_listHeader = nullptr;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_states = nullptr;
    QPushButton* m_browseHub = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_uninstall = nullptr;
    QWidget* m_activitySlot = nullptr;
    PackageActivity* m_activity = nullptr;
    QList<QLabel*> m_manifestValues;
    QLabel* m_source = nullptr;
    QToolButton* m_copy = nullptr;
    QMenu* m_copyMenu = nullptr;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_items = nullptr;
    QList<Snippet::ID> m_rowIDs;
    QLabel* m_caption = nullptr;
    QWidget* m_warning = nullptr;
    QPushButton* m_openApps = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QDialog> m_prompt;
};

} // namespace tavrin
