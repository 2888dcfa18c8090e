#pragma once

#include "SnippetModel/HubPackage.h"
#include "ConfigStore/PackageContents.h"
#include "TavrinUI/PackageConflict.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tavrin {

class AppModel;
class Note;

// What a Hub package's downloaded and verified archive holds, before it is
// installed: one line per item with its trigger and its expansion on one
// line, a notice when the user's sets already hold some of its triggers,
// and a warning when some of its items run commands. Says so while the
// archive is being fetched, and after a failure shows why with "Try
// Again". Follows the package center's preview of the package.
class PackageItemsPreview : public QWidget {
    Q_OBJECT

public:
    // The item's pattern, else its triggers joined by ", ".
    static QString triggerText(const Snippet& item);
    // The expansion on one line: "Picture: " and the file name, "—" for
    // none, else the text with each line feed shown as " ⏎ ".
    static QString expansionSummary(const Expansion& expansion);
    // None without conflicts.
    static std::optional<QString> conflictNotice(const QList<PackageConflict>& conflicts);
    static const QString& runsCommandsWarning();

    PackageItemsPreview(AppModel& model, HubPackage package, QWidget* parent = nullptr);

    enum class State { downloading, failed, loaded };
    State state() const;
    // The failure's sentence, shown with "Try Again".
    Note* failureNote() const { return m_failure; }
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    QTreeWidget* items() const { return m_items; }
    // "The package has no items." and the like, shown instead of items.
    QLabel* emptyNote() const { return m_empty; }
    Note* conflictNote() const { return m_conflicts; }
    Note* commandsNote() const { return m_commands; }

private:
    void refresh();
    void showContents(const PackageContents& contents);
    QWidget* buildLoaded();

    AppModel& m_model;
    const HubPackage m_package;
    QStackedWidget* m_states;
    Note* m_failure;
    QPushButton* m_tryAgain;
    QTreeWidget* m_items;
    QLabel* m_empty;
    QWidget* m_conflictBox;
    Note* m_conflicts;
    Note* m_commands;
};

} // namespace tavrin
