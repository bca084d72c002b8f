/*
 * Pins down the system settings record in memory and on disk. Encoded records are compared with
 * fixed byte images, and damaged images must be refused without touching the record passed in. The
 * file tests then write and read through real paths in a temporary folder, including paths that
 * cannot be opened as a normal file. A write that fails must leave the previous file complete and
 * nothing beside it.
 */
#include "records/SysGameRecord.h"

#include "tests/records/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::FromHex;

namespace
{
// A settings file of the default record.
const std::string kDefaultFile = "5476537973474461746156352e30300000000000000000000100000001000000"
                                 "0000000001000000010000000100000001000000010000000000000001000000"
                                 "0000000000000000000000000000000001000000010000000100000001000000";
// A settings file whose field i holds 3 * i - 7.
const std::string kDistinctFile = "5476537973474461746156352e303000f9fffffffcffffffffffffff02000000"
                                  "05000000080000000b0000000e0000001100000014000000170000001a000000"
                                  "1d000000200000002300000026000000290000002c0000002f00000032000000";
} // namespace

TEST(SysGameRecord, DefaultsOfEveryField)
{
    const struct
    {
        const char* name;
        int32_t value;
    } defaults[] = {
        {"SelMentsu", 0},      {"ShowTenbou", 0},    {"Automatic", 1},     {"ShowGamePass", 1},
        {"OpenRepeat", 0},     {"EvtSetting[0]", 1}, {"EvtSetting[1]", 1}, {"EvtSetting[2]", 1},
        {"EvtSetting[3]", 1},  {"EvtSetting[4]", 1}, {"ScoreStatShow", 0}, {"Score", 1},
        {"HideKawaNakare", 0}, {"ShowDiceGuide", 0}, {"ShowKeyGuide", 0},  {"OpenNotShowYama", 0},
        {"ShowChar[0]", 1},    {"ShowChar[1]", 1},   {"ShowChar[2]", 1},   {"ShowChar[3]", 1},
    };
    static_assert(std::size(defaults) == SysGameRecord::kFieldCount);
    // The constructor alone has to supply the defaults; no init call comes before the comparison.
    const SysGameRecord record;
    for (int i = 0; i < SysGameRecord::kFieldCount; ++i)
    {
        SCOPED_TRACE(defaults[i].name);
        EXPECT_EQ(record.Field(i), defaults[i].value);
    }
}

TEST(SysGameRecord, FileBytesAreFixed)
{
    EXPECT_EQ(sysgamefile::Encode(SysGameRecord{}), FromHex(kDefaultFile));
    SysGameRecord distinct;
    // Each field gets its own value, the first three negative, so a wrong order or a lost sign
    // changes the bytes.
    for (int i = 0; i < SysGameRecord::kFieldCount; ++i)
        distinct.Field(i) = 3 * i - 7;
    EXPECT_EQ(sysgamefile::Encode(distinct), FromHex(kDistinctFile));
    SysGameRecord read;
    ASSERT_TRUE(sysgamefile::Decode(FromHex(kDistinctFile), read));
    EXPECT_EQ(read, distinct);
    // The arrays take up consecutive field numbers: EvtSetting[4] is field 9 (27 - 7 = 20), Score
    // is field 11 (33 - 7 = 26) and ShowChar[3] is field 19 (57 - 7 = 50).
    EXPECT_EQ(read.EvtSetting[4], 20);
    EXPECT_EQ(read.Score, 26);
    EXPECT_EQ(read.ShowChar[3], 50);
}

TEST(SysGameRecord, BadFilesAreRefusedAndLeaveTheRecordAlone)
{
    const std::vector<uint8_t> good = FromHex(kDistinctFile);
    // Replaces one byte of a good image, so the size stays right and the refusal must come from
    // the content.
    auto changed = [&](std::size_t at, uint8_t value)
    {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // A whole file is 16 + 20 * 4 = 96 bytes. The cut images end inside the magic, after ten of
    // the fields, and one byte before the end.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "empty"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 10), "inside the magic"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 16 + 40), "40 bytes after the magic"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 95), "one byte short"},
        {changed(13, '4'), "an older version"},
        {changed(15, ' '), "no NUL after the magic"},
        {changed(0, 't'), "another magic"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        SysGameRecord record;
        // Score is 1 by default; with 0 here, a Decode that fell back to defaults on failure would
        // be caught.
        record.Score = 0;
        const SysGameRecord before = record;
        std::string error;
        EXPECT_FALSE(sysgamefile::Decode(c.bytes, record, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(record, before);
    }
}

TEST(SysGameRecord, FileWrittenAndReadBackGivesTheSameRecord)
{
    testsupport::TempFolder folder;
    const fs::path path = folder.Path() / "MINE.KSF";
    SysGameRecord record;
    // Both changes move a field away from its default, so a read that left the fresh record alone
    // would not match.
    record.ShowChar[2] = 0;
    record.SelMentsu = 1;
    ASSERT_TRUE(WriteSysSettingsFile(path, record));
    EXPECT_EQ(fs::file_size(path), 96u);
    SysGameRecord read;
    ASSERT_TRUE(ReadSysSettingsFile(read, path));
    EXPECT_EQ(read, record);
}

TEST(SysGameRecord, FailedWriteKeepsTheOldFileAndLeavesNoPartialOne)
{
    testsupport::TempFolder folder;
    const fs::path path = folder.Path() / "MINE.KSF";
    ASSERT_TRUE(WriteSysSettingsFile(path, SysGameRecord{}));
    SysGameRecord changed;
    changed.Automatic = 0;
    // The parent folder does not exist, and the write must report that instead of creating it.
    EXPECT_FALSE(WriteSysSettingsFile(folder.Path() / "missing" / "MINE.KSF", changed));
    // A file without write permission is refused even where the system would
    // allow the rename (as for root).
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_FALSE(WriteSysSettingsFile(path, changed));
    EXPECT_EQ(testsupport::ReadBytes(path), FromHex(kDefaultFile));
    // Counted before the FIFO is made below, which would add a second entry.
    EXPECT_EQ(testsupport::CountFiles(folder.Path()), 1u);

    // The record differs from the defaults in Automatic, and one comparison at the end covers the
    // three failed reads.
    SysGameRecord read = changed;
    EXPECT_FALSE(ReadSysSettingsFile(read, folder.Path() / "MISSING.KSF"));
    EXPECT_FALSE(ReadSysSettingsFile(read, folder.Path()));
    // A FIFO is refused at once, never waited on.
    ASSERT_EQ(::mkfifo((folder.Path() / "FIFO.KSF").c_str(), 0600), 0);
    EXPECT_FALSE(ReadSysSettingsFile(read, folder.Path() / "FIFO.KSF"));
    EXPECT_EQ(read, changed);
}
