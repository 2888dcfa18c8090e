#pragma once

#include "Tavrin/WindowRegistry.h"

#include <QIcon>
#include <QObject>
#include <QSettings>
#include <memory>

namespace tavrin {

class AppCommands;
class AppDelegate;
class Companion;
class CompanionLabel;
class DesktopWorkspace;
class GlobalShortcuts;
class X11AppPresence;

// The running application: the objects everything shares, built once in a
// fixed order (the start-up environment, the command runner, the one model,
// the companion that owns it), Tavrin's windows by their identifiers, and
// its icon in the system tray while the preference asks for it, the menu
// bar's commands and what happens around the windows (the taskbar entry,
// the question before quitting).
class TavrinApp : public QObject {
    Q_OBJECT

public:
    // Sets the names the desktop knows Tavrin by (its application class and
    // desktop file, "tavrin"); before the application object is made.
    static void setUpIdentity();
    // The same names on the application object, once it exists, and
    // Tavrin's icon for its windows.
    static void nameApplication();
    // Tavrin's own icon, scalable.
    static QIcon icon();

    // Builds everything and asks for the companion's start once the event
    // loop runs; opens the main window, which stands first among the
    // windows.
    TavrinApp(QObject* parent = nullptr);
    ~TavrinApp() override;

    Companion& companion() const { return *m_companion; }
    WindowRegistry& windows() { return m_windows; }
    // The tray icon while it is shown.
    CompanionLabel* trayIcon() const { return m_trayIcon.get(); }
    AppDelegate& delegate() const { return *m_delegate; }

    // Another start of Tavrin asked for its windows.
    void reopen();

    static inline const QString applicationClass = QStringLiteral("tavrin");

private:
    void openWindow(const QString& identifier);
    void openSettings();
    void declareWindows();
    // Whether the main or the Apps window, which show the model's alerts, is on screen.
    bool isAlertShownElsewhere() const;
    void showTrayIconAsPreferred();
    // The tray icon is on the desktop; without it Tavrin is reached through
    // its windows only.
    bool showsTrayIcon() const;

    // In the order they are needed: the windows and the tray icon are built
    // on the companion, and go before it.
    QSettings m_settings;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<Companion> m_companion;
    std::shared_ptr<DesktopWorkspace> m_workspace;
    std::unique_ptr<AppCommands> m_commands;
    WindowRegistry m_windows;
    std::unique_ptr<X11AppPresence> m_presence;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<CompanionLabel> m_trayIcon;
};

} // namespace tavrin
