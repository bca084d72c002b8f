/*
 * Checks CKawa, one seat's river of discards, and the readings drawn from it: early-discard
 * scores, suji, trap and pair marks, and tallies. A river grows through AddDiscard, whose second
 * argument tells a tile discarded straight from the draw. SetReachIndex takes the latest discard
 * as the riichi declaration, so it must be called right after that tile; later discards enter the
 * full counts but not those up to riichi. The snapshot tests fix the byte layout and the refusal
 * of bad fields.
 */
#include "game/Kawa.h"

#include "platform/ByteIO.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Tile codes: 1-9 characters are 0-8, circles 9-17, bamboos 18-26, then the
// winds and dragons 27-33; 0x40 marks a red copy.
CKawa River(std::initializer_list<int> codes)
{
    // Each tile goes in as a discard from the hand, so tests that need a drawn tile call
    // AddDiscard themselves.
    CKawa kawa;
    for (const int code : codes)
        kawa.AddDiscard(CPai::FromCode(static_cast<uint8_t>(code)), false);
    return kawa;
}

CPai Tile(int code) { return CPai::FromCode(static_cast<uint8_t>(code)); }

// The saved bytes also serve to compare whole rivers, counts included.
std::vector<uint8_t> Save(const CKawa& kawa)
{
    std::vector<uint8_t> out;
    platform::CByteWriter writer(out);
    kawa.SaveSnapshot(writer);
    return out;
}
} // namespace

TEST(Kawa, EarlyDiscardScoreWeighsTheFirstThree)
{
    // The weight falls with the place: a 5 gives 7 as first discard, 5 as second and 3 as third,
    // so four of them make 15.
    const struct
    {
        CKawa river;
        int score;
        const char* why;
    } cases[] = {
        {River({4, 3}), 10, "5 then 4: 7 + 3"},
        {River({2, 6}), 3, "3 then 7: 2 + 1"},
        {River({0}), 0, "a first 1 scores nothing"},
        {River({8, 27, 31}), 0, "terminals and honours"},
        {River({13, 13, 13, 13}), 15, "only three count: 7 + 5 + 3"},
        {River({}), 0, "empty river"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.river.ScoreFirstDiscards(), c.score);
    }
}

TEST(Kawa, PeriodTalliesStopAtTheRiichiDeclaration)
{
    CKawa kawa = River({0, 1, 2, 3, 4, 5, 9});
    // A period holds six discards, so code 9, the seventh, is the first of period 1.
    EXPECT_EQ(kawa.GetPeriodTally(0).GetTotal(), 6);
    EXPECT_EQ(kawa.GetPeriodTally(1).GetKindCount(9), 1) << "the seventh discard opens the second period";
    kawa.AddDiscard(Tile(10), false);
    kawa.SetReachIndex();
    // Indices start at 0, so the eighth discard is 7.
    EXPECT_EQ(kawa.GetReachIndex(), 7);
    EXPECT_EQ(kawa.GetPeriodTally(1).GetKindCount(10), 1) << "the declaration tile counts";
    kawa.AddDiscard(Tile(11), true);
    EXPECT_EQ(kawa.GetPeriodTally(1).GetKindCount(11), 0);
    EXPECT_EQ(kawa.GetTally().GetKindCount(11), 1);
    // Code 11 is 9 + 2: suit 1, circles, and bit 2 for the 3.
    EXPECT_NE(kawa.GetCountLayer(1, 0) & (1u << 2), 0u) << "the all-discards count takes it";
}

