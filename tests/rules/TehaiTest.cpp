/*
 * Checks the 14-slot tile list and its 18-slot relative: searching, removing, appending, copying,
 * shuffling and the 20-byte flat record. The slots beyond the count are part of the contract, so
 * several tests look at them: blank in a new hand, left alone by Copy and by saving. Red fives
 * carry a flag that most searches ignore. Shuffle tests reseed the shared random generator, since
 * both the result and the number of draws have to be repeatable.
 */
#include "rules/Tehai.h"

#include "platform/Random.h"
#include "rules/MentsuForm.h"
#include "rules/Tehai18.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Hand;
using testutil::Notation;
using testutil::Tile;

TEST(Tehai, NewHandIsEmptyWithEverySlotBlank)
{
    const CTehai hand;
    EXPECT_EQ(hand.GetCount(), 0);
    EXPECT_EQ(hand.GetCapacity(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(hand.GetAt(i).GetCode(), 34);
}

TEST(Tehai, FindSearchesAfterTheGivenIndexByKind)
{
    // The search starts one past the given index, so -1 covers the whole hand and passing the last
    // hit back finds the next one.
    const CTehai hand = Hand("5m1p5m0m5m");
    EXPECT_EQ(hand.Find(Tile("5m"), -1), 0);
    EXPECT_EQ(hand.Find(Tile("5m"), 0), 2);
    EXPECT_EQ(hand.Find(Tile("5m"), 3), 4) << "never an index at or below 3";
    EXPECT_EQ(hand.Find(Tile("5m"), 4), -1);
    EXPECT_EQ(hand.Find(Tile("0m")), 0) << "the flag is ignored";
    EXPECT_EQ(hand.Find(Tile("9s")), -1);

    // FindExact compares the flag too. It passes over the plain fives at 0 and 2 to reach the red
    // one at 3, and in the next line passes over the red one to reach 4.
    EXPECT_EQ(hand.FindExact(Tile("0m")), 3);
    EXPECT_EQ(hand.FindExact(Tile("5m"), 2), 4);
    EXPECT_EQ(hand.Count(Tile("5m")), 4);
    EXPECT_EQ(hand.Count(Tile("1p")), 1);
}

TEST(Tehai, RemoveClosesTheGapAndStopsWhenTheKindIsGone)
{
    CTehai hand = Hand("1m2m1m3m");
    // Three are asked for and two are held. The return value is the number really removed, and the
    // other tiles keep their order.
    EXPECT_EQ(hand.Remove(Tile("1m"), 3), 2);
    EXPECT_EQ(Notation(hand), "23m");
    EXPECT_EQ(hand.Remove(Tile("1z"), 1), 0);
    EXPECT_EQ(hand.GetCount(), 2);
}

TEST(Tehai, SumNumbersSkipsHonours)
{
    // A red five adds 5 like a plain one, and the seven honours add nothing, so the sum is 15.
    EXPECT_EQ(Hand("19m0p1234567z").SumNumbers(), 1 + 9 + 5);
    EXPECT_EQ(CTehai().SumNumbers(), 0);
}

TEST(Tehai, AppendStopsAtTheCapacity)
{
    CTehai hand = Hand("11112222333344m");
    // Append returns the count after the call, so a full hand answers 14 and drops the tile.
    EXPECT_EQ(hand.Append(Tile("5m")), 14);
    EXPECT_EQ(hand.GetCount(), 14);
}

TEST(Tehai, CopyTakesTheUsedSlotsAndTheCount)
{
    CTehai target = Hand("123456789p");
    const CTehai source = Hand("1z2z");
    target.Copy(source);
    EXPECT_EQ(Notation(target), "12z");
    EXPECT_EQ(target.GetAt(2).GetCode(), Tile("3p").GetCode()) << "slots beyond the count stay";

    // Unlike Copy into a used hand, construction starts from blank slots, so the slot behind the
    // two tiles holds 34 instead of an old tile.
    const CTehai constructed(source);
    EXPECT_EQ(constructed.GetCapacity(), 14);
    EXPECT_EQ(constructed.GetAt(2).GetCode(), 34);
}

TEST(Tehai, AddFormTilesAppendsTheBlocksTiles)
{
    struct Row
    {
        const char* first;
        int kind;
        const char* tiles;
    };
    // The flag stays on the first tile alone: a run from a red five is 0, 6, 7. The tiles are
    // appended in the order shown, so kFormKanchan3 gives 1, 5, 3. A kind outside the known ones,
    // such as 10, adds just the tile itself.
    const Row rows[] = {
        {"0m", kFormNone, "0m"},
        {"0m", kFormShuntsu, "067m"},
        {"3p", kFormKoutsu, "333p"},
        {"3p", kFormKantsu, "333p"}, // a quad contributes three tiles
        {"7z", kFormToitsu, "77z"},
        {"7z", kFormAtama, "77z"},
        {"2s", kFormRyanmen, "23s"},
        {"1s", kFormKanchan3, "153s"},
        {"4m", kFormKanchan, "46m"},
        {"8p", kFormPenchan, "89p"},
        {"1p", 10, "1p"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.first) + " kind " + std::to_string(r.kind));
        CTehai hand;
        hand.AddFormTiles(Tile(r.first), r.kind);
        EXPECT_EQ(Notation(hand), r.tiles);
    }
}

// The reference shuffle: the order in which the two slots are drawn matters
// for replays of stacked deals.
static void ReferenceShuffle(std::vector<CPai>& tiles, int swaps, bool keepLast)
{
    int m = static_cast<int>(tiles.size());
    // With a single tile the range stays at 1. Lowering it to 0 would make the modulo below divide
    // by zero.
    if (keepLast && m > 1)
        --m;
    for (int k = 0; k < swaps; ++k)
    {
        // The two draws are separate statements because the order in which function arguments are
        // evaluated is not fixed, and swapping them would change the sequence.
        const int i = platform::NextRandom() % m;
        const int j = platform::NextRandom() % m;
        std::swap(tiles[static_cast<std::size_t>(i)], tiles[static_cast<std::size_t>(j)]);
    }
}

TEST(Tehai, ShuffleDrawsTwoSlotsPerSwapAndCanKeepTheLastTile)
{
    for (bool keepLast : {false, true})
    {
        SCOPED_TRACE(keepLast);
        const CTehai start = Hand("123456789m1234z5p");
        platform::SeedRandom(777);
        CTehai hand = start;
        hand.Shuffle(1000, keepLast);

        // Seeding again with the same value replays the numbers that Shuffle has just used.
        platform::SeedRandom(777);
        std::vector<CPai> expected(start.Tiles().begin(), start.Tiles().end());
        ReferenceShuffle(expected, 1000, keepLast);

        EXPECT_EQ(FormatPaiNotation(hand.Tiles()), FormatPaiNotation(expected));
        if (keepLast)
        {
            EXPECT_EQ(hand.GetAt(13).GetCode(), Tile("5p").GetCode());
        }
    }
}

// Three swaps use six numbers even though the tile cannot move. Skipping them would shift whatever
// is drawn afterwards, so the generator state is compared and not only the hand.
TEST(Tehai, ShuffleOfOneTileWithKeepLastStillDrawsTwoNumbersPerSwap)
{
    platform::SeedRandom(5);
    CTehai hand = Hand("7z");
    hand.Shuffle(3, true);
    EXPECT_EQ(Notation(hand), "7z");
    const uint32_t after = platform::GetRandomState();

    platform::SeedRandom(5);
    for (int i = 0; i < 6; ++i)
        platform::NextRandom();
    EXPECT_EQ(after, platform::GetRandomState());
}

TEST(Tehai, FlatRecordBothWays)
{
    const CTehai hand = Hand("0m1p7z");
    // A code is the kind plus 0x40 for a red five: 0m is 4 + 0x40 = 0x44, 1p is 9 and 7z is 33.
    // Fourteen codes and two filler bytes come before the count, which is stored low byte first at
    // offset 16.
    const testutil::Bytes expected = {0x44, 9, 33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(testutil::SaveBytes(hand), expected);

    CTehai loaded = Hand("123456789s");
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(Notation(loaded), "0m1p7z");
    EXPECT_EQ(loaded.GetCapacity(), 14);
}

TEST(Tehai, SaveLeavesBytesBeyondTheCountAsTheyWere)
{
    uint8_t buffer[20];
    // The fill value shows what saving writes: two codes and the four count bytes. The 14 bytes
    // between them, filler included, keep 0xAA.
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
    platform::CByteWriter w(buffer, sizeof buffer);
    Hand("1m2m").SaveFlat(w);
    ASSERT_TRUE(w.Ok());
    const testutil::Bytes expected = {0,    1,    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                      0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 2,    0,    0,    0};
    EXPECT_EQ(testutil::Bytes(std::begin(buffer), std::end(buffer)), expected);
}

TEST(Tehai, LoadRefusesCorruptRecordsAndKeepsTheHand)
{
    testutil::Bytes good(20, 0);
    good[0] = 5;
    good[16] = 1;
    struct Row
    {
        const char* why;
        testutil::Bytes record;
    };
    testutil::Bytes count15 = good;
    testutil::PutU32(count15, 16, 15);
    testutil::Bytes countHuge = good;
    // As a signed number this is -1, which would pass a check that only asks whether the count is
    // above 14.
    testutil::PutU32(countHuge, 16, 0xFFFFFFFF);
    testutil::Bytes badKind = good;
    badKind[0] = 35;
    testutil::Bytes highBit = good;
    // 0x85 is the valid code 5 with bit 7 added, so that bit alone is the reason for the refusal.
    highBit[0] = 0x85;
    const Row rows[] = {
        {"count above 14", count15},
        {"count that is negative as a signed value", countHuge},
        {"kind 35", badKind},
        {"bit 7 set", highBit},
        {"short record", testutil::Bytes(good.begin(), good.begin() + 19)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        CTehai hand = Hand("19m");
        EXPECT_FALSE(testutil::LoadBytes(hand, r.record));
        EXPECT_EQ(Notation(hand), "19m");
    }
    // The unaltered record loads, which ties the refusals above to the changed bytes.
    CTehai hand;
    EXPECT_TRUE(testutil::LoadBytes(hand, good));
    EXPECT_EQ(Notation(hand), "6m");
}

TEST(Tehai18, HoldsEighteenTilesAndFindsAfterAnIndex)
{
    CTehai18 list;
    EXPECT_EQ(list.GetCapacity(), 18);
    // Four each of 1 to 4 and two 5s fill all 18 slots, with the fives at 16 and 17. The searches
    // below therefore test the very end of the list.
    for (const CPai& p : testutil::Tiles("111122223333444455m"))
        list.Append(p);
    EXPECT_EQ(list.GetCount(), 18);
    EXPECT_EQ(list.Append(Tile("6m")), 18);
    EXPECT_EQ(list.Find(Tile("5m"), 16), 17);
    EXPECT_EQ(list.Find(Tile("5m"), 17), -1);

    CTehai18 copy;
    copy.Copy(list);
    EXPECT_EQ(copy.GetCount(), 18);
    EXPECT_EQ(copy.GetAt(17).GetCode(), Tile("5m").GetCode());
}
