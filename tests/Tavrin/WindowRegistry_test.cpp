#include "Tavrin/WindowRegistry.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

std::string text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

struct WindowRegistryTest : ::testing::Test {
    WindowRegistry windows;
    int made = 0;

    WindowRegistry::Factory factory()
    {
        return [this] {
            ++made;
            auto content = std::make_unique<QLabel>("Content of some size");
            content->setMinimumSize(300, 200);
            return content;
        };
    }
};

TEST_F(WindowRegistryTest, ASecondOpenBringsTheSameWindowForward)
{
    windows.declare("apps", {"Apps", factory(), QSize(500, 400)});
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
    const QRect placed = first->frameGeometry();
    first->close();
    EXPECT_FALSE(windows.hasVisibleWindows());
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
    EXPECT_GE(about->width(), 300);
    EXPECT_GE(about->height(), 200);
    const QRect screen = about->screen()->availableGeometry();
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

TEST_F(WindowRegistryTest, AWindowsMinimumSizeHoldsOnAScreenTooSmallForIt)
{
    windows.declare("main", {"Tavrin",
                             [] {
                                 auto content = std::make_unique<QLabel>("Wide");
                                 content->setMinimumSize(3000, 100);
                                 return content;
                             },
                             QSize(4000, 3000)});
    QWidget* main = windows.open("main");
    ASSERT_NE(main, nullptr);
    const QRect screen = main->screen()->availableGeometry();
    EXPECT_EQ(main->width(), 3000);
    EXPECT_LE(main->frameGeometry().bottom(), screen.bottom());
    // Its title bar stays on the screen.
    EXPECT_GE(main->frameGeometry().left(), screen.left());
    EXPECT_GE(main->frameGeometry().top(), screen.top());
}

TEST_F(WindowRegistryTest, AWindowThatNamesItselfKeepsItsTitle)
{
    windows.declare("main", {"Tavrin", [] {
                                 auto content = std::make_unique<QLabel>("Content");
                                 content->setWindowTitle("Base — Tavrin");
                                 return content;
                             }});
    EXPECT_EQ(windows.open("main")->windowTitle(), QStringLiteral("Base — Tavrin"));
}

TEST_F(WindowRegistryTest, AnIdentifierWithoutAWindowOpensNothing)
{
    EXPECT_EQ(windows.open("statistics"), nullptr);
    EXPECT_EQ(windows.open(WindowRegistry::settings), nullptr);
    EXPECT_FALSE(windows.hasVisibleWindows());
    EXPECT_EQ(made, 0);
}

} // namespace