TEST(Kawa, SujiNeedsTheTilesThreeAwayDiscarded)
{
    // These are the 2 and 8 of characters, the 4 of circles and an east. A middle tile such as the
    // 5 needs both tiles three away, while a 1 or a 7 has just one partner to check.
    const CKawa kawa = River({1, 7, 12, 27});
    const struct
    {
        int tile;
        bool suji;
        const char* why;
    } cases[] = {
        {4, true, "5 with the 2 and 8"},
        {3, false, "4 needs the 1 and the 7"},
        {5, false, "6 needs the 3 and 9"},
        {9, true, "1 circles with the 4 circles"},
        {15, true, "7 circles with the 4 circles"},
        {10, false, "2 circles without the 5 circles"},
        {27, false, "an honour is never suji"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(kawa.IsSuji(Tile(c.tile)), c.suji);
    }
}

TEST(Kawa, FindAndTheHandDiscardReadings)
{
    CKawa kawa;
    kawa.AddDiscard(Tile(4), false);
    kawa.AddDiscard(Tile(27), false);
    kawa.AddDiscard(Tile(20), true);
    // The match is by kind and gives the first index, so the red mark does not matter.
    EXPECT_EQ(kawa.Find(CPai(4, true)), 0) << "a red five finds a plain five";
    EXPECT_EQ(kawa.Find(Tile(5)), -1);
    EXPECT_EQ(kawa.FindLastHandNumberDiscard(), 0) << "the honour and the drawn tile are passed over";
    EXPECT_EQ(kawa.GetHandDiscardCount(), 2);
    EXPECT_EQ(kawa.CountYaochuAmongFirst(2), 1);
    // Asking for more discards than the river holds counts those that are there.
    EXPECT_EQ(kawa.CountYaochuAmongFirst(10), 1);

    CKawa drawnOnly;
    drawnOnly.AddDiscard(Tile(4), true);
    EXPECT_EQ(drawnOnly.FindLastHandNumberDiscard(), -1);
}

TEST(Kawa, EarlyInnerReadingsUseOnlyTheFirstFourDiscards)
{
    int marks[4] = {};
    EXPECT_FALSE(River({27, 28, 29, 30, 2}).MarkEarlyInnerDiscards(marks)) << "a 3 fifth sets nothing";
    EXPECT_FALSE(River({27, 28, 29, 30, 2}).EarlyInnerCovers(Tile(0)));

    EXPECT_TRUE(River({11, 24, 1}).MarkEarlyInnerDiscards(marks));
    // Bit 0 is the 1 of a suit. Each early inner tile marks the ranks outside it: the 2 of
    // characters marks the 1, the 3 of circles marks 1 and 2 (0x003), the 7 of bamboos marks 8 and
    // 9 (0x180).
    EXPECT_EQ(marks[0], 0x001);
    EXPECT_EQ(marks[1], 0x003);
    EXPECT_EQ(marks[2], 0x180);

    const CKawa kawa = River({11, 25});
    EXPECT_TRUE(kawa.EarlyInnerCovers(Tile(9)));
    EXPECT_TRUE(kawa.EarlyInnerCovers(Tile(10)));
    // The 4 circles lies on the inner side of the discarded 3, so it is not covered. The 7 bamboos
    // below is likewise inside the 8.
    EXPECT_FALSE(kawa.EarlyInnerCovers(Tile(12)));
    EXPECT_TRUE(kawa.EarlyInnerCovers(Tile(26)));
    EXPECT_FALSE(kawa.EarlyInnerCovers(Tile(24)));
    EXPECT_FALSE(kawa.EarlyInnerCovers(Tile(0))) << "another suit";
}

TEST(Kawa, TrapAndSujiPairReadings)
{
    // Characters: the 1 then the 2 with no 3 or 6; circles: the 9 then the 8
    // with no 4 or 7, but the 4 circles turns up after riichi.
    CKawa kawa = River({0, 1, 17, 16});
    kawa.SetReachIndex();
    // Added after the declaration on purpose: a later discard must still cancel the circles
    // reading, the 7 as well as the 4.
    kawa.AddDiscard(Tile(12), false);
    int marks[4] = {};
    EXPECT_TRUE(kawa.MarkTrapRanks(marks));
    // Bits 2 and 5 are the 3 and the 6, the two ranks whose absence makes the 1 and 2 a trap.
    EXPECT_EQ(marks[0], (1 << 2) | (1 << 5));
    EXPECT_EQ(marks[1], 0) << "the 4 circles was discarded after all";
    EXPECT_TRUE(kawa.IsTrapTile(Tile(2)));
    EXPECT_TRUE(kawa.IsTrapTile(Tile(5)));
    EXPECT_FALSE(kawa.IsTrapTile(Tile(3)));
    EXPECT_FALSE(kawa.IsTrapTile(Tile(15)));

    // Bamboos: the 2 and 7 without the 3 or 6; characters: the 3 and 8
    // without the 4 or 7.
    const CKawa pairs = River({19, 24, 2, 7});
    int pairMarks[3] = {};
    EXPECT_TRUE(pairs.MarkSujiPairRanks(pairMarks));
    // The marks are the ranks just inside the pair: 2 and 7 give 3 and 6, bits 2 and 5; 3 and 8
    // give 4 and 7, bits 3 and 6.
    EXPECT_EQ(pairMarks[2], (1 << 2) | (1 << 5));
    EXPECT_EQ(pairMarks[0], (1 << 3) | (1 << 6));
    EXPECT_TRUE(pairs.IsSujiPairTile(Tile(20)));
    EXPECT_TRUE(pairs.IsSujiPairTile(Tile(6)));
    EXPECT_FALSE(pairs.IsSujiPairTile(Tile(4)));
    EXPECT_FALSE(pairs.IsSujiPairTile(Tile(27)));
}

TEST(Kawa, CalledFlagMarksTheLastDiscard)
{
    CKawa kawa = River({4, 5});
    kawa.SetLastCalled(true);
    EXPECT_TRUE(kawa.GetAt(1).IsCalled());
    EXPECT_FALSE(kawa.GetAt(0).IsCalled());
    // An index past the end gives the no-tile code instead of an entry.
    EXPECT_EQ(kawa.GetAt(7).GetCode(), kNoPaiKind);
}

// A hand can give one seat a 25th turn. The discard is still made and counted
// in the summaries, but the river keeps its first 24 entries and never writes
// past them.
TEST(Kawa, TwentyFifthDiscardKeepsTheFirstTwentyFour)
{
    CKawa kawa;
    // Codes run 0 to 8 again and again, so tile 31 below cannot be mistaken for an earlier
    // discard. Entry 23 holds 23 % 9 = 5.
    for (int i = 0; i < 24; ++i)
        kawa.AddDiscard(Tile(i % 9), false);
    const std::vector<uint8_t> before = Save(kawa);
    kawa.AddDiscard(Tile(31), false);
    EXPECT_EQ(kawa.GetCount(), 24);
    EXPECT_EQ(kawa.GetAt(23).GetCode(), 23 % 9);
    EXPECT_EQ(kawa.GetTally().GetKindCount(31), 1);
    EXPECT_EQ(kawa.GetHandDiscardCount(), 25);
    kawa.SetLastCalled(true);
    EXPECT_FALSE(kawa.GetAt(23).IsCalled()) << "the called tile is not in the river";
    kawa.SetReachIndex();
    // The declaration itself was not stored, so the index stops at the last entry; an index past
    // the discards would make the snapshot below unloadable.
    EXPECT_EQ(kawa.GetReachIndex(), 23);

    const std::vector<uint8_t> after = Save(kawa);
    ASSERT_EQ(after.size(), CKawa::kFlatSize);
    // 52 bytes are the 4-byte count and 24 entries of two bytes each.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 52, after.begin())) << "entries unchanged";
    CKawa loaded;
    platform::CByteReader reader(after);
    EXPECT_TRUE(loaded.LoadSnapshot(reader));
}

TEST(Kawa, SnapshotMatchesItsBytesBothWays)
{
    CKawa kawa;
    kawa.AddDiscard(Tile(0), false);
    kawa.AddDiscard(Tile(0x4D), true); // red 5 circles from the draw
    kawa.SetLastCalled(true);
    kawa.AddDiscard(Tile(27), false);
    kawa.SetReachIndex();
    kawa.AddDiscard(Tile(26), true);

    std::vector<uint8_t> bytes(CKawa::kFlatSize, 0);
    bytes[0] = 4;
    // Each entry is a flag byte and a tile code. 0x10 marks a tile discarded from the draw and
    // 0x20 a called one, so the red 5 has 0x30. Its code 0x4D is 13 with the red bit 0x40.
    const uint8_t entries[] = {0x00, 0, 0x30, 0x4D, 0x00, 27, 0x10, 26};
    std::copy(std::begin(entries), std::end(entries), bytes.begin() + 4);
    bytes[52] = 2;    // riichi index
    bytes[56] = 2;    // hand discards
    // Each suit takes 16 bytes with one bit per rank, so circles start at 76 and honours at 108.
    // The set up to riichi follows at 60 + 64 = 124.
    bytes[60] = 1;    // all: 1 characters
    bytes[76] = 0x10; // 5 circles
    bytes[93] = 0x01; // 9 bamboos (bit 8)
    bytes[108] = 1;   // east
    bytes[124] = 1;   // up to riichi: the same but the 9 bamboos
    bytes[140] = 0x10;
    bytes[172] = 1;
    // A tally has 34 kinds and then the totals of characters, circles, bamboos and honours in
    // slots 34 to 37. The 9 bamboos came after riichi, so slots 26 and 36 are missing from the
    // second tally, 38 bytes further on.
    for (const int kind : {0, 13, 26, 27, 34, 35, 36, 37})
        bytes[188 + kind] = 1;
    for (const int kind : {0, 13, 27, 34, 35, 37})
        bytes[226 + kind] = 1;
    EXPECT_EQ(Save(kawa), bytes);

    CKawa loaded;
    platform::CByteReader reader(bytes);
    ASSERT_TRUE(loaded.LoadSnapshot(reader));
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_TRUE(loaded.GetAt(1).IsCalled());
    EXPECT_TRUE(loaded.GetAt(1).IsTsumogiri());
    EXPECT_TRUE(loaded.GetAt(1).IsFlagged());
    EXPECT_EQ(loaded.GetReachIndex(), 2);
    EXPECT_EQ(loaded.GetHandDiscardCount(), 2);
}

TEST(Kawa, SnapshotWithABadFieldIsRefused)
{
    CKawa original = River({0, 9, 18});
    const std::vector<uint8_t> good = Save(original);
    const struct
    {
        std::size_t at;
        int32_t value;
        // True patches a 4-byte integer at the offset, false a single byte.
        bool wide;
        const char* why;
    } cases[] = {
        {0, 25, true, "25 discards"},
        {0, -1, true, "negative count"},
        {5, 34, false, "an entry without a tile"},
        {7, 0x80, false, "an entry code with bit 7"},
        {52, 3, true, "riichi index past the discards"},
        {52, -2, true, "riichi index -2"},
        {56, -1, true, "negative hand discards"},
        {56, 137, true, "more hand discards than the wall has tiles"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes = good;
        if (c.wide)
        {
            platform::CByteWriter patch(bytes.data(), bytes.size());
            patch.Seek(c.at);
            patch.I32(c.value);
        }
        else
        {
            bytes[c.at] = static_cast<uint8_t>(c.value);
        }
        // Loading over a filled river shows that a refusal keeps the old contents, not just an
        // empty river.
        CKawa kawa = original;
        platform::CByteReader reader(bytes);
        EXPECT_FALSE(kawa.LoadSnapshot(reader));
        EXPECT_EQ(Save(kawa), good);
    }
    CKawa kawa = original;
    // One byte short, with no bad value in it, so the length alone is the reason to refuse.
    platform::CByteReader shortReader(good.data(), good.size() - 1);
    EXPECT_FALSE(kawa.LoadSnapshot(shortReader));
    EXPECT_EQ(Save(kawa), good);
}
