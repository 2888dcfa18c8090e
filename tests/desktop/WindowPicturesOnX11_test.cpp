/*
 * Drives the real windows on a live X11 display and saves what they look like as PNG files, once
 * in each of two palettes. The fixture writes a small configuration folder, lets another client
 * take a shortcut, then loads the model and starts the companion; that order sets up the states to
 * be pictured. The test sets the palette and a name suffix, then walks through the windows one
 * block at a time. Those blocks share one model, so each selects or prepares what it needs before
 * taking its picture. Key presses and full-screen pictures come from external tools, so a window
 * has to be active and painted first.
 */
#include "Platform/FakeAppDirectory.h"
#include "Platform/FakeFilePicker.h"
#include "Platform/FakeLoginItem.h"
#include "Platform/FakeRunningApplications.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/X11ShortcutGrabber.h"
#include "TavrinUI/Views/Apps/AppList.h"
#include "TavrinUI/Views/Apps/AppsWindow.h"
#include "TavrinUI/Views/ItemEditor/DetailView.h"
#include "TavrinUI/Views/MainWindow/MainWindow.h"
#include "TavrinUI/Views/Packages/HubPackageRow.h"
#include "TavrinUI/Views/Packages/PackageDetailSheet.h"
#include "TavrinUI/Views/Settings/SettingsView.h"
#include "TavrinUI/Views/Shell/AboutWindow.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Shell/CompanionMenu.h"
#include "TavrinUI/Views/Statistics/StatisticsWindow.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/desktop/DarkPalette.h"
#include "tests/desktop/OtherClient.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The order of the matches matters: pictures() selects them by index, 0 for ":every" and 1 for
// ":form". The ":sig" match has to stay because the variable sig refers to it by its trigger. In
// the form layout, "\\n" reaches the YAML as \n, which its double quotes turn into a line break,
// so [[to]] stands on a line of its own with no label before it.
const QByteArray items = "matches:\n"
                         "  - trigger: \":every\"\n"
                         "    replace: \"$|$ {{today}} {{clip}} {{sig}} {{py}} {{sh}} {{pick}} {{dice}} {{echo}}\"\n"
                         "    vars:\n"
                         "      - {name: today, type: date, params: {format: \"%Y-%m-%d\"}}\n"
                         "      - {name: clip, type: clipboard}\n"
                         "      - {name: sig, type: match, params: {trigger: \":sig\"}}\n"
                         "      - {name: py, type: script, params: {args: [python3, \"%CONFIG%/scripts/x.py\"]}}\n"
                         "      - {name: sh, type: shell, params: {cmd: date}}\n"
                         "      - {name: pick, type: choice, params: {values: [a, b]}}\n"
                         "      - {name: dice, type: random, params: {choices: [1, 2]}}\n"
                         "      - {name: echo, type: echo, params: {echo: Hi}}\n"
                         "  - trigger: \":form\"\n"
                         "    replace: \"Dear {{form.sender}}, {{form.to}}\"\n"
                         "    vars:\n"
                         "      - name: form\n"
                         "        type: form\n"
                         "        params:\n"
                         "          layout: \"Sender: [[sender]]\\n[[to]]\"\n"
                         "  - trigger: \":sig\"\n"
                         "    replace: \"Best regards\"\n";

