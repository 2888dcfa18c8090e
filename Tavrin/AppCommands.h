#pragma once

#include "TavrinUI/ProjectAddresses.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tavrin {

class AppModel;
class Workspace;

// The commands of Tavrin's menu bar, one set of actions shared by every
// window's menu bar, so that they act whichever window is in front. File:
// a new item, new sets, Settings, Close Window and Quit; Edit: undo and
// redo of the model's file changes, cut, copy and paste, Duplicate and
// Delete; View: Set Info; Help: the help pages and About. Most only set a
// flag on the model or call one of its operations, and bring the main
// window forward where what they change shows; titles and enabling follow
// the model's state as it changes.
class AppCommands : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        // Opens one of Tavrin's windows by its identifier.
        std::function<void(const QString& window)> openWindow;
        std::function<void()> openSettings;
        // Asks to quit, as every other way of quitting does.
        std::function<void()> quit;
    };

    AppCommands(AppModel& model, Workspace& workspace, Handlers handlers,
                ProjectAddresses addresses = ProjectAddresses::built(), QObject* parent = nullptr);

    // Adds the File, Edit, View and Help menus to the bar, over the shared actions.
    void populate(QMenuBar& bar);
    // Gives a window the commands: a main window its menu bar, any other
    // window their shortcuts.
    void install(QWidget& window);

    // "New Rule" while a set of regular expressions is selected, else "New Abbreviation".
    static QString newItemTitle(const AppModel& model);

    QAction* newItem() const { return m_newItem; }
    QAction* newSet() const { return m_newSet; }
    QAction* newRegexSet() const { return m_newRegexSet; }
    QAction* settings() const { return m_settings; }
    // Closes the window in front, as its close button does.
    QAction* closeWindow() const { return m_closeWindow; }
    QAction* quit() const { return m_quit; }
    QAction* undo() const { return m_undo; }
    QAction* redo() const { return m_redo; }
    QAction* cut() const { return m_cut; }
    QAction* copy() const { return m_copy; }
    QAction* paste() const { return m_paste; }
    QAction* duplicate() const { return m_duplicate; }
    QAction* deleteItem() const { return m_delete; }
    QAction* setInfo() const { return m_setInfo; }
    const QList<QAction*>& helpDestinations() const { return m_helpDestinations; }
    QAction* about() const { return m_about; }

private:
    QAction* add(const QString& title, const QKeySequence& shortcut, std::function<void()> action);
    void update();
    // Undo and redo belong to the text field that has the focus: elsewhere
    // they undo or redo a change of the files.
    void undoOrRedo(bool undoing);
    void showInMainWindow();

    AppModel& m_model;
    Workspace& m_workspace;
    Handlers m_handlers;
    ProjectAddresses m_addresses;
    QAction* m_newItem;
    QAction* m_newSet;
    QAction* m_newRegexSet;
    QAction* m_settings;
    QAction* m_closeWindow;
    QAction* m_quit;
    QAction* m_undo;
    QAction* m_redo;
    QAction* m_cut;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_duplicate;
    QAction* m_delete;
    QAction* m_setInfo;
    QList<QAction*> m_helpDestinations;
    QAction* m_about;
};

} // namespace tavrin
