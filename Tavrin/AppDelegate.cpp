/*
 * Switches the application between a regular and an accessory presence, and stands between quit
 * requests and the end of the event loop. A switch records the windows in front, changes the
 * policy, then restores them on a later pass of the event loop, with a revision number to discard
 * outdated restores. Quit requests arrive through requestQuit() or are caught as Quit events by
 * the application-wide filter, and both lead to the same question or to terminate().
 */
#include "Tavrin/AppDelegate.h"

#include "Tavrin/WindowRegistry.h"
#include "TavrinUI/AppModel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace tavrin {

AppDelegate::AppDelegate(AppModel& model, AppPresence& presence, WindowRegistry& windows, Environment environment,
                         QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_presence(presence)
    , m_windows(windows)
    , m_environment(std::move(environment))
{
    if (!m_environment.terminate)
        m_environment.terminate = [] { QCoreApplication::quit(); };
    qApp->installEventFilter(this);
}

AppDelegate::~AppDelegate()
{
    // The question has no parent, so it is deleted here if still up. Once closed it deletes
    // itself, and the QPointer is then null.
    if (m_question)
        delete m_question;
}

void AppDelegate::didFinishLaunching()
{
    // The callback is stored in the preferences, which may outlive this object, hence the guarded
    // pointer.
    m_model.preferences().dockIconVisibilityChanged = [self = QPointer(this)](bool shows) {
        if (self)
            self->applyActivationPolicy(shows);
    };
    applyActivationPolicy(m_model.preferences().showsDockIcon());
}

void AppDelegate::applyActivationPolicy(bool showsDockIcon)
{
    // The entry is hidden only if the preference is off and a tray icon is confirmed: with
    // showsDockIcon false and no showsTrayIcon callback, the target is still regular.
    const bool hides = !showsDockIcon && m_environment.showsTrayIcon && m_environment.showsTrayIcon();
    const AppPresence::Policy target = hides ? AppPresence::Policy::accessory : AppPresence::Policy::regular;
    if (m_presence.policy() == target)
        return;
    const qint64 revision = ++m_activationPolicyRevision;

    // What is in front before the switch: windows of the ordinary level only,
    // so that floating panels are never reordered.
    const bool wasActive = m_presence.isActive();
    // The key window is read before setPolicy(), which may change it.
    Restore restore {revision, target, {}, m_presence.keyWindow()};
    for (QWindow* window : m_presence.orderedWindows()) {
        if (AppPresence::isOnScreen(*window) && m_presence.isOnActiveSpace(*window) &&
            AppPresence::isAtNormalLevel(*window))
            restore.windows.append(window);
    }

    if (!m_presence.setPolicy(target) || !wasActive || restore.windows.isEmpty())
        return;
    // Deferred until control is back in the event loop; the QPointers in the copied restore turn
    // null for windows destroyed meanwhile.
    QTimer::singleShot(0, this, [this, restore] { restoreWindows(restore); });
}

void AppDelegate::restoreWindows(const Restore& restore)
{
    // A later switch has its own restore.
    if (restore.revision != m_activationPolicyRevision || m_presence.policy() != restore.policy)
        return;
    QList<QWindow*> kept;
    for (const QPointer<QWindow>& window : restore.windows) {
        if (window && AppPresence::isOnScreen(*window) && m_presence.isOnActiveSpace(*window))
            kept.append(window);
    }
    if (kept.isEmpty())
        return;
    m_presence.activate();
    // From the back, so that they end in their order, the first in front.
    for (auto window = kept.crbegin(); window != kept.crend(); ++window)
        m_presence.orderFront(**window);
    // Made key last, after the reordering, and only if it is among the windows brought back.
    if (restore.keyWindow && kept.contains(restore.keyWindow.data()))
        m_presence.makeKey(*restore.keyWindow);
}

void AppDelegate::requestQuit()
{
    // A repeated request brings the open question forward instead of stacking a second one.
    if (m_question) {
        m_question->raise();
        m_question->activateWindow();
        return;
    }
    QWidget* editing = m_sessionIsEnding ? nullptr : openEditingWindow();
    if (!editing) {
        terminate();
        return;
    }
    ask(*editing);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Quitting that did not come through requestQuit: the tray's Quit, the
    // last window closing without a tray, the desktop. Held back while the
    // question is to be asked.
    if (event->type() == QEvent::Quit && watched == qApp && !m_isTerminating && !m_sessionIsEnding &&
        openEditingWindow()) {
        // Returning true stops the event before the application acts on it. The question is asked
        // on a later pass, outside the event's delivery.
        event->ignore();
        QTimer::singleShot(0, this, &AppDelegate::requestQuit);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QWidget* AppDelegate::openEditingWindow() const
{
    QWidget* main = m_windows.window(QStringLiteral("main"));
    // Minimised, it is still open: the question is asked, and closing it
    // closes the minimised window.
    return main && (main->isVisible() || main->isMinimized()) ? main : nullptr;
}

void AppDelegate::ask(QWidget& editingWindow)
{
    m_question = new QMessageBox(QMessageBox::Information, QStringLiteral("Tavrin"),
                                 QStringLiteral("Close the editing window or quit Tavrin?"));
    m_question->setInformativeText(
        QStringLiteral("Closing the editing window keeps Tavrin running. Quitting Tavrin does not stop Espanso."));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWindowModality(Qt::ApplicationModal);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* close = m_question->addButton(QStringLiteral("Close Editing Window"), QMessageBox::AcceptRole);
    QPushButton* quit = m_question->addButton(QStringLiteral("Quit Tavrin"), QMessageBox::DestructiveRole);
    QPushButton* cancel = m_question->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    m_question->setDefaultButton(close);
    m_question->setEscapeButton(cancel);
    // Cancel and Escape match neither branch, so the question just closes. The window is guarded
    // because it may be destroyed while the question is up.
    connect(m_question, &QMessageBox::buttonClicked, this,
            [this, close, quit, window = QPointer(&editingWindow)](QAbstractButton* chosen) {
                if (chosen == close && window)
                    window->close();
                else if (chosen == quit)
                    QTimer::singleShot(0, this, &AppDelegate::terminate);
            });
    m_question->open();
}

void AppDelegate::terminate()
{
    // A Quit event sent while the callback runs must pass eventFilter(); without the flag, an open
    // editing window would hold it back and the question would come up again.
    m_isTerminating = true;
    m_environment.terminate();
    m_isTerminating = false;
}

} // namespace tavrin
