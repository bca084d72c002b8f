#include "platform/SafeFile.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tv_safefile_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(SafeFileTest, ReplacesContentsAndLeavesNoTemporaryFile)
{
    const fs::path file = m_dir / "a.dat";
    const std::vector<uint8_t> first = {1, 2, 3};
    const std::vector<uint8_t> second = {4, 5};
    ASSERT_TRUE(platform::ReplaceFileContents(file, first));
    ASSERT_TRUE(platform::ReplaceFileContents(file, second));
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadFileContents(file, 100, read));
    EXPECT_EQ(read, second);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, FailureKeepsTheOldFile)
{
    // The target is a folder that cannot be replaced by a file: the rename
    // fails and nothing else changes.
    const fs::path folder = m_dir / "sub";
    fs::create_directories(folder / "inner");
    std::string error;
    EXPECT_FALSE(platform::ReplaceFileContents(folder, std::vector<uint8_t>{1}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(folder / "inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(platform::ReplaceFileContents(m_dir / "missing" / "x.dat", std::vector<uint8_t>{1}, &error));
}

TEST_F(SafeFileTest, ASetOfFilesIsReplacedAllOrNone)
{
    const std::vector<uint8_t> old = {1};
    const std::vector<uint8_t> next = {2, 2};
    const fs::path a = m_dir / "a.dat";
    const fs::path b = m_dir / "b.dat";
    const auto read = [](const fs::path& file)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadFileContents(file, 100, bytes));
        return bytes;
    };
    ASSERT_TRUE(platform::ReplaceFileContents(a, old));
    ASSERT_TRUE(platform::ReplaceFileContents(b, old));
    {
        // A set whose last file cannot be written, and one never committed
        // (as when the program is killed): every file stays as it was.
        platform::CFileSetReplacement failed;
        ASSERT_TRUE(failed.Stage(a, next));
        ASSERT_TRUE(failed.Stage(b, next));
        int number = 0;
        EXPECT_FALSE(failed.Stage(m_dir / "missing" / "c.dat", next, nullptr, &number));
        EXPECT_EQ(number, ENOENT);
        platform::CFileSetReplacement abandoned;
        ASSERT_TRUE(abandoned.Stage(a, next));
    }
    EXPECT_EQ(read(a), old);
    EXPECT_EQ(read(b), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
    platform::CFileSetReplacement set;
    ASSERT_TRUE(set.Stage(a, next));
    ASSERT_TRUE(set.Stage(b, next));
    EXPECT_EQ(read(a), old);
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(read(a), next);
    EXPECT_EQ(read(b), next);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// The files the program's sets write.
bool SeatFile(const std::string& name) { return name.ends_with(".KUC") || name.ends_with(".KCC"); }
// A whole one of them, as the sets of these tests write it: its version (1
// old, 2 new) and whose file it is.
bool WholeSeat(std::span<const uint8_t> bytes, std::string* whose)
{
    if (bytes.size() != 2 || (bytes[0] != 1 && bytes[0] != 2))
        return false;
    if (whose)
        *whose = std::string(1, static_cast<char>(bytes[1]));
    return true;
}

// Four seats' files: three that exist and a new one. Each is of a seat of
// its own (b.KCC is 7's), in an old and a new version.
class FileSetTest : public SafeFileTest
{
protected:
    static constexpr uint8_t kWhose[] = {0x0a, 0x07, 0x0c, 0x0d};
    static std::vector<uint8_t> Old(std::size_t i) { return {1, kWhose[i]}; }
    static std::vector<uint8_t> Next(std::size_t i) { return {2, kWhose[i]}; }
    std::vector<fs::path> m_files;

    void SetUp() override
    {
        SafeFileTest::SetUp();
        for (const char* name : {"a.KUC", "b.KCC", "c.KCC", "d.KCC"})
            m_files.push_back(m_dir / name);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(platform::ReplaceFileContents(m_files[static_cast<std::size_t>(i)],
                                                      Old(static_cast<std::size_t>(i))));
    }
    void TearDown() override
    {
        platform::CFileSetReplacement::SetRenameForTests(nullptr);
        platform::CFileSetReplacement::SetFolderSyncForTests(nullptr);
        SafeFileTest::TearDown();
    }
    void StageAll(platform::CFileSetReplacement& set)
    {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            ASSERT_TRUE(set.Stage(m_files[i], Next(i)));
    }
    // What each file holds: 1 old, 2 new, 0 missing.
    std::vector<int> Contents() const
    {
        std::vector<int> kinds;
        for (std::size_t i = 0; i < m_files.size(); ++i)
        {
            std::vector<uint8_t> bytes;
            kinds.push_back(!platform::ReadFileContents(m_files[i], 100, bytes) ? 0
                            : bytes == Next(i)                                  ? 2
                                                                                : 1);
        }
        return kinds;
    }
    long Entries() const { return std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()); }

    // The renames of a set so far; the one numbered s_failAt fails.
    static inline int s_renames = 0;
    static inline int s_failAt = 0;
    static int FailingRename(const char* from, const char* to)
    {
        if (++s_renames == s_failAt)
        {
            errno = EBUSY;
            return -1;
        }
        return ::rename(from, to);
    }
    static int KilledRename(const char* from, const char* to)
    {
        if (++s_renames == s_failAt)
            ::_exit(0);
        return ::rename(from, to);
    }
    // A program that saves the four files as a set and is killed right
    // before the set's rename numbered at.
    void CommitKilledBeforeRename(int at)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            s_renames = 0;
            s_failAt = at;
            platform::CFileSetReplacement::SetRenameForTests(KilledRename);
            platform::CFileSetReplacement set(WholeSeat);
            for (std::size_t i = 0; i < m_files.size(); ++i)
                if (!set.Stage(m_files[i], Next(i)))
                    ::_exit(2);
            set.Commit();
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the set was not interrupted";
    }
};

TEST_F(FileSetTest, AFailedLastRenamePutsBackWhatTheSetReplaced)
{
    s_renames = 0;
    s_failAt = 4;
    platform::CFileSetReplacement::SetRenameForTests(FailingRename);
    platform::CFileSetReplacement set;
    StageAll(set);
    std::string error;
    int number = 0;
    EXPECT_FALSE(set.Commit(&error, &number));
    EXPECT_EQ(Contents(), (std::vector<int>{1, 1, 1, 0}));
    // It names the file that failed and why.
    EXPECT_EQ(set.FailedTarget(), m_files[3]);
    EXPECT_EQ(number, EBUSY);
    EXPECT_NE(error.find("d.KCC"), std::string::npos) << error;
    // No temporary file, link or journal is left.
    EXPECT_EQ(Entries(), 3);
    EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile), 0);
    EXPECT_EQ(Contents(), (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(FileSetTest, AKillBetweenTwoRenamesIsCompletedAtTheNextStart)
{
    // The program is killed right before its third rename.
    CommitKilledBeforeRename(3);
    EXPECT_EQ(Contents(), (std::vector<int>{2, 2, 1, 0}));
    // The next start finishes the set; nothing of it is left behind.
    EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, nullptr, WholeSeat), 2);
    EXPECT_EQ(Contents(), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(Entries(), 4);
    EXPECT_EQ(platform::RemoveStaleTemporaries(m_dir, SeatFile), 0);
}

// What the folder held at each flush of it: whether the journal stood there,
// and each seat's file (1 old, 2 new, 0 missing).
struct FolderAtSync
{
    bool journal;
    std::vector<int> contents;
    bool operator==(const FolderAtSync&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FolderAtSync& seen)
{
    out << (seen.journal ? "journal," : "no journal,");
    for (const int kind : seen.contents)
        out << ' ' << kind;
    return out;
}

class FolderSyncTest : public FileSetTest
{
protected:
    static inline FolderSyncTest* s_test = nullptr;
    static inline std::vector<FolderAtSync> s_seen;
    static void Seen(const fs::path& folder)
    {
        EXPECT_EQ(folder, s_test->m_dir);
        s_seen.push_back({fs::exists(s_test->m_dir / platform::kFileSetJournalName), s_test->Contents()});
    }
    void SetUp() override
    {
        FileSetTest::SetUp();
        s_test = this;
        s_seen.clear();
        platform::CFileSetReplacement::SetFolderSyncForTests(Seen);
    }
};

TEST_F(FolderSyncTest, ARenameIsOnDiskBeforeWhatReliesOnItGoes)
{
    // One file: its folder is flushed once it holds the new file.
    ASSERT_TRUE(platform::ReplaceFileContents(m_files[3], Next(3)));
    EXPECT_EQ(s_seen, (std::vector<FolderAtSync>{{false, {1, 1, 1, 2}}}));
    fs::remove(m_files[3]);

    // A set: the journal is on disk before the first rename, and every
    // rename before the journal goes.
    s_seen.clear();
    {
        platform::CFileSetReplacement set(WholeSeat);
        StageAll(set);
        ASSERT_TRUE(set.Commit());
    }
    EXPECT_EQ(s_seen, (std::vector<FolderAtSync>{{true, {1, 1, 1, 0}}, {true, {2, 2, 2, 2}}}));

    // A set that a kill left half done: the next start's renames are on
    // disk before its journal goes.
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(platform::ReplaceFileContents(m_files[i], Old(i)));
    fs::remove(m_files[3]);
    CommitKilledBeforeRename(3);
    s_seen.clear();
    EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, nullptr, WholeSeat), 2);
    EXPECT_EQ(s_seen, (std::vector<FolderAtSync>{{true, {2, 2, 2, 2}}}));
}

