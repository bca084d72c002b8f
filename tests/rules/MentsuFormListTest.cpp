/*
 * Exercises CMentsuFormList, a list of tile blocks with a fixed capacity that also carries a
 * winning index and one counter per block kind. Tests build lists through Forms, run a query,
 * sort, copy or save on them, and compare the block order as text through Describe. The index and
 * the counters are state of their own: adding blocks does not update them, so a test that needs
 * them sets them explicitly. The last tests pin the byte layout of the saved record and the
 * records that loading must refuse.
 */
#include "rules/MentsuFormList.h"

#include "rules/PaiPool.h"
#include "rules/PaiTally.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

namespace
{
struct Block
{
    const char* tile;
    int kind;
};

// Builds a list with room for 14 blocks, in the order given. The kind counters stay at 0 unless
// countKinds is set, because Append does not touch them.
CMentsuFormList Forms(std::initializer_list<Block> blocks, bool countKinds = false)
{
    CMentsuFormList list(14);
    for (const Block& b : blocks)
    {
        list.Append(CMentsuForm(Tile(b.tile), b.kind));
        if (countKinds)
            list.AddKindCount(b.kind);
    }
    return list;
}

// Writes each block as tile, colon, kind number and a trailing space, so a pair of 7z reads "7z:4
// ". Expected strings therefore depend on the numeric values of the kind constants and must keep
// the final space.
std::string Describe(const CMentsuFormList& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i)
        out += FormatPai(list.GetAt(i).GetPai()) + ":" + std::to_string(list.GetAt(i).GetKind()) + " ";
    return out;
}
} // namespace

TEST(MentsuFormList, NewListAndReset)
{
    CMentsuFormList list;
    EXPECT_EQ(list.GetCapacity(), 4);
    EXPECT_EQ(list.GetWinningIndex(), -1);
    list.SetWinningIndex(2);
    list.AddKindCount(kFormShuntsu, 3);
    // Alloc and Reset both take a capacity, but only Reset returns the index to -1 and the
    // counters to 0. Code that reuses a list for another hand needs Reset.
    list.Alloc(14);
    EXPECT_EQ(list.GetWinningIndex(), 2) << "Alloc keeps the index and counters";
    EXPECT_EQ(list.GetKindCount(kFormShuntsu), 3);
    list.Reset(14);
    EXPECT_EQ(list.GetWinningIndex(), -1);
    EXPECT_EQ(list.GetKindCount(kFormShuntsu), 0);

    CMentsuFormList small(1);
    // Append returns 1 both times, so the result alone does not tell a caller that the second
    // block was dropped.
    EXPECT_EQ(small.Append(CMentsuForm(Tile("1m"), kFormKoutsu)), 1);
    EXPECT_EQ(small.Append(CMentsuForm(Tile("2m"), kFormKoutsu)), 1) << "a full list takes nothing";
    EXPECT_EQ(small.GetKindCount(kFormKoutsu), 0) << "Append leaves the counters alone";
}

TEST(MentsuFormList, FindAndCounts)
{
    const CMentsuFormList list = Forms({{"1m", kFormShuntsu},
                                        {"4m", kFormShuntsu},
                                        {"7p", kFormShuntsu},
                                        {"9s", kFormKoutsu},
                                        {"5z", kFormKantsu},
                                        {"2p", kFormKoutsu}});
    EXPECT_EQ(list.Find(Tile("4m"), kFormShuntsu), 1);
    EXPECT_EQ(list.Find(Tile("4m"), kFormKoutsu), -1);
    EXPECT_EQ(list.CountShuntsu(kRunCondAny), 3);
    // The runs starting at 1m and 7p hold a 1 or a 9; the run from 4m does not.
    EXPECT_EQ(list.CountShuntsu(kRunCondTerminal), 2);
    EXPECT_EQ(list.CountKoutsu(kTileCondAny), 2) << "quads are not counted";
    EXPECT_EQ(list.CountKoutsu(kTileCondTerminal), 1);
}

