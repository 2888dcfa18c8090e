/*
 * Tests how WindowRegistry turns declarations into windows. A declaration gives an identifier its
 * title, a factory, an optional size and whether its place is kept; the first open() runs the
 * factory, and later ones bring the same window back. Sizes and places are checked against the
 * available screen with the frame included. A second registry on the same QSettings plays the next
 * run of Tavrin.
 */
#include "Tavrin/WindowRegistry.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// For failure messages: a rectangle at 20,30 that is 450 wide and 350 high reads "20,30 450x350".
std::string text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

struct WindowRegistryTest : ::testing::Test {
    WindowRegistry windows;
    // Counts the factory's runs, which tells a window that was brought back from one that was
    // built anew.
    int made = 0;

    WindowRegistry::Factory factory()
    {
        return [this] {
            ++made;
            auto content = std::make_unique<QLabel>("Content of some size");
            // The smallest size a window around this content may take; the tests on default and
            // minimum sizes count on 300 by 200.
            content->setMinimumSize(300, 200);
            return content;
        };
    }
};

TEST_F(WindowRegistryTest, ASecondOpenBringsTheSameWindowForward)
{
    windows.declare("apps", {"Apps", factory(), QSize(500, 400)});
    // window() just looks up and builds nothing, so it is null until the first open(), even for a
    // declared identifier.
    EXPECT_EQ(windows.window("apps"), nullptr);
    EXPECT_FALSE(windows.hasVisibleWindows());

    QWidget* first = windows.open("apps");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Apps"));
    EXPECT_EQ(first->size(), QSize(500, 400));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(windows.hasVisibleWindows());

    // The user's size and place stay; a closed window comes back as it was.
    first->resize(450, 350);
    first->move(10, 20);
    // Read before close() and with the frame, so that a shift by the width of the borders on
    // reopening would show.
    const QRect placed = first->frameGeometry();
    first->close();
    EXPECT_FALSE(windows.hasVisibleWindows());
    // Closing hides the window without destroying it, so first stays valid and the same pointer
    // comes back.
    EXPECT_EQ(windows.open("apps"), first);
    EXPECT_EQ(first->frameGeometry(), placed);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(made, 1);
}

