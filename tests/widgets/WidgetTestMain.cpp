/*
 * Runs the widget tests under one QApplication and one host, offscreen unless a platform is set.
 */
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include "tests/widgets/PooledThreads.h"
#include "tests/widgets/WidgetTestHost.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        // The program's dialog font: a Japanese face at 9 points.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
        ::testing::InitGoogleTest(&argc, argv);
        CWidgetTestHost host;
        // The host is withdrawn again before it and the application are destroyed at the end of
        // the block.
        SetWidgetHost(&host);
        result = RUN_ALL_TESTS();
        SetWidgetHost(nullptr);
    }
    WaitForQtPooledThreadsToExit();
    return result;
}
