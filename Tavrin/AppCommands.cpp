/*
 * Builds one set of QActions at construction and gives the same objects to menu bars and plain
 * windows, so a new title or enabled state shows in all of them at once. Triggering an action runs
 * its lambda, which calls the model, a handler, the workspace or the focused widget. Signals from
 * the model lead back to update(), which works out titles and enabling afresh instead of tracking
 * what changed. The actions must exist before the first update(), since it dereferences them.
 */
#include "Tavrin/AppCommands.h"

#include "Platform/Workspace.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/HelpDestination.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tavrin {

namespace {

// The focused text field that has its own undo history, if any.
QWidget* focusedTextField()
{
    // A read-only field fails its test and falls through to null, so undo then goes to the model's
    // file changes. The classes are tested one by one because Qt gives them no common base with an
    // undo slot.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus); line && !line->isReadOnly())
        return line;
    if (auto* text = qobject_cast<QTextEdit*>(focus); text && !text->isReadOnly())
        return text;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->isReadOnly())
        return plain;
    return nullptr;
}

// Cut, copy and paste go to the focused widget as their keys would, so
// each widget does what it does for them (a table too, not only text).
void sendToFocus(QKeySequence::StandardKey key)
{
    QWidget* focus = QApplication::focusWidget();
    // A standard key can have no binding on a platform, which leaves the sequence empty, so the
    // check must come before sequence[0]. Only the first chord is sent: where Copy is Ctrl+C, the
    // widget gets C with the control modifier.
    const QKeySequence sequence(key);
    if (!focus || sequence.isEmpty())
        return;
    const QKeyCombination combination = sequence[0];
    // Sent straight to the widget, the press bypasses Qt's shortcut matching and so does not
    // trigger the same action again.
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(focus, &release);
}

} // namespace

AppCommands::AppCommands(AppModel& model, Workspace& workspace, Handlers handlers, ProjectAddresses addresses,
                         QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_workspace(workspace)
    , m_handlers(std::move(handlers))
    , m_addresses(std::move(addresses))
{
    // The new item and the duplicate are edited in the main window.
    m_newItem = add(newItemTitle(model), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        m_model.beginNewItem();
        showInMainWindow();
    });
    m_newSet = add(QStringLiteral("New Abbreviation Set\u2026"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), [this] {
        m_model.setIsAskingForNewSetName(true);
        showInMainWindow();
    });
    m_newRegexSet = add(QStringLiteral("New Regular Expression Set\u2026"), {}, [this] {
        m_model.setIsAskingForNewRegexSetName(true);
        showInMainWindow();
    });
    m_settings = add(QStringLiteral("Settings\u2026"), QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
        // Calling an empty std::function throws, so a handler left unset makes its command do
        // nothing instead.
        if (m_handlers.openSettings)
            m_handlers.openSettings();
    });
    m_closeWindow = add(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        if (QWidget* window = QApplication::activeWindow())
            window->close();
    });
    m_quit = add(QStringLiteral("Quit Tavrin"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
        if (m_handlers.quit)
            m_handlers.quit();
    });

    m_undo = add(QStringLiteral("Undo"), QKeySequence::Undo, [this] { undoOrRedo(true); });
    m_redo = add(QStringLiteral("Redo"), QKeySequence::Redo, [this] { undoOrRedo(false); });
    m_cut = add(QStringLiteral("Cut"), QKeySequence::Cut, [] { sendToFocus(QKeySequence::Cut); });
    m_copy = add(QStringLiteral("Copy"), QKeySequence::Copy, [] { sendToFocus(QKeySequence::Copy); });
    m_paste = add(QStringLiteral("Paste"), QKeySequence::Paste, [] { sendToFocus(QKeySequence::Paste); });
    m_duplicate = add(QStringLiteral("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        m_model.duplicateSelectedItem();
        showInMainWindow();
    });
    m_delete = add(QStringLiteral("Delete Abbreviation\u2026"), {}, [this] {
        // The request may leave the model with nothing to confirm; the main window then stays
        // where it is. Set Info below checks the model's state in the same way.
        m_model.requestItemDeletion();
        if (m_model.isConfirmingItemDeletion())
            showInMainWindow();
    });

    m_setInfo = add(QStringLiteral("Set Info"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        m_model.showSetInfo();
        if (m_model.setShowingInfo())
            showInMainWindow();
    });

    for (const HelpDestination& destination : HelpDestination::available(m_addresses)) {
        // The dereference relies on available() returning only destinations that have a URL for
        // these addresses. The lambda captures the address by value because it runs long after
        // this loop variable is gone.
        const QUrl address = *destination.url(m_addresses);
        m_helpDestinations.append(
            add(destination.menuTitle(), {}, [this, address] { m_workspace.openWebAddress(address); }));
    }
    m_about = add(QStringLiteral("About Tavrin"), {}, [this] {
        if (m_handlers.openWindow)
            m_handlers.openWindow(QStringLiteral("about"));
    });
    // On macOS this role lets Qt move the action into the application menu.
    m_about->setMenuRole(QAction::AboutRole);

    // The braced list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&AppModel::configFolderChanged, &AppModel::setsChanged, &AppModel::selectedSetIDChanged,
                        &AppModel::selectedSnippetIDChanged, &AppModel::searchTextChanged, &AppModel::editingIDChanged,
                        &AppModel::undoStackChanged, &AppModel::redoStackChanged})
        connect(&m_model, signal, this, &AppCommands::update);
    // The signals report later changes only, so the starting titles and enabling are set here.
    update();
}

