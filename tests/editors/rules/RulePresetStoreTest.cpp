/*
 * Exercises the preset folder through real files: presets are written, listed, read back and
 * deleted in a temporary directory made anew for each test. LoadRulePresets is at the centre, as
 * it picks the files that count, puts the default first, sets the flags and creates a default when
 * there is none. Tests that index its result assert the size first.
 */
#include "editors/rules/RulePresetStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using namespace ruleedit;

class RulePresetStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "krf_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern must be writable and holds
        // the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // One test takes write permission away, so it is given back before the folder is removed.
        // The overloads with ec report a failure without throwing.
        fs::permissions(m_Dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::directory_iterator(m_Dir, ec))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(m_Dir, ec);
    }
    void Write(const std::string& file, int haikyu)
    {
        RuleRecord rule;
        rule.Haikyu = haikyu;
        ASSERT_TRUE(WritePreset(m_Dir, file, rule));
    }
    fs::path m_Dir;
};

TEST_F(RulePresetStoreTest, AMissingDefaultIsWrittenAndListedFirst)
{
    Write("A.KRF", 30000);
    const auto presets = LoadRulePresets(m_Dir);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].m_strName, "DEFAULT");
    EXPECT_EQ(presets[0].m_nFlags, RulePreset::kDefault);
    EXPECT_EQ(presets[1].m_strName, "A");
    RuleRecord rule;
    // Haikyu is spoiled first, so that the comparison below depends on what ReadPreset fills in.
    rule.Haikyu = 1;
    ASSERT_TRUE(ReadPreset(m_Dir, presets[0], rule));
    EXPECT_EQ(rule, RuleRecord());
}

TEST_F(RulePresetStoreTest, NamesAreFileNamesWithoutTheExtensionInAnyCase)
{
    Write("DEFAULT.KRF", 25000);
    Write("b.krf", 26000);
    Write("v1.2.KRF", 27000);
    // The contents are a valid rule, so the extension alone keeps this file out; bad.KRF is left
    // out for its contents.
    Write("notes.txt", 27000);
    std::ofstream(m_Dir / "bad.KRF") << "not a rule file";
    const auto presets = LoadRulePresets(m_Dir);
    std::vector<std::string> names;
    for (const auto& p : presets)
        names.push_back(p.m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT", "b", "v1.2"}));
    EXPECT_EQ(PresetFileOf("v1.2"), "v1.2.KRF");
}

TEST_F(RulePresetStoreTest, OnlyOneSpellingOfTheDefaultIsTheDefault)
{
    struct Case
    {
        std::vector<std::string> files;
        std::string defaultFile;
    };
    // The exact upper-case name wins when it is there; otherwise another spelling stands in and no
    // DEFAULT.KRF is added. The names in a case differ only in case, so the test needs a
    // case-sensitive file system.
    const Case cases[] = {
        {{"default.KRF", "DEFAULT.KRF"}, "DEFAULT.KRF"},
        {{"Default.krf", "default.KRF"}, "Default.krf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defaultFile);
        for (const auto& e : fs::directory_iterator(m_Dir))
            fs::remove(e.path());
        for (const std::string& file : c.files)
            Write(file, 25000);
        const auto presets = LoadRulePresets(m_Dir);
        ASSERT_EQ(presets.size(), 2u);
        EXPECT_EQ(presets[0].m_strFileName, c.defaultFile);
        EXPECT_EQ(presets[0].m_nFlags, RulePreset::kDefault);
        EXPECT_EQ(presets[1].m_nFlags, 0) << "the other spelling is an ordinary preset";
        EXPECT_FALSE(fs::exists(m_Dir / "DEFAULT.KRF") && c.defaultFile != "DEFAULT.KRF");
    }
}

TEST_F(RulePresetStoreTest, ReadOnlyFilesAreFlaggedAndKept)
{
    Write("DEFAULT.KRF", 25000);
    Write("FIXED.KRF", 28000);
    fs::permissions(m_Dir / "FIXED.KRF",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto presets = LoadRulePresets(m_Dir);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1].m_nFlags, RulePreset::kReadOnly);
    // POSIX lets a file be unlinked when its folder is writable, whatever the file's own mode, so
    // the refusal has to come from DeletePresetFile itself.
    EXPECT_FALSE(DeletePresetFile(m_Dir, "FIXED.KRF"));
    RuleRecord rule;
    ASSERT_TRUE(ReadPreset(m_Dir, presets[1], rule));
    EXPECT_EQ(rule.Haikyu, 28000);
}

TEST_F(RulePresetStoreTest, RegisterOverwriteDeleteAndResetTheDefault)
{
    Write("DEFAULT.KRF", 29000);
    Write("MINE.KRF", 26000);
    Write("MINE.KRF", 27000);
    RuleRecord rule;
    ASSERT_TRUE(ReadPreset(m_Dir, {"MINE", "MINE.KRF", 0}, rule));
    EXPECT_EQ(rule.Haikyu, 27000);
    EXPECT_TRUE(DeletePresetFile(m_Dir, "MINE.KRF"));
    EXPECT_FALSE(fs::exists(m_Dir / "MINE.KRF"));
    EXPECT_FALSE(DeletePresetFile(m_Dir, "../MINE.KRF"));
    // rule still holds the 27000 read above; InitRuleDefaults resets it in place, and its result
    // is what gets written.
    EXPECT_TRUE(WritePreset(m_Dir, "DEFAULT.KRF", *&InitRuleDefaults(rule)));
    const auto presets = LoadRulePresets(m_Dir);
    ASSERT_EQ(presets.size(), 1u);
    ASSERT_TRUE(ReadPreset(m_Dir, presets[0], rule));
    EXPECT_EQ(rule, RuleRecord());
}

TEST_F(RulePresetStoreTest, AnUnreadableDefaultIsNeitherListedNorRewritten)
{
    // A default that exists but cannot be read is not treated as missing, so the user's file is
    // not replaced by a fresh one.
    std::ofstream(m_Dir / "DEFAULT.KRF") << "broken";
    EXPECT_TRUE(LoadRulePresets(m_Dir).empty());
    std::ifstream in(m_Dir / "DEFAULT.KRF");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "broken");
}
} // namespace
