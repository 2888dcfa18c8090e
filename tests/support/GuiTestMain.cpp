#include <QApplication>
#include <gtest/gtest.h>

// Widget tests run on the offscreen platform (QT_QPA_PLATFORM=offscreen is set
// by CTest), so they need no X server.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
