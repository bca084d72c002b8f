/*
 * Checks the settings stores through their public calls: one suite runs on the in-memory and the
 * INI store alike, another works on real files with the INI store alone. The file tests put
 * something at the settings path, open a store on it, write values that stay pending until Flush
 * or the destructor saves them, then inspect the result through a second store, QSettings or the
 * filesystem. Tests that need a full or read-only disk, or an ordinary user's rights, run in a
 * forked child and report by exit code, since an expectation failing there would not reach the
 * parent. The last test pins where settings files are placed.
 */
#include "platform/SettingsStore.h"

#include "platform/IniSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QSettings>
#include <QStringList>

namespace fs = std::filesystem;

namespace
{
// Levels of a key path are parted by single backslashes, doubled here only for the C++ literal. In
// the INI file the same path shows up in QSettings with slashes.
const std::string kSystem = "Software\\Corvandel\\TILVAR\\6.0\\System";
// Texts that INI files treat specially: blanks at the ends, commas, quotes,
// backslashes, a leading "@", and non-ASCII.
const std::string kTexts[] = {
    "",           "\\",           " 10 20",     "a, b",          "Wall_00l.jpg", "大三元の人", "@Variant(x)",
    "trailing  ", "semi;colon=x", "\"quoted\"", "C:\\TILVAR6\\", "#hash"};

fs::path MakeTempFolder()
{
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string that lives
    // through the call. Each call makes a new folder, open to its owner alone, so tests running
    // side by side do not meet.
    std::string pattern = (fs::temp_directory_path() / "tv_store_XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
}
} // namespace

// Both stores must answer alike: the tests run on the in-memory one and the
// program on the INI one.
class SettingsStoreTest : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter picks the store: true gives the INI store on a fresh folder, false the
    // in-memory one, which leaves m_dir empty.
    void SetUp() override
    {
        if (GetParam())
        {
            m_dir = MakeTempFolder();
            m_store = std::make_unique<platform::CIniSettingsStore>(m_dir / "tilvar.ini", true);
        }
        else
        {
            m_store = std::make_unique<platform::CMemorySettingsStore>();
        }
    }
    void TearDown() override
    {
        // The store goes before its folder, because destroying an INI store can still save pending
        // values; the other order could put files back into a folder just removed.
        m_store.reset();
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    fs::path m_dir;
    std::unique_ptr<platform::CSettingsStore> m_store;
};

TEST_P(SettingsStoreTest, MissingValuesAndKeysReadAsMissingWithoutCreatingKeys)
{
    // The top level "Software" exists even in an empty store, while anything below it has to be
    // created first.
    EXPECT_TRUE(m_store->KeyExists("Software"));
    EXPECT_FALSE(m_store->KeyExists("Software\\Corvandel"));
    EXPECT_EQ(m_store->ReadString(kSystem, "User"), std::nullopt);
    EXPECT_EQ(m_store->ReadInt(kSystem, "Size"), std::nullopt);
    // Asked again after the reads: looking up a value under a missing key must not leave that key
    // behind.
    EXPECT_FALSE(m_store->KeyExists("Software\\Corvandel"));
}

TEST_P(SettingsStoreTest, WritingAValueCreatesItsKeyAndEveryLevelAbove)
{
    ASSERT_TRUE(m_store->WriteInt(kSystem, "Size", 2));
    EXPECT_TRUE(m_store->KeyExists("Software\\Corvandel"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Corvandel\\TILVAR\\6.0"));
    // A trailing backslash names the same key, and so does the doubled one in the last check:
    // empty levels in a path are dropped.
    EXPECT_TRUE(m_store->KeyExists(kSystem + "\\"));
    EXPECT_EQ(m_store->ReadInt(kSystem, "Size"), 2);
    // Numbers are kept as decimal text, so a value written as an integer can be read as a string
    // too.
    EXPECT_EQ(m_store->ReadString(kSystem, "Size"), "2");
    EXPECT_EQ(m_store->ReadInt("Software\\Corvandel\\\\TILVAR\\6.0\\System", "Size"), 2);
}

TEST_P(SettingsStoreTest, TextsRoundTripUnchanged)
{
    int i = 0;
    for (const std::string& text : kTexts)
    {
        SCOPED_TRACE(text);
        std::string name = "T";
        // Gives each text a value name of its own, T0, T1 and so on, so no text overwrites another
        // before the Flush.
        name += std::to_string(i++);
        ASSERT_TRUE(m_store->WriteString(kSystem, name, text));
        EXPECT_EQ(m_store->ReadString(kSystem, name), text);
    }
    ASSERT_TRUE(m_store->Flush());
}

TEST_P(SettingsStoreTest, IntegerValuesMustBeWhole32BitDecimals)
{
    // The pairs sit on both sides of each limit: 2147483647 is read and 2147483648 is not. The
    // fifteen-digit "000000000000123" gives 123, so a number may not be refused for its length
    // alone. Blanks around a number are allowed, blanks inside it are not. The lowest value is
    // spelled as a subtraction because 2147483648 does not fit an int literal.
    struct Case
    {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {" 42 ", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000123", 123},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Every case overwrites the same value, so a text that is no number must read as missing
        // and not as the number left by an earlier case.
        ASSERT_TRUE(m_store->WriteString(kSystem, "V", c.text));
        EXPECT_EQ(m_store->ReadInt(kSystem, "V"), c.value);
    }
}

TEST_P(SettingsStoreTest, DeletingAValueLeavesTheOthers)
{
    ASSERT_TRUE(m_store->WriteInt(kSystem, "A", 1));
    ASSERT_TRUE(m_store->WriteInt(kSystem, "B", 2));
    EXPECT_TRUE(m_store->DeleteValue(kSystem, "A"));
    // Deleting what is not there counts as success; false is left for real failures.
    EXPECT_TRUE(m_store->DeleteValue(kSystem, "Missing"));
    EXPECT_EQ(m_store->ReadInt(kSystem, "A"), std::nullopt);
    EXPECT_EQ(m_store->ReadInt(kSystem, "B"), 2);
}

TEST_P(SettingsStoreTest, DefaultValueAndInvalidNames)
{
    // An empty value name is valid and stands for the key's default value, unlike the names
    // refused below.
    ASSERT_TRUE(m_store->WriteString("Software\\Corvandel\\Old\\Uninstall", "", "C:\\Old\\x.exe"));
    EXPECT_EQ(m_store->ReadString("Software\\Corvandel\\Old\\Uninstall", ""), "C:\\Old\\x.exe");
    // Slash and backslash are refused inside a value name because both act as separators: "a/b"
    // would land in QSettings as value b in group a. In a key path only the slash is refused, as
    // the backslash parts its levels.
    EXPECT_FALSE(m_store->WriteString(kSystem, "a/b", "x"));
    EXPECT_FALSE(m_store->WriteString(kSystem, "a\\b", "x"));
    EXPECT_FALSE(m_store->WriteString("Software\\a/b", "x", "x"));
    EXPECT_FALSE(m_store->CreateKey("Software\\a/b"));
    // Reading under an invalid key answers as for a missing value, so callers need no separate
    // check of the name.
    EXPECT_EQ(m_store->ReadString("Software\\a/b", "x"), std::nullopt);
}

TEST_P(SettingsStoreTest, CreatedKeysExistWithoutValues)
{
    // Creating the deepest key creates the levels above it as well, and a key without any value
    // still counts as existing.
    ASSERT_TRUE(m_store->CreateKey("Software\\Lobby\\Applications\\Tilvar"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Lobby"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Lobby\\Applications\\Tilvar"));
    EXPECT_FALSE(m_store->KeyExists("Software\\Lobby\\Other"));
}

// The owner writes the settings soon after every change it is told of: a
// value written again as it stands, or a deletion of nothing, is no change,
// or every save of the whole record would write the file again.
TEST_P(SettingsStoreTest, OnlyWhatChangesTheStoreIsReportedAsAChange)
{
    ASSERT_TRUE(m_store->WriteString(kSystem, "User", "東家"));
    ASSERT_TRUE(m_store->WriteInt(kSystem, "Size", 1));
    ASSERT_TRUE(m_store->Flush());
    int changes = 0;
    // Set only after the first writes and the Flush, so that the preparation is not counted.
    m_store->SetChangeHandler([&] { ++changes; });
    // One call on the store and how many change reports it must cause.
    struct Step
    {
        const char* what;
        std::function<bool(platform::CSettingsStore&)> run;
        int changes;
    };
    // The order matters, as each step starts from what the earlier ones left. "Face" is missing at
    // first, so deleting it reports nothing; it is then written as 0, which reports once, and
    // overwritten with an empty text, which reports again because an empty value differs from both
    // "0" and a missing one.
    const Step steps[] = {
        {"the same text", [](auto& s) { return s.WriteString(kSystem, "User", "東家"); }, 0},
        {"the same number", [](auto& s) { return s.WriteInt(kSystem, "Size", 1); }, 0},
        {"a missing value deleted", [](auto& s) { return s.DeleteValue(kSystem, "Face"); }, 0},
        {"another text", [](auto& s) { return s.WriteString(kSystem, "User", "南家"); }, 1},
        {"a new value", [](auto& s) { return s.WriteInt(kSystem, "Face", 0); }, 1},
        {"an empty text over a value", [](auto& s) { return s.WriteString(kSystem, "Face", ""); }, 1},
        {"a value deleted", [](auto& s) { return s.DeleteValue(kSystem, "Size"); }, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Counted afresh for each step, so a report too many in one step cannot hide one missing
        // in another.
        changes = 0;
        EXPECT_TRUE(step.run(*m_store));
        EXPECT_EQ(changes, step.changes);
    }
    // The handler refers to the local counter, and the fixture's store outlives this function, so
    // it is taken off before the counter goes.
    m_store->SetChangeHandler({});
}

// Runs every test of the suite twice, and the names make a failure show which store it came from.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Ini" : "Memory"; });

// Gives only a folder, since these tests have to prepare the file before a store opens it, or open
// several stores one after another.
class IniSettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = MakeTempFolder(); }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(IniSettingsStoreTest, ValuesSurviveReopening)
{
    // The folder "sub" does not exist yet: the store has to create it to be able to save.
    const fs::path file = m_dir / "sub" / "tilvar.ini";
    {
        // Lives in a block of its own, so that it is gone before the next store opens the file and
        // the values read below can only come from the disk.
        platform::CIniSettingsStore store(file, true);
        ASSERT_TRUE(store.Ok());
        ASSERT_TRUE(store.WriteInt(kSystem, "Size", 1));
        ASSERT_TRUE(store.WriteString(kSystem, "PBList", " 0 1 2"));
        ASSERT_TRUE(store.WriteString(kSystem, "User", "東家"));
        for (std::size_t i = 0; i < std::size(kTexts); ++i)
            ASSERT_TRUE(store.WriteString(kSystem, "T" + std::to_string(i), kTexts[i]));
        ASSERT_TRUE(store.Flush());
    }
    platform::CIniSettingsStore store(file, true);
    EXPECT_EQ(store.ReadInt(kSystem, "Size"), 1);
    EXPECT_EQ(store.ReadString(kSystem, "PBList"), " 0 1 2");
    EXPECT_EQ(store.ReadString(kSystem, "User"), "東家");
    EXPECT_TRUE(store.KeyExists("Software\\Corvandel\\TILVAR"));
    // The special texts are checked again here because only a reopened file shows whether escaping
    // on writing and unescaping on reading undo each other.
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
    {
        SCOPED_TRACE(kTexts[i]);
        EXPECT_EQ(store.ReadString(kSystem, "T" + std::to_string(i)), kTexts[i]);
    }
}

TEST_F(IniSettingsStoreTest, UserOnlyFileIsReadableByItsOwnerAlone)
{
    const fs::path file = m_dir / "tilvar.ini";
    {
        platform::CIniSettingsStore store(file, true);
        ASSERT_TRUE(store.WriteString("Software\\Corvandel\\TILVAR\\6.0\\Net", "LastUserPass", "sealed"));
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // Left without a Flush on purpose: the destructor saves it, and the check after the block
        // shows that this save keeps the narrow mode too.
        ASSERT_TRUE(store.WriteInt(kSystem, "Size", 0));
    }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A file that was made readable by others is taken back on the next save.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    platform::CIniSettingsStore store(file, true);
    // Nothing has been written through this store yet, so opening the file with the user-only flag
    // is already enough to bring the mode back to 0600.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniSettingsStoreTest, HandEditedFileIsReadAsFarAsItGoes)
{
    const fs::path file = m_dir / "tilvar.ini";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Two good lines, then one without an equals sign and a group never closed. The unquoted
        // "a,b" matters too: QSettings reads it as a list of two strings, and the store has to
        // hand it back as the one text "a,b".
        std::fputs("[Software]\nCorvandel\\TILVAR\\6.0\\System\\Size=2\n"
                   "Corvandel\\TILVAR\\6.0\\System\\List=a,b\nnot a line\n[broken\n",
                   f);
        std::fclose(f);
    }
    platform::CIniSettingsStore store(file, false);
    EXPECT_EQ(store.ReadInt(kSystem, "Size"), 2);
    EXPECT_EQ(store.ReadString(kSystem, "List"), "a,b");
}

TEST_F(IniSettingsStoreTest, WhatCannotBeReadIsMovedAsideAndTheStoreStartsEmpty)
{
    using Fault = platform::CIniSettingsStore::OpenFault;
    const fs::path file = m_dir / "tilvar.ini";
    // What is put in the file's place, and the fault that opening it must name.
    struct Case
    {
        const char* what;
        std::function<void()> make;
        Fault fault;
    };
    // None of these can be read as settings. The fifo needs care in the store, as a plain open for
    // reading would wait until some writer came. The huge file is one byte above the limit, made
    // by stretching an empty file instead of writing its bytes.
    const Case cases[] = {
        {"folder", [&] { fs::create_directories(file / "inner"); }, Fault::Folder},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Fault::NotRegular},
        {"broken link", [&] { fs::create_symlink(m_dir / "nowhere", file); }, Fault::NotRegular},
        {"huge",
         [&]
         {
             std::FILE* f = std::fopen(file.c_str(), "w");
             ASSERT_NE(f, nullptr);
             std::fclose(f);
             fs::resize_file(file, platform::CIniSettingsStore::kMaxFileSize + 1);
         },
         Fault::TooLarge},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case leaves a new settings file and a ".bad" one behind, so the folder is emptied
        // before the next.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        c.make();
        {
            platform::CIniSettingsStore store(file, true);
            // Ok is false here, yet the store stays usable: it reads as empty, takes values and
            // saves them, because the obstacle has been moved aside.
            EXPECT_FALSE(store.Ok());
            EXPECT_EQ(store.GetOpenFault(), c.fault);
            EXPECT_EQ(store.GetAsidePath(), m_dir / "tilvar.ini.bad");
            EXPECT_EQ(store.ReadInt(kSystem, "Size"), std::nullopt);
            ASSERT_TRUE(store.WriteInt(kSystem, "Size", 2));
            // The settings can be saved again in the file's place.
            EXPECT_TRUE(store.Flush());
        }
        // fs::exists follows links and answers false for a broken one, so the link itself has to
        // be asked for.
        EXPECT_TRUE(fs::is_symlink(m_dir / "tilvar.ini.bad") || fs::exists(m_dir / "tilvar.ini.bad"));
        // The fault belongs to one opening only: an ordinary file now stands in the place, so the
        // next store opens without any.
        platform::CIniSettingsStore reopened(file, true);
        EXPECT_TRUE(reopened.Ok());
        EXPECT_EQ(reopened.GetOpenFault(), Fault::None);
        EXPECT_EQ(reopened.ReadInt(kSystem, "Size"), 2);
    }
}

TEST_F(IniSettingsStoreTest, ADamagedFileIsReadAsFarAsItGoesMovedAsideAndSavedAgain)
{
    const fs::path file = m_dir / "tilvar.ini";
    // The sound part that each case surrounds with damage; its Size of 2 must survive in all of
    // them.
    const std::string good = "[Software]\nCorvandel\\TILVAR\\6.0\\System\\Size=2\n";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"an unclosed group", good + "[broken\n"},
        // Found only once QSettings parses the group, after opening.
        {"garbage appended", good + "\x01\x02\x03garbage\xff\xfe\n"},
        // Lines of garbage that parse as values, in the file's group and in
        // groups of their own.
        {"garbage that parses",
         "junk\x01=1\n" + good + "\xff\xfeJ\x02=2\nNoLevels=3\n[Software\x03]\nCorvandel\\x=4\n[broken\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        {
            // Binary mode, so that the bytes on the disk are exactly those compared with the kept
            // copy later.
            std::FILE* f = std::fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.text.data(), 1, c.text.size(), f);
            std::fclose(f);
        }
        {
            platform::CIniSettingsStore store(file, true);
            // Unlike the cases that cannot be read at all, a damaged file gives both a fault and
            // the values that could be made out.
            EXPECT_EQ(store.GetOpenFault(), platform::CIniSettingsStore::OpenFault::Damaged);
            EXPECT_EQ(store.ReadInt(kSystem, "Size"), 2);
            EXPECT_EQ(store.GetAsidePath(), m_dir / "tilvar.ini.bad");
            // The move happens while opening, so until the first save no file stands at the
            // settings path.
            EXPECT_FALSE(fs::exists(file));
            ASSERT_TRUE(store.WriteInt(kSystem, "Other", 3));
            // The settings are saved again, from then on.
            EXPECT_TRUE(store.Flush()) << store.GetFlushError();
            // Written after the Flush and never flushed: the reopened store reads 4 and not 3 only
            // if the destructor saved it.
            ASSERT_TRUE(store.WriteInt(kSystem, "Other", 4));
        }
        std::FILE* f = std::fopen((m_dir / "tilvar.ini.bad").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // The longest case is 106 bytes, so the buffer holds each file whole; a longer case would
        // need a larger one, or the comparison would see a cut text.
        char kept[128] = {};
        const std::size_t n = std::fread(kept, 1, sizeof kept, f);
        std::fclose(f);
        EXPECT_EQ(std::string(kept, n), c.text);
        platform::CIniSettingsStore reopened(file, true);
        EXPECT_EQ(reopened.GetOpenFault(), platform::CIniSettingsStore::OpenFault::None);
        EXPECT_EQ(reopened.ReadInt(kSystem, "Size"), 2);
        EXPECT_EQ(reopened.ReadInt(kSystem, "Other"), 4);
        // The rebuilt file holds the settings and nothing of the garbage.
        QSettings saved(QString::fromStdString(file.string()), QSettings::IniFormat);
        // The lists are compared in order, which puts Other before Size. Any key made of the
        // garbage, such as NoLevels, would make the list longer and fail the test.
        EXPECT_EQ(saved.allKeys(),
                  (QStringList{QStringLiteral("Software/Corvandel/TILVAR/6.0/System/Other"),
                               QStringLiteral("Software/Corvandel/TILVAR/6.0/System/Size")}));
    }
}

TEST_F(IniSettingsStoreTest, ALinkInTheFilesPlaceIsReadButNeverWrittenThrough)
{
    const fs::path outside = m_dir / "elsewhere" / "dotfile.ini";
    fs::create_directories(outside.parent_path());
    {
        platform::CIniSettingsStore store(outside, false);
        ASSERT_TRUE(store.WriteInt(kSystem, "Size", 1));
        ASSERT_TRUE(store.Flush());
    }
    // A mode that differs from the 0600 of a user-only file, so that a change of mode made through
    // the link would show.
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto before = fs::last_write_time(outside);
    const fs::path file = m_dir / "config" / "tilvar.ini";
    fs::create_directories(file.parent_path());
    // The settings path is now a link to a file in another folder, as when a user keeps such files
    // elsewhere.
    fs::create_symlink(outside, file);
    {
        platform::CIniSettingsStore store(file, true);
        EXPECT_TRUE(store.Ok());
        EXPECT_EQ(store.ReadInt(kSystem, "Size"), 1);
        ASSERT_TRUE(store.WriteInt(kSystem, "Size", 2));
        // The save puts a new file in the place of the link instead of opening the path for
        // writing, which would have followed the link to its target.
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::last_write_time(outside), before);
    // The content is checked besides the time, as a write within the clock's resolution could
    // leave the time looking the same.
    platform::CIniSettingsStore outsideStore(outside, false);
    EXPECT_EQ(outsideStore.ReadInt(kSystem, "Size"), 1);
    // The working copy beside the file is gone with the store.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(IniSettingsStoreTest, AFlushThatCannotWriteSaysWhy)
{
    // A folder holding a file cannot be replaced by the settings file.
    const fs::path file = m_dir / "tilvar.ini";
    platform::CIniSettingsStore store(file, true);
    ASSERT_TRUE(store.WriteInt(kSystem, "Size", 1));
    // Made after the store has opened, so that the obstacle is met by the save and not by the
    // opening.
    fs::create_directories(file / "inner");
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.GetFlushErrorNumber(), 0);
    EXPECT_FALSE(store.GetFlushError().empty());
    // Clears the place before the store is destroyed, as it still holds the value it could not
    // save.
    fs::remove_all(file);
}

namespace
{
// Runs check in a child process that has a small disk of its own mounted at
// disk, in a mount namespace of its own; the child's exit code, or
// kNoOwnDisk where the system allows neither.
constexpr int kNoOwnDisk = 77;
// A result of -1 means that the fork failed or the child did not end by itself, for instance by a
// crash. Codes returned by check have to stay within 0 to 255 and clear of kNoOwnDisk, or the
// caller would take them for something else.
int OnOwnDisk(const fs::path& disk, const std::function<int()>& check)
{
    fs::create_directories(disk);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        // Making the mounts private comes before mounting the disk, since shared mounts would
        // carry it out to the parent's namespace. The 128k limit is what lets FillDisk come to an
        // end quickly.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=128k") != 0)
            ::_exit(kNoOwnDisk);
        // The child leaves through _exit, so it does not run the test program's exit handlers or
        // write out stdio buffers copied from the parent.
        const int code = check();
        ::umount(disk.c_str());
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Fills the disk that holds folder to its last byte; the filler's path.
fs::path FillDisk(const fs::path& folder)
{
    const fs::path filler = folder / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    const std::vector<char> block(4096, 'x');
    // The flush after each block brings a full disk to light at once; fwrite alone may succeed by
    // only filling its buffer. The loop stops at the first failure, so this belongs on a small
    // disk made for it.
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0)
    {
    }
    if (f)
        std::fclose(f);
    return filler;
}

// Counts the direct entries, hidden files and folders included, so a working copy left behind
// would show.
std::size_t FilesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

TEST_F(IniSettingsStoreTest, AFullDiskIsNamedAsSuch)
{
    const fs::path disk = m_dir / "disk";
    const int code = OnOwnDisk(disk,
                               [&]
                               {
                                   // Opened while there is still room, so that only the save meets
                                   // the full disk.
                                   platform::CIniSettingsStore store(disk / "tilvar.ini", true);
                                   const fs::path filler = FillDisk(disk);
                                   // Some 20 KB of text, so the save needs real space and cannot
                                   // fit in a leftover corner of the last block.
                                   for (int i = 0; i < 200; ++i)
                                       store.WriteString(kSystem, "Value" + std::to_string(i),
                                                         std::string(100, 'v'));
                                   // The exit code: 0 when the save failed with ENOSPC, 1 when it
                                   // claimed to succeed, 2 when it failed with another cause.
                                   const int result = store.Flush()                               ? 1
                                                      : store.GetFlushErrorNumber() == ENOSPC ? 0
                                                                                              : 2;
                                   fs::remove(filler);
                                   return result;
                               });
    // Mounting needs rights that many systems and containers do not give, which says nothing about
    // the store.
    if (code == kNoOwnDisk)
        GTEST_SKIP() << "no disk of its own can be mounted here";
    EXPECT_EQ(code, 0) << (code == 1 ? "saved on a full disk" : "not named ENOSPC");
}

// The settings folder full, or read-only, for a while: the write that fails
// says why, and the next one, once the folder takes it again, puts every
// pending value in the file. One failure never stops the later writes.
TEST_F(IniSettingsStoreTest, AWriteThatFailedSucceedsOnceTheFolderTakesItAgain)
{
    struct Case
    {
        const char* what;
        int cause;
        std::function<fs::path(const fs::path&)> refuse; // what is undone afterwards
    };
    const Case cases[] = {
        {"full", ENOSPC, [](const fs::path& disk) { return FillDisk(disk); }},
        {"read-only", EROFS,
         [](const fs::path& disk)
         {
             ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
             // The empty path tells the later step that there is no filler to remove and the disk
             // must be mounted writable again.
             return fs::path();
         }},
    };
    // Indexed by the child's exit code, so the order has to match the returns below; 0 is success.
    const char* const faults[] = {"", "saved while refused", "the cause is not named",
                                  "not saved once the folder takes it again", "the file lacks a value",
                                  "more than the file stands in the folder",
                                  "the first write failed"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same folder serves both cases: the mount lives in the child's namespace and goes
        // with it, so the next case starts with an empty folder.
        const fs::path disk = m_dir / "disk";
        const int code = OnOwnDisk(
            disk,
            [&]
            {
                const fs::path file = disk / "tilvar.ini";
                platform::CIniSettingsStore store(file, true);
                store.WriteString(kSystem, "Size", "1");
                // A first good save, so the later failures happen with a file already in place
                // whose Size must also come through.
                if (!store.Flush())
                    return 6;
                const fs::path filler = c.refuse(disk);
                store.WriteString(kSystem, "User", "東家");
                if (store.Flush())
                    return 1;
                if (store.GetFlushErrorNumber() != c.cause)
                    return 2;
                // A second try while refused fails alike.
                store.WriteString(kSystem, "Speed", "4");
                if (store.Flush())
                    return 1;
                if (filler.empty())
                    ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr);
                else
                    fs::remove(filler);
                // Nothing is written before this Flush, so it succeeds only if User and Speed
                // stayed pending through both failures. The error number must also fall back to 0
                // and not keep the old cause.
                if (!store.Flush() || store.GetFlushErrorNumber() != 0)
                    return 3;
                // Read by QSettings from the disk, because the store would answer from the values
                // it holds whether or not they were saved.
                QSettings saved(QString::fromStdString(file.string()), QSettings::IniFormat);
                const QString group = QStringLiteral("Software/Corvandel/TILVAR/6.0/System/");
                if (saved.value(group + QStringLiteral("User")).toString() != QStringLiteral("東家") ||
                    saved.value(group + QStringLiteral("Speed")).toString() != QStringLiteral("4") ||
                    saved.value(group + QStringLiteral("Size")).toString() != QStringLiteral("1"))
                    return 4;
                // One entry means that the failed saves left no half-written copies beside the
                // file.
                return FilesIn(disk) == 1 ? 0 : 5;
            });
        if (code == kNoOwnDisk)
            GTEST_SKIP() << "no disk of its own can be mounted here";
        ASSERT_GE(code, 0);
        EXPECT_EQ(code, 0) << (code < static_cast<int>(std::size(faults)) ? faults[code] : "");
    }
}

// A settings file that cannot be read (mode 000) in a folder that cannot be
// written (mode 555), as an ordinary user meets them: nothing is written
// over it while the folder refuses, and once the folder takes files again
// the file goes aside with its bytes before the settings are written in its
// place. Root reads and writes past the modes, so the store runs in a child
// that is an ordinary user.
TEST_F(IniSettingsStoreTest, AnUnreadableFileIsKeptWhenItsFolderLaterTakesFiles)
{
    const uid_t nobody = 65534;
    const fs::path folder = m_dir / "config";
    const fs::path file = folder / "tilvar.ini";
    fs::create_directories(folder);
    const std::string text = "[Software]\nCorvandel\\TILVAR\\6.0\\System\\User=mine\n";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const bool root = ::geteuid() == 0;
    if (root)
    {
        // mkdtemp made this folder open to its owner alone; 0711 lets the other user pass through
        // to "config" without listing what is here.
        ASSERT_EQ(::chmod(m_dir.c_str(), 0711), 0);
        ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    // The modes are closed only now, after the file has been written, and the file before its
    // folder.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const char* const faults[] = {"", "cannot become an ordinary user", "not named unreadable",
                                  "said to be kept aside while it could not be", "saved while refused",
                                  "not saved once the folder takes files", "not said where it was kept"};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group goes first: once the user is given up, the process has no right to change its
        // group any more.
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(1);
        using Fault = platform::CIniSettingsStore::OpenFault;
        platform::CIniSettingsStore store(file, true);
        if (store.GetOpenFault() != Fault::Unreadable || store.GetOpenErrorNumber() != EACCES)
            ::_exit(2);
        // Moving a file needs write access to its folder, so at mode 0555 no aside path may be
        // reported yet.
        if (!store.GetAsidePath().empty())
            ::_exit(3);
        store.WriteString(kSystem, "User", "東家");
        if (store.Flush())
            ::_exit(4);
        ::chmod(folder.c_str(), 0755);
        // Repeats the save without a new write: the pending value must have survived the refusal,
        // and the old file must be moved aside before the new one takes its place.
        if (!store.Flush())
            ::_exit(5);
        ::_exit(store.GetAsidePath() == folder / "tilvar.ini.bad" ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    // The child's exit is checked before its code is used, and the code's range before it picks a
    // message from the table.
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_LT(code, static_cast<int>(std::size(faults)));
    EXPECT_EQ(code, 0) << faults[code];
    ::chmod((folder / "tilvar.ini.bad").c_str(), 0600);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::ReadFileContents(folder / "tilvar.ini.bad", 1024, kept)) << "the file was not kept";
    // Byte for byte the text written at the start, which shows that the unreadable file was moved
    // and not rewritten.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
    platform::CIniSettingsStore saved(file, false);
    EXPECT_EQ(saved.ReadString(kSystem, "User"), "東家");
}

// Nothing but the settings file stands in its folder while the program runs:
// the copies QSettings reads and writes live only while the file is read or
// written.
TEST_F(IniSettingsStoreTest, TheFileStandsAloneInItsFolderBetweenWrites)
{
    const fs::path file = m_dir / "tilvar.ini";
    {
        platform::CIniSettingsStore store(file, true);
        // Opening alone creates no file; the first one appears with the first save.
        EXPECT_EQ(FilesIn(m_dir), 0u);
        ASSERT_TRUE(store.WriteString(kSystem, "User", "東家"));
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(FilesIn(m_dir), 1u);
        ASSERT_TRUE(store.WriteString(kSystem, "User", "南家"));
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(FilesIn(m_dir), 1u);
    }
    platform::CIniSettingsStore reopened(file, true);
    EXPECT_EQ(reopened.ReadString(kSystem, "User"), "南家");
    EXPECT_EQ(FilesIn(m_dir), 1u);
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old value is copied at once, as the pointer from getenv may no longer hold after setenv.
    // The flag is kept apart from the text because a variable set to nothing differs from one not
    // set, and the destructor has to bring back the right one.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // below do.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(SettingsFolder, FollowsTheConfigurationHome)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        // In a block of its own, so the variable is put back before the second case sets it again.
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(platform::SettingsFolder(), fs::path("/tmp/cfg/tilvar"));
        EXPECT_EQ(platform::UserSettingsFile(), fs::path("/tmp/cfg/tilvar/tilvar.ini"));
        EXPECT_EQ(platform::MachineSettingsFile(), fs::path("/tmp/cfg/tilvar/tilvar-machine.ini"));
    }
    // A relative value is ignored, as the base-directory rules ask.
    ScopedEnv config("XDG_CONFIG_HOME", "relative");
    // With the relative value passed over, the folder falls back to ".config" under HOME, which is
    // why HOME is set for the whole test.
    EXPECT_EQ(platform::SettingsFolder(), fs::path("/home/someone/.config/tilvar"));
}
