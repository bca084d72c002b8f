/*
 * Checks helpers that work on value tables with one entry per tile kind, nine per suit and the
 * honours from index 27. The best-scored search combines such a table with a score list and a held
 * hand; the other tests cover adding, converting, clearing and choosing a suit. Within a test,
 * later steps work on what earlier ones left in the tables.
 */
#include "rules/PaiValues.h"

#include "rules/PaiMask.h"
#include "rules/PaiScoreList.h"
#include "rules/PaiTally.h"

#include <array>

#include "tests/rules/RulesTestUtil.h"

TEST(PaiValues, BestScoredTileWithinBoundsAndNotHeld)
{
    std::array<int16_t, kPaiKinds> values{};
    values[0] = 50;  // 1m
    values[1] = 80;  // 2m
    values[2] = 80;  // 3m
    values[27] = 90; // east
    CPaiScoreList list;
    list.Append(testutil::Tile("1m"), 10);
    list.Append(testutil::Tile("2m"), 20);
    list.Append(testutil::Tile("3m"), 20);
    list.Append(testutil::Tile("1z"), 30);
    const CTehai hand = testutil::Hand("1z");
    CPai out;
    // East is held, so out; the 2m and 3m tie and the first stays.
    EXPECT_EQ(FindBestScoredPai(values, list, out, hand, 30, 10), 80);
    EXPECT_EQ(out, testutil::Tile("2m"));
    // Both bounds are inclusive.
    EXPECT_EQ(FindBestScoredPai(values, list, out, CTehai(), 10, 10), 50);
    // The range 9 down to 0 misses the scores 10, 20 and 30, so the result is -1000 and out loses
    // the 1m left by the call before.
    EXPECT_EQ(FindBestScoredPai(values, list, out, CTehai(), 9, 0), -1000);
    EXPECT_TRUE(out.IsNone());
}

TEST(PaiValues, ValueTables)
{
    std::array<int16_t, kPaiKinds> values{};
    values[4] = 990;
    CPaiMask mask;
    mask.SetPai(testutil::Tile("5m"));
    mask.SetPai(testutil::Tile("7z"));
    AddPaiValueClamped(values, mask, 25);
    // 990 + 25 = 1015 is cut to the upper bound 1000.
    EXPECT_EQ(values[4], 1000);
    EXPECT_EQ(values[33], 25);
    AddPaiValueClamped(values, mask, -3000);
    EXPECT_EQ(values[33], -1000);

    std::array<int16_t, 4 * kPaiKinds> rows{};
    AddPaiValueRows(rows, 5, 7);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(rows[static_cast<std::size_t>(row * kPaiKinds + 5)], 7);
    EXPECT_EQ(rows[6], 0);

    std::array<int32_t, kPaiKinds> ints{};
    PaiValuesToInts(values, ints);
    EXPECT_EQ(ints[33], -1000);
    ints[0] = 70000;
    IntsToPaiValues(ints, values);
    // 70000 does not fit 16 bits. The conversion wraps to 70000 - 65536 = 4464 instead of clamping
    // as the add does.
    EXPECT_EQ(values[0], static_cast<int16_t>(70000));

    std::array<int32_t, 68> block;
    block.fill(3);
    ClearInts68(block);
    EXPECT_EQ(block[67], 0);
}

TEST(PaiValues, SecondFewestSuit)
{
    struct Row
    {
        const char* tiles;
        int suit;
    };
    const Row rows[] = {
        {"123m4p5s", 2}, // fewest: circles (earlier of the tie), then bamboos
        {"12m34p56s", 1},
        {"1m234p5678s", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        CPaiTally tally;
        tally.AddTehai(testutil::Hand(row.tiles));
        EXPECT_EQ(ChooseSecondFewestSuit(tally), row.suit);
    }
}
