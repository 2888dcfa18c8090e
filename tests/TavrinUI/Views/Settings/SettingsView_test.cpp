/*
 * Tests the settings window: its tabs and fixed size, the load it starts when shown, and which
 * window shows the model's alerts. The fixture supplies the surroundings as fakes and callbacks.
 * Loads are counted by the version questions that reach the fake command runner.
 */
#include "Platform/FakeLoginItem.h"
#include "TavrinUI/Views/Settings/EngineSettings.h"
#include "TavrinUI/Views/Settings/GeneralSettings.h"
#include "TavrinUI/Views/Settings/SettingsView.h"
#include "tests/TavrinUI/Views/ViewTesting.h"
#include "tests/support/QtPrinters.h"

#include <QMessageBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

struct SettingsViewTest : test::ViewTestWith<test::FolderModelParts> {
    // The callback reads this at each call, so a test can change it after the view is built.
    bool isAlertShownElsewhere = false;

    SettingsEnvironment environment()
    {
        SettingsEnvironment environment;
        environment.loginItem = std::make_shared<FakeLoginItem>();
        environment.workspace = workspace;
        environment.isSystemTrayAvailable = [] { return true; };
        environment.isAlertShownElsewhere = [this] { return isAlertShownElsewhere; };
        return environment;
    }

    // Counts runs with --version as their sole argument, which the tests take as the sign of a
    // load.
    int versionQuestions() const
    {
        int count = 0;
        for (const FakeCommandRunner::Call& call : parts.runner->calls())
            count += call.arguments == QStringList {QStringLiteral("--version")};
        return count;
    }
};

TEST_F(SettingsViewTest, FiveTabsInAFixedWindow)
{
    SettingsView view(*model, environment());
    QStringList titles;
    for (int i = 0; i < view.tabs()->count(); ++i)
        titles.append(view.tabs()->tabText(i));
    EXPECT_EQ(titles, QStringList({"General", "Expansion", "Espanso UI", "Timing", "Statistics"}));
    EXPECT_EQ(view.tabs()->widget(0), view.general());
    // Stops the test here if the count is wrong, since index 2 is read next.
    ASSERT_EQ(view.enginePages().size(), 3);
    EXPECT_EQ(view.enginePages()[2]->tab(), EngineOption::Tab::timing);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(view.minimumSize(), QSize(590, 620));
    EXPECT_EQ(view.maximumSize(), QSize(590, 620));
}

TEST_F(SettingsViewTest, OpeningLoadsTheModelOnlyWhenNothingHasLoadedIt)
{
    SettingsView view(*model, environment());
    view.show();
    // The load goes on after show() returns, so the test waits for it before counting.
    ASSERT_TRUE(test::waitUntil([&] { return model->hasLoaded(); }));
    test::settle();
    EXPECT_EQ(versionQuestions(), 1);
    // Showing the view a second time finds the model loaded, so the count must stay at 1.
    view.hide();
    view.show();
    test::settle();
    EXPECT_EQ(versionQuestions(), 1);
}

TEST_F(SettingsViewTest, AnAlertNoOtherWindowShowsIsShownHereOnceAndCleared)
{
    // Marked as loaded so that showing the view starts no load of its own.
    model->setHasLoaded(true);
    SettingsView view(*model, environment());
    view.show();
    model->setAlertMessage(QStringLiteral("The change could not be written safely. The file was left as it is."));
    ASSERT_NE(view.alert(), nullptr);
    EXPECT_EQ(view.alert()->windowTitle(), QStringLiteral("Tavrin"));
    EXPECT_EQ(view.alert()->text(), QStringLiteral("The change could not be written safely. The file was left as it is."));
    EXPECT_EQ(model->alertMessage(), std::nullopt) << "taken, so that no other window shows it again";
    // The second message comes while the first box is still open, and the same pointer shows that
    // the box wasn't replaced.
    QMessageBox* first = view.alert();
    model->setAlertMessage(QStringLiteral("Another failure."));
    EXPECT_EQ(view.alert(), first) << "one alert at a time";
    first->accept();
    QCoreApplication::processEvents();
}

TEST_F(SettingsViewTest, AnAlertAnotherWindowShowsIsLeftToIt)
{
    model->setHasLoaded(true);
    isAlertShownElsewhere = true;
    SettingsView view(*model, environment());
    view.show();
    model->setAlertMessage(QStringLiteral("A failure."));
    EXPECT_EQ(view.alert(), nullptr);
    // The message must stay in the model, where the other window can still take it.
    EXPECT_EQ(model->alertMessage(), QStringLiteral("A failure."));

    // With no other window claiming alerts, being hidden is the one thing that holds this view
    // back.
    view.hide();
    isAlertShownElsewhere = false;
    model->setAlertMessage(QStringLiteral("Another failure."));
    EXPECT_EQ(view.alert(), nullptr) << "a window that is not on screen shows nothing";
}

} // namespace
