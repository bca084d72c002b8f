/*
 * Checks that a lock file admits one holder at a time, carries a readable note and comes free when
 * its holder unlocks or dies. The first two tests stay in one process; the last forks a child that
 * holds the lock until it is killed, with a pipe to order the steps.
 */
#include "platform/FileLock.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class FileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("tv_filelock_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(FileLockTest, OneHolderAtATimeAndItsNoteIsReadable)
{
    const fs::path file = m_dir / "tilvar.lock";
    platform::CFileLock first;
    ASSERT_EQ(first.TryLock(file), platform::CFileLock::Result::Held);
    ASSERT_TRUE(first.WriteNote("a longer note\n"));
    // The shorter note must replace the whole longer one; overwriting only its first 5 bytes would
    // leave "note\nger note\n".
    ASSERT_TRUE(first.WriteNote("note\n"));
    platform::CFileLock second;
    // Both objects live in the same process, so the lock has to exclude another object and not
    // just another process.
    EXPECT_EQ(second.TryLock(file), platform::CFileLock::Result::Busy);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(platform::CFileLock::ReadNote(file), "note\n");
    first.Unlock();
    EXPECT_EQ(second.TryLock(file), platform::CFileLock::Result::Held);
    // The file stays for the next holder.
    second.Unlock();
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(FileLockTest, WhatIsNoRegularFileIsNeitherLockedNorRead)
{
    const fs::path link = m_dir / "link.lock";
    // The target does not exist, so an open that followed the link and created the file would show
    // up in the last check.
    fs::create_symlink(m_dir / "target", link);
    const fs::path fifo = m_dir / "fifo.lock";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& file : {link, fifo, m_dir / "missing" / "x.lock"})
    {
        SCOPED_TRACE(file.string());
        platform::CFileLock lock;
        EXPECT_EQ(lock.TryLock(file), platform::CFileLock::Result::Failed);
        EXPECT_NE(lock.ErrorNumber(), 0);
        EXPECT_EQ(platform::CFileLock::ReadNote(file), std::nullopt);
    }
    // The link was not followed.
    EXPECT_FALSE(fs::exists(m_dir / "target"));
}

TEST_F(FileLockTest, TheLockOfAKilledProcessIsFreeAgain)
{
    const fs::path file = m_dir / "tilvar.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        ::alarm(20); // never outlives a test that failed to end it
        platform::CFileLock lock;
        const char held = lock.TryLock(file) == platform::CFileLock::Result::Held ? 'y' : 'n';
        lock.WriteNote("child\n");
        (void)!::write(ready[1], &held, 1);
        // The child must not return into the test runner, and staying here keeps its lock object
        // alive.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    // Blocks until the child has tried the lock and written its note, so the checks below cannot
    // run too early.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');
    platform::CFileLock lock;
    EXPECT_EQ(lock.TryLock(file), platform::CFileLock::Result::Busy);
    EXPECT_EQ(platform::CFileLock::ReadNote(file), "child\n");
    ::kill(child, SIGKILL);
    int status = 0;
    // kill only sends the signal; waiting for the child's end makes sure its lock is gone before
    // the next try.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(lock.TryLock(file), platform::CFileLock::Result::Held);
}
} // namespace
