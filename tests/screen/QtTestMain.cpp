#include <QApplication>

#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/widgets/PooledThreads.h"

// The window tests run offscreen in one application object.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForQtPooledThreadsToExit();
    return result;
}
