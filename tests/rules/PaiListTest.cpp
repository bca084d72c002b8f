/*
 * Exercises a fixed-capacity list of small signed values: ordering, search, removal, sorting,
 * copying and its 60-byte record. The List helper builds each input through Append, so the tests
 * depend on Append keeping the order given. Loads that must fail are checked for their result and,
 * for bad counts, for leaving the old values in place.
 */
#include "rules/PaiList.h"

#include "tests/rules/RulesTestUtil.h"

namespace
{
CPaiList List(std::initializer_list<int> values)
{
    CPaiList l;
    for (int v : values)
        l.Append(v);
    return l;
}
} // namespace

TEST(PaiList, CompareShorterFirstThenFirstDifference)
{
    // Length decides before any value is looked at, so {1, 5} sorts first even though 5 is greater
    // than 2.
    EXPECT_LT(List({1, 5}).Compare(List({1, 2, 3})), 0) << "the shorter list";
    // With equal lengths the result is the first difference itself, 5 - 3 = 2, not just a sign.
    EXPECT_EQ(List({1, 5}).Compare(List({1, 3})), 2);
    EXPECT_EQ(List({1, 3}).Compare(List({1, 5})), -2);
    EXPECT_EQ(List({-1, 3}).Compare(List({1, 3})), -2) << "values compare as signed bytes";
    EXPECT_EQ(List({4, 4}).Compare(List({4, 4})), 0);
}

TEST(PaiList, FindRemoveAndSort)
{
    CPaiList l = List({3, 1, 3, 2, 3});
    EXPECT_EQ(l.Find(3), 0);
    EXPECT_EQ(l.Find(9), -1);
    // Removal works from the front and closes the gaps: the 3s at indexes 0 and 2 go, and the last
    // one stays.
    EXPECT_EQ(l.Remove(3, 2), 2);
    EXPECT_EQ(testutil::Values(l), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.Remove(3, 5), 1) << "stops when none is left";

    CPaiList s = List({5, -2, 7, 0, 5});
    s.Sort();
    EXPECT_EQ(testutil::Values(s), (std::vector<int>{-2, 0, 5, 5, 7}));
    s.Sort(true);
    EXPECT_EQ(testutil::Values(s), (std::vector<int>{7, 5, 5, 0, -2}));
}

TEST(PaiList, CapacityAndCopy)
{
    CPaiList l;
    for (int i = 0; i < 20; ++i)
        l.Append(i);
    // Appends beyond the fourteenth are dropped without disturbing the values already held.
    EXPECT_EQ(l.GetCount(), 14);
    EXPECT_EQ(l.GetCapacity(), 14);

    CPaiList target = List({9, 9, 9});
    target.Copy(List({1}));
    EXPECT_EQ(testutil::Values(target), (std::vector<int>{1}));
    EXPECT_EQ(target.GetAt(1), 9) << "values beyond the count stay";
    target.Init();
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(PaiList, FlatRecordBothWays)
{
    const CPaiList l = List({2, -1, 8});
    // A 4-byte count followed by fourteen 4-byte slots: 4 + 14 * 4 = 60. Unused slots are zero
    // here.
    testutil::Bytes expected(60, 0);
    expected[0] = 3;
    expected[4] = 2;
    expected[8] = expected[9] = expected[10] = expected[11] = 0xff; // -1 sign-extended
    expected[12] = 8;
    EXPECT_EQ(testutil::SaveBytes(l), expected);

    CPaiList loaded = List({5, 5, 5, 5});
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(testutil::Values(loaded), (std::vector<int>{2, -1, 8}));
    EXPECT_EQ(loaded.Compare(l), 0);

    // Loading keeps the low byte of each slot.
    testutil::Bytes wide = expected;
    testutil::PutU32(wide, 4, 0x12345607);
    ASSERT_TRUE(testutil::LoadBytes(loaded, wide));
    EXPECT_EQ(loaded.GetAt(0), 7);
}

TEST(PaiList, LoadRefusesAnOversizedCount)
{
    testutil::Bytes rec(60, 0);
    // 15 is the first count past the capacity. 0x80000000 turns negative when read as signed, so
    // an upper limit alone would not catch it.
    for (uint32_t count : {15u, 16u, 0x80000000u})
    {
        SCOPED_TRACE(count);
        testutil::PutU32(rec, 0, count);
        CPaiList l = List({4});
        EXPECT_FALSE(testutil::LoadBytes(l, rec));
        EXPECT_EQ(testutil::Values(l), (std::vector<int>{4}));
    }
    CPaiList shortLoad;
    EXPECT_FALSE(testutil::LoadBytes(shortLoad, testutil::Bytes(59, 0)));
}
