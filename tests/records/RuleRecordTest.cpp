/*
 * Pins down the rule record, its byte layout and the files that hold it. The first tests work in
 * memory: they compare defaults and encoded bytes with tables written out here, then decode
 * current, older and damaged images. The file tests run against a temporary home folder that the
 * fixture sets up before the data folders are checked. Throughout, a failed read must leave the
 * caller's record as it was, and a failed write must leave the file on disk as it was.
 */
#include "records/RuleRecord.h"

#include "records/DataFolders.h"
#include "tests/records/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;
using testsupport::FromHex;

namespace
{
// DEFAULT.KRF as the program writes it: the magic and the 39 defaults.
const std::string kDefaultFile = "547652756c654461746156322e30300000000000a86100000100000000000000"
                                 "0100000001000000307500000000000000000000010000000000000000000000"
                                 "00000000401f0000000000000800000001000000010000000100000001000000"
                                 "01000000000000002c01000000000000401f0000000000000100000000000000"
                                 "0000000000000000000000000a000000050000000f0000000a00000005000000"
                                 "070000000500000003000000";
// A version-2 file whose field i holds 100 * i - 500, so every field differs.
const std::string kDistinctFile = "547652756c654461746156322e3030000cfeffff70feffffd4feffff38ffffff"
                                  "9cffffff0000000064000000c80000002c01000090010000f401000058020000"
                                  "bc0200002003000084030000e80300004c040000b00400001405000078050000"
                                  "dc05000040060000a4060000080700006c070000d00700003408000098080000"
                                  "fc08000060090000c4090000280a00008c0a0000f00a0000540b0000b80b0000"
                                  "1c0c0000800c0000e40c0000";
// A version-1 file (152 bytes) whose 34 integers are 7000 ... 7033.
const std::string kVersion1File = "547652756c654461746156312e303000581b0000591b00005a1b00005b1b0000"
                                  "5c1b00005d1b00005e1b00005f1b0000601b0000611b0000621b0000631b0000"
                                  "641b0000651b0000661b0000671b0000681b0000691b00006a1b00006b1b0000"
                                  "6c1b00006d1b00006e1b00006f1b0000701b0000711b0000721b0000731b0000"
                                  "741b0000751b0000761b0000771b0000781b0000791b0000";
} // namespace

TEST(RuleRecord, DefaultsOfEveryField)
{
    const struct
    {
        const char* name;
        int32_t value;
    } defaults[] = {
        {"HanchanType", 0},
        {"Haikyu", 25000},
        {"Dobon", 1},
        {"RoundOff", 0},
        {"Dice1", 1},
        {"EndDrawn", 1},
        {"TopTen", 30000},
        {"ShanyuNoTop", 0},
        {"ShanyuMulTop", 0},
        {"Less30000", 1},
        {"AgariYame", 0},
        {"ManganKiriage", 0},
        {"Yakitori", 0},
        {"YakitoriTen", 8000},
        {"Yakibuta", 0},
        {"YakibutaTen", 8},
        {"2HanShibari", 1},
        {"Atozuke", 1},
        {"Karaten", 1},
        {"Kuikae", 1},
        {"NotenBappu", 1},
        {"Wareme", 0},
        {"TsumiTen", 300},
        {"YakumanShugi", 0},
        {"YakumanShugiTen", 8000},
        {"PaoYaku", 0},
        {"renchan", 1},
        {"Ron", 0},
        {"TsumiAtamaHane", 0},
        {"ReachAtamaHane", 0},
        {"Uma", 0},
        {"Uma11", 10},
        {"Uma12", 5},
        {"Uma211", 15},
        {"Uma221", 10},
        {"Uma222", 5},
        {"Uma231", 7},
        {"Uma232", 5},
        {"Uma233", 3},
    };
    // Ties the table to the record: a field added without a row here stops the build instead of
    // shifting the comparison by one.
    static_assert(std::size(defaults) == RuleRecord::kFieldCount);
    RuleRecord rule;
    // Fills the record with a value that is no default, so a field that InitRuleDefaults skipped
    // would still read 12345 and fail below.
    for (int i = 0; i < RuleRecord::kFieldCount; ++i)
        rule.Field(i) = 12345;
    InitRuleDefaults(rule);
    for (int i = 0; i < RuleRecord::kFieldCount; ++i)
    {
        SCOPED_TRACE(defaults[i].name);
        EXPECT_STREQ(RuleRecord::kFieldNames[static_cast<std::size_t>(i)], defaults[i].name);
        EXPECT_EQ(rule.Field(i), defaults[i].value);
    }
    // The named members must be the same storage as the numbered fields: TsumiTen is field 22 and
    // TwoHanShibari is field 16, whose table name starts with a digit and so cannot be a C++
    // identifier.
    EXPECT_EQ(rule.TsumiTen, 300);
    EXPECT_EQ(rule.TwoHanShibari, 1);
}

