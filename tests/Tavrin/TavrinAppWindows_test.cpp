#include "Tavrin/TavrinApp.h"

#include "tests/EspansoCLI/StandIn.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Tavrin as it starts, on the stand-in espanso's folder, with its settings
// in a folder of the test's own.
struct TavrinAppWindowsTest : ::testing::Test {
    test::StandIn espanso;
    test::ScratchFolder settings;
    test::ScopedEnvironment folder {"TAVRIN_CONFIG_DIR", espanso.configFolder().toUtf8()};
    test::ScopedEnvironment program {"TAVRIN_ESPANSO_BINARY", espanso.executable().toUtf8()};
    test::ScopedEnvironment noTemplate {"TAVRIN_CONFIG_TEMPLATE", std::nullopt};
    // Made in SetUp(), once the environment and the settings path are in place, and destroyed in
    // TearDown() while they still are.
    std::unique_ptr<TavrinApp> app;

    void SetUp() override
    {
        // setPath() has no effect on QSettings objects that exist already, so it has to come
        // before the application is made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        app = std::make_unique<TavrinApp>();
    }
    void TearDown() override
    {
        app.reset();
        // Lets the event loop run on briefly, so that events still pending are handled here and
        // not in the next test.
        QTest::qWait(50);
    }

    QWidget& open(const QString& identifier) const
    {
        QWidget* window = app->windows().open(identifier);
        EXPECT_NE(window, nullptr) << identifier.toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << identifier.toStdString();
        return *window;
    }

    // The keys the window answers to: its own actions and its menu bar's.
    static QList<QKeySequence> keys(QWidget& window)
    {
        // A shortcut can hang on the window itself or on a menu of its bar, and just QMainWindow
        // has such a bar here, so both places are merged. Actions without a shortcut add empty
        // sequences, which don't disturb contains().
        QList<QAction*> actions = window.actions();
        if (auto* main = qobject_cast<QMainWindow*>(&window)) {
            for (QAction* menu : main->menuBar()->actions())
                actions.append(menu->menu()->actions());
        }
        QList<QKeySequence> keys;
        for (const QAction* action : actions)
            keys.append(action->shortcut());
        return keys;
    }

    static void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the QWindow and not to the widget, so it passes through Qt's shortcut
        // handling like a real key press. windowHandle() needs a window that has been shown, as
        // open() leaves it.
        QTest::keyClick(window.windowHandle(), key, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(TavrinAppWindowsTest, EveryWindowAnswersTheSharedCommandsAndCtrlWClosesIt)
{
    const QList<QKeySequence> shared {
        QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_I), QKeySequence(Qt::CTRL | Qt::Key_D),
        QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence(Qt::CTRL | Qt::Key_Q),
        QKeySequence(QKeySequence::Undo), QKeySequence(Qt::CTRL | Qt::Key_W),
    };
    for (const char* identifier : {"main", "apps", "quick-define", "packages", "statistics", "settings", "about"}) {
        SCOPED_TRACE(identifier);
        QWidget& window = open(QString::fromUtf8(identifier));
        const QList<QKeySequence> answered = keys(window);
        for (const QKeySequence& key : shared)
            EXPECT_TRUE(answered.contains(key)) << key.toString().toStdString();
        press(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    }
}

TEST_F(TavrinAppWindowsTest, TheCommandsActFromTheAppsAndNewItemWindows)
{
    for (const char* identifier : {"apps", "quick-define"}) {
        SCOPED_TRACE(identifier);
        QWidget& window = open(QString::fromUtf8(identifier));
        press(window, Qt::Key_Comma, Qt::ControlModifier);
        QWidget* settings = app->windows().window(WindowRegistry::settings);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 2000));
        // The registry keeps a closed window, so in the second round a non-null pointer alone
        // proves nothing; closed here, it has to become visible again.
        settings->close();
    }
}

TEST_F(TavrinAppWindowsTest, EscapeClosesTheDialogLikeWindowsAndEachFileMenuHasCloseWindow)
{
    for (const QString& identifier : {WindowRegistry::settings, QStringLiteral("about")}) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget& window = open(identifier);
        press(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    }
    for (const char* identifier : {"main", "packages", "statistics"}) {
        SCOPED_TRACE(identifier);
        auto* window = qobject_cast<QMainWindow*>(&open(QString::fromUtf8(identifier)));
        ASSERT_NE(window, nullptr);
        // File is taken as the first menu of the bar, the place populate() gives it.
        const QMenu* file = window->menuBar()->actions().first()->menu();
        QStringList titles;
        for (const QAction* action : file->actions())
            titles.append(action->text());
        EXPECT_TRUE(titles.contains("Close Window")) << titles.join(", ").toStdString();
        window->close();
    }
}

} // namespace
