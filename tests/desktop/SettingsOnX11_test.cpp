/*
 * Drives the Settings window and the companion together on a real X server. The fixture builds a
 * chain in which the settings file lies in the model's scratch folder, the shortcuts use that file
 * and an X11 grabber, and the companion uses the model and the shortcuts; the view is then built
 * on the companion's model and the same shortcuts. Keys come from xdotool, so they pass through
 * the server and its grabs as a person's would. What the companion does is read from its log
 * lines, which a message handler collects.
 */
#include "Platform/FakeLoginItem.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/X11ShortcutGrabber.h"
#include "TavrinUI/Views/Settings/GeneralSettings.h"
#include "TavrinUI/Views/Settings/SettingsView.h"
#include "TavrinUI/Views/Settings/ShortcutRecorder.h"
#include "TavrinUI/Views/Shell/Companion.h"
#include "TavrinUI/Views/Widgets/ControlStyle.h"
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/desktop/DarkPalette.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// At namespace scope because Qt takes the message handler as a plain function pointer, which
// cannot capture the fixture.
QStringList companionLines;

void keepCompanionLines(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArrayView(context.category) == "tavrin.companion")
        companionLines.append(message);
}

void press(const QString& keys)
{
    // Blocks until xdotool has sent the keys; the test's own waits then let Qt handle them. A
    // failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}), 0) << keys.toStdString();
}

// Tavrin's companion with shortcuts held on the X server, over a model of a
// config folder that holds Espanso's first default config, and the Settings
// window on screen.
class SettingsOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11ShortcutGrabber().isAvailable()) << "the tests need QT_QPA_PLATFORM=xcb and a display";
        model.write("config/default.yml", test::fixtureBytes("corpus/espanso-defaults/config/default.yml"));
        // The config file has to be in the folder before this, since the model is loaded by the
        // time the wait below ends.
        companion->start();
        ASSERT_TRUE(test::waitUntil([&] { return companion->model().hasLoaded(); }));

        showView();
        // Lets the info lines of this category through, whatever the default rules say, so that
        // the handler gets to see them.
        QLoggingCategory::setFilterRules(QStringLiteral("tavrin.companion.info=true"));
        previousHandler = qInstallMessageHandler(keepCompanionLines);
    }

    void showView()
    {
        SettingsEnvironment environment;
        // A plain pointer: the fixture keeps ownership, and the view has to go before the
        // shortcuts do.
        environment.shortcuts = shortcuts.get();
        environment.loginItem = std::make_shared<FakeLoginItem>();
        environment.applicationVersion = QStringLiteral("0.1.0");
        view = std::make_unique<SettingsView>(companion->model(), environment);
        view->setWindowTitle(QStringLiteral("Settings"));
        view->move(0, 30);
        view->show();
        view->activateWindow();
        // xdotool's keys go to the window with the input focus, so a test must not start typing
        // before this one is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        // The view refers to the companion's model, so it goes first. The companion follows while
        // the shortcuts it was given still exist.
        view.reset();
        companion.reset();
        test::settle();
    }

    // The order of these members matters: each initializer uses the ones above it, and destruction
    // runs the other way round.
    test::FolderModelParts model;
    QSettings settings {model.scratch.pathOf("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<GlobalShortcuts> shortcuts =
        std::make_unique<GlobalShortcuts>(std::make_unique<X11ShortcutGrabber>(), settings);
    std::unique_ptr<Companion> companion = std::make_unique<Companion>(model.makeModel(), *shortcuts);
    std::unique_ptr<SettingsView> view;
    // Stays null when SetUp stops early; restoring null in TearDown gives Qt's default handler.
    QtMessageHandler previousHandler = nullptr;
};

// The same keys are pressed twice. The first press reaches the focused recorder, which stores the
// combination and has it grabbed; the second is caught by that grab and toggles Quick Search.
TEST_F(SettingsOnX11, AShortcutRecordedInSettingsReachesTheCompanion)
{
    ShortcutRecorder& recorder = *view->general()->recorder(Companion::quickSearchShortcut);
    recorder.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.hasFocus(); }, 5000));
    press("ctrl+alt+k");
    const QKeyCombination recorded(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts->shortcut(Companion::quickSearchShortcut) == recorded; }, 5000))
        << "recorded: " << recorder.keySequence().toString().toStdString();

    // Held on the whole desktop now: the press goes to the companion, not to
    // the recorder, which still has the focus.
    press("ctrl+alt+k");
    EXPECT_TRUE(QTest::qWaitFor([&] { return companionLines.contains(QStringLiteral("Quick Search toggled")); }, 5000))
        << companionLines.join(u'\n').toStdString();
    // Had the second press reached the recorder as well, it could have changed what the field
    // shows.
    EXPECT_EQ(recorder.keySequence(), QKeySequence(recorded));
    recorder.clearFocus();
    EXPECT_EQ(shortcuts->shortcut(Companion::quickSearchShortcut), recorded) << "leaving the field keeps it";
}

// Pictures of every tab for a person to look at, in a light and a dark
// palette, when TAVRIN_SCREENSHOTS names a folder.
TEST_F(SettingsOnX11, PicturesOfEveryTab)
{
    const QString folder = qEnvironmentVariable("TAVRIN_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TAVRIN_SCREENSHOTS names no folder";
    // In the style Tavrin draws with.
    ControlStyle::install();
    QDir().mkpath(folder);
    const QPalette light = QApplication::palette();
    const QPalette dark = test::darkPalette(light);
    for (const auto& [name, palette] : {std::pair {QStringLiteral("light"), light}, std::pair {QStringLiteral("dark"), dark}}) {
        // Built after the palette changes, as Tavrin starts in the desktop's.
        QApplication::setPalette(palette);
        view.reset();
        showView();
        for (int tab = 0; tab < view->tabs()->count(); ++tab) {
            view->tabs()->setCurrentIndex(tab);
            QTest::qWait(300);
            // The first call fills %1 and %2 together and leaves %3 for the tab number, as in
            // "shots/light-0.png".
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(tab);
            // Captures the whole screen, so popups and window frames are included. The call blocks
            // the event loop, which is why the wait above has to let the tab finish painting
            // first.
            EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0);
        }
        // The rest of the General tab.
        view->tabs()->setCurrentIndex(0);
        QScrollBar* scrollBar = view->general()->scrollArea()->verticalScrollBar();
        scrollBar->setValue(scrollBar->maximum());
        QTest::qWait(300);
        EXPECT_EQ(QProcess::execute("import", {"-window", "root", QStringLiteral("%1/%2-0-end.png").arg(folder, name)}), 0);
    }
    // The palette belongs to the application, so it would otherwise carry over into tests that run
    // later in this process.
    QApplication::setPalette(light);
}

} // namespace
