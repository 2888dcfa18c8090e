#pragma once

#include "TavrinUI/Views/MainWindow/ItemDeletionConfirmation.h"
#include "TavrinUI/Views/Widgets/UnavailableView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QStackedWidget;

namespace tavrin {

class AppModel;
class BusyIndicator;
class ElidedLabel;
class SnippetTable;
class Workspace;

// The middle column of the main window: the item table when there are rows
// to list, else the one explanation that applies, and beneath either a
// status bar with the list's subtitle and the column it is sorted by. It
// keeps nothing of its own: it shows the model as it is after every change.
// While the model asks for it and the table is shown, it asks before the
// selected item is deleted.
class SnippetListView : public QWidget {
    Q_OBJECT

public:
    // What the content area shows, the first that applies.
    enum class Content {
        loading,    // the first load has not finished
        noFolder,   // no config folder was found
        folderGone, // the config folder was read and is gone now
        noSets,     // the folder has no match files
        unreadable, // no search, and the selected set can't be read
        table,      // there are rows
        emptySet,   // no search, and nothing to list
        noResults,  // a search that finds nothing
    };

    SnippetListView(AppModel& model, std::shared_ptr<Workspace> workspace, QWidget* parent = nullptr);

    static Content contentFor(const AppModel& model);
    // The explanation shown for every content but the table and the
    // spinner; its actions start a new item in the model or open files
    // through the workspace.
    static UnavailableView::Content explanation(AppModel& model, Content content, Workspace& workspace);

    Content content() const { return m_content; }
    SnippetTable* table() const { return m_table; }
    UnavailableView* unavailableView() const { return m_unavailable; }
    ElidedLabel* subtitleLabel() const { return m_subtitle; }
    // Empty, and hidden, while there are no rows.
    QLabel* sortNoteLabel() const { return m_sortNote; }
    // The question before deleting, while it is up.
    ItemDeletionConfirmation* deletionConfirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showDeletionConfirmation();

    AppModel& m_model;
    std::shared_ptr<Workspace> m_workspace;
    Content m_content = Content::loading;
    QStackedWidget* m_stack;
    BusyIndicator* m_spinner;
    QWidget* m_spinnerPage;
    UnavailableView* m_unavailable;
    SnippetTable* m_table;
    ElidedLabel* m_subtitle;
    QLabel* m_sortNote;
    QPointer<ItemDeletionConfirmation> m_confirmation;
};

} // namespace tavrin
