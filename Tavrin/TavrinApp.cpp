#include "Tavrin/TavrinApp.h"

#include "EspansoCLI/ProcessRunner.h"
#include "Platform/DesktopWorkspace.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/X11AppPresence.h"
#include "Platform/X11InsertionDevice.h"
#include "Platform/X11ShortcutGrabber.h"
#include "Tavrin/AppCommands.h"
#include "Tavrin/AppDelegate.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/Pictures/PictureLoader.h"
#include "TavrinUI/QSettingsStore.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"
#include "TavrinUI/Views/MainWindow/MainWindow.h"
#include "TavrinUI/Views/Packages/PackagesWindow.h"
#include "TavrinUI/Views/QuickSearch/QuickDefineView.h"
#include "TavrinUI/Views/Settings/SettingsView.h"
#include "TavrinUI/Views/Shell/AboutWindow.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Shell/CompanionLabel.h"
#include "TavrinUI/Views/Statistics/StatisticsWindow.h"
#include "TavrinUI/Views/Widgets/ControlStyle.h"

#include <QApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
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
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QCoreApplication::setOrganizationName(applicationClass);
    QGuiApplication::setDesktopFileName(applicationClass);
    QGuiApplication::setWindowIcon(icon());
    // Closing a window, the main one too, leaves Tavrin in the tray (when
    // there is one: see showTrayIconAsPreferred).
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

QIcon TavrinApp::icon()
{
    return QIcon(QStringLiteral(":/tavrin/tavrin.svg"));
}

TavrinApp::TavrinApp(QObject* parent)
    : QObject(parent)
    , m_windows(&m_settings)
{
    // Before any window is made: controls that show in a dark palette too.
    ControlStyle::install();
    // In the order the shared objects depend on one another: the
    // start-up environment (which copies the config template, when one is
    // named), the command runner, the settings, the one model.
    AppEnvironment environment = AppEnvironment::current();
    AppModel::Services services;
    services.ownBundleID = applicationClass;
    services.runner = std::make_shared<ProcessRunner>();
    services.defaults = std::make_shared<QSettingsStore>();
    services.readClipboard = &X11InsertionDevice::clipboardText;
    services.decodePicture = [](const QByteArray& bytes, const QString& pathExtension) -> std::optional<PictureProblem> {
        const PictureLoader::Thumbnail thumbnail = PictureLoader::thumbnail(bytes, pathExtension);
        return thumbnail ? std::nullopt : std::optional(thumbnail.error());
    };
    auto model = std::make_unique<AppModel>(std::move(environment), std::move(services));

    m_shortcuts = std::make_unique<GlobalShortcuts>(std::make_unique<X11ShortcutGrabber>(), m_settings);
    m_companion = std::make_unique<Companion>(std::move(model), *m_shortcuts);
    QTimer::singleShot(0, m_companion.get(), [companion = m_companion.get()] { companion->start(); });

    AppModel& shared = m_companion->model();
    m_workspace = std::make_shared<DesktopWorkspace>();
    m_commands = std::make_unique<AppCommands>(
        shared, *m_workspace,
        AppCommands::Handlers {[this](const QString& identifier) { openWindow(identifier); },
                               [this] { openSettings(); }, [this] { m_delegate->requestQuit(); }});
    declareWindows();
    m_presence = std::make_unique<X11AppPresence>();
    m_delegate = std::make_unique<AppDelegate>(shared, *m_presence, m_windows,
                                               AppDelegate::Environment {[this] { return showsTrayIcon(); }, {}});
    // At logout the desktop quits Tavrin; nobody would be there to answer.
    connect(qApp, &QGuiApplication::commitDataRequest, m_delegate.get(),
            [delegate = m_delegate.get()](QSessionManager&) { delegate->sessionIsEnding(); });
    showTrayIconAsPreferred();
    connect(&shared.preferences(), &AppPreferences::showsMenuBarIconChanged, this,
            &TavrinApp::showTrayIconAsPreferred);
    m_delegate->didFinishLaunching();

    // Without a tray icon the main window is the way to Tavrin: it stays
    // open at launch whatever the preference says.
    if (!showsTrayIcon())
        shared.hasHandledLaunchWindow = true;
    // The main window, which installs the model's window opener when it
    // first appears.
    shared.openWindow = [this](const QString& identifier) { openWindow(identifier); };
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
                           environment.workspace = m_workspace;
                           environment.openSettings = [this] { openSettings(); };
                           auto window = std::make_unique<MainWindow>(m_companion->model(), std::move(environment));
                           m_commands->install(*window);
                           return window;
                       },
                       QSize(1280, 800), true});
    m_windows.declare(QStringLiteral("about"),
                      {QStringLiteral("About Tavrin"),
                       [this] {
                           auto window = std::make_unique<AboutWindow>(*m_workspace);
                           m_commands->install(*window);
                           return window;
                       },
                       std::nullopt});
    m_windows.declare(WindowRegistry::settings, {QStringLiteral("Settings"), [this] {
                           SettingsEnvironment environment;
                           environment.shortcuts = m_shortcuts.get();
                           environment.isAlertShownElsewhere = [this] { return isAlertShownElsewhere(); };
                           auto window = std::make_unique<SettingsView>(m_companion->model(), std::move(environment));
                           m_commands->install(*window);
                           return window;
                       },
                       std::nullopt, true});
    // Titled after its request, and as large as its content.
    m_windows.declare(QStringLiteral("quick-define"),
                      {QStringLiteral("New Item"),
                       [this] {
                           auto window = std::make_unique<QuickDefineView>(m_companion->model());
                           m_commands->install(*window);
                           return window;
                       },
                       std::nullopt});
    m_windows.declare(QStringLiteral("statistics"),
                      {QStringLiteral("Statistics"),
                       [this] {
                           StatisticsWindow::Environment environment;
                           environment.isAlertShownElsewhere = [this] { return isAlertShownElsewhere(); };
                           auto window = std::make_unique<StatisticsWindow>(m_companion->model(), std::move(environment));
                           m_commands->install(*window);
                           return window;
                       },
                       QSize(1100, 740), true});
    m_windows.declare(QStringLiteral("apps"),
                      {QStringLiteral("Apps"),
                       [this] {
                           auto window = std::make_unique<AppsWindow>(m_companion->model());
                           m_commands->install(*window);
                           return window;
                       },
                       QSize(1080, 760), true});
    m_windows.declare(QStringLiteral("packages"),
                      {QStringLiteral("Packages"),
                       [this] {
                           auto window = std::make_unique<PackagesWindow>(m_companion->model(), *m_workspace);
                           m_commands->install(*window);
                           return window;
                       },
                       QSize(1000, 740), true});
}

bool TavrinApp::isAlertShownElsewhere() const
{
    for (const QString& identifier : {QStringLiteral("main"), QStringLiteral("apps")}) {
        if (const QWidget* window = m_windows.window(identifier); window && window->isVisible())
            return true;
    }
    return false;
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
    // Without a tray icon, closing the last window leaves nothing on screen:
    // Tavrin quits then (Espanso keeps running), and the taskbar entry stays.
    QGuiApplication::setQuitOnLastWindowClosed(!showsTrayIcon());
    if (m_delegate)
        m_delegate->applyActivationPolicy(m_companion->model().preferences().showsDockIcon());
}

bool TavrinApp::showsTrayIcon() const
{
    return m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace tavrin
