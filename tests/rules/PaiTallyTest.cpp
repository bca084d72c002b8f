/*
 * Exercises signed-byte counts for the 34 kinds together with a running total for each suit.
 * Adding and removing must change both, since the total, the used suits and the saved record all
 * rely on the suit totals. Tiles arrive singly, from hands, lists, forms and melds, and some adds
 * are filtered by a mask.
 */
#include "rules/PaiTally.h"

#include "rules/Mentsu.h"
#include "rules/PaiMask.h"
#include "rules/Tehai18.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Hand;
using testutil::Tile;

TEST(PaiTally, KindsAndSuitTotalsMoveTogether)
{
    CPaiTally t;
    t.AddTehai(Hand("1150m23p99s77z"));
    EXPECT_EQ(t.GetCount(Tile("1m")), 2);
    EXPECT_EQ(t.GetCount(Tile("5m")), 2) << "the red five counts as its kind";
    EXPECT_EQ(t.GetSuitTotal(0), 4);
    EXPECT_EQ(t.GetSuitTotal(3), 2);
    EXPECT_EQ(t.GetTotal(), 10);
    EXPECT_EQ(t.GetNumberCount(0), 2);
    EXPECT_EQ(t.GetNumberCount(8), 2);
    // The flag says whether honours count as a suit: characters, circles and bamboos give 3, and
    // the 7z pair makes it 4.
    EXPECT_EQ(t.CountUsedSuits(false), 3);
    EXPECT_EQ(t.CountUsedSuits(true), 4);

    // The result is the number really removed, 2 of the 3 asked for, and the suit total falls by
    // the same amount, from 4 to 2.
    EXPECT_EQ(t.RemovePai(Tile("1m"), 3), 2) << "only the copies held";
    EXPECT_EQ(t.GetCount(Tile("1m")), 0);
    EXPECT_EQ(t.GetSuitTotal(0), 2);
    EXPECT_EQ(t.RemovePai(Tile("4z"), 1), 0);
}

TEST(PaiTally, MaskedAdds)
{
    CPaiMask honours;
    honours.SetWord(3, 127);
    CPaiTally t;
    // Only kinds in the mask are added, so 123m is skipped and the two 7z count.
    t.AddTehai(Hand("123m77z"), &honours);
    EXPECT_EQ(t.GetTotal(), 2);
    t.AddPai(Tile("1m"), &honours);
    EXPECT_EQ(t.GetTotal(), 2);
    t.AddPai(Tile("1m"));
    EXPECT_EQ(t.GetTotal(), 3);

    CTehai18 list;
    for (const CPai& p : testutil::Tiles("111122223333444455z"))
        list.Append(p);
    CPaiTally fromList;
    fromList.AddPaiList(list);
    EXPECT_EQ(fromList.GetSuitTotal(3), 18);
}

TEST(PaiTally, TotalReadsSuitTotalsUnsigned)
{
    CPaiTally t;
    t.AddKind(0, 100);
    t.AddKind(1, 100); // the characters total wraps to -56 as a signed byte
    EXPECT_EQ(t.GetSuitTotal(0), -56);
    // Each suit total is read back as an unsigned byte, so -56 counts as 200. Summing the signed
    // values would give a negative total.
    EXPECT_EQ(t.GetTotal(), 200);
}

TEST(PaiTally, MainSuitOfANumberTiesToTheLowestSuit)
{
    CPaiTally t;
    t.AddTehai(Hand("33m3p33s"));
    // Number index 2 means the 3s: two in characters, one in circles, two in bamboos, and the tie
    // goes to characters.
    EXPECT_EQ(t.GetMainSuitOfNumber(2), 0);
    t.AddPai(Tile("3p"));
    t.AddPai(Tile("3p"));
    EXPECT_EQ(t.GetMainSuitOfNumber(2), 1);
    EXPECT_EQ(t.GetMainSuitOfNumber(6), 0) << "nothing held: characters";
}

TEST(PaiTally, BlockTiles)
{
    struct Row
    {
        int kind;
        const char* tiles;
    };
    // Both 4 and 9 add a pair, while 0 and 5 to 8 add nothing. A form and a meld of the same kind
    // must agree on this.
    const Row rows[] = {{1, "345p"}, {2, "333p"}, {3, "3333p"}, {4, "33p"}, {9, "33p"},
                        {5, ""},     {6, ""},     {7, ""},      {8, ""},    {0, ""}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.kind);
        CPaiTally viaForm;
        viaForm.AddForm(CMentsuForm(Tile("3p"), r.kind));
        CPaiTally viaMeld;
        CMentsu meld;
        meld.Set(Tile("3p"), r.kind, 1, 1, 0);
        viaMeld.AddMentsu(meld);
        CPaiTally expected;
        for (const CPai& p : testutil::Tiles(r.tiles))
            expected.AddPai(p);
        EXPECT_EQ(viaForm, expected);
        EXPECT_EQ(viaMeld, expected);
    }
}

TEST(PaiTally, KindsHeldAtLeast)
{
    CPaiTally t;
    t.AddTehai(Hand("1112m99p1112222z"));
    EXPECT_EQ(t.CountSuitKindsAtLeast(0, 1), 2);
    EXPECT_EQ(t.CountSuitKindsAtLeast(0, 3), 1);
    EXPECT_EQ(t.CountSuitKindsAtLeast(3, 2), 2);
    // 1m, 9p, 1z and 2z are each held at least twice; 2m is held once.
    EXPECT_EQ(t.CountKindsAtLeast(2), 4);
    // A threshold of 0 is met by kinds not held too, so all 34 count.
    EXPECT_EQ(t.CountKindsAtLeast(0), 34);
}

TEST(PaiTally, FlatRecordBothWays)
{
    CPaiTally t;
    t.AddTehai(Hand("1m99p7z"));
    // A count may go below zero. Kind 20 belongs to the bamboos, so byte 20 and the bamboo total
    // at byte 36 both become 0xff.
    t.AddKind(20, -1);
    testutil::Bytes expected(38, 0);
    expected[0] = 1;
    expected[17] = 2;
    expected[20] = 0xff;
    expected[33] = 1;
    expected[34] = 1;    // characters total
    expected[35] = 2;    // circles
    expected[36] = 0xff; // bamboos
    expected[37] = 1;    // honours
    EXPECT_EQ(testutil::SaveBytes(t), expected);

    CPaiTally loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded, t);
    EXPECT_FALSE(testutil::LoadBytes(loaded, testutil::Bytes(37, 0)));
    EXPECT_EQ(loaded, t);
}
