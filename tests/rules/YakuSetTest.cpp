/*
 * Checks a set of yaku flags with ids 0 to 254 whose stored count has to follow each real change,
 * first through single and bulk writes and then through its 260-byte flat record.
 */
#include "rules/YakuSet.h"

#include "tests/rules/RulesTestUtil.h"

TEST(YakuSet, SetKeepsTheCount)
{
    CYakuSet set;
    EXPECT_EQ(set.GetCount(), 255) << "a fresh set holds every id";
    set.Set(10, true);
    EXPECT_EQ(set.GetCount(), 255) << "the flag was already set";
    set.Set(10, false);
    EXPECT_EQ(set.GetCount(), 254);
    EXPECT_FALSE(set.Has(10));
    set.Set(10, false);
    EXPECT_EQ(set.GetCount(), 254);
    set.ClearAll();
    EXPECT_EQ(set.GetCount(), 0);
    set.Set(254, true);
    set.Set(255, true); // no such id
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_TRUE(set.Has(254));
    EXPECT_FALSE(set.Has(255));
    set.SetAllTo(true);
    EXPECT_EQ(set.GetCount(), 255);
    set.SetAllTo(false);
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(YakuSet, FlatRecordBothWays)
{
    CYakuSet set;
    set.ClearAll();
    set.Set(0, true);
    set.Set(53, true);
    // The flags take one byte each from offset 0, and the count follows at 256 in little-endian
    // order, so two flags give a 2 there.
    testutil::Bytes expected(260, 0);
    expected[0] = 1;
    expected[53] = 1;
    expected[256] = 2;
    EXPECT_EQ(testutil::SaveBytes(set), expected);

    CYakuSet loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded, set);

    // Loading keeps the low byte of the stored count.
    testutil::Bytes wide = expected;
    testutil::PutU32(wide, 256, 0x0302);
    ASSERT_TRUE(testutil::LoadBytes(loaded, wide));
    EXPECT_EQ(loaded.GetCount(), 2);

    // One byte short of the 260, so the load fails and the earlier count stays.
    EXPECT_FALSE(testutil::LoadBytes(loaded, testutil::Bytes(259, 0)));
    EXPECT_EQ(loaded.GetCount(), 2);
}