TEST(MentsuFormList, SumFuHalvesOnlyTheWinningBlockOnRon)
{
    // Full values are 4 for the simple triplet, 4 for the pair and 0 for the run. Moving the
    // winning index shows that ron halves one block at a time, and that with the last argument
    // false the index has no effect.
    CMentsuFormList list = Forms({{"5m", kFormKoutsu}, {"1z", kFormAtama}, {"2p", kFormShuntsu}});
    // East is both winds: a double-wind pair, 4 fu; the triplet 4.
    EXPECT_EQ(list.SumFu(0, 0, true), 8) << "index -1 halves nothing";
    list.SetWinningIndex(1);
    EXPECT_EQ(list.SumFu(0, 0, true), 4 + 2) << "the pair at the winning index counts 2, not 4";
    EXPECT_EQ(list.SumFu(0, 0, false), 8);
    list.SetWinningIndex(0);
    EXPECT_EQ(list.SumFu(0, 0, true), 2 + 4);
}

TEST(MentsuFormList, SortShapesGroupModePutsPairsThenTriplets)
{
    CMentsuFormList list =
        Forms({{"1m", kFormShuntsu}, {"5p", kFormKoutsu}, {"7z", kFormToitsu}, {"3s", kFormRyanmen}});
    // Group mode orders by kind of block: pair, triplet, run, then the partial shape. The blocks
    // are appended in a different order, so the result cannot come from leaving the list alone.
    list.SortShapes(CPaiTally(), CPaiPool(), true, 0);
    EXPECT_EQ(Describe(list), "7z:4 5p:2 1m:1 3s:5 ");
}

TEST(MentsuFormList, SortShapesPutsCompleteBlocksFirstThenByImprovement)
{
    // Values with every copy unseen: gap 3-5p 48, two-sided 4-5m 100, pair
    // of white 56.
    CMentsuFormList list =
        Forms({{"3p", kFormKanchan}, {"4m", kFormRyanmen}, {"1s", kFormShuntsu}, {"5z", kFormToitsu}});
    // The finished run leads although it has nothing left to improve; the partial shapes follow in
    // falling value, 100, 56, 48.
    list.SortShapes(CPaiTally(), CPaiPool(), false, 0);
    EXPECT_EQ(Describe(list), "1s:1 4m:5 5z:4 3p:7 ");
}

TEST(MentsuFormList, SortShapesTerminalMode)
{
    CMentsuFormList list =
        Forms({{"4m", kFormRyanmen}, {"1p", kFormToitsu}, {"7s", kFormKanchan}, {"7m", kFormShuntsu}});
    // The 4-5m shape is worth 100 in plain mode but cannot become a run with a 1 or 9, so in
    // terminal mode it scores 0 and drops to the end.
    list.SortShapes(CPaiTally(), CPaiPool(), false, 2);
    EXPECT_EQ(Describe(list), "7m:1 7s:7 1p:4 4m:5 ");
}

TEST(MentsuFormList, CopyTakesBlocksIndexAndCounters)
{
    // Counting is switched on here so that the copied counter has a value other than 0 to compare.
    CMentsuFormList source = Forms({{"1m", kFormShuntsu}, {"9p", kFormAtama}}, true);
    source.SetWinningIndex(1);
    CMentsuFormList target(14);
    target.Copy(source);
    EXPECT_EQ(Describe(target), Describe(source));
    EXPECT_EQ(target.GetWinningIndex(), 1);
    EXPECT_EQ(target.GetKindCount(kFormAtama), 1);
    EXPECT_EQ(target.GetCapacity(), 14);
    target.Swap(0, 1);
    EXPECT_EQ(Describe(target), "9p:9 1m:1 ");
}

