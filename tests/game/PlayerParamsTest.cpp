/*
 * Checks how a computer seat turns its settings into behaviour. A seat draws on one of two
 * sources, a parameter set or the statistics kept per category, and the kind of thinking together
 * with the number of recorded hands decides which. The tests set these inputs on a CPlayer and
 * read back the switches, tendencies and weights derived from them. Where a hand, a wall or
 * wallets are needed, they come from a Table, and a dealt seat is prepared for its first turn
 * before its shanten or modes are read.
 */
#include "game/Player.h"
#include "game/SeatParams.h"
#include "game/Taku.h"

#include <gtest/gtest.h>

#include "tests/game/SeatTestSupport.h"

using seattest::Table;
using seattest::Tile;

namespace
{
// Only the number of hands is set, since it decides whether a record is thick enough to use. The
// other fields keep their cleared defaults.
CPlayStats StatsWithHands(int hands)
{
    CPlayStats s;
    s.m_wHands = static_cast<uint16_t>(hands);
    return s;
}
} // namespace

// SetParams derives the switch word and the think settings at once, so both can be read without
// another call.
TEST(PlayerParams, SwitchesFollowTheRecordBitByBit)
{
    CPlayer p;
    p.SetParams(GetBuiltinSeatParams(8));
    const uint32_t flags = p.GetSwitches();
    struct Case
    {
        int bit;
        bool on;
        const char* why;
    } cases[] = {
        {0, true, "reading flag R0"},
        {2, true, "reading flag R2"},
        {3, false, "P37, never fold"},
        {4, false, "P38"},
        {5, true, "P39"},
        {7, false, "own settings"},
        {8, false, "own settings"},
        {9, true, "P43 flag"},
        {10, true, "P44 flag"},
        {11, true, "P45 flag"},
        {12, true, "P14"},
        {13, false, "P15"},
        {14, true, "P16"},
        {19, true, "P23"},
        {22, true, "P26"},
        {23, true, "P28"},
        {24, true, "P29"},
        {25, false, "P30"},
        {27, true, "P32"},
        {28, false, "P34"},
        {29, true, "P12"},
        {30, false, "unused"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The shift binds tighter than &, so this picks out the single bit.
        EXPECT_EQ((flags >> c.bit & 1u) != 0, c.on) << c.bit;
    }
    const ThinkSettings& t = p.GetThinkSettings();
    EXPECT_EQ(t.CautionLevel, 10);
    EXPECT_EQ(t.ReadKabe, 9);
    EXPECT_EQ(t.ReadGuess, 9);
    EXPECT_EQ(t.FoldDraws[2], 7);
    EXPECT_EQ(t.WaryOrder, (std::array<int8_t, 5>{3, 2, 1, 4, 0}));
    EXPECT_EQ(t.WinMinPoints, 8000);
}

// Two things must hold before statistics replace the own settings: a kind that allows them and at
// least 10 hands. By conditions even 50 hands change nothing; by statistics 9 hands are one short.
TEST(PlayerParams, StatisticsTypeSeatUsesItsStatisticsFromTenHands)
{
    struct Case
    {
        int kind;
        int hands;
        bool own;
    } cases[] = {{kThinkByConditions, 50, true},
                 {kThinkByStatistics, 9, true},
                 {kThinkByStatistics, 10, false},
                 {kThinkUser, 10, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hands);
        CPlayer p;
        p.SetThinkKind(c.kind);
        p.SetThinkingStats(0, StatsWithHands(c.hands));
        EXPECT_EQ(p.UseOwnSettings(), c.own);
        EXPECT_EQ(p.UsesOwnSettings(), c.own);
    }
}

TEST(PlayerParams, StatisticsModeSetsTheReadingBitsAndFoldSwitches)
{
    CPlayer p;
    CSeatParams params;
    // With the reading settings cleared, bits 0 to 2 start at 0. When they are on later, they can
    // only come from the statistics mode.
    params.m_bRead = {0, 0, 0};
    p.SetParams(params);
    EXPECT_EQ(p.GetSwitches() & 7u, 0u);

    p.SetThinkKind(kThinkByStatistics);
    CPlayStats s = StatsWithHands(20);
    // Both reasons have the same share, 1 of 20 hands, so the two fold switches differ only
    // through their limits.
    s.m_wFoldReason[2] = 1; // 5 %: above 4
    s.m_wFoldReason[3] = 1; // 5 %: not above 9
    p.SetThinkingStats(0, s);
    p.DeriveSwitches();
    EXPECT_EQ(p.GetSwitches() & 7u, 7u);
    EXPECT_TRUE(p.GetFoldSwitch7());
    EXPECT_FALSE(p.GetFoldSwitch8());
    // Bits 7 and 8 repeat the two fold switches in the packed word.
    EXPECT_NE(p.GetSwitches() & (1u << 7), 0u);
    EXPECT_EQ(p.GetSwitches() & (1u << 8), 0u);
}

TEST(PlayerParams, AThinStatisticsCategoryFallsBackToItsBuiltinRow)
{
    CPlayer p;
    p.SetThinkKind(kThinkByStatistics);
    CSeatParams own;
    // This value marks the own set, so that a swap for built-in row 0 shows in the comparison.
    own.m_nCallLevel = -7;
    p.SetParams(own);
    // Category 0 is current: 3 hands are too few, so row 0 takes over.
    p.SetThinkingStats(0, StatsWithHands(3));
    EXPECT_EQ(p.GetParams(), GetBuiltinSeatParams(0));
    // Another category, or a thick one, leaves the record alone.
    p.SetParams(own);
    // Category 5 is not the current one, so its 3 hands are stored without touching the
    // parameters. The 40 hands in category 0 are enough to keep them.
    p.SetThinkingStats(5, StatsWithHands(3));
    p.SetThinkingStats(0, StatsWithHands(40));
    EXPECT_EQ(p.GetParams(), own);
    EXPECT_EQ(p.GetThinkingStats(5).m_wHands, 3);
    // Built-in rows run from 0 to 23, so 24 is the first index refused.
    EXPECT_FALSE(p.LoadBuiltinParams(24));
    EXPECT_TRUE(p.LoadBuiltinParams(23));
    EXPECT_EQ(p.GetParams(), GetBuiltinSeatParams(23));
}

TEST(PlayerParams, TendenciesFromOwnSettings)
{
    CPlayer p;
    CSeatParams params = GetBuiltinSeatParams(0);
    // The entries all differ, so a getter that read a neighbouring one would give another number.
    params.m_nReading = {2, 3, 4, 5, 6, 7, 8, 9, 10, 1};
    p.SetParams(params);
    EXPECT_EQ(p.GetNakiTendency(), 5);
    EXPECT_EQ(p.GetRiichiTendency(), 7);
    EXPECT_EQ(p.GetRiichiPreference(), 7);
    EXPECT_EQ(p.GetKanTendency(), 5);
    EXPECT_EQ(p.GetDefenceLevel(), 4);
    EXPECT_EQ(p.GetSecondCallTendency(3), 13);
    EXPECT_EQ(p.GetFirstCallTendency(3), 1);
    EXPECT_EQ(p.GetDoraCallTendency(), 0);
    // With an argument of 2, the flush, tanyao, chanta and yakuman weights are twice an entry: 6,
    // 14, 16 and 10 come from 3, 7, 8 and 5. GetYakumanWeight5 multiplies the last of them by
    // five.
    EXPECT_EQ(p.GetFlushWeight(2), 6);    // R8
    EXPECT_EQ(p.GetTanyaoWeight(2), 14);  // R10
    EXPECT_EQ(p.GetChantaWeight(2), 16);  // R11
    EXPECT_EQ(p.GetYakumanWeight(2), 10); // R9
    EXPECT_EQ(p.GetYakumanWeight5(2), 50);
    EXPECT_EQ(p.GetDoraWeight(), 2);      // R3
    EXPECT_EQ(p.GetReadingWeight(3), 15); // R12 x 3 / 2
    EXPECT_EQ(p.GetReadingLevel(), 4);    // R4
    EXPECT_EQ(p.GetWallReading(), 4);
    // Before any discard and without a hand: the early balance.
    EXPECT_EQ(p.GetYakuVsTenpai(), 5);
}

TEST(PlayerParams, TendenciesFromStatistics)
{
    CPlayer p;
    p.SetThinkKind(kThinkByStatistics);
    CPlayStats s = StatsWithHands(30);
    s.m_wRiichi = 0;
    p.SetThinkingStats(0, s);
    EXPECT_FALSE(p.UseOwnSettings());
    // In this mode these getters pass on what the record works out, so they are compared with the
    // record and not with fixed numbers.
    EXPECT_EQ(p.GetKanTendency(), s.GetRiichiKanTendency());
    EXPECT_EQ(p.GetRiichiTendency(), s.GetRiichiTendency());
    EXPECT_EQ(p.GetDefenceLevel(), s.GetDefenceLevel());
    EXPECT_EQ(p.GetReadingWeight(3), 0);
    EXPECT_EQ(p.GetReadingLevel(), 8);
    // Few yakuhai chances: the own formulas stay.
    EXPECT_EQ(p.GetSecondCallTendency(3), 13);
    EXPECT_EQ(p.GetFirstCallTendency(3), 1);
    const int d = s.GetDefenceLevel();
    // The scale is steeper above level 5: level 5 gives 2 * 5 = 10, level 6 gives 10 * 6 - 40 = 20
    // and level 10 gives 60.
    EXPECT_EQ(p.GetDefenceScale(), d > 5 ? 10 * d - 40 : 2 * d);
    // With statistics the factor of five used for own settings is left out.
    EXPECT_EQ(p.GetYakumanWeight5(4), p.GetYakumanWeight(4));
    // Without a hand model the statistics have nothing to compare.
    EXPECT_EQ(p.GetYakuVsTenpai(), 0);
}

// The seat's own discards choose the balance: up to 5 the early value, from 6 to 12 the middle
// one, from 13 the late one. The cases sit on both sides of each border.
TEST(PlayerParams, YakuVsTenpaiByDiscardCount)
{
    Table t;
    CSeatParams params;
    params.m_nEarlyBalance = 4;
    params.m_nMiddleBalance = -2;
    params.m_nLateBalance = -9;
    CPlayer& p = t.Seat(1);
    p.SetParams(params);
    t.Deal(1, "19m19p19s1234567z");
    p.PrepareOtherFirstTurn(t.taku.get());
    struct Case
    {
        int discards;
        int expected;
    } cases[] = {{0, 4}, {5, 4}, {6, -2}, {12, -2}, {13, -9}};
    // The count carries over from case to case, so the discards add up within one hand and the
    // cases must stay in rising order.
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.discards);
        for (; made < c.discards; ++made)
        {
            ASSERT_TRUE(p.Draw(Tile("5m"), t.taku.get(), false));
            // Throwing the drawn tile keeps the 13 dealt tiles unchanged, and AfterDiscard makes
            // the hand ready for the next Draw.
            p.Discard(p.GetController()->m_bAddedIndex, t.taku.get());
            p.AfterDiscard(t.taku.get());
        }
        EXPECT_EQ(p.GetYakuVsTenpai(), c.expected);
    }
}

