/*
 * Drives the apps window on a real X display. Each test writes a small configuration into a
 * scratch folder, loads it into a model that keeps settings in memory and runs no real commands,
 * and opens the window over fake services, except for the list of running applications, which
 * comes from X. The first test follows another client's window from the add menu to the file
 * written for it; the second measures the detail pane. Both can leave pictures on the way.
 */
#include "EspansoCLI/FakeCommandRunner.h"
#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/X11RunningApplications.h"
#include "TavrinUI/AppModel.h"
#include "TavrinUI/MemorySettingsStore.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"
#include "tests/desktop/OtherClient.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Set to a folder, the test leaves screenshots of the window there, in
// the light palette and in a dark one: of the window given, else of the screen.
void takeScreenshots(const QString& name, QWidget* window = nullptr)
{
    const QString folder = qEnvironmentVariable("TAVRIN_SCREENSHOTS");
    // In an ordinary run the variable is unset, and the function returns before it touches the
    // palette or waits.
    if (folder.isEmpty())
        return;
    const QPalette light = QApplication::palette();
    // This constructor works out the other roles from a button and a window colour; the text roles
    // and the base are then set by hand.
    QPalette dark(QColor(0x32, 0x32, 0x32), QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    for (const auto& [palette, suffix] : {std::pair {light, "light"}, std::pair {dark, "dark"}}) {
        QApplication::setPalette(palette);
        // Gives the event loop time to hand the palette to the widgets and repaint them before the
        // picture is taken.
        QTest::qWait(300);
        // Window 0 stands for the whole screen, which also catches an open menu; grabbing a widget
        // would leave out a popup above it.
        const QPixmap shot = window ? window->grab() : QGuiApplication::primaryScreen()->grabWindow(0);
        // For the name "apps-menu" this writes apps-menu-light.png and apps-menu-dark.png.
        shot.save(QStringLiteral("%1/%2-%3.png").arg(folder, name, suffix));
    }
    QApplication::setPalette(light);
}

TEST(AppsWindowOnX11, AWindowOfAnotherApplicationCanBeGivenItsOwnConfig)
{
    test::ScratchFolder scratch;
    scratch.makeFolder("cf/config");
    scratch.makeFolder("cf/match");
    scratch.write("cf/match/base.yml", "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n");
    scratch.write("cf/config/default.yml", "backend: Clipboard\n");
    scratch.write("cf/config/quiet.yml", "filter_class: Quiet\nenable: false\n");
    AppModel::Services services;
    services.runner = std::make_shared<FakeCommandRunner>();
    services.defaults = std::make_shared<MemorySettingsStore>();
    services.ownBundleID = QStringLiteral("tavrin");
    AppModel model({}, services);
    // The folder has to be set before reload, which reads from it; only then is the model marked
    // as loaded.
    model.setConfigFolder(scratch.pathOf("cf"));
    model.reload();
    model.setHasLoaded(true);

    test::OtherClient other;
    // A window of class ToolX belonging to another X client, for the real list of applications to
    // find.
    other.showWindow("ToolX");
    auto directory = std::make_shared<FakeAppDirectory>();
    auto running = std::make_shared<X11RunningApplications>();
    AppsWindow window(model, {std::make_shared<FakeWorkspace>(), directory, running, std::make_shared<FakeFilePicker>()});
    window.resize(1080, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Asks the window afresh on each call, so it serves both to wait for the application and to
    // see it gone later.
    const auto offersToolX = [&] {
        const QList<AppsWindow::RunningApp> apps = window.runningApplications();
        return std::any_of(apps.begin(), apps.end(), [](const auto& app) { return app.appClass == u"ToolX"; });
    };
    ASSERT_TRUE(QTest::qWaitFor(offersToolX, 10000));

    QMenu& menu = *window.addMenu();
    // Unlike exec, popup returns at once, so the test can go on while the menu is open.
    menu.popup(window.mapToGlobal(QPoint(20, 700)));
    QTest::qWait(200);
    QAction* toolX = nullptr;
    // Stays null when the menu lacks the entry, and the assertion below stops the test before it
    // is used.
    for (QAction* action : menu.actions()) {
        if (action->text() == u"ToolX")
            toolX = action;
    }
    ASSERT_NE(toolX, nullptr);
    takeScreenshots(QStringLiteral("apps-menu"));
    menu.hide();
    // Triggering the action runs what a click would, with no need for the menu to be open.
    toolX->trigger();

    EXPECT_EQ(window.selection(), QStringLiteral("config/ToolX.yml"));
    // The class is anchored at both ends, so the filter matches ToolX but not, say, ToolXY.
    EXPECT_EQ(scratch.read("cf/config/ToolX.yml"), "# config/ToolX.yml, written by Tavrin\nfilter_class: \"^ToolX$\"\n");
    // An application that has its own config is no longer offered.
    EXPECT_FALSE(offersToolX());
    takeScreenshots(QStringLiteral("apps"));
}

TEST(AppsWindowOnX11, TheDetailFitsTheWindowsDefaultSize)
{
    test::ScratchFolder scratch;
    scratch.makeFolder("cf/config");
    scratch.makeFolder("cf/match");
    const QByteArray matches = "matches:\n  - trigger: \":a\"\n    replace: \"alpha\"\n";
    scratch.write("cf/match/base.yml", matches);
    scratch.write("cf/match/_work.yml", matches);
    scratch.write("cf/match/emails.yml", matches);
    scratch.write("cf/config/default.yml", "backend: Clipboard\n");
    scratch.write("cf/config/a-tool.yml", "filter_class: \"^Tool$\"\n");
    // Seen from cf/config, the include leads to the cf/match/_work.yml written above.
    scratch.write("cf/config/tool.yml", "# config/tool.yml, written by Tavrin\nfilter_class: \"^Tool$\"\n"
                                        "key_delay: 5\nextra_includes:\n  - \"../match/_work.yml\"\n");
    AppModel::Services services;
    services.runner = std::make_shared<FakeCommandRunner>();
    services.defaults = std::make_shared<MemorySettingsStore>();
    AppModel model({}, services);
    model.setConfigFolder(scratch.pathOf("cf"));
    model.reload();
    model.setHasLoaded(true);

    AppsWindow window(model, {std::make_shared<FakeWorkspace>(), std::make_shared<FakeAppDirectory>(),
                              std::make_shared<X11RunningApplications>(), std::make_shared<FakeFilePicker>()});
    window.resize(1080, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    takeScreenshots(QStringLiteral("apps-all-others"), &window);

    window.setSelection(QStringLiteral("config/tool.yml"));
    // Found by object name, which must stay "advancedToggle". It is clicked before the
    // measurement, so that the width is that of the pane with the toggle switched.
    window.findChild<QToolButton*>("advancedToggle")->click();
    // Lets the layout settle after the click, before the pane is pictured and measured.
    QTest::qWait(100);
    takeScreenshots(QStringLiteral("apps-detail"), &window);

    // At the window's default size the pane needs no sideways scrolling.
    EXPECT_LE(window.detailArea()->widget()->minimumSizeHint().width(), window.detailArea()->viewport()->width());
}

} // namespace
