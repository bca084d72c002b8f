/*
 * Checks the replay log both as a recorder and as a player. RecordHand opens a hand, Append adds
 * its decisions and refuses those that could not be replayed, and SetReplay turns the log to
 * handing them out through GetNext and Advance. Write and Read carry it through a block of fixed
 * size, and the tests compare the log read back with the one written.
 */
#include "engine/ReplayLog.h"

#include "platform/ByteIO.h"

#include <gtest/gtest.h>

namespace
{
TEST(ReplayLog, AHandKeepsItsFirst310DecisionsInTheFixedBlock)
{
    CReplayLog log;
    log.RecordHand({});
    // Append must answer true for entries 0 to 309 and false for the 90 after them, which leave
    // the log unchanged.
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(log.Append({static_cast<uint8_t>(i % 4), 1, static_cast<uint8_t>(i % 34),
                              static_cast<uint8_t>(i % 34), 0}),
                  i < CReplayLog::kMaxEntries);
    EXPECT_EQ(log.GetCount(), 310);
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    log.Write(out);
    EXPECT_EQ(bytes.size(), CReplayLog::kSize);
    CReplayLog back;
    platform::CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back, log);
    // The last kept entry is number 309, and 309 - 9 * 34 = 3.
    EXPECT_EQ(back.GetAt(309).value, 309 % 34);

    // A replay of it runs out after the kept decisions and the seats decide
    // the rest.
    back.SetReplay(true);
    for (int i = 0; i < 310; ++i)
    {
        ASSERT_NE(back.GetNext(), nullptr);
        back.Advance();
    }
    // Standing at the end is still valid although GetNext has nothing to give; it takes one more
    // Advance, past the end, to make the actions invalid.
    EXPECT_TRUE(back.AreActionsValid());
    EXPECT_EQ(back.GetNext(), nullptr);
    back.Advance();
    EXPECT_FALSE(back.AreActionsValid());
}

TEST(ReplayLog, EntriesTheLogCannotReplayAreNotRecorded)
{
    struct Case
    {
        const char* why;
        CReplayLog::Entry entry;
        bool kept;
    };
    // In the tile fields 34 means no tile and bit 7 marks the red copy, so 0x85 is tile 5 and
    // passes.
    const Case cases[] = {
        {"a discard", {1, 1, 0x85, 0x85, 0}, true},
        {"a discard without its tile", {1, 1, 34, 34, 0}, false},
        {"a draw without its tile", {2, 255, 34, 34, 0}, false},
        {"a kan without its tile", {0, 2, 0, 34, 0}, false},
        {"a pon", {3, 7, 0, 4, 0x84}, true},
        {"a chi missing its second tile", {3, 6, 0, 4, 34}, false},
        {"a ron", {3, 9, 0, 0, 0}, true},
        {"an unknown kind from a peer", {2, 77, 1, 1, 1}, false},
        {"the thinking's kind", {2, 11, 0, 0, 0}, false},
        {"seat 4", {4, 0, 0, 0, 0}, false},
    };
    CReplayLog log;
    log.RecordHand({});
    int kept = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(log.Append(c.entry), c.kept);
        kept += c.kept ? 1 : 0;
        EXPECT_EQ(log.GetCount(), kept);
    }
    // What was kept always reads back from the game file.
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    log.Write(out);
    CReplayLog back;
    platform::CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back, log);
}

TEST(ReplayLog, LeavingTheReplayStartsANewRecording)
{
    CReplayLog log;
    log.RecordHand({2, 1, 7, {25000, 25000, 25000, 25000}, {}});
    log.Append({0, 255, 3, 3, 0});
    log.SetReplay(true);
    EXPECT_TRUE(log.IsReplaying());
    EXPECT_EQ(log.GetLength(), 1);
    EXPECT_EQ(log.GetNext()->kind, 255);
    // Leaving the replay keeps the recorded hand's header, here with id 7, while GetNext gives
    // nothing more.
    log.SetReplay(false);
    EXPECT_FALSE(log.IsReplaying());
    EXPECT_EQ(log.GetNext(), nullptr);
    EXPECT_TRUE(log.HasRecordedHand());
    EXPECT_EQ(log.GetRecordedHand().handId, 7);
}

TEST(ReplayLog, TileCodesCarryTheRedCopyInBit7)
{
    // The red mark moves from bit 6 of a tile code to bit 7 of a log code: 0x4D becomes 0x8D.
    EXPECT_EQ(CReplayLog::LogCode(0x40 | 13), 0x80 | 13);
    EXPECT_EQ(CReplayLog::LogCode(13), 13);
    // Tiles end at 33. The flag admits 34 as no tile, but never with the red bit.
    EXPECT_TRUE(CReplayLog::IsValidLogCode(0x80 | 33, false));
    EXPECT_FALSE(CReplayLog::IsValidLogCode(34, false));
    EXPECT_TRUE(CReplayLog::IsValidLogCode(34, true));
    EXPECT_FALSE(CReplayLog::IsValidLogCode(0x80 | 34, true));
}
} // namespace