TEST(RuleRecord, FileBytesAreFixed)
{
    // A freshly constructed record already encodes to the defaults, without a call to
    // InitRuleDefaults.
    EXPECT_EQ(rulefile::Encode(RuleRecord{}), FromHex(kDefaultFile));

    RuleRecord distinct;
    // Distinct values make a swapped pair of fields visible, which the many equal 0s and 1s of the
    // defaults would hide. The first five are negative, so the sign has to survive as well.
    for (int i = 0; i < RuleRecord::kFieldCount; ++i)
        distinct.Field(i) = 100 * i - 500;
    EXPECT_EQ(rulefile::Encode(distinct), FromHex(kDistinctFile));
    RuleRecord read;
    ASSERT_TRUE(rulefile::Decode(FromHex(kDistinctFile), read));
    EXPECT_EQ(read, distinct);
    // Haikyu is field 1, so 100 * 1 - 500 = -400; Uma233 is field 38, so 3800 - 500 = 3300.
    EXPECT_EQ(read.Haikyu, -400);
    EXPECT_EQ(read.Uma233, 3300);
}

TEST(RuleRecord, OlderFileMapsIntoTheRecord)
{
    RuleRecord read;
    ASSERT_TRUE(rulefile::Decode(FromHex(kVersion1File), read));
    // The older file has 34 integers for 39 fields. Its first seven go to fields 0 to 3 and 6 to
    // 8, and the other 27 go in order to fields 12 to 38. Fields 4, 5, 9, 10 and 11 have no source
    // in the file and get fixed values.
    RuleRecord expected;
    expected.HanchanType = 7000;
    expected.Haikyu = 7001;
    expected.Dobon = 7002;
    expected.RoundOff = 7003;
    expected.Dice1 = 1;
    expected.EndDrawn = 1;
    expected.TopTen = 7004;
    expected.ShanyuNoTop = 7005;
    expected.ShanyuMulTop = 7006;
    expected.Less30000 = 1;
    // The older form always let the dealer stop after winning the last hand.
    expected.AgariYame = 1;
    expected.ManganKiriage = 0;
    // Field 12 takes 7007 and field 38 takes 7007 + 26 = 7033, the last integer of the file.
    for (int i = 12; i < RuleRecord::kFieldCount; ++i)
        expected.Field(i) = 7007 + (i - 12);
    EXPECT_EQ(read, expected);
}

