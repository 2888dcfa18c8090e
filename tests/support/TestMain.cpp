#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of model code that uses signals, timers or processes need an
// application object; none of them needs a display.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
