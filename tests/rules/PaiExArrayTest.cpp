/*
 * Checks an array of tiles with an attached type that grows on demand, and the eight-byte record
 * of one element.
 */
#include "rules/PaiExArray.h"

#include "tests/rules/RulesTestUtil.h"

TEST(PaiExArray, GrowsWithEmptyElements)
{
    CPaiExArray a;
    // Writing to index 5 of an empty array makes slots 0 to 4 no-tile elements of type 0.
    a.SetAtGrow(5, CPaiEx(testutil::Tile("3s"), 1));
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_TRUE(a.GetAt(0).IsNone());
    EXPECT_EQ(a.GetAt(0).GetType(), 0);
    EXPECT_EQ(a.GetAt(5).GetType(), 1);
    EXPECT_EQ(a.Add(CPaiEx(testutil::Tile("1z"), 0)), 6);
    EXPECT_TRUE(a.GetAt(99).IsNone());

    // The count is separate from the size: setting it to 2 leaves seven elements, and Copy carries
    // both.
    a.SetCount(2);
    CPaiExArray copy;
    copy.Copy(a);
    EXPECT_EQ(copy.GetSize(), 7);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(6), testutil::Tile("1z"));
    copy.SetSize(1);
    EXPECT_EQ(copy.GetSize(), 1);
}

TEST(PaiExArray, ElementFlatRecord)
{
    const CPaiEx e(testutil::Tile("0s"), 1);
    testutil::Bytes expected(8, 0);
    expected[0] = 0x40 | 22;
    expected[4] = 1;
    EXPECT_EQ(testutil::SaveBytes(e), expected);
    CPaiEx loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded, e.GetPai());
    EXPECT_EQ(loaded.GetType(), 1);
    // 0x3f is no tile code, so the load is refused.
    expected[0] = 0x3f;
    EXPECT_FALSE(testutil::LoadBytes(loaded, expected));
}
