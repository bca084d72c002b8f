/*
 * Checks that the score history drops its oldest entries once it is full and survives a write and
 * read through its fixed-size block.
 */
#include "engine/ScoreHistory.h"

#include "platform/ByteIO.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScoreHistory, TheLatest256HandsAreKept)
{
    CScoreHistory history;
    history.Restart(25000);
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetHandCounter(0), -1);
    EXPECT_EQ(history.GetPoints(2, 0), 25000);
    // With the entry from Restart, 301 are made and 45 dropped: the starting one and hands 0 to
    // 43. Hand 44 comes first, its counter 44 % 16 = 12.
    for (int hand = 0; hand < 300; ++hand)
        history.Append(hand % 16, {hand, -hand, 2 * hand, 0});
    EXPECT_EQ(history.GetCount(), 256);
    // The oldest entries were dropped: the last entry is hand 299, the first
    // hand 44.
    EXPECT_EQ(history.GetPoints(0, 255), 299);
    EXPECT_EQ(history.GetPoints(0, 0), 44);
    EXPECT_EQ(history.GetPoints(2, 0), 88);
    EXPECT_EQ(history.GetHandCounter(0), 44 % 16);

    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    history.Write(out);
    EXPECT_EQ(bytes.size(), CScoreHistory::kSize);
    CScoreHistory back;
    platform::CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back, history);
}
} // namespace
