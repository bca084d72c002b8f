/*
 * Checks the flat byte form of a result record against one filled sample. The first test saves the
 * sample, reads single fields back at fixed offsets, then loads the bytes and compares the whole
 * record. The second spoils one byte at a time, or cuts the record short, and expects the load to
 * refuse it.
 */
#include "game/TakuResult.h"

#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
CTakuResult Sample()
{
    CTakuResult r;
    r.m_bNoResult = 0;
    r.m_bAgariYame = 1;
    r.m_nRank = {2, 0, 3, 1};
    r.m_nPoints = {20000, 41000, 9000, 30000};
    r.m_bYakitori = 1;
    r.m_nYakitori = {-3000, 1000, 1000, 1000};
    r.m_nYakibutaSeat = 2;
    r.m_nYakibuta = {8, 0, -8, 0};
    // Points plus the yakitori payment, seat by seat: 20000 - 3000 = 17000 and 41000 + 1000 =
    // 42000.
    r.m_nFinalPoints = {17000, 42000, 10000, 31000};
    r.m_bUma = 1;
    r.m_nUma = {-5, 10, -10, 5};
    r.m_nScore = {-18, 49, -38, 7};
    return r;
}

int32_t At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    platform::CByteReader r(bytes.data() + offset, 4);
    return r.I32();
}

TEST(TakuResult, FlatFormPlacesEveryMemberAtItsOffset)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter w(bytes);
    Sample().SaveFlat(w);
    ASSERT_EQ(CTakuResult::kFlatSize, bytes.size());
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(1, bytes[1]);
    EXPECT_EQ(2, At(bytes, 4));      // ranks
    EXPECT_EQ(41000, At(bytes, 24)); // points of seat 1
    EXPECT_EQ(1, bytes[36]);
    EXPECT_EQ(-3000, At(bytes, 40)); // yakitori
    EXPECT_EQ(2, At(bytes, 56));     // yakibuta seat
    EXPECT_EQ(-8, At(bytes, 68));    // yakibuta of seat 2
    EXPECT_EQ(31000, At(bytes, 88)); // final points of seat 3
    EXPECT_EQ(1, bytes[92]);
    EXPECT_EQ(10, At(bytes, 100)); // uma of seat 1
    EXPECT_EQ(7, At(bytes, 124));  // score of seat 3

    platform::CByteReader r(bytes);
    CTakuResult back;
    ASSERT_TRUE(back.LoadFlat(r));
    EXPECT_EQ(Sample(), back);
}

TEST(TakuResult, LoadRefusesValuesOutOfRange)
{
    struct Case
    {
        std::size_t offset;
        uint8_t byte;
        const char* why;
    };
    const Case cases[] = {
        {0, 2, "no-result flag"}, {1, 7, "agari-yame flag"}, {4, 4, "rank"},
        {36, 2, "yakitori flag"}, {56, 5, "yakibuta seat"},  {92, 9, "uma flag"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes;
        platform::CByteWriter w(bytes);
        Sample().SaveFlat(w);
        // One byte differs from a record that loads, so a refusal can come from that field alone.
        bytes[c.offset] = c.byte;
        platform::CByteReader r(bytes);
        CTakuResult loaded;
        EXPECT_FALSE(loaded.LoadFlat(r));
        // A refused load must not leave a half-filled record, even when the bad flag lies as far
        // back as offset 92.
        EXPECT_EQ(CTakuResult(), loaded);
    }
    // One byte under the fixed size, so the load has to notice the missing end.
    std::vector<uint8_t> shortRecord(CTakuResult::kFlatSize - 1, 0);
    platform::CByteReader r(shortRecord);
    CTakuResult loaded;
    EXPECT_FALSE(loaded.LoadFlat(r));
}
} // namespace
