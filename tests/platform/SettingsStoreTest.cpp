#include "platform/SettingsStore.h"

#include "platform/IniSettingsStore.h"
#include "platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
const std::string kSystem = "Software\\Corvandel\\TILVAR\\6.0\\System";
// Texts that INI files treat specially: blanks at the ends, commas, quotes,
// backslashes, a leading "@", and non-ASCII.
const std::string kTexts[] = {
    "",           "\\",           " 10 20",     "a, b",          "Wall_00l.jpg", "大三元の人", "@Variant(x)",
    "trailing  ", "semi;colon=x", "\"quoted\"", "C:\\TILVAR6\\", "#hash"};

fs::path MakeTempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tv_store_XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
}
} // namespace

// Both stores must answer alike: the tests run on the in-memory one and the
// program on the INI one.
class SettingsStoreTest : public ::testing::TestWithParam<bool>
{
protected:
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
        m_store.reset();
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    fs::path m_dir;
    std::unique_ptr<platform::CSettingsStore> m_store;
};

TEST_P(SettingsStoreTest, MissingValuesAndKeysReadAsMissingWithoutCreatingKeys)
{
    EXPECT_TRUE(m_store->KeyExists("Software"));
    EXPECT_FALSE(m_store->KeyExists("Software\\Corvandel"));
    EXPECT_EQ(m_store->ReadString(kSystem, "User"), std::nullopt);
    EXPECT_EQ(m_store->ReadInt(kSystem, "Size"), std::nullopt);
    EXPECT_FALSE(m_store->KeyExists("Software\\Corvandel"));
}

TEST_P(SettingsStoreTest, WritingAValueCreatesItsKeyAndEveryLevelAbove)
{
    ASSERT_TRUE(m_store->WriteInt(kSystem, "Size", 2));
    EXPECT_TRUE(m_store->KeyExists("Software\\Corvandel"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Corvandel\\TILVAR\\6.0"));
    EXPECT_TRUE(m_store->KeyExists(kSystem + "\\"));
    EXPECT_EQ(m_store->ReadInt(kSystem, "Size"), 2);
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
        name += std::to_string(i++);
        ASSERT_TRUE(m_store->WriteString(kSystem, name, text));
        EXPECT_EQ(m_store->ReadString(kSystem, name), text);
    }
    ASSERT_TRUE(m_store->Flush());
}

TEST_P(SettingsStoreTest, IntegerValuesMustBeWhole32BitDecimals)
{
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
        ASSERT_TRUE(m_store->WriteString(kSystem, "V", c.text));
        EXPECT_EQ(m_store->ReadInt(kSystem, "V"), c.value);
    }
}

TEST_P(SettingsStoreTest, DeletingAValueLeavesTheOthers)
{
    ASSERT_TRUE(m_store->WriteInt(kSystem, "A", 1));
    ASSERT_TRUE(m_store->WriteInt(kSystem, "B", 2));
    EXPECT_TRUE(m_store->DeleteValue(kSystem, "A"));
    EXPECT_TRUE(m_store->DeleteValue(kSystem, "Missing"));
    EXPECT_EQ(m_store->ReadInt(kSystem, "A"), std::nullopt);
    EXPECT_EQ(m_store->ReadInt(kSystem, "B"), 2);
}

TEST_P(SettingsStoreTest, DefaultValueAndInvalidNames)
{
    ASSERT_TRUE(m_store->WriteString("Software\\Corvandel\\Old\\Uninstall", "", "C:\\Old\\x.exe"));
    EXPECT_EQ(m_store->ReadString("Software\\Corvandel\\Old\\Uninstall", ""), "C:\\Old\\x.exe");
    EXPECT_FALSE(m_store->WriteString(kSystem, "a/b", "x"));
    EXPECT_FALSE(m_store->WriteString(kSystem, "a\\b", "x"));
    EXPECT_FALSE(m_store->WriteString("Software\\a/b", "x", "x"));
    EXPECT_FALSE(m_store->CreateKey("Software\\a/b"));
    EXPECT_EQ(m_store->ReadString("Software\\a/b", "x"), std::nullopt);
}

TEST_P(SettingsStoreTest, CreatedKeysExistWithoutValues)
{
    ASSERT_TRUE(m_store->CreateKey("Software\\Lobby\\Applications\\Tilvar"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Lobby"));
    EXPECT_TRUE(m_store->KeyExists("Software\\Lobby\\Applications\\Tilvar"));
    EXPECT_FALSE(m_store->KeyExists("Software\\Lobby\\Other"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Ini" : "Memory"; });

class IniSettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = MakeTempFolder(); }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(IniSettingsStoreTest, ValuesSurviveReopening)
{
    const fs::path file = m_dir / "sub" / "tilvar.ini";
    {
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
        ASSERT_TRUE(store.WriteInt(kSystem, "Size", 0));
    }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A file that was made readable by others is taken back on the next save.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    platform::CIniSettingsStore store(file, true);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniSettingsStoreTest, HandEditedFileIsReadAsFarAsItGoes)
{
    const fs::path file = m_dir / "tilvar.ini";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("[Software]\nCorvandel\\TILVAR\\6.0\\System\\Size=2\n"
                   "Corvandel\\TILVAR\\6.0\\System\\List=a,b\nnot a line\n[broken\n",
                   f);
        std::fclose(f);
    }
    platform::CIniSettingsStore store(file, false);
    EXPECT_EQ(store.ReadInt(kSystem, "Size"), 2);
    EXPECT_EQ(store.ReadString(kSystem, "List"), "a,b");
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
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
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(SettingsFolder, FollowsTheConfigurationHome)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(platform::SettingsFolder(), fs::path("/tmp/cfg/tilvar"));
        EXPECT_EQ(platform::UserSettingsFile(), fs::path("/tmp/cfg/tilvar/tilvar.ini"));
        EXPECT_EQ(platform::MachineSettingsFile(), fs::path("/tmp/cfg/tilvar/tilvar-machine.ini"));
    }
    // A relative value is ignored, as the base-directory rules ask.
    ScopedEnv config("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(platform::SettingsFolder(), fs::path("/home/someone/.config/tilvar"));
}