QString AppCommands::newItemTitle(const AppModel& model)
{
    // With no set selected, the title falls back to "New Abbreviation".
    const SnippetSet* set = model.selectedSet();
    return set && set->kind == SnippetSet::Kind::regularExpressions ? QStringLiteral("New Rule")
                                                                     : QStringLiteral("New Abbreviation");
}

void AppCommands::populate(QMenuBar& bar)
{
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    file->addActions({m_newItem, m_newSet, m_newRegexSet});
    file->addSeparator();
    file->addAction(m_settings);
    file->addSeparator();
    file->addActions({m_closeWindow, m_quit});

    QMenu* edit = bar.addMenu(QStringLiteral("&Edit"));
    edit->addActions({m_undo, m_redo});
    edit->addSeparator();
    edit->addActions({m_cut, m_copy, m_paste});
    edit->addSeparator();
    edit->addActions({m_duplicate, m_delete});

    QMenu* view = bar.addMenu(QStringLiteral("&View"));
    view->addAction(m_setInfo);

    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    help->addActions(m_helpDestinations);
    if (!m_helpDestinations.isEmpty())
        help->addSeparator();
    help->addAction(m_about);

    // Refreshing as a menu opens also catches state that changed without one of the signals
    // connected in the constructor.
    for (QMenu* menu : {file, edit, view, help})
        connect(menu, &QMenu::aboutToShow, this, &AppCommands::update);
}

void AppCommands::install(QWidget& window)
{
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        populate(*main->menuBar());
        return;
    }
    // Without a menu bar, the shortcuts work only if the window itself holds the actions. Actions
    // that have no shortcut would add nothing here, and cut, copy and paste are left to the
    // widgets' own key handling.
    window.addActions(
        {m_newItem, m_newSet, m_settings, m_closeWindow, m_quit, m_undo, m_redo, m_duplicate, m_setInfo});
}

QAction* AppCommands::add(const QString& title, const QKeySequence& shortcut, std::function<void()> action)
{
    // Parented to this object, the action is shared by the windows but owned by none, so closing a
    // window does not delete it.
    auto* command = new QAction(title, this);
    command->setShortcut(shortcut);
    connect(command, &QAction::triggered, this, std::move(action));
    return command;
}

void AppCommands::update()
{
    const SnippetSet* set = m_model.selectedSet();
    m_setInfo->setEnabled(set && !set->isPackage());
    m_newItem->setText(newItemTitle(m_model));
    m_newItem->setEnabled(m_model.canAddItem());
    const bool hasFolder = m_model.configFolder().has_value();
    m_newSet->setEnabled(hasFolder);
    m_newRegexSet->setEnabled(hasFolder);
    // Duplicate is stricter than Delete: while a new item is being edited, Delete can stay enabled
    // but Duplicate cannot.
    m_duplicate->setEnabled(m_model.canChangeSelectedItem() && !m_model.isEditingNewItem());
    m_delete->setEnabled(m_model.canChangeSelectedItem());

    const QList<FileChange>& undoable = m_model.undoStack();
    const QList<FileChange>& redoable = m_model.redoStack();
    // The last entry is the one named: with "Rename" at the end of the undo stack, the title reads
    // "Undo Rename".
    m_undo->setText(undoable.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + undoable.last().name);
    m_redo->setText(redoable.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + redoable.last().name);
    m_undo->setEnabled(!undoable.isEmpty());
    m_redo->setEnabled(!redoable.isEmpty());
}

void AppCommands::undoOrRedo(bool undoing)
{
    if (QWidget* field = focusedTextField()) {
        // Called by name because the field is known only as a QWidget here; undo and redo are
        // slots in each class that focusedTextField() can return. The model is left alone, and the
        // main window does not come forward.
        QMetaObject::invokeMethod(field, undoing ? "undo" : "redo");
        return;
    }
    if (undoing)
        m_model.undo();
    else
        m_model.redo();
    // Whichever window the key came from, the change shows in the main one.
    showInMainWindow();
}

void AppCommands::showInMainWindow()
{
    // The main window asks and shows the sheets; brought forward, it does so
    // whichever window the command came from.
    if (m_handlers.openWindow)
        m_handlers.openWindow(QStringLiteral("main"));
}

} // namespace tavrin