TEST_F(FileSetTest, WhatStandsInTheJournalsPlaceIsSetAsideAndTheSetIsSaved)
{
    const fs::path journal = m_dir / platform::kFileSetJournalName;
    const fs::path aside = m_dir / (std::string(platform::kFileSetJournalName) + ".bad");
    const struct
    {
        const char* what;
        std::function<void()> make;
        fs::path kept; // what the aside name then holds
    } rows[] = {
        {"a folder", [&] { fs::create_directories(journal / "inner"); }, aside / "inner"},
        {"a file", [&] { ASSERT_TRUE(platform::ReplaceFileContents(journal, std::vector<uint8_t>{7})); },
         aside},
        {"a link", [&] { fs::create_symlink(m_files[0], journal); }, aside},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        fs::remove_all(aside);
        for (std::size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(platform::ReplaceFileContents(m_files[i], Old(i)));
        fs::remove(m_files[3]);
        row.make();
        platform::CFileSetReplacement set;
        StageAll(set);
        EXPECT_TRUE(set.Commit());
        EXPECT_EQ(Contents(), (std::vector<int>{2, 2, 2, 2}));
        EXPECT_TRUE(fs::exists(fs::symlink_status(row.kept)));
        EXPECT_NE(set.GetNote().find(aside.string()), std::string::npos) << set.GetNote();
        EXPECT_EQ(Entries(), 5) << "the four files and what was set aside";
    }
}

// What a folder holds, by relative name, without following links: "dir",
// "fifo", "link:<target>" or "file:<bytes>".
std::map<std::string, std::string> FolderState(const fs::path& folder)
{
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            state[name] = "link:" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            state[name] = "dir";
        else if (entry.is_fifo())
            state[name] = "fifo";
        else
        {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(platform::ReadFileContents(entry.path(), 1 << 20, bytes)) << name;
            state[name] = "file:" + std::string(bytes.begin(), bytes.end());
        }
    }
    return state;
}