// Pictures of the windows for a person to look at, in a light and a dark
// palette, when TAVRIN_SCREENSHOTS names a folder: the item editor with a
// chip of every kind and a form whose field has no label, the Apps window
// on a file the user wrote that another file also matches, the Statistics
// window for an Espanso too old for statistics, Settings with the Quick
// Search shortcut held by another program, About, the tray menu, and a Hub
// package's card and sheet asking before an install. The keyboard does
// what a user would between pictures.
class WindowPicturesOnX11 : public ::testing::Test {
protected:
    // The members, the model among them, are already built when this runs, so the files only have
    // to be there before load() reads them. A skip or a failed ASSERT here keeps the test body
    // from running, but TearDown() still runs.
    void SetUp() override
    {
        folder = qEnvironmentVariable("TAVRIN_SCREENSHOTS");
        // A variable that is set but empty skips the test too.
        if (folder.isEmpty())
            GTEST_SKIP() << "TAVRIN_SCREENSHOTS names no folder";
        QDir().mkpath(folder);
        parts.write("match/base.yml", items);
        parts.write("config/default.yml", "backend: Clipboard\n");
        parts.write("config/vscode.yml", "# my editor\nfilter_class: \"^Code$\"\nkey_delay: 5\n");
        parts.write("config/code-2.yml", "# config/code-2.yml, written by Tavrin\nfilter_class: \"^Code$\"\n");
        // Taken before the companion starts, so that the other client is the first to hold the
        // shortcut.
        ASSERT_TRUE(other.grab(Companion::quickSearchDefault));
        test::await(model().load());
        companion->start();
        model().setEngineVersion(EngineVersion {2, 3, 5});
    }

    void TearDown() override
    {
        // Ends the companion while the shortcuts, the other client and the folder still exist, and
        // lets settle() run before they go. model() must not be called after this.
        companion.reset();
        test::settle();
    }

    AppModel& model() const { return companion->model(); }

    // Takes the whole screen, so menus and sheets over a window are in the picture. With the name
    // "about" and the shade "light" it writes about-light.png.
    void shoot(const QString& name) const
    {
        // Keeps the event loop running so that the window can paint; execute() below blocks it.
        QTest::qWait(500);
        EXPECT_EQ(QProcess::execute("import", {"-window", "root", QStringLiteral("%1/%2-%3.png").arg(folder, name, shade)}), 0);
    }

    // The widget renders itself here, so nothing lying over it on the screen gets into the
    // picture.
    void grab(const QString& name, QWidget& widget) const
    {
        EXPECT_TRUE(widget.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name, shade)));
    }

    // Sends the keys through the X server to whatever window has the focus, so call showActive()
    // first. The wait afterwards lets the event loop receive and handle them.
    static void press(const char* keys)
    {
        EXPECT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", QString::fromUtf8(keys)}), 0) << keys;
        QTest::qWait(300);
    }

    static void showActive(QWidget& window)
    {
        window.move(0, 0);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void pictures();

    QString folder;
    // Ends every file name, so the second palette's pictures don't overwrite the first's.
    QString shade;
    // Stays ahead of settings and companion, whose initialisers use it; members are built in the
    // order they are declared.
    test::FolderModelParts parts;
    test::OtherClient other;
    QSettings settings {parts.scratch.pathOf("settings.ini"), QSettings::IniFormat};
    // Uses the real X11 grabber rather than a fake, so it meets the other client's grab on the
    // display itself.
    std::unique_ptr<GlobalShortcuts> shortcuts =
        std::make_unique<GlobalShortcuts>(std::make_unique<X11ShortcutGrabber>(), settings);
    std::unique_ptr<Companion> companion = std::make_unique<Companion>(parts.makeModel(), *shortcuts);
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
};