TEST(RuleRecord, BadFilesAreRefusedAndLeaveTheRecordAlone)
{
    const std::vector<uint8_t> good = FromHex(kDistinctFile);
    const std::vector<uint8_t> older = FromHex(kVersion1File);
    // Clears the 16 magic bytes before copying, so a shorter magic is padded with NULs. The size
    // stays that of a good file, which leaves the magic as the sole reason for refusal.
    auto withMagic = [&](const char* magic)
    {
        std::vector<uint8_t> bytes = good;
        std::fill(bytes.begin(), bytes.begin() + 16, 0);
        std::copy(magic, magic + std::strlen(magic), bytes.begin());
        return bytes;
    };
    // A full file is 16 bytes of magic plus 4 bytes a field: 16 + 39 * 4 = 172 for version 2 and
    // 16 + 34 * 4 = 152 for version 1. The cases of 171 and 151 bytes therefore miss by a single
    // byte.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "empty"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 15), "shorter than the magic"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 16), "magic only"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 171), "171 bytes"},
        {std::vector<uint8_t>(older.begin(), older.begin() + 151), "version 1 one byte short"},
        {withMagic("TvRuleDataV3.00"), "another version"},
        {withMagic("TvRuleDataV2.0"), "magic cut short"},
        {withMagic("tvruledatav2.00"), "magic in another case"},
        {[&]
         {
             std::vector<uint8_t> bytes = good;
             bytes[15] = 'x';
             return bytes;
         }(),
         "no NUL after the magic"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        RuleRecord rule;
        // 27000 differs from the default 25000, so a Decode that reset the record before failing
        // would be noticed.
        rule.Haikyu = 27000;
        const RuleRecord before = rule;
        std::string error;
        EXPECT_FALSE(rulefile::Decode(c.bytes, rule, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(rule, before);
    }
    // Bytes after the record are not part of it.
    std::vector<uint8_t> longer = good;
    longer.push_back(0xEE);
    RuleRecord rule;
    EXPECT_TRUE(rulefile::Decode(longer, rule));
}

// Gives each file test its own home folder. Member order matters: m_env takes its value from
// m_home, so m_home must be declared first. Destruction runs the other way, restoring the variable
// before the folder is removed. SetUp runs after both exist, so CheckFolders is called with
// TILVAR_HOME already pointing at the temporary home.
class RuleFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(GetDataFolders().CheckFolders()); }
    fs::path SystemDir() const { return m_home.Path() / "System"; }

    testsupport::TempFolder m_home;
    testsupport::ScopedEnv m_env{"TILVAR_HOME", m_home.Path().c_str()};
};

TEST_F(RuleFileTest, WrittenFileReadsBackAndReplacesTheOldOne)
{
    RuleRecord rule;
    rule.Haikyu = 30000;
    ASSERT_TRUE(WriteRuleFile("MINE.KRF", RuleRecord{}));
    EXPECT_EQ(testsupport::ReadBytes(SystemDir() / "MINE.KRF"), FromHex(kDefaultFile));
    // The second write goes to a name that already exists, so it must replace the file and not
    // fail or add another.
    ASSERT_TRUE(WriteRuleFile("MINE.KRF", rule));
    EXPECT_EQ(testsupport::CountFiles(SystemDir()), 1u) << "no temporary file is left";
    RuleRecord read;
    ASSERT_TRUE(ReadRuleFile(read, "MINE.KRF"));
    EXPECT_EQ(read, rule);
}

TEST_F(RuleFileTest, FailuresKeepTheOldFile)
{
    ASSERT_TRUE(WriteRuleFile("MINE.KRF", RuleRecord{}));
    RuleRecord rule;
    rule.Haikyu = 30000;
    // A read-only preset is not replaced.
    fs::permissions(SystemDir() / "MINE.KRF", fs::perms::owner_read);
    std::string error;
    EXPECT_FALSE(WriteRuleFile("MINE.KRF", rule, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testsupport::ReadBytes(SystemDir() / "MINE.KRF"), FromHex(kDefaultFile));
    EXPECT_EQ(testsupport::CountFiles(SystemDir()), 1u);

    // Starts from a record with Haikyu at 30000, so falling back to defaults for a missing file
    // would show as a difference.
    RuleRecord read = rule;
    EXPECT_FALSE(ReadRuleFile(read, "MISSING.KRF"));
    EXPECT_EQ(read, rule);
}

TEST_F(RuleFileTest, NamesMustStayInTheSystemFolder)
{
    // Puts a well-formed file where "../OUTSIDE.KRF" leads, so that read must fail because of the
    // name and not because the file is missing or damaged.
    testsupport::WriteBytes(m_home.Path() / "OUTSIDE.KRF", FromHex(kDefaultFile));
    for (const char* name : {"../OUTSIDE.KRF", "", ".", "..", "/tmp/x.KRF", "sub/x.KRF"})
    {
        SCOPED_TRACE(name);
        RuleRecord rule;
        EXPECT_FALSE(ReadRuleFile(rule, name));
        EXPECT_FALSE(WriteRuleFile(name, rule));
    }
    // The refused writes must not have created anything in the folder either, not even a "sub"
    // folder.
    EXPECT_EQ(testsupport::CountFiles(SystemDir()), 0u);
}
