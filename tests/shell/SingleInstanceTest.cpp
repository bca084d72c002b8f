#include "shell/SingleInstance.h"

#include "platform/FileLock.h"
#include "shell/TvAppState.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/records/TestSupport.h"

namespace
{
// A data folder and two runtime folders, as for programs started from two
// sessions on one data folder.
struct Folders
{
    testsupport::TempFolder root;
    QString data = Make("data");
    QString runA = Make("runA");
    QString runB = Make("runB");

    QString Make(const char* name) const
    {
        const std::filesystem::path path = root.Path() / name;
        std::filesystem::create_directories(path);
        return QString::fromStdString(path.string());
    }
    std::string LockFile() const
    {
        return QDir(data).filePath(QString::fromLatin1(CSingleInstance::kLockFileName)).toStdString();
    }
};

const QString kDisplay = QStringLiteral("host/offscreen:1");

TEST(SingleInstance, ASecondStartOnTheSameDataFolderRaisesTheFirstWhateverItsRuntimeFolder)
{
    Folders f;
    CSingleInstance first;
    QSignalSpy raised(&first, &CSingleInstance::RaiseRequested);
    ASSERT_EQ(first.Acquire({f.data}, f.runA, kDisplay), CSingleInstance::Result::First);
    EXPECT_TRUE(first.HoldsLock());
    CSingleInstance second;
    EXPECT_EQ(second.Acquire({f.data}, f.runB, kDisplay), CSingleInstance::Result::Raised);
    EXPECT_FALSE(second.HoldsLock());
    EXPECT_EQ(second.BusyFolder(), f.data);
    for (int i = 0; i < 50 && raised.isEmpty(); ++i)
        raised.wait(20);
    EXPECT_EQ(raised.count(), 1);
    // Once the first ends, a new start is the first again.
    first.Release();
    CSingleInstance third;
    EXPECT_EQ(third.Acquire({f.data}, f.runB, kDisplay), CSingleInstance::Result::First);
}

TEST(SingleInstance, AFolderHeldByAProgramThatCannotBeRaisedHereIsNamed)
{
    Folders f;
    const QString settings = f.Make("settings");
    {
        // A program on another display holds the settings folder.
        CSingleInstance other;
        ASSERT_EQ(other.Acquire({f.Make("otherData"), settings}, f.runA, QStringLiteral("elsewhere:0")),
                  CSingleInstance::Result::First);
        CSingleInstance second;
        EXPECT_EQ(second.Acquire({f.data, settings}, f.runB, kDisplay), CSingleInstance::Result::NoAnswer);
        EXPECT_EQ(second.BusyFolder(), settings);
        // The data folder it did take is let go again.
        EXPECT_FALSE(second.HoldsLock());
        CSingleInstance onData;
        EXPECT_EQ(onData.Acquire({f.data}, f.runB, kDisplay), CSingleInstance::Result::First);
    }
    // A lock whose holder left no way to reach it.
    platform::CFileLock held;
    ASSERT_EQ(held.TryLock(f.LockFile()), platform::CFileLock::Result::Held);
    CSingleInstance second;
    EXPECT_EQ(second.Acquire({f.data}, f.runB, kDisplay), CSingleInstance::Result::NoAnswer);
    EXPECT_EQ(second.BusyFolder(), f.data);
    EXPECT_TRUE(AlreadyRunningText(second.BusyFolder()).contains(f.data));
}

TEST(SingleInstance, TheLockFileOfAKilledProgramIsTakenOver)
{
    Folders f;
    {
        // Its note still names a socket that is gone.
        std::ofstream out(f.LockFile());
        out << f.runA.toStdString() << "/gone.sock\n" << kDisplay.toStdString() << "\n";
    }
    CSingleInstance instance;
    EXPECT_EQ(instance.Acquire({f.data}, f.runB, kDisplay), CSingleInstance::Result::First);
    EXPECT_TRUE(instance.HoldsLock());
}

TEST(SingleInstance, ProgramsOnTwoDataFoldersRunSideBySide)
{
    Folders f;
    CSingleInstance first;
    CSingleInstance second;
    EXPECT_EQ(first.Acquire({f.data}, f.runA, kDisplay), CSingleInstance::Result::First);
    EXPECT_EQ(second.Acquire({f.Make("data2")}, f.runA, kDisplay), CSingleInstance::Result::First);
    EXPECT_TRUE(first.HoldsLock());
    EXPECT_TRUE(second.HoldsLock());
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotStopTheStart)
{
    CSingleInstance instance;
    EXPECT_EQ(instance.Acquire({QStringLiteral("/nonexistent/folder")}, QStringLiteral("/nonexistent/run")),
              CSingleInstance::Result::First);
    EXPECT_FALSE(instance.HoldsLock());
}
} // namespace
