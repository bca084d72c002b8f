#include "shell/SingleInstance.h"

#include <QApplication>
#include <QLockFile>
#include <QSignalSpy>

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/records/TestSupport.h"

namespace
{
QString Folder(const testsupport::TempFolder& folder) { return QString::fromStdString(folder.Path().string()); }

QString LockPath(const testsupport::TempFolder& folder, const char* name)
{
    return Folder(folder) + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('-') +
           QString::number(::getuid()) + QStringLiteral(".lock");
}

TEST(SingleInstance, ASecondStartRaisesTheFirst)
{
    testsupport::TempFolder folder;
    CSingleInstance first;
    QSignalSpy raised(&first, &CSingleInstance::RaiseRequested);
    ASSERT_EQ(first.Acquire(Folder(folder), QStringLiteral("T1")), CSingleInstance::Result::First);
    EXPECT_TRUE(first.HoldsLock());
    CSingleInstance second;
    EXPECT_EQ(second.Acquire(Folder(folder), QStringLiteral("T1")), CSingleInstance::Result::Raised);
    EXPECT_FALSE(second.HoldsLock());
    for (int i = 0; i < 50 && raised.isEmpty(); ++i)
        raised.wait(20);
    EXPECT_EQ(raised.count(), 1);
    // Once the first ends, a new start is the first again.
    first.Release();
    CSingleInstance third;
    EXPECT_EQ(third.Acquire(Folder(folder), QStringLiteral("T1")), CSingleInstance::Result::First);
}

TEST(SingleInstance, AHeldLockThatDoesNotAnswerIsReported)
{
    testsupport::TempFolder folder;
    QLockFile held(LockPath(folder, "T2"));
    ASSERT_TRUE(held.tryLock(0));
    CSingleInstance second;
    EXPECT_EQ(second.Acquire(Folder(folder), QStringLiteral("T2")), CSingleInstance::Result::NoAnswer);
}

TEST(SingleInstance, AStaleLockIsTakenOver)
{
    testsupport::TempFolder folder;
    {
        // The lock of a program that is gone: a process id that is not running.
        std::ofstream out(LockPath(folder, "T3").toStdString());
        out << "999999999\nTilvar\n" << QSysInfo::machineHostName().toStdString() << "\n";
    }
    CSingleInstance instance;
    EXPECT_EQ(instance.Acquire(Folder(folder), QStringLiteral("T3")), CSingleInstance::Result::First);
    EXPECT_TRUE(instance.HoldsLock());
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotStopTheStart)
{
    CSingleInstance instance;
    EXPECT_EQ(instance.Acquire(QStringLiteral("/nonexistent/folder"), QStringLiteral("T4")),
              CSingleInstance::Result::First);
    EXPECT_FALSE(instance.HoldsLock());
}
} // namespace
