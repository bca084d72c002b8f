/*
 * Checks the conversions between stored records and the values the parameter pages show, without
 * creating a widget. A fields type is read with FromRecord, possibly changed, and written back
 * with ToRecord, which leaves alone what its page does not own. That lets several of them write
 * into one record in turn. Separate rule functions handle clamping, typed text, captions and the
 * order of the watched items.
 */
#include "chareditor/CondEditFields.h"

#include <gtest/gtest.h>

using namespace condedit;

// The points and gap radios swap the stored flag, 1 becoming index 0 and 0 becoming index 1, while
// a RankTest of 2 stays 2.
TEST(CondEditFields, ConditionRadiosAreTheInverseOfTheStoredFlags)
{
    CondRecord r;
    r.FromRound = 5;
    r.AllLastOnly = 1;
    r.DealerOnly = 0;
    r.UseRank = 1;
    r.Rank = 3;
    r.RankTest = 2;
    r.UsePoints = 1;
    r.Points = -2300;
    r.PointsAtLeast = 1;
    r.UseTopGap = 1;
    r.TopGap = 8000;
    r.TopGapAtLeast = 0;
    r.Enabled = 1;
    const ConditionFields f = ConditionFields::FromRecord(r);
    EXPECT_EQ(f.firstHand, 5);
    EXPECT_EQ(f.rankRadio, 2);
    EXPECT_EQ(f.pointsRadio, 0) << "以上 is index 0, stored 1";
    EXPECT_EQ(f.gapRadio, 1) << "未満 is index 1, stored 0";
    CondRecord back;
    // An unlikely value, so an accidental write by ToRecord would show.
    back.Enabled = 7;
    f.ToRecord(back);
    EXPECT_EQ(back.Enabled, 7) << "the enabled flag is not the editor's";
    // With the flag copied by hand, comparing whole records reveals a field lost in either
    // direction.
    back.Enabled = r.Enabled;
    EXPECT_EQ(back, r);
}

TEST(CondEditFields, ParameterPagesRoundTripEveryInt)
{
    PolicyRecord r;
    // Gives values from 0 to 10 that differ between neighbours (0, 7, 3, 10 and so on), so two
    // swapped fields would not match.
    for (int i = 0; i < PolicyRecord::kCount; ++i)
        r[i] = (i * 7) % 11;
    // Must be a permutation of 0 to 4, because the page lists each item once and writes back
    // positions.
    r.WaryOrder = {4, 2, 0, 1, 3};
    r.AlwaysWin = 0;
    r.NeverFold = 1;
    r.FoldDraws1Shanten = 0;
    r.FoldDraws2Shanten = 5;
    r.PassHighGap = 1200;
    // These entries are reduced to 0 or 1, as a two-way choice cannot carry more. Entry 12, for
    // example, goes from 84 % 11 = 7 to 1.
    for (int i : {12, 14, 15, 16, 17, 18, 19, 20, 23, 24, 25, 26, 28, 30, 31, 32, 34, 38, 39, 40, 41, 42})
        r[i] = r[i] % 2;
    PolicyRecord back;
    // Starting from zero, the final comparison holds only if the four fields types together write
    // back every nonzero entry.
    back.SetZero();
    PolicyFields::FromRecord(r).ToRecord(back);
    ReachFields::FromRecord(r).ToRecord(back);
    AgariFields::FromRecord(r).ToRecord(back);
    const OriFields ori = OriFields::FromRecord(r);
    EXPECT_EQ(ori.radio, 0);
    EXPECT_EQ(ori.drawChecks[0], 0);
    EXPECT_EQ(ori.drawChecks[1], 1);
    ori.ToRecord(back);
    EXPECT_EQ(back, r);
}

TEST(CondEditFields, WinAndFoldConversions)
{
    PolicyRecord r;
    AgariFields agari = AgariFields::FromRecord(r);
    EXPECT_EQ(agari.radio, 0) << "a new character always wins";
    r.PassHighGap = 750000;
    agari = AgariFields::FromRecord(r);
    // 750000 is cut to the limit of 500000, and a difference at the limit counts as switched off,
    // so the check is 0. The 1999 below stays under it and ticks the check.
    agari.ApplyDifferenceRule();
    EXPECT_EQ(agari.difference, 500000);
    EXPECT_EQ(agari.differenceCheck, 0);
    agari.difference = 1999;
    agari.winPoints = 1250;
    agari.passBelowPoints = -150;
    agari.ApplyDifferenceRule();
    EXPECT_EQ(agari.differenceCheck, 1);
    // Cuts towards zero, so -150 becomes -100 and not -200.
    agari.TruncateToHundreds();
    EXPECT_EQ(agari.winPoints, 1200);
    EXPECT_EQ(agari.passBelowPoints, -100);
    EXPECT_EQ(agari.difference, 1900);

    OriFields ori = OriFields::FromRecord(PolicyRecord{});
    EXPECT_EQ(ori.radio, 0) << "a new character never folds";
    ori.radio = 1;
    ori.drawChecks[2] = 0;
    ori.drawCounts[2] = 9;
    PolicyRecord out;
    ori.ToRecord(out);
    EXPECT_EQ(out.NeverFold, 0);
    EXPECT_EQ(out.FoldDraws3Shanten, 0) << "an unticked count is stored as 0 whatever the edit shows";
    EXPECT_EQ(out.FoldDraws1Shanten, 1);
}