// Each block destroys its window at its end, which keeps it out of the next full-screen picture.
void WindowPicturesOnX11::pictures()
{
    {
        MainWindow window(model(), {nullptr, nullptr, workspace});
        window.resize(1280, 760);
        showActive(window);
        model().setSelectedSetID(QStringLiteral("base.yml"));
        model().setSelectedSnippetID(Snippet::ID {"match/base.yml", 0});
        shoot(QStringLiteral("item-chips"));
        // The pane alone, drawn at the screen's scale, however large the window.
        grab(QStringLiteral("item-chips-pane"), *window.detail());
        model().setSelectedSnippetID(Snippet::ID {"match/base.yml", 1});
        shoot(QStringLiteral("item-form"));
        grab(QStringLiteral("item-form-pane"), *window.detail());
    }
    {
        AppsWindow window(model(), {workspace, std::make_shared<FakeAppDirectory>(),
                                    std::make_shared<FakeRunningApplications>(), std::make_shared<FakeFilePicker>()});
        window.resize(1080, 760);
        showActive(window);
        // The user's own vscode.yml, which config/code-2.yml also matches.
        window.list()->setFocus();
        press("End");
        shoot(QStringLiteral("apps-own-file"));
    }
    {
        StatisticsWindow window(model());
        window.resize(1100, 740);
        showActive(window);
        shoot(QStringLiteral("statistics-old-espanso"));
    }
    {
        SettingsEnvironment environment;
        // The fixture keeps ownership; this is the same object the companion was built with.
        environment.shortcuts = shortcuts.get();
        environment.loginItem = std::make_shared<FakeLoginItem>();
        environment.applicationVersion = QStringLiteral("0.1.0");
        SettingsView window(model(), environment);
        window.setWindowTitle(QStringLiteral("Settings"));
        showActive(window);
        shoot(QStringLiteral("settings-held-shortcut"));
        press("Escape");
        EXPECT_FALSE(window.isVisible()) << "Esc closes Settings";
    }
    {
        AboutWindow window(*workspace);
        showActive(window);
        shoot(QStringLiteral("about"));
        window.list()->setFocus();
        press("End");
        shoot(QStringLiteral("about-pdfium"));
        press("Escape");
        EXPECT_FALSE(window.isVisible()) << "Esc closes About";
    }
    {
        QWidget anchor;
        // At 600 pixels wide from the left edge, it ends before the menu, which opens at x = 700.
        anchor.resize(600, 80);
        showActive(anchor);
        QMenu menu;
        CompanionMenu(*companion, {}, {}).fill(menu);
        // popup() returns at once, where exec() would block until the menu closed and the picture
        // would come too late.
        menu.popup(QPoint(700, 40));
        shoot(QStringLiteral("tray-menu"));
        menu.close();
    }
    {
        const HubPackage package {"dates", "Ann", "Dates, times and the output of date", "Dates", "1.0.0", {"time"},
                                  "https://example.invalid/dates.zip", "https://example.invalid/dates.sha256"};
        Snippet shell = test::item("match/packages/dates/package.yml", 0, {":now"}, "{{out}}");
        shell.setVariables({SnippetVariable::withStringParams("out", "shell", {{"cmd", "date"}})});
        // Stored under the package's ID before the row and the sheet are built, with a shell
        // variable among its contents.
        model().packageCenter().setPreview(package.id(), PackagePreview::loaded({std::nullopt, {shell}, false}));
        QWidget window;
        window.setWindowTitle(QStringLiteral("Packages"));
        auto* layout = new QVBoxLayout(&window);
        auto* row = new HubPackageRow(model(), package, {}, &window);
        layout->addWidget(row);
        window.resize(760, 200);
        showActive(window);
        // Gives Tab a known starting point, so that space presses the control right after the row.
        row->setFocus();
        press("Tab");
        press("space");
        shoot(QStringLiteral("hub-install-question"));
        press("Escape");
        EXPECT_EQ(row->installation(), nullptr) << "Esc answers the question with Cancel";

        // Declared after its parent window, so it is destroyed first; the other way round, the
        // parent would delete an object on the stack.
        PackageDetailSheet sheet(model(), *workspace, package, &window);
        sheet.show();
        shoot(QStringLiteral("hub-sheet"));
        sheet.installButton()->click();
        shoot(QStringLiteral("hub-sheet-question"));
        press("Escape");
    }
}

TEST_F(WindowPicturesOnX11, PicturesInALightAndADarkPalette)
{
    // The palette the application starts with serves as the light one, and the dark one is derived
    // from it.
    const QPalette light = QApplication::palette();
    for (const auto& [name, palette] : {std::pair {QStringLiteral("light"), light},
                                        std::pair {QStringLiteral("dark"), test::darkPalette(light)}}) {
        // The shade and the palette are both set before pictures() builds any window, so that
        // names and colours agree.
        shade = name;
        QApplication::setPalette(palette);
        pictures();
    }
    // Leaves the application's palette as it was for tests that run later in the same process.
    QApplication::setPalette(light);
}

} // namespace