TEST_F(FileSetTest, AJournalThatASetCouldNotHaveLeftChangesNothingAndGoesAside)
{
    const std::string journal = platform::kFileSetJournalName;
    const fs::path outside = m_dir / "outside";
    const auto file = [&](const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(platform::ReplaceFileContents(
            m_dir / name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    };
    const auto link = [&](const std::string& name, const fs::path& to)
    { fs::create_symlink(to, m_dir / name); };
    struct Row
    {
        const char* fault;
        std::function<void()> make;
    };
    const Row rows[] = {
        {"a folder", [&] { fs::create_directories(m_dir / journal / "inner"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((m_dir / journal).c_str(), 0600), 0); }},
        {"a dangling link", [&] { link(journal, outside / "none"); }},
        {"a link to a journal that would act",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "planted");
             file("outside/journal", "forward\nd.KCC.tmpAAAAAA\td.KCC\t\n");
             link(journal, outside / "journal");
         }},
        {"cut short", [&] { file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t"); }},
        {"empty", [&] { file(journal, ""); }},
        {"random bytes", [&] { file(journal, std::string("\x89\x01\xff\n\t\t\n", 7)); }},
        {"larger than a journal", [&] { file(journal, "forward\n" + std::string(70000, 'x') + "\n"); }},
        {"an unknown mode", [&] { file(journal, "sideways\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n"); }},
        {"no file named", [&] { file(journal, "forward\n"); }},
        {"an undo whose temporary is not its target's",
         [&] { file(journal, "undo\nnothing.tmp\tb.KCC\t\n"); }},
        {"another file of the set as the temporary", [&] { file(journal, "forward\na.KUC\tb.KCC\t\n"); }},
        {"a temporary made for another target",
         [&]
         {
             file("a.KUC.tmpAAAAAA", "planted");
             file(journal, "forward\na.KUC.tmpAAAAAA\td.KCC\t\n");
         }},
        {"a temporary that links out of the folder",
         [&]
         {
             link("d.KCC.tmpAAAAAA", outside / "victim");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\n");
         }},
        {"a kept copy that links out of the folder",
         [&]
         {
             link("b.KCC.tmpBBBBBB", outside / "victim");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"a kept copy made for another target",
         [&]
         {
             file("a.KUC.tmpBBBBBB", "planted");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\ta.KUC.tmpBBBBBB\n");
         }},
        {"a target that a save does not write",
         [&]
         {
             file("notes.txt", "mine");
             file("notes.txt.tmpAAAAAA", "planted");
             file(journal, "forward\nnotes.txt.tmpAAAAAA\tnotes.txt\t\n");
         }},
        {"a target that is a link",
         [&]
         {
             link("d.KCC", outside / "victim");
             file("d.KCC.tmpAAAAAA", "planted");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\n");
         }},
        {"a file replaced with no copy kept",
         [&]
         {
             file("b.KCC.tmpAAAAAA", "planted");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\t\n");
         }},
        {"names outside the folder", [&] { file(journal, "forward\n../outside/victim\ta.KUC\t\n"); }},
        {"an undo whose target is outside the folder",
         [&]
         {
             // Named as a save names a character file, through "../" to a
             // file that is there, with a kept copy beside it that the undo
             // would put in its place.
             file("outside/e.KCC", "theirs");
             file("outside/e.KCC.tmpBBBBBB", "planted");
             const std::string target = "../" + m_dir.filename().string() + "/outside/e.KCC";
             file(journal, "undo\n" + target + ".tmpAAAAAA\t" + target + "\t" + target + ".tmpBBBBBB\n");
         }},
        {"a target named twice",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "planted");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\nd.KCC.tmpCCCCCC\td.KCC\t\n");
         }},
        {"four names on a line, the last not what the file is of",
         [&] { file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\tx\n"); }},
        {"five fields on a line",
         [&] { file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\t07\n"); }},
        {"what the file is of, empty",
         [&] { file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t\n"); }},
        // Whose a file is: the line's record (8, in hexadecimal, for d.KCC
        // here), the target where it stands whole; b.KCC is 7's.
        {"a target that holds another file than the line says",
         [&]
         {
             file("b.KCC.tmpAAAAAA", "\x02\x07");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t08\n");
         }},
        {"a kept copy of another file to put back where the target and its temporary are gone",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01\x07");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\t08\n");
         }},
        {"a kept copy to put back where the target is gone, the line not saying whose the target is",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01\x07");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\n");
         }},
        {"an undo's kept copy where the target is gone, the line not saying whose the target is",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01\x07");
             file(journal, "undo\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\n");
         }},
        {"a new file's temporary of another file",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x07");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\t08\n");
         }},
        {"a new file's temporary, the line not saying whose it is",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x07");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\n");
         }},
        {"a temporary in place of a target that is not whole, the line not saying whose it is",
         [&]
         {
             file("b.KCC", "\x01");
             file("b.KCC.tmpAAAAAA", "\x02\x09");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"an empty temporary",
         [&]
         {
             file("b.KCC.tmpAAAAAA", "");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"a temporary that is not a whole file",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x02\x02");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\n");
         }},
        {"a temporary that is a second name of a file outside the folder",
         [&]
         {
             file("outside/whole", "\x02\x07");
             fs::create_hard_link(outside / "whole", m_dir / "b.KCC.tmpAAAAAA");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"a kept copy that is a second name of a file outside the folder",
         [&]
         {
             file("outside/whole", "\x02\x07");
             fs::create_hard_link(outside / "whole", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        // What would go in a file's place is a whole file of that file.
        {"an undo whose kept copy is empty",
         [&]
         {
             file("b.KCC.tmpBBBBBB", "");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"an undo whose kept copy is half a file",
         [&]
         {
             file("b.KCC.tmpBBBBBB", "\x01");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"an undo whose kept copy is a line of text",
         [&]
         {
             file("b.KCC.tmpBBBBBB", "a line of text\n");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"an undo whose kept copy is another file's",
         [&]
         {
             file("b.KCC.tmpBBBBBB", "\x01\x09");
             file(journal, "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"a temporary that is another file's",
         [&]
         {
             file("b.KCC.tmpAAAAAA", "\x02\x09");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n");
         }},
        {"a temporary and a kept copy of two files, the target gone",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x07");
             file("d.KCC.tmpBBBBBB", "\x01\x09");
             file(journal, "undo\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\n");
         }},
        {"a temporary of another file than its kept copy, the target gone",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x09");
             file("d.KCC.tmpBBBBBB", "\x01\x07");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\n");
         }},
        {"a kept copy to put back where the target is gone that is not whole",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\n");
         }},
        // One file per seat: a copy of c.KCC's seat (0c), the line saying
        // so, never goes under d.KCC's name while c.KCC holds that seat.
        {"a copy of a file that the folder holds, to put back where the target is gone",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01\x0c");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\t0c\n");
         }},
        {"a new file's temporary of a file that the folder holds",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x0c");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\t0c\n");
         }},
        {"an undo's kept copy of a file that the folder holds, where the target is gone",
         [&]
         {
             file("d.KCC.tmpBBBBBB", "\x01\x0c");
             file(journal, "undo\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\t0c\n");
         }},
        {"a copy of a file that a link of the folder leads to, to put back",
         [&]
         {
             fs::rename(m_dir / "c.KCC", outside / "c.KCC");
             link("e.KCC", outside / "c.KCC");
             file("d.KCC.tmpBBBBBB", "\x01\x0c");
             file(journal, "undo\nd.KCC.tmpAAAAAA\td.KCC\td.KCC.tmpBBBBBB\t0c\n");
         }},
        {"two lines of one file",
         [&]
         {
             file("d.KCC.tmpAAAAAA", "\x02\x09");
             file("e.KCC.tmpAAAAAA", "\x02\x09");
             file(journal, "forward\nd.KCC.tmpAAAAAA\td.KCC\t\t09\ne.KCC.tmpAAAAAA\te.KCC\t\t09\n");
         }},
        {"a file whose seat another file of the folder holds too",
         [&]
         {
             file("e.KCC", "\x01\x07");
             file("b.KCC.tmpAAAAAA", "\x02\x07");
             fs::create_hard_link(m_dir / "b.KCC", m_dir / "b.KCC.tmpBBBBBB");
             file(journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\n");
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fault);
        fs::remove_all(m_dir);
        fs::create_directories(outside);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(platform::ReplaceFileContents(m_files[static_cast<std::size_t>(i)],
                                                      Old(static_cast<std::size_t>(i))));
        file("outside/victim", "victim");
        row.make();
        // After the start: the same folder, with the journal aside as
        // "<journal>.bad" (a folder with what it held).
        std::map<std::string, std::string> expected;
        for (const auto& [name, what] : FolderState(m_dir))
            expected[name.starts_with(journal) ? journal + ".bad" + name.substr(journal.size()) : name] =
                what;
        std::string note;
        EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, &note, WholeSeat), 0);
        EXPECT_EQ(FolderState(m_dir), expected);
        EXPECT_NE(note.find(journal + ".bad"), std::string::npos) << note;
    }
}

