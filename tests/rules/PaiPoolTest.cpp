/*
 * Exercises a pool of the copies still unseen for each of the 34 kinds, starting at four and
 * lowered by removing hands, together with its flat record. A small greatest-common-divisor
 * function is tested at the end.
 */
#include "rules/PaiPool.h"

#include "rules/Gcd.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Hand;
using testutil::Tile;

TEST(PaiPool, UnseenCopies)
{
    CPaiPool pool;
    EXPECT_EQ(pool.GetCount(Tile("7z")), 4);
    pool.RemoveTehai(Hand("1111m23p"));
    EXPECT_EQ(pool.GetCount(Tile("1m")), 0);
    pool.RemoveTehai(Hand("1m"));
    EXPECT_EQ(pool.GetCount(Tile("1m")), -1) << "counts may go below zero";
    // Number index 1 means the 2s: four 2m, three 2p after the hand took one, and four 2s.
    EXPECT_EQ(pool.CountNumberInSuits(1), 4 + 3 + 4);

    // 2p, 3p and 4p have 3, 3 and 4 copies left, so the scarcest tile allows three runs but not
    // four.
    EXPECT_TRUE(pool.CanMakeRun(Tile("2p"), 3));
    EXPECT_FALSE(pool.CanMakeRun(Tile("2p"), 4));
    EXPECT_FALSE(pool.CanMakeRun(Tile("8s"), 1)) << "8 and 9 start no run";
    EXPECT_FALSE(pool.CanMakeRun(Tile("1z"), 1));
    EXPECT_TRUE(pool.CanMakeRun(Tile("7s"), 4));

    pool.Reset();
    EXPECT_EQ(pool.GetCount(Tile("1m")), 4);
}

TEST(PaiPool, FlatRecordBothWays)
{
    CPaiPool pool;
    pool.RemoveTehai(Hand("1m77z"));
    testutil::Bytes expected;
    for (int kind = 0; kind < 34; ++kind)
    {
        // Each kind is a 4-byte little-endian value, 34 * 4 = 136 bytes in all. One 1m gone leaves
        // 3, and two 7z gone leave 2.
        const int32_t v = kind == 0 ? 3 : kind == 33 ? 2 : 4;
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    EXPECT_EQ(testutil::SaveBytes(pool), expected);

    CPaiPool loaded;
    loaded.SetKindCount(5, -7);
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded, pool);
    EXPECT_FALSE(testutil::LoadBytes(loaded, testutil::Bytes(135, 0)));
    EXPECT_EQ(loaded, pool);

    CPaiPool::Counts raw{};
    pool.CopyTo(raw);
    EXPECT_EQ(raw[0], 3);
    CPaiPool copied;
    copied.CopyFrom(raw);
    EXPECT_EQ(copied, pool);
}

TEST(Gcd, GreatestCommonDivisor)
{
    EXPECT_EQ(CalcGcd(12, 18), 6);
    EXPECT_EQ(CalcGcd(18, 12), 6);
    EXPECT_EQ(CalcGcd(7, 5), 1);
    // A zero argument gives 0, not the other number as the usual definition would.
    EXPECT_EQ(CalcGcd(0, 5), 0);
    EXPECT_EQ(CalcGcd(5, 0), 0);
    EXPECT_EQ(CalcGcd(4, 4), 4);
}
