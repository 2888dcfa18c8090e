#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavrin {

class GlobalShortcuts;
class LoginItem;
class Workspace;

// What the Settings window is given by the application that shows it, so
// that tests run it with fakes. Every member may be left empty.
struct SettingsEnvironment {
    // The service of Tavrin's global shortcuts; none: the recorders are off.
    GlobalShortcuts* shortcuts = nullptr;
    // None: the desktop's autostart entry.
    std::shared_ptr<LoginItem> loginItem;
    // None: the desktop's file manager.
    std::shared_ptr<Workspace> workspace;
    // Asks for the espanso program; none when the user cancels. None: a
    // file dialog.
    std::function<std::optional<QString>(QWidget* parent)> chooseProgram;
    // Whether the desktop has a system tray. None: Qt's answer.
    std::function<bool()> isSystemTrayAvailable;
    // Whether the main window or the Apps window is on screen to show the
    // model's alert. None: neither is.
    std::function<bool()> isAlertShownElsewhere;
    // None: the application's version.
    std::optional<QString> applicationVersion;
};

} // namespace tavrin