TEST_F(WindowRegistryTest, AWindowWithoutADefaultSizeTakesItsContentsAndOpensCentred)
{
    windows.declare("about", {"About Tavrin", factory(), std::nullopt});
    QWidget* about = windows.open("about");
    ASSERT_NE(about, nullptr);
    // Without a declared size the content decides. Its minimum is the lower bound; the exact size
    // hangs on font and style.
    EXPECT_GE(about->width(), 300);
    EXPECT_GE(about->height(), 200);
    const QRect screen = about->screen()->availableGeometry();
    // One pixel of play, as the centre of a rectangle is rounded to whole pixels.
    EXPECT_NEAR(about->frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(about->frameGeometry().center().y(), screen.center().y(), 1);
}

// The test screen is smaller than the main window's default size.
TEST_F(WindowRegistryTest, AWindowLargerThanItsScreenIsNarrowedToFitItFrameIncluded)
{
    windows.declare("main", {"Tavrin", factory(), QSize(4000, 3000)});
    QWidget* main = windows.open("main");
    ASSERT_NE(main, nullptr);
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << text(main->frameGeometry()) << " on " << text(screen);
    // As large as the screen allows.
    EXPECT_GE(main->frameGeometry().width(), screen.width() - 1);
    EXPECT_GE(main->frameGeometry().height(), screen.height() - 1);
}

// A minimum the screen can't hold would push the window off it: the
// window opens inside the screen, at the screen's size.
TEST_F(WindowRegistryTest, AMinimumSizeLargerThanTheScreenIsLoweredToIt)
{
    windows.declare("main", {"Tavrin",
                             [] {
                                 auto content = std::make_unique<QLabel>("Wide");
                                 // In Qt a minimum size wins over resize(): left at 3000 by 2000
                                 // it would keep the window too large whatever size it was given.
                                 // The minimum therefore has to come down along with the size.
                                 content->setMinimumSize(3000, 2000);
                                 return content;
                             },
                             QSize(4000, 3000)});
    QWidget* main = windows.open("main");
    ASSERT_NE(main, nullptr);
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << text(main->frameGeometry()) << " on " << text(screen);
    EXPECT_LE(main->minimumWidth(), screen.width());
    EXPECT_LE(main->minimumHeight(), screen.height());
    EXPECT_GE(main->frameGeometry().width(), screen.width() - 1);

    // A minimum that fits stays as it is.
    windows.declare("apps", {"Apps", factory(), QSize(500, 400)});
    EXPECT_EQ(windows.open("apps")->minimumSize(), QSize(300, 200));
}

// Windows that keep their place come back where they were left, hidden or
// on screen when Tavrin quit, in the next run; the others open centred.
TEST_F(WindowRegistryTest, AWindowThatKeepsItsPlaceComesBackWhereItWasInTheNextRun)
{
    // Declared before the settings, so it is removed after them: QSettings may still write its
    // file when it is destroyed.
    QTemporaryDir folder;
    QSettings places(folder.filePath("places.ini"), QSettings::IniFormat);
    const QRect left(20, 30, 450, 350);
    const QRect onScreen(40, 50, 420, 330);
    QRect mainFrame;
    QRect appsFrame;
    {
        WindowRegistry run(&places);
        // The last value, true, makes a window keep its place. "about" leaves it out and serves as
        // the counter-example.
        run.declare("main", {"Tavrin", factory(), QSize(500, 400), true});
        run.declare("apps", {"Apps", factory(), QSize(500, 400), true});
        run.declare("about", {"About Tavrin", factory(), QSize(500, 400)});
        for (const char* identifier : {"main", "apps", "about"})
            run.open(identifier)->setGeometry(left);
        // "main" is closed before the run ends and "apps" is moved and left on screen, so the
        // place has to survive both ways. The move also shows that the latest place counts, not
        // the first.
        run.window("main")->close();
        run.window("about")->close();
        run.window("apps")->setGeometry(onScreen);
        // Read while run is still there, and as frames, since window borders would otherwise go
        // unnoticed.
        mainFrame = run.window("main")->frameGeometry();
        appsFrame = run.window("apps")->frameGeometry();
    }
    // The windows of next are built anew, so a matching place can come only from what run left in
    // places.
    WindowRegistry next(&places);
    next.declare("main", {"Tavrin", factory(), QSize(500, 400), true});
    next.declare("apps", {"Apps", factory(), QSize(500, 400), true});
    next.declare("about", {"About Tavrin", factory(), QSize(500, 400)});
    EXPECT_EQ(next.open("main")->frameGeometry(), mainFrame);
    EXPECT_EQ(next.window("main")->size(), left.size());
    EXPECT_EQ(next.open("apps")->frameGeometry(), appsFrame);
    EXPECT_EQ(next.window("apps")->size(), onScreen.size());
    QWidget* about = next.open("about");
    // Left at 450 by 350, it returns at its declared 500 by 400.
    EXPECT_EQ(about->size(), QSize(500, 400));
    EXPECT_NEAR(about->frameGeometry().center().x(), about->screen()->availableGeometry().center().x(), 1);
}

// Kept on a larger screen, or partly off this one: the window comes back
// inside the screen it opens on.
TEST_F(WindowRegistryTest, AKeptPlaceOffTheScreenComesBackInsideIt)
{
    QTemporaryDir folder;
    QSettings places(folder.filePath("places.ini"), QSettings::IniFormat);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        WindowRegistry run(&places);
        run.declare("main", {"Tavrin", factory(), QSize(500, 400), true});
        QWidget* main = run.open("main");
        // Begins 100 pixels short of the right edge and 50 above the bottom, and is larger than
        // the screen both ways, so it has to be moved and shrunk to fit.
        main->setGeometry(screen.right() - 100, screen.bottom() - 50, screen.width() + 300, screen.height() + 200);
        main->close();
    }
    WindowRegistry next(&places);
    next.declare("main", {"Tavrin", factory(), QSize(500, 400), true});
    QWidget* main = next.open("main");
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << text(main->frameGeometry()) << " on " << text(screen);
}

TEST_F(WindowRegistryTest, AWindowThatNamesItselfKeepsItsTitle)
{
    windows.declare("main", {"Tavrin", [] {
                                 auto content = std::make_unique<QLabel>("Content");
                                 // The content has its title before the registry gets it, so the
                                 // declared "Tavrin" is a fallback for content that brings none.
                                 content->setWindowTitle("Base — Tavrin");
                                 return content;
                             }});
    EXPECT_EQ(windows.open("main")->windowTitle(), QStringLiteral("Base — Tavrin"));
}

TEST_F(WindowRegistryTest, AnIdentifierWithoutAWindowOpensNothing)
{
    EXPECT_EQ(windows.open("statistics"), nullptr);
    // The registry has a constant for this identifier, but without a declaration it is treated
    // like an unknown one: null, and no factory runs.
    EXPECT_EQ(windows.open(WindowRegistry::settings), nullptr);
    EXPECT_FALSE(windows.hasVisibleWindows());
    EXPECT_EQ(made, 0);
}

} // namespace
