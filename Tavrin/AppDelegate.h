#pragma once

#include "Platform/AppPresence.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tavrin {

class AppModel;
class WindowRegistry;

// What the application does around its windows: it keeps Tavrin out of the
// taskbar while the user wants it in the tray only, putting the windows that
// were in front back in front after a switch; and it asks before quitting
// while the editing window is open, offering to close that window instead,
// since Tavrin keeps running in the tray and Espanso keeps running either
// way. Every way of quitting comes through here: the menu's Quit, the tray's,
// the last window closing, the desktop asking.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Environment {
        // Whether Tavrin's tray icon is on the desktop: without it, hiding
        // the taskbar entry would leave Tavrin out of reach.
        std::function<bool()> showsTrayIcon;
        // Ends the event loop. None: the application's quit.
        std::function<void()> terminate;
    };

    AppDelegate(AppModel& model, AppPresence& presence, WindowRegistry& windows, Environment environment,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // Follows the taskbar preference from now on and applies it.
    void didFinishLaunching();
    // Switches the taskbar entry to the preference (shown regardless while
    // there is no tray icon) and, when that changed anything while Tavrin
    // was active, schedules the windows in front to be put back.
    void applyActivationPolicy(bool showsDockIcon);
    qint64 activationPolicyRevision() const { return m_activationPolicyRevision; }

    // The one way to quit: at once without the editing window on screen or
    // minimised, else after the question.
    void requestQuit();
    // The question while it is up.
    QMessageBox* quitQuestion() const { return m_question; }
    // The desktop's session is ending: Tavrin quits without asking.
    void sessionIsEnding() { m_sessionIsEnding = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Restore {
        qint64 revision;
        AppPresence::Policy policy;
        QList<QPointer<QWindow>> windows;
        QPointer<QWindow> keyWindow;
    };
    void restoreWindows(const Restore& restore);
    // The editing window, when it is shown or minimised.
    QWidget* openEditingWindow() const;
    void ask(QWidget& editingWindow);
    void terminate();

    AppModel& m_model;
    AppPresence& m_presence;
    WindowRegistry& m_windows;
    Environment m_environment;
    qint64 m_activationPolicyRevision = 0;
    QPointer<QMessageBox> m_question;
    bool m_isTerminating = false;
    bool m_sessionIsEnding = false;
};

} // namespace tavrin