TEST(PlayerParams, CallModeAttacksWhenTheTableIsQuietAndFoldsWhenTheDrawsRunOut)
{
    Table t;
    // A real wall is needed because the test later draws it down to reach the last stage.
    t.taku->GetYama().BuildFromSeed(17, nullptr);
    t.taku->GetYama().SetupDeadWall();
    t.Deal(1, "147m258p369s1234z");
    CPlayer& p = t.Seat(1);
    p.PrepareOtherFirstTurn(t.taku.get());
    ASSERT_GE(p.GetShanten(), 2);
    p.UpdateCallMode(t.taku.get());
    EXPECT_EQ(p.GetCallMode(), 1);
    EXPECT_EQ(p.GetDefenceMode(), 1);

    // Late in the hand a seat far from tenpai whose switch says so folds.
    CSeatParams params;
    params.m_bFold[0] = 0; // may fold
    params.m_bFold[1] = 1; // fold when the shanten reaches the draws left
    p.SetParams(params);
    // Eight live tiles are two more draws for each of the four seats. The shanten is at least 2,
    // so it has reached the draws left and the mode turns to 2.
    while (t.taku->GetLiveTilesLeft() > 8)
        t.taku->GetYama().Draw();
    EXPECT_EQ(t.taku->GetStage(), 2);
    EXPECT_TRUE(p.ShouldFoldForDraws(2, 2));
    EXPECT_FALSE(p.ShouldFoldForDraws(3, 2));
    p.UpdateCallMode(t.taku.get());
    EXPECT_EQ(p.GetCallMode(), 2);

    // A character set never to fold skips the fold tests, and the switch says so.
    params.m_bFold[0] = 1;
    p.SetParams(params);
    EXPECT_TRUE(p.GetSwitch3());
    EXPECT_NE(p.GetSwitches() & (1u << 3), 0u);
    // m_bFold[1] is still on and the wall still short, so it is the never-fold setting that keeps
    // the mode from 2.
    p.UpdateCallMode(t.taku.get());
    EXPECT_NE(p.GetCallMode(), 2);
}

