#include "Tavrin/TavrinApp.h"

#include "EspansoCLI/ProcessRunner.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/X11InsertionDevice.h"
#include "Platform/X11ShortcutGrabber.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/QSettingsStore.h"
#include "TavrinUI/Views/AppsWindow.h"
#include "TavrinUI/Views/Companion.h"
#include "TavrinUI/Views/CompanionLabel.h"
#include "TavrinUI/Views/MainWindow.h"

#include <QApplication>
#include <QTimer>

namespace tavrin {

void TavrinApp::setUpIdentity()
{
    // The first half of the X11 window class (WM_CLASS) comes from here,
    // else from the program's file name, which may be a link's.
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", applicationClass.toUtf8());
}

void TavrinApp::nameApplication()
{
    // The second half of WM_CLASS, which Espanso's filter_class matches on,
    // and the folder of Tavrin's settings.
    QCoreApplication::setApplicationName(applicationClass);
    QCoreApplication::setOrganizationName(applicationClass);
    QGuiApplication::setDesktopFileName(applicationClass);
    QGuiApplication::setWindowIcon(icon());
    // Closing a window, the main one too, leaves Tavrin in the tray.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

QIcon TavrinApp::icon()
{
    return QIcon(QStringLiteral(":/tavrin/tavrin.svg"));
}

TavrinApp::TavrinApp(QObject* parent)
    : QObject(parent)
{
    // In the order the shared objects depend on one another: the
    // start-up environment (which copies the config template, when one is
    // named), the command runner, the settings, the one model.
    AppEnvironment environment = AppEnvironment::current();
    AppModel::Services services;
    services.ownBundleID = applicationClass;
    services.runner = std::make_shared<ProcessRunner>();
    services.defaults = std::make_shared<QSettingsStore>();
    services.readClipboard = &X11InsertionDevice::clipboardText;
    auto model = std::make_unique<AppModel>(std::move(environment), std::move(services));

    m_shortcuts = std::make_unique<GlobalShortcuts>(std::make_unique<X11ShortcutGrabber>(), m_settings);
    m_companion = std::make_unique<Companion>(std::move(model), *m_shortcuts);
    QTimer::singleShot(0, m_companion.get(), [companion = m_companion.get()] { companion->start(); });

    declareWindows();
    showTrayIconAsPreferred();
    connect(&m_companion->model().preferences(), &AppPreferences::showsMenuBarIconChanged, this,
            &TavrinApp::showTrayIconAsPreferred);

    // The main window, which installs the model's window opener when it
    // first appears.
    m_companion->model().openWindow = [this](const QString& identifier) { openWindow(identifier); };
    openWindow(QStringLiteral("main"));
}

TavrinApp::~TavrinApp() = default;

void TavrinApp::reopen()
{
    const bool hasVisibleWindows = m_windows.hasVisibleWindows();
    m_companion->model().handleReopen(hasVisibleWindows);
    // A Mac brings the application forward on its own.
    if (hasVisibleWindows)
        m_windows.raiseVisibleWindows();
}

void TavrinApp::openWindow(const QString& identifier)
{
    m_windows.open(identifier);
}

void TavrinApp::openSettings()
{
    m_windows.open(WindowRegistry::settings);
}

void TavrinApp::declareWindows()
{
    m_windows.declare(QStringLiteral("main"),
                      {QStringLiteral("Tavrin"),
                       [this] {
                           MainWindow::Environment environment;
                           environment.openWindow = [this](const QString& identifier) { openWindow(identifier); };
                           return std::make_unique<MainWindow>(m_companion->model(), std::move(environment));
                       },
                       QSize(1280, 800)});
    m_windows.declare(QStringLiteral("apps"),
                      {QStringLiteral("Apps"),
                       [this] { return std::make_unique<AppsWindow>(m_companion->model()); },
                       QSize(1080, 760)});
}

void TavrinApp::showTrayIconAsPreferred()
{
    const bool shows = m_companion->model().preferences().showsMenuBarIcon();
    if (shows && !m_trayIcon) {
        m_trayIcon = std::make_unique<CompanionLabel>(
            *m_companion, [this](const QString& identifier) { openWindow(identifier); },
            [this] { openSettings(); });
    } else if (!shows) {
        m_trayIcon.reset();
    }
}

} // namespace tavrin
