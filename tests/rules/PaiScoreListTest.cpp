/*
 * Exercises a list that pairs tiles with scores: sorting by score, lookup, filling from a hand,
 * and the flat record. Scored supplies the shared input, with two equal scores so that the
 * handling of ties shows. Order turns a list into text, which makes the sorted or loaded sequence
 * easy to compare.
 */
#include "rules/PaiScoreList.h"

#include <string>

#include "tests/rules/RulesTestUtil.h"

namespace
{
std::string Order(const CPaiScoreList& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i)
        out += FormatPai(list.GetAt(i));
    return out;
}

CPaiScoreList Scored()
{
    CPaiScoreList list;
    list.Append(testutil::Tile("1m"), 5);
    list.Append(testutil::Tile("2m"), 7);
    list.Append(testutil::Tile("3m"), 7);
    list.Append(testutil::Tile("4m"), 3);
    return list;
}
} // namespace

TEST(PaiScoreList, ExchangeSortLeavesTiesAsTheSortMovesThem)
{
    CPaiScoreList high = Scored();
    high.SortByScore(false);
    EXPECT_EQ(Order(high), "2m3m1m4m");
    CPaiScoreList low = Scored();
    low.SortByScore(true);
    // The order follows from swaps: 4m trades places with 1m, giving 4m 2m 3m 1m, then 1m trades
    // with 2m, which carries 2m behind 3m. Replacing the sort with a stable one would break this.
    EXPECT_EQ(Order(low), "4m1m3m2m"); // the two 7s end up swapped
}

TEST(PaiScoreList, FindAndFill)
{
    CPaiScoreList list = Scored();
    EXPECT_EQ(list.Find(testutil::Tile("3m")), 2);
    EXPECT_EQ(list.Find(testutil::Tile("3p")), -1);
    list.SetValueAt(2, -9);
    EXPECT_EQ(list.GetAt(2).GetValue(), -9);
    // Reading past the four entries gives the no-tile value.
    EXPECT_TRUE(list.GetAt(9).IsNone());

    CPaiScoreList hand;
    hand.SetFromTehai(testutil::Hand("123m0p"));
    EXPECT_EQ(hand.GetCount(), 4);
    // The lookup ignores the red flag, so 5p finds the 0p of the hand.
    EXPECT_EQ(hand.Find(testutil::Tile("5p")), 3);
    EXPECT_EQ(hand.GetAt(3).GetValue(), 0);
    // Sixteen of these twenty could not fit anyway with a limit of fourteen; appends to a full
    // list are ignored.
    for (int i = 0; i < 20; ++i)
        hand.Append(testutil::Tile("9s"), i);
    EXPECT_EQ(hand.GetCount(), CPaiScoreList::kCapacity);
}

TEST(PaiScoreList, FlatRecord)
{
    CPaiScoreList list;
    list.Append(testutil::Tile("0p"), -2);
    list.Append(testutil::Tile("7z"), 300);
    testutil::Bytes expected(CPaiScoreList::kFlatSize, 0);
    // After the 4-byte count each entry takes eight bytes, the tile code first and the score four
    // bytes later.
    testutil::PutU32(expected, 0, 2);
    expected[4] = 0x40 | 13; // the red 5 of circles
    testutil::PutU32(expected, 8, 0xfffffffe);
    expected[12] = 33;
    testutil::PutU32(expected, 16, 300);
    EXPECT_EQ(testutil::SaveBytes(list), expected);

    CPaiScoreList loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(Order(loaded), "0p7z");
    EXPECT_EQ(loaded.GetAt(0).GetValue(), -2);

    testutil::Bytes wide = expected;
    testutil::PutU32(wide, 16, 0x12345); // loading keeps the low 16 bits
    ASSERT_TRUE(testutil::LoadBytes(loaded, wide));
    EXPECT_EQ(loaded.GetAt(1).GetValue(), 0x2345);

    struct Fault
    {
        const char* why;
        std::size_t at;
        uint32_t value;
    };
    const Fault faults[] = {{"count above 14", 0, 15}, {"a code that is no tile", 4, 0x80}};
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.why);
        testutil::Bytes bad = expected;
        testutil::PutU32(bad, f.at, f.value);
        // The target starts with known contents, so a refused load that had already written
        // something would show.
        CPaiScoreList target = list;
        EXPECT_FALSE(testutil::LoadBytes(target, bad));
        EXPECT_EQ(Order(target), "0p7z");
    }
}