TEST(CondEditFields, AllFoldConditionsOffMeansNeverFold)
{
    PolicyRecord r;
    OriFields ori = OriFields::FromRecord(r);
    ori.radio = 1;
    ori.drawChecks = {0, 0, 0};
    ori.ToRecord(r);
    // The radio wrote NeverFold as 0, but with no fold condition left the rule turns it back to 1.
    ApplyNeverFoldRule(r);
    EXPECT_EQ(r.NeverFold, 1);
    for (int i = 38; i <= 45; ++i)
        EXPECT_EQ(r[i], 0) << i;

    r.NeverFold = 0;
    r.FoldDealerRiichi = 1;
    ApplyNeverFoldRule(r);
    EXPECT_EQ(r.NeverFold, 0) << "one condition keeps folding by conditions";
}

TEST(CondEditFields, WatchedItemsMoveWithinTheList)
{
    PolicyFields f = PolicyFields::FromRecord(PolicyRecord{});
    ASSERT_EQ(f.watched, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(MoveWatched(f.watched, 4, 1)) << "↓ on the fifth";
    EXPECT_FALSE(MoveWatched(f.watched, 0, -1)) << "↑ on the first";
    EXPECT_FALSE(MoveWatched(f.watched, -1, 1)) << "no selection";
    for (int at = 4; at > 0; --at)
        EXPECT_TRUE(MoveWatched(f.watched, at, -1));
    PolicyRecord out;
    f.ToRecord(out);
    // The list now reads 4, 0, 1, 2, 3, but the record stores each item's position: item 0 is at 1
    // and item 4 at 0, which gives {1, 2, 3, 4, 0}.
    EXPECT_EQ(out.WaryOrder, (std::array<int32_t, 5>{1, 2, 3, 4, 0})) << "満貫 on top";

    PolicyRecord odd;
    // A repeated position and one out of range must not drop an item from the list.
    odd.WaryOrder = {0, 0, 7, 1, 2};
    EXPECT_EQ(PolicyFields::FromRecord(odd).watched.size(), 5u) << "every item stays listed";
}

TEST(CondEditFields, SignedNumberFilter)
{
    // The limit changes only in rows where a single character remains: 7 after a lone minus, 6
    // after a lone digit. That leaves room for six digits with or without a sign. Longer results
    // keep the 32767 passed in.
    const struct
    {
        std::u32string typed;
        std::u32string left;
        int limit;
    } rows[] = {
        {U"12a3", U"123", 32767}, {U"-5-0", U"-50", 32767}, {U"a", U"", 32767},   {U"-", U"-", 7},
        {U"5", U"5", 6},          {U"1漢2", U"12", 32767},  {U"漢", U"", 32767}, {U"a5", U"5", 6},
        {U"--", U"-", 7},         {U"", U"", 32767},
    };
    for (const auto& row : rows)
    {
        std::u32string text = row.typed;
        int limit = 32767;
        FilterSignedNumber(text, limit);
        EXPECT_EQ(text, row.left);
        EXPECT_EQ(limit, row.limit);
    }
}

// Cuts to hundreds towards zero and then holds the result within plus or minus 100000: 99 gives 0
// and 123456 gives 100000.
TEST(CondEditFields, HundredsRule)
{
    const int rows[][2] = {{-250, -200},    {123456, 100000},   {-1234, -1200}, {-123456, -100000},
                           {150, 100},      {-150, -100},       {99, 0},        {100000, 100000}};
    for (const auto& row : rows)
        EXPECT_EQ(ToHundredsInRange(row[0]), row[1]) << row[0];
}

TEST(CondEditFields, GapCaptionAndHandLabels)
{
    // The second-place caption needs rank 1 together with radio 0 or 2. With radio 1 or rank 2 the
    // gap is measured to the top.
    EXPECT_STREQ(GapCaption(U"1", 0), "２位との点差");
    EXPECT_STREQ(GapCaption(U"1", 2), "２位との点差");
    EXPECT_STREQ(GapCaption(U"1", 1), "トップとの点差");
    EXPECT_STREQ(GapCaption(U"2", 0), "トップとの点差");
    EXPECT_STREQ(GapCaption(U"", 0), "トップとの点差");

    // The same index reads differently by game type: index 7 is 北四局 for type 1 but 東八局 for type 2,
    // which never leaves the east round here.
    EXPECT_EQ(HandLabel(0, 0), "東一局以降有効");
    EXPECT_EQ(HandLabel(0, 4), "南一局以降有効");
    EXPECT_EQ(HandLabel(1, 7), "北四局以降有効");
    EXPECT_EQ(HandLabel(2, 7), "東八局以降有効");
    EXPECT_EQ(HandLabel(3, 3), "東四局以降有効");
    EXPECT_EQ(HandLabel(3, 4), "");
}
