#include <QApplication>
#include <gtest/gtest.h>

// Widget tests run on the offscreen platform, so they need no X server. CTest
// sets QT_QPA_PLATFORM when it runs them, but not when it lists them, and
// tests on a real desktop choose xcb themselves.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
