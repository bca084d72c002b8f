#include "shell/SingleInstance.h"

#include "platform/FileLock.h"
#include "shell/TvAppState.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

TEST(SingleInstance, ASecondStartBesideALockItCannotTakeStopsAndSaysWhy)
{
    namespace fs = std::filesystem;
    // What stands in the lock file's place once the first program runs.
    struct Case
    {
        const char* name;
        std::function<void(const Folders&)> spoil;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const Folders& f) { fs::create_directory(f.LockFile()); }, "フォルダー"},
        {"a link",
         [](const Folders& f)
         {
             std::ofstream(f.root.Path() / "elsewhere") << "x";
             fs::create_symlink(f.root.Path() / "elsewhere", f.LockFile());
         },
         "シンボリックリンク"},
        {"a dangling link",
         [](const Folders& f) { fs::create_symlink(f.root.Path() / "gone", f.LockFile()); },
         "リンク先のない"},
        {"a FIFO", [](const Folders& f) { ASSERT_EQ(::mkfifo(f.LockFile().c_str(), 0600), 0); },
         "通常のファイルではありません"},
        {"a data folder that is gone", [](const Folders& f) { fs::remove_all(f.data.toStdString()); },
         "フォルダーが見つかりません"},
        {"a read-only data folder",
         [](const Folders& f)
         { fs::permissions(f.data.toStdString(), fs::perms::owner_read | fs::perms::owner_exec); },
         "アクセスが許可されていません"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // (The superuser writes into a read-only folder all the same.)
        if (std::string(c.name) == "a read-only data folder" && ::geteuid() == 0)
            continue;
        Folders f;
        const QString settings = f.Make("settings");
        CSingleInstance first;
        ASSERT_EQ(first.Acquire({f.data}, f.runA, kDisplay), CSingleInstance::Result::First);
        fs::remove(f.LockFile());
        c.spoil(f);
        CSingleInstance second;
        EXPECT_EQ(second.Acquire({settings, f.data}, f.runB, kDisplay), CSingleInstance::Result::Unsure);
        // The settings folder it did take is let go again.
        EXPECT_FALSE(second.HoldsLock());
        EXPECT_EQ(second.BusyFolder(), f.data);
        EXPECT_TRUE(second.LockFault().contains(QString::fromUtf8(c.cause)))
            << second.LockFault().toStdString();
        const QString text = UnsureLockText(second.BusyFolder(), second.LockFault());
        EXPECT_TRUE(text.contains(f.data));
        EXPECT_TRUE(text.contains(second.LockFault()));
        std::error_code ec;
        fs::permissions(f.data.toStdString(), fs::perms::owner_all, ec);
    }
}

TEST(SingleInstance, TheBoxesOfAFolderInUseShowTheirLinesAsWritten)
{
    // The boxes the program shows, with a data folder of the usual length:
    // each has room for every line, even on a small screen, so it wraps
    // none of them at a place of its own choosing (inside a word).
    const QString folder = QStringLiteral("/home/someone/.local/share/tilvar");
    const struct
    {
        const char* what;
        QString text;
    } cases[] = {
        {"a lock that is a folder",
         UnsureLockText(folder, QString::fromUtf8("tilvar.lock がフォルダーになっています"))},
        {"a program on another display", AlreadyRunningText(folder)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tilvar"), c.text, QMessageBox::Ok);
        box.setAttribute(Qt::WA_DontShowOnScreen);
        box.show();
        QApplication::processEvents();
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_FALSE(label->wordWrap()) << "the box wraps the lines itself";
        // Where the sentences pause: after a comma, a colon or a full stop,
        // before a bracketed cause, or between paragraphs; never between a
        // particle and its verb.
        const QStringList lines = c.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(
                lines[i].isEmpty() || lines[i + 1].isEmpty() || lines[i].endsWith(QString::fromUtf8("、")) ||
                lines[i].endsWith(QString::fromUtf8("：")) || lines[i].endsWith(QString::fromUtf8("。")) ||
                lines[i + 1].startsWith(QString::fromUtf8("（")))
                << "a break after \"" << lines[i].toStdString() << "\"";
    }
}
} // namespace