TEST(MentsuFormList, FlatRecordKeepsIndexAndCounters)
{
    CMentsuFormList list = Forms({{"2m", kFormShuntsu}, {"6s", kFormShuntsu}, {"4z", kFormAtama}}, true);
    list.SetWinningIndex(2);
    // The header takes 56 bytes: the winning index, twelve 4-byte counters from offset 4, and the
    // block count at offset 52. Each block adds 12 bytes, so three blocks give 92. Integers are
    // stored low byte first.
    testutil::Bytes expected(56 + 3 * 12, 0);
    expected[0] = 2;         // winning index
    expected[4 + 4 * 1] = 2; // two sequences
    expected[4 + 4 * 9] = 1; // one pair of a complete hand
    expected[52] = 3;        // count
    // Each row is a tile code, a kind and four flag bytes. Codes run through the suits in steps of
    // nine, so 6s is 18 + 5 = 23 and 4z is 27 + 3 = 30.
    const uint8_t blocks[3][12] = {{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                                   {23, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                                   {30, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}};
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 12; ++i)
            expected[static_cast<std::size_t>(56 + 12 * b + i)] = blocks[b][i];
    EXPECT_EQ(testutil::SaveBytes(list), expected);

    CMentsuFormList loaded(14);
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    // Loading replaces the capacity of 14 with 4, the same limit that makes a record of five
    // blocks invalid.
    EXPECT_EQ(loaded.GetCapacity(), 4);
    EXPECT_EQ(loaded.GetKindCount(kFormShuntsu), 2);
    EXPECT_EQ(loaded.GetKindCount(kFormAtama), 1);
    EXPECT_EQ(loaded.GetWinningIndex(), 2);
    EXPECT_EQ(Describe(loaded), Describe(list));
    EXPECT_EQ(testutil::SaveBytes(loaded), expected);

    // An empty list still writes its full header, and its index of -1 begins with the byte 0xff.
    // Counters are signed and come back as stored, even below zero.
    CMentsuFormList negative;
    negative.SetKindCount(0, -3);
    const testutil::Bytes empty = testutil::SaveBytes(negative);
    EXPECT_EQ(empty.size(), 56u);
    EXPECT_EQ(empty[0], 0xff);
    ASSERT_TRUE(testutil::LoadBytes(loaded, empty));
    EXPECT_EQ(loaded.GetKindCount(0), -3);
}

TEST(MentsuFormList, LoadRefusesCorruptRecords)
{
    CMentsuFormList four =
        Forms({{"1m", kFormShuntsu}, {"1p", kFormShuntsu}, {"1s", kFormShuntsu}, {"1z", kFormKoutsu}});
    const testutil::Bytes good = testutil::SaveBytes(four);
    testutil::Bytes five = good;
    testutil::PutU32(five, 52, 5);
    // The buffer grows along with the count, so the record is refused for having too many blocks
    // and not for being too short.
    five.resize(56 + 5 * 12, 0);
    testutil::Bytes indexHigh = good;
    testutil::PutU32(indexHigh, 0, 4);
    testutil::Bytes indexLow = good;
    // -1 is the one negative index with a meaning, no winning block, so -2 is the nearest value
    // that must fail.
    testutil::PutU32(indexLow, 0, static_cast<uint32_t>(-2));
    testutil::Bytes badBlock = good;
    // The fault sits in the fourth block, after three good ones have been read. A loader that
    // filled the list as it went would leave it half changed.
    badBlock[56 + 12 * 3] = 40;
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"five blocks", five},
        {"winning index 4", indexHigh},
        {"winning index -2", indexLow},
        {"bad tile in the last block", badBlock},
        {"short", testutil::Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        // The list starts with one known block, so a failed load can be shown to leave the old
        // content in place.
        CMentsuFormList list = Forms({{"7z", kFormKoutsu}});
        EXPECT_FALSE(testutil::LoadBytes(list, record));
        EXPECT_EQ(Describe(list), "7z:2 ");
    }
    CMentsuFormList list;
    // The unaltered record must load; otherwise the refusals above could come from a fault in the
    // shared base record.
    EXPECT_TRUE(testutil::LoadBytes(list, good));
}