// Each setting has its own border. Index 1 folds when draws <= shanten, index 2 only when draws <
// shanten. Index 6 folds up to m_nFoldDraws43 = 2 draws here. The 44 and 45 settings reach up to 4
// and 5 draws, but at 4 draws the 44 setting does not fold with a shanten of 1.
TEST(PlayerParams, FoldingForDrawsByTheFiveSwitches)
{
    struct Case
    {
        int flag; // which fold setting is on
        int draws;
        int shanten;
        bool fold;
    } cases[] = {
        {1, 3, 3, true},  {1, 4, 3, false}, {2, 3, 3, false},  {2, 2, 3, true},  {6, 2, 1, true},
        {6, 3, 1, false}, {44, 4, 2, true}, {44, 4, 1, false}, {45, 5, 3, true}, {45, 6, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flag * 100 + c.draws * 10 + c.shanten);
        CPlayer p;
        CSeatParams params;
        // Entry 0 means never fold; left on, it would hide the setting under test.
        params.m_bFold[0] = 0;
        params.m_nFoldDraws43 = 2;
        params.m_nFoldDraws44 = 4;
        params.m_nFoldDraws45 = 5;
        // Settings 44 and 45 have fields of their own; the other flags are indexes into m_bFold.
        if (c.flag == 44)
            params.m_bFold44 = 1;
        else if (c.flag == 45)
            params.m_bFold45 = 1;
        else
            params.m_bFold[static_cast<std::size_t>(c.flag)] = 1;
        p.SetParams(params);
        EXPECT_EQ(p.ShouldFoldForDraws(c.draws, c.shanten), c.fold);
    }
    // A statistics-type seat folds when it cannot reach tenpai in the draws left.
    CPlayer s;
    s.SetThinkKind(kThinkByStatistics);
    s.SetThinkingStats(0, StatsWithHands(20));
    // One draw cannot bring a shanten of 2 down to 0, two draws just can.
    EXPECT_TRUE(s.ShouldFoldForDraws(1, 2));
    EXPECT_FALSE(s.ShouldFoldForDraws(2, 2));
}