TEST_F(FileSetTest, AJournalNeverDeletesAFilesLastCopy)
{
    // b.KCC is gone and its kept copy, the old file, is its only copy; the
    // journal says whose b.KCC is, as the program's sets write it.
    const struct
    {
        const char* what;
        const char* journal;
        bool temporary; // the new file is still beside the target
        int b;          // what b.KCC then holds
    } rows[] = {
        {"a finished set", "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\n", false, 1},
        {"an undone set", "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\n", false, 1},
        {"a set still to finish", "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\n", true, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(platform::ReplaceFileContents(m_files[1], Old(1)));
        fs::rename(m_files[1], m_dir / "b.KCC.tmpBBBBBB");
        if (row.temporary)
        {
            ASSERT_TRUE(platform::ReplaceFileContents(m_dir / "b.KCC.tmpAAAAAA", Next(1)));
        }
        const std::string text = row.journal;
        ASSERT_TRUE(platform::ReplaceFileContents(
            m_dir / platform::kFileSetJournalName,
            std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
        std::string note;
        EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, &note, WholeSeat), 1);
        EXPECT_EQ(note, "");
        EXPECT_EQ(Contents(), (std::vector<int>{1, row.b, 1, 0}));
        EXPECT_EQ(Entries(), 3) << "no temporary file, copy or journal is left";
    }
}

TEST_F(FileSetTest, AnUndoLeftByAKillPutsBackTheKeptFilesAndKeepsANewOne)
{
    // The state of a set whose third rename failed and that was killed as it
    // began to undo: a and b replaced, c and d not, every copy still kept.
    const auto keep = [&](std::size_t i, const std::string& copy)
    { fs::create_hard_link(m_files[i], m_dir / copy); };
    keep(0, "a.KUC.tmpKEEP01");
    keep(1, "b.KCC.tmpKEEP02");
    keep(2, "c.KCC.tmpKEEP03");
    for (std::size_t i : {0u, 1u})
        ASSERT_TRUE(platform::ReplaceFileContents(m_files[i], Next(i)));
    ASSERT_TRUE(platform::ReplaceFileContents(m_dir / "c.KCC.tmpNEXT03", Next(2)));
    ASSERT_TRUE(platform::ReplaceFileContents(m_dir / "d.KCC.tmpNEXT04", Next(3)));
    const std::string text = "undo\na.KUC.tmpNEXT01\ta.KUC\ta.KUC.tmpKEEP01\n"
                             "b.KCC.tmpNEXT02\tb.KCC\tb.KCC.tmpKEEP02\n"
                             "c.KCC.tmpNEXT03\tc.KCC\tc.KCC.tmpKEEP03\n"
                             "d.KCC.tmpNEXT04\td.KCC\t\n";
    ASSERT_TRUE(
        platform::ReplaceFileContents(m_dir / platform::kFileSetJournalName,
                                      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    std::string note;
    EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, &note, WholeSeat), 3);
    EXPECT_EQ(note, "");
    EXPECT_EQ(Contents(), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(Entries(), 3) << "no temporary file, copy or journal is left";
}

TEST_F(SafeFileTest, ReadRefusesFilesOverTheLimit)
{
    const fs::path file = m_dir / "big.dat";
    ASSERT_TRUE(platform::ReplaceFileContents(file, std::vector<uint8_t>(100, 7)));
    std::vector<uint8_t> read = {9};
    std::string error;
    EXPECT_FALSE(platform::ReadFileContents(file, 99, read, &error));
    EXPECT_EQ(read, std::vector<uint8_t>{9});
    EXPECT_FALSE(platform::ReadFileContents(m_dir / "none", 99, read, &error));
}

TEST_F(SafeFileTest, ReadRefusesWhatIsNoRegularFileWithoutWaiting)
{
    // A FIFO is refused at once instead of waiting for a writer; a folder
    // and a device are no files either. A link to a file is read through.
    const fs::path fifo = m_dir / "fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(m_dir / "folder.dat");
    ASSERT_TRUE(platform::ReplaceFileContents(m_dir / "file.dat", std::vector<uint8_t>{5}));
    fs::create_symlink(m_dir / "file.dat", m_dir / "link.dat");
    for (const fs::path& odd : {fifo, m_dir / "folder.dat", fs::path("/dev/zero")})
    {
        SCOPED_TRACE(odd.string());
        std::vector<uint8_t> read = {9};
        std::string error;
        EXPECT_FALSE(platform::ReadFileContents(odd, 99, read, &error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_EQ(read, std::vector<uint8_t>{9});
    }
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadFileContents(m_dir / "link.dat", 99, read));
    EXPECT_EQ(read, std::vector<uint8_t>{5});
}

TEST_F(SafeFileTest, ALinkInTheTargetsPlaceIsReplacedNotWrittenThrough)
{
    const fs::path outside = m_dir / "outside.txt";
    ASSERT_TRUE(platform::ReplaceFileContents(outside, std::vector<uint8_t>{'o'}));
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const fs::path file = m_dir / "settings.ini";
    fs::create_symlink(outside, file);
    ASSERT_TRUE(platform::ReplaceFileContents(file, std::vector<uint8_t>{'n'}, nullptr, nullptr, 0600));
    EXPECT_FALSE(fs::is_symlink(file));
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadFileContents(outside, 10, read));
    EXPECT_EQ(read, std::vector<uint8_t>{'o'});
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeFileTest, AFailedWriteGivesItsCause)
{
    // A name one character short of the limit leaves no room for the
    // temporary file's name beside it.
    int cause = 0;
    EXPECT_FALSE(platform::ReplaceFileContents(m_dir / std::string(250, 'n'), std::vector<uint8_t>{1},
                                               nullptr, &cause));
    EXPECT_EQ(cause, ENAMETOOLONG);
}

TEST_F(SafeFileTest, UnreadableFilesAreMovedAsideKeepingTheLastThree)
{
    const fs::path file = m_dir / "TvYaku.kyd";
    for (uint8_t n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE(n);
        ASSERT_TRUE(platform::ReplaceFileContents(file, std::vector<uint8_t>{n}));
        fs::path aside;
        ASSERT_TRUE(platform::MoveAside(file, &aside));
        EXPECT_EQ(aside, m_dir / "TvYaku.kyd.bad");
        EXPECT_FALSE(fs::exists(file));
    }
    for (const auto& [name, value] : std::vector<std::pair<std::string, uint8_t>>{
             {"TvYaku.kyd.bad", 4}, {"TvYaku.kyd.1.bad", 3}, {"TvYaku.kyd.2.bad", 2}})
    {
        SCOPED_TRACE(name);
        std::vector<uint8_t> read;
        ASSERT_TRUE(platform::ReadFileContents(m_dir / name, 10, read));
        EXPECT_EQ(read, std::vector<uint8_t>{value});
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 3);
    // A link is moved itself; what it points to stays.
    const fs::path target = m_dir / "target";
    ASSERT_TRUE(platform::ReplaceFileContents(target, std::vector<uint8_t>{9}));
    fs::create_symlink(target, file);
    ASSERT_TRUE(platform::MoveAside(file));
    EXPECT_TRUE(fs::is_symlink(m_dir / "TvYaku.kyd.bad"));
    EXPECT_TRUE(fs::is_regular_file(target));
    std::string error;
    EXPECT_FALSE(platform::MoveAside(m_dir / "missing", nullptr, &error));
    EXPECT_FALSE(error.empty());
}

// What a journal names stays until it is finished or a person decides,
// whatever the journal's state: the set's own journal, one set aside and an
// older one set aside before it. A kept copy there may be a file's only
// copy in a form the sweep does not take for whole, or the copy of a file
// that stands.
TEST_F(FileSetTest, TheSweepLeavesWhatAJournalNames)
{
    const std::string journal = platform::kFileSetJournalName;
    const struct
    {
        const char* where;
        std::string journal; // the journal's name
        std::string text;
    } rows[] = {
        {"the set's journal", journal, "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\t07\n"},
        {"a journal set aside", journal + ".bad", "forward\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n"},
        {"a journal set aside before", journal + ".2.bad", "undo\nb.KCC.tmpAAAAAA\tb.KCC\tb.KCC.tmpBBBBBB\n"},
        {"a journal that a set could not have left", journal + ".bad",
         "sideways\nb.KCC.tmpBBBBBB\tb.KCC.tmpAAAAAA\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.where);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(platform::ReplaceFileContents(m_files[1], Old(1)));
        // b.KCC stands: its kept copy (half a file) and its temporary are
        // named; c.KCC's leftover is not.
        for (const char* name : {"b.KCC.tmpAAAAAA", "b.KCC.tmpBBBBBB", "c.KCC.tmpCCCCCC"})
            ASSERT_TRUE(platform::ReplaceFileContents(m_dir / name, std::vector<uint8_t>{1}));
        ASSERT_TRUE(platform::ReplaceFileContents(
            m_dir / row.journal,
            std::span(reinterpret_cast<const uint8_t*>(row.text.data()), row.text.size())));
        std::vector<std::string> kept;
        EXPECT_EQ(platform::RemoveStaleTemporaries(m_dir, SeatFile, WholeSeat, &kept), 1);
        EXPECT_TRUE(fs::exists(m_dir / "b.KCC.tmpAAAAAA"));
        EXPECT_TRUE(fs::exists(m_dir / "b.KCC.tmpBBBBBB"));
        EXPECT_FALSE(fs::exists(m_dir / "c.KCC.tmpCCCCCC"));
        ASSERT_EQ(kept.size(), 2u);
        for (const std::string& line : kept)
            EXPECT_NE(line.find((m_dir / row.journal).string()), std::string::npos) << line;
    }
}

// No journal set aside is dropped to make room for a newer one, since the
// files it names stay until a person decides and only it names them: with
// three standing, and others of generations the program kept no more before
// (one numbered past what the program counts among them), a fourth going
// aside (at a start, or in the way of a save) leaves every journal and every
// file each of them names.
TEST_F(FileSetTest, EveryJournalSetAsideKeepsWhatItNames)
{
    const fs::path live = m_dir / platform::kFileSetJournalName;
    const auto write = [](const fs::path& file, const std::string& text)
    {
        ASSERT_TRUE(platform::ReplaceFileContents(
            file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    };
    const struct
    {
        const char* when;
        std::function<void()> setAside;
    } rows[] = {
        {"at a start",
         [&] { EXPECT_EQ(platform::CompleteFileSets(m_dir, SeatFile, nullptr, WholeSeat), 0); }},
        {"in the way of a save",
         [&]
         {
             platform::CFileSetReplacement set(WholeSeat);
             StageAll(set);
             ASSERT_TRUE(set.Commit());
             EXPECT_EQ(Contents(), (std::vector<int>{2, 2, 2, 2}));
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.when);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        for (std::size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(platform::ReplaceFileContents(m_files[i], Old(i)));
        // Each journal names a kept copy of its own, half a file.
        std::vector<std::string> named;
        int n = 0;
        for (const std::string suffix :
             {".bad", ".1.bad", ".2.bad", ".7.bad", ".2000000000.bad", ".99999999999.bad"})
        {
            const std::string copy = "b.KCC.tmpB0000" + std::to_string(n++);
            write(live.string() + suffix, "undo\nb.KCC.tmpA00000\tb.KCC\t" + copy + "\n");
            write(m_dir / copy, "\x01");
            named.push_back(copy);
        }
        write(live, "sideways\nc.KCC.tmpC00000\tc.KCC\tc.KCC.tmpD00000\n");
        write(m_dir / "c.KCC.tmpD00000", "\x01");
        named.push_back("c.KCC.tmpD00000");
        write(m_dir / "c.KCC.tmpZZZZZZ", "\x01");
        row.setAside();
        std::vector<std::string> kept;
        EXPECT_EQ(platform::RemoveStaleTemporaries(m_dir, SeatFile, WholeSeat, &kept), 1);
        EXPECT_FALSE(fs::exists(m_dir / "c.KCC.tmpZZZZZZ"));
        for (const std::string& copy : named)
            EXPECT_TRUE(fs::exists(m_dir / copy)) << copy;
        EXPECT_EQ(kept.size(), named.size());
        for (const std::string suffix :
             {".bad", ".1.bad", ".2.bad", ".3.bad", ".8.bad", ".2000000001.bad", ".99999999999.bad"})
            EXPECT_TRUE(fs::exists(live.string() + suffix)) << suffix;
        EXPECT_FALSE(fs::exists(live));
    }
}

TEST_F(SafeFileTest, OnlyOurOwnLeftoverTemporariesAreSwept)
{
    // Those of the files the sweep is told are the program's, in the folder
    // itself: a subfolder's, or one made for a file of the user's, stays.
    // The forms QSettings leaves beside the settings' working copy are
    // swept only where the settings live; in a data folder a file named so
    // is the user's.
    using platform::LeftoverForms;
    struct Case
    {
        const char* name;
        bool data;     // swept from a data folder
        bool settings; // swept from the settings folder
    };
    const Case cases[] = {
        {"!ResumF.TVG.tmpAb12Cd", true, true},
        {"sub/BEG1.KCC.tmpZZZZZZ", false, false},
        {"tilvar.ini.tmp000000", true, true},
        {"notes.tmp", false, false},
        {"a.tmpABCDE", false, false},
        {"a.tmpABCDEFG", false, false},
        {"a.tmpAB-DEF", false, false},
        {".tmpABCDEF", false, false},
        {"sub/keep.TVG", false, false},
        {"tilvar.ini.tmpQx7Lm2.lock", false, true},
        {"tilvar.ini.tmpRr8Kn3.XKjqcn", false, true},
        {"EXP04.KCC.tmpAB12cd.backup", false, true},
        {"EXP04.KCC.tmpAB12cd.lock", false, true},
        {"tilvar.ini.tmpRr8Kn3.XKjq", false, false},
        {"report.txt.tmpAB12cd.XKjqcn", false, false},
        {"tilvar.lock", false, false},
        {"a.tmpABCDE.lock", false, false},
        {"report.txt.tmpAB12cd", false, false},
        {"BEG1.KCC.tmpAB12cd", true, true},
        {"MINE.KCC.tmpBBBBBB.bak", false, false},
    };
    // A link to a file outside is not followed.
    const fs::path outside = m_dir.string() + "_outside";
    fs::create_directories(outside);
    ASSERT_TRUE(platform::ReplaceFileContents(outside / "x.TVG.tmpABCDEF", std::vector<uint8_t>{1}));
    const auto ours = [](const std::string& target)
    { return target.ends_with(".TVG") || target.ends_with(".KCC") || target == "tilvar.ini"; };
    for (const LeftoverForms forms : {LeftoverForms::Saves, LeftoverForms::SavesAndSettingsCopies})
    {
        const bool settings = forms == LeftoverForms::SavesAndSettingsCopies;
        SCOPED_TRACE(settings ? "the settings folder" : "a data folder");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "sub");
        int swept = 0;
        for (const Case& c : cases)
        {
            ASSERT_TRUE(platform::ReplaceFileContents(m_dir / c.name, std::vector<uint8_t>{1}));
            swept += (settings ? c.settings : c.data) ? 1 : 0;
        }
        fs::create_symlink(outside / "x.TVG.tmpABCDEF", m_dir / "y.TVG.tmpABCDEF");
        EXPECT_EQ(platform::RemoveStaleTemporaries(m_dir, ours, nullptr, nullptr, forms), swept);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(fs::exists(m_dir / c.name), !(settings ? c.settings : c.data));
        }
        EXPECT_TRUE(fs::exists(outside / "x.TVG.tmpABCDEF"));
    }
    fs::remove_all(outside);
}
