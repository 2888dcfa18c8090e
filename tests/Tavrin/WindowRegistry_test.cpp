#include "Tavrin/WindowRegistry.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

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
    windows.declare("apps", {"Apps", factory(), QSize(1080, 760)});
    EXPECT_EQ(windows.window("apps"), nullptr);
    EXPECT_FALSE(windows.hasVisibleWindows());

    QWidget* first = windows.open("apps");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Apps"));
    EXPECT_EQ(first->size(), QSize(1080, 760));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(windows.hasVisibleWindows());

    // The user's size stays; a closed window comes back as it was.
    first->resize(900, 700);
    first->close();
    EXPECT_FALSE(windows.hasVisibleWindows());
    EXPECT_EQ(windows.open("apps"), first);
    EXPECT_EQ(first->size(), QSize(900, 700));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(made, 1);
}

TEST_F(WindowRegistryTest, AWindowWithoutADefaultSizeTakesItsContentsAndCanBeCentred)
{
    windows.declare("about", {"About Tavrin", factory(), std::nullopt, true});
    QWidget* about = windows.open("about");
    ASSERT_NE(about, nullptr);
    EXPECT_GE(about->width(), 300);
    EXPECT_GE(about->height(), 200);
    const QRect screen = about->screen()->availableGeometry();
    EXPECT_NEAR(about->geometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(about->geometry().center().y(), screen.center().y(), 1);
}

TEST_F(WindowRegistryTest, AnIdentifierWithoutAWindowOpensNothing)
{
    EXPECT_EQ(windows.open("statistics"), nullptr);
    EXPECT_EQ(windows.open(WindowRegistry::settings), nullptr);
    EXPECT_FALSE(windows.hasVisibleWindows());
    EXPECT_EQ(made, 0);
}

} // namespace
