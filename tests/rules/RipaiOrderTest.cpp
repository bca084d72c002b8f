/*
 * Checks the order in which a hand is sorted for display and the flat record that stores this
 * order. The order object holds four suit places and two options, dragons first and no sorting,
 * and CTehai::Sort consults it when arranging tiles. Most tests write a hand in notation, sort it
 * and compare the notation afterwards, so the position of every tile counts.
 */
#include "rules/RipaiOrder.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Hand;
using testutil::Notation;

TEST(RipaiOrder, DefaultOrderSortsSuitsThenNumbersRedFiveFirst)
{
    struct Row
    {
        const char* hand;
        const char* sorted;
    };
    const Row rows[] = {
        {"5m1p0m", "05m1p"},      {"3s2s1s7z6z5z1z4z", "123s14567z"},
        {"1z5z4z7z", "1457z"},                        // east, white, north, red -> east, north, white, red
        {"9s1z1m9p", "1m9p9s1z"}, {"5550p", "0555p"}, // the red copy goes first, the others keep their places
    };
    const CRipaiOrder order;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.hand);
        CTehai hand = Hand(r.hand);
        hand.Sort(order);
        EXPECT_EQ(Notation(hand), r.sorted);
    }
}

TEST(RipaiOrder, RedFiveSortsFirstAndIsRemovedFirst)
{
    // The plain five goes in first, so finding the flagged one at position 0 proves that the sort
    // moved it. The removal below depends on that new order.
    CTehai hand;
    hand.Append(CPai(13, false)); // 5 circles
    hand.Append(CPai(13, true));  // red 5 circles
    hand.Sort(CRipaiOrder());
    EXPECT_TRUE(hand.GetAt(0).IsFlagged());
    EXPECT_FALSE(hand.GetAt(1).IsFlagged());

    EXPECT_EQ(hand.Remove(CPai(13, false), 1), 1);
    ASSERT_EQ(hand.GetCount(), 1);
    EXPECT_FALSE(hand.GetAt(0).IsFlagged()) << "removal by kind takes the first copy, the red one";
}

TEST(RipaiOrder, DragonsFirstOption)
{
    CRipaiOrder order;
    order.SetDragonsFirst(true);
    CTehai hand = Hand("1z7z5z4z");
    hand.Sort(order);
    EXPECT_EQ(Notation(hand), "5714z"); // white, red, east, north
}

TEST(RipaiOrder, NoSortKeepsThePlacedOrder)
{
    CRipaiOrder order;
    order.SetNoSort(true);
    CTehai hand = Hand("9s1z1m9p0m");
    hand.Sort(order);
    EXPECT_EQ(Notation(hand), "9s1z1m9p0m");
}

TEST(RipaiOrder, NoSortTestsOnlyTheLowByte)
{
    // The record is six little-endian 32-bit values: the four suit places, then dragons-first at
    // byte 16 and no-sort at byte 20. The value 0x100 has its only set bit in the second byte.
    std::vector<uint8_t> rec(24, 0);
    for (int s = 0; s < 4; ++s)
        testutil::PutU32(rec, static_cast<std::size_t>(4 * s), static_cast<uint32_t>(s));
    testutil::PutU32(rec, 20, 0x100); // low byte 0: sorting stays on
    CRipaiOrder order;
    ASSERT_TRUE(testutil::LoadBytes(order, rec));
    EXPECT_FALSE(order.IsNoSort());
    CTehai hand = Hand("2m1m");
    hand.Sort(order);
    EXPECT_EQ(Notation(hand), "12m");
}

TEST(RipaiOrder, CustomSuitOrderAndMissingSuits)
{
    CRipaiOrder order;
    order.SetSuitOrder(3, 2, 1, 0);
    CTehai hand = Hand("1m1p1s1z");
    hand.Sort(order);
    EXPECT_EQ(Notation(hand), "1z1s1p1m");

    // The rank is the inverse of the order: suit 3 was placed first and gets 0, suit 0 was placed
    // last and gets 3.
    EXPECT_EQ(order.GetSuitRank(3), 0);
    EXPECT_EQ(order.GetSuitRank(0), 3);
    // Suit 2 is listed twice and suit 3 not at all. Its rank 4 lies one past the last real place,
    // 3.
    order.SetSuitOrder(0, 1, 2, 2);
    EXPECT_EQ(order.GetSuitRank(3), 4);

    // A suit missing from the order goes after every suit in it, even with
    // the no-sort option.
    order.SetNoSort(true);
    hand = Hand("1z3m");
    hand.Sort(order);
    EXPECT_EQ(Notation(hand), "3m1z");
}

TEST(RipaiOrder, FlatRecordBothWays)
{
    CRipaiOrder order;
    order.SetSuitOrder(2, 0, 3, 1);
    order.SetDragonsFirst(true);
    order.SetNoSort(true);
    const testutil::Bytes expected = {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(testutil::SaveBytes(order), expected);

    CRipaiOrder loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded.GetSuitAt(0), 2);
    EXPECT_EQ(loaded.GetSuitAt(3), 1);
    EXPECT_TRUE(loaded.IsDragonsFirst());
    EXPECT_TRUE(loaded.IsNoSort());
    EXPECT_EQ(testutil::SaveBytes(loaded), expected);

    testutil::Bytes shortRecord(expected.begin(), expected.end() - 1);
    CRipaiOrder untouched;
    EXPECT_FALSE(testutil::LoadBytes(untouched, shortRecord));
    // The record names suit 2 first and the default is suit 0, so a loader that stored fields
    // before noticing the missing byte would show up here.
    EXPECT_EQ(untouched.GetSuitAt(0), 0) << "a short record changes nothing";
}
