#include "tests/widgets/WidgetTestHost.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's dialog font: a Japanese face at 9 points.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    ::testing::InitGoogleTest(&argc, argv);
    CWidgetTestHost host;
    SetWidgetHost(&host);
    const int result = RUN_ALL_TESTS();
    SetWidgetHost(nullptr);
    return result;
}