// A finished hand is counted in one place at most, under the seat's current category. Each case
// uses a new table, so a hand counted in an earlier case cannot show up again.
TEST(PlayerParams, HandRecordGoesWhereTheTargetSays)
{
    struct Case
    {
        int target;
        int thinking;
        int user;
    } cases[] = {{kStatsToThinking, 1, 0}, {kStatsToUser, 0, 1}, {kStatsNowhere, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Table t;
        t.Deal(1, "123m456p789s1122z");
        CPlayer& p = t.Seat(1);
        p.PrepareOtherFirstTurn(t.taku.get());
        p.SetStatsTarget(c.target);
        p.AccumulateHandStats();
        EXPECT_EQ(p.GetThinkingStats(p.GetCategory()).m_wHands, c.thinking);
        EXPECT_EQ(p.GetUserStats(p.GetCategory()).m_wHands, c.user);
    }
}

TEST(PlayerParams, GoalPointsFromTheTable)
{
    Table t;
    int s = 0;
    // Two seats tie at 25000 behind the 30000 of seat 2, so the second place is worth 25000
    // whichever of the two holds it.
    for (const int total : {25000, 25000, 30000, 20000})
        t.taku->GetSeatWallet(s++).InitForTotal(total);
    CSeatParams params;
    params.m_nGoalKind = kGoalTop;
    EXPECT_EQ(params.GetGoalPoints(*t.taku), 30000);
    params.m_nGoalKind = kGoalSecond;
    EXPECT_EQ(params.GetGoalPoints(*t.taku), 25000);
    params.m_nGoalKind = kGoal30000;
    EXPECT_EQ(params.GetGoalPoints(*t.taku), 30000);
}
