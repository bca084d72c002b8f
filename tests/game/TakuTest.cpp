/*
 * Exercises the table object CTaku through the small rig Table: totals, dealer and events are set
 * by hand, a call such as StartRound or ApplyStackedDeal is made, and the getters are read back.
 * Seat numbers stay fixed while winds follow from the dealer and ranks from the wallet totals, so
 * several cases turn on converting between them. Walls that are compared or drawn from are built
 * from a fixed seed first, so runs repeat. The discard test follows the order of a real turn,
 * closing the dealer's discard before the next seat draws.
 */
#include "game/Taku.h"

#include "characters/Think.h"
#include "game/Player.h"
#include "platform/ByteIO.h"
#include "rules/SeatCtrlTurn.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "tests/game/SeatTestSupport.h"

using seattest::Table;
using seattest::Tile;

namespace
{
// Totals go to seats 0, 1, 2, 3 in list order; the callers pass four, one per seat.
void SetTotals(CTaku& taku, std::initializer_list<int> totals)
{
    int s = 0;
    for (const int total : totals)
        taku.GetSeatWallet(s++).InitForTotal(total);
}
} // namespace

TEST(Taku, RankQueriesBreakTiesInSeatOrderThroughTheExchangeSort)
{
    Table t;
    SetTotals(*t.taku, {25000, 25000, 30000, 20000});
    // Bringing seat 2 forward puts seat 0 behind seat 1.
    EXPECT_EQ(t.taku->GetSeatOfRank(1), 2);
    // The sort starts from seats 0, 1, 2, 3 and swaps the first and third entries, giving 2, 1, 0,
    // 3. Equal totals are not swapped, so seat 1 stays ahead of seat 0.
    EXPECT_EQ(t.taku->GetSeatOfRank(2), 1);
    EXPECT_EQ(t.taku->GetSeatOfRank(3), 0);
    EXPECT_EQ(t.taku->GetSeatOfRank(4), 3);
    // Ranks outside 1 to 4 are pulled to the nearest end: 0 answers as rank 1 and 9 as rank 4.
    EXPECT_EQ(t.taku->GetSeatOfRank(0), 2);
    EXPECT_EQ(t.taku->GetSeatOfRank(9), 3);
    // Tied seats share a rank.
    EXPECT_EQ(t.taku->GetRankOfSeat(0), 2);
    EXPECT_EQ(t.taku->GetRankOfSeat(1), 2);
    EXPECT_EQ(t.taku->GetRankOfSeat(2), 1);
    // A rank is one more than the number of seats strictly ahead, so after two seats sharing rank
    // 2 the last seat gets 4 and no seat has 3.
    EXPECT_EQ(t.taku->GetRankOfSeat(3), 4);

    SetTotals(*t.taku, {25000, 25000, 25000, 25000});
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(t.taku->GetSeatOfRank(r), r - 1);
}

TEST(Taku, NewHandGivesOutWindsAndStartsEverySeat)
{
    Table t;
    SetTotals(*t.taku, {20000, 41000, 30000, 9000});
    t.taku->SetHandCount(7);
    t.taku->SetDealer(1, 4);
    uint32_t mask = 0;
    int changed = 0;
    ASSERT_TRUE(t.taku->StartRound(&mask, &changed, false));
    EXPECT_EQ(mask, 0x007e0fffu);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(t.taku->GetRoundState(), 1);
    EXPECT_EQ(t.taku->GetStartSeat(), 1);
    EXPECT_EQ(t.taku->GetTurnSeat(), 1);
    // Winds count upward from the dealer: with dealer 1, seat 2 has wind 1 and seat 0 has wind (0
    // - 1 + 4) % 4 = 3.
    EXPECT_EQ(t.taku->GetSeatOfWind(0), 1);
    EXPECT_EQ(t.taku->GetSeatWind(0), 3);
    EXPECT_EQ(t.taku->GetSeatWind(2), 1);
    EXPECT_EQ(t.taku->GetTurnContext(), kTurnAfterDraw);
    EXPECT_TRUE(t.taku->GetLastDiscard().IsNone());
    EXPECT_EQ(t.taku->GetLastDiscardSeat(), CTaku::kNoSeat);
    EXPECT_EQ(t.taku->GetDiscardLog().GetCount(), 0);
    EXPECT_EQ(t.taku->GetUnseenCount(Tile("5z")), 4);
    EXPECT_EQ(t.taku->GetYakuTable().GetDoraCount(), 0);
    // South 4: the dealer (seat 1) is top by 11000 over the second seat.
    EXPECT_EQ(t.Seat(1).GetCategory(), 17);
    // A non-dealer 21000 behind the top.
    EXPECT_EQ(t.Seat(0).GetCategory(), 23);
    EXPECT_EQ(t.Seat(2).GetCategory(), 22);
}

TEST(Taku, NewHandWithoutADealerLeavesTheStartSeatUnset)
{
    Table t;
    t.taku->SetDealer(CTaku::kNoSeat, CTaku::kNoSeat);
    uint32_t mask = 0;
    int changed = 0;
    t.taku->StartRound(&mask, &changed, false);
    EXPECT_EQ(t.taku->GetStartSeat(), CTaku::kNoSeat);
}

TEST(Taku, AReplayedHandKeepsItsWall)
{
    Table t;
    t.taku->GetYama().BuildFromSeed(99, nullptr);
    std::vector<int> before;
    // Codes are recorded rather than kinds, because a red five and a plain five share a kind but
    // differ in code.
    for (int i = 0; i < CYama::kSize; ++i)
        before.push_back(t.taku->GetYama().GetAt(i).GetCode());
    uint32_t mask = 0;
    int changed = 0;
    t.taku->StartRound(&mask, &changed, true);
    for (int i = 0; i < CYama::kSize; ++i)
        EXPECT_EQ(t.taku->GetYama().GetAt(i).GetCode(), before[static_cast<std::size_t>(i)]) << i;
}

TEST(Taku, StageByLiveTilesPerSeat)
{
    Table t;
    t.taku->GetYama().BuildFromSeed(5, nullptr);
    t.taku->GetYama().SetupDeadWall();
    struct Case
    {
        // Counted from the start of the wall, not from the previous row. The rows must therefore
        // rise, since the loop below draws just the difference, for example one tile between 70
        // and 71.
        int draws;
        int stage;
    } cases[] = {{0, 0}, {70, 0}, {71, 1}, {94, 1}, {95, 2}};
    int drawn = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.draws);
        for (; drawn < c.draws; ++drawn)
            t.taku->GetYama().Draw();
        EXPECT_EQ(t.taku->GetStage(), c.stage);
    }
}

TEST(Taku, FirstDiscardAndFourWinds)
{
    Table t;
    for (int s = 0; s < 4; ++s)
        t.Deal(s, s == 0 ? "123m456p789s1122z3z" : "123m456p789s1122z");
    EXPECT_TRUE(t.taku->GetFirstDiscard().IsNone());
    EXPECT_TRUE(t.taku->IsFourWindsPossible());
    CPlayer& dealer = t.Seat(0);
    // The dealer already holds 14 tiles, so its first turn is prepared without a draw; the other
    // seats hold 13.
    dealer.PrepareFirstTurn(t.taku.get());
    dealer.Discard(dealer.GetController()->m_Tehai.FindExact(Tile("1z")), t.taku.get());
    EXPECT_EQ(t.taku->GetFirstDiscard(), Tile("1z"));
    EXPECT_TRUE(t.taku->IsFourWindsPossible());
    dealer.SortHand(false);
    dealer.AfterDiscard(t.taku.get());
    CPlayer& next = t.Seat(1);
    ASSERT_TRUE(next.Draw(Tile("5m"), t.taku.get(), false));
    next.AfterDraw(t.taku.get());
    // The drawn 5m is thrown straight back. It is no wind, which ends the chance of four equal
    // wind discards.
    next.Discard(next.GetController()->m_bAddedIndex, t.taku.get());
    EXPECT_FALSE(t.taku->IsFourWindsPossible());
}

TEST(Taku, StackedDealFillsTheWallAndThePlan)
{
    Table t;
    platform::SeedRandom(2024);
    t.taku->GetYama().BuildFromSeed(11, nullptr);
    t.taku->ApplyStackedDeal(2, 9, 2);
    const int wind = t.Seat(2).GetSeatWind();
    // The wall files stacked hands by wind, not by seat, hence the conversion above.
    EXPECT_EQ(t.taku->GetYama().GetStackHand(wind).GetCount(), 14);
    const int wanted = t.Seat(2).GetStackPlan().GetWanted().GetCount();
    EXPECT_GE(wanted, 1);
    EXPECT_EQ(t.taku->GetYama().GetStackDraws(wind).GetCount(), wanted);
    EXPECT_NE(t.Seat(2).GetStackPlan().GetTurnMask(), 0u);
    EXPECT_TRUE(t.Seat(2).HasPlannedTiles());

    // No stacking for a seat outside the table or a yaku without samples.
    Table u;
    u.taku->ApplyStackedDeal(4, 9, 2);
    u.taku->ApplyStackedDeal(-1, 9, 2);
    u.taku->ApplyStackedDeal(1, 53, 2);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(u.taku->GetYama().GetStackHand(s).GetCount(), 0) << s;
        EXPECT_FALSE(u.Seat(s).HasPlannedTiles()) << s;
    }
}

TEST(Taku, YakuTableIsSharedAndEnabledAsTheGameSetSays)
{
    CYakuTable set;
    set.CreateDefaults();
    set.EnableYaku(9, false);
    CTaku taku(MakeSeatThink);
    ASSERT_TRUE(taku.SetYakuTable(set));
    EXPECT_TRUE(taku.GetYakuTable().IsShared(5));
    // Comparing what GetYaku returns shows that both tables hand out the same definition, while
    // the switched-off state of yaku 9 still comes across.
    EXPECT_EQ(taku.GetYakuTable().GetYaku(5), set.GetYaku(5));
    EXPECT_FALSE(taku.GetYakuTable().IsEnabled(9));
    EXPECT_TRUE(taku.GetYakuTable().IsEnabled(5));
}

TEST(Taku, EventCopies)
{
    Table t;
    CTakuEventPair pair;
    EXPECT_FALSE(t.taku->CopyAbortEvent(pair));
    t.taku->SetEvent(std::make_unique<CTakuEventPair>(kAbortNineTerminals, 2));
    ASSERT_TRUE(t.taku->CopyAbortEvent(pair));
    EXPECT_EQ(pair.m_nValue, 2);
    CTakuEventWin win;
    // The stored event is a pair, so asking for a win must fail even though an event is present.
    EXPECT_FALSE(t.taku->CopyWinEvent(win));
    t.taku->ClearEvent();
    EXPECT_EQ(t.taku->GetEvent(), nullptr);
    EXPECT_EQ(t.taku->GetRoundState(), 0);
}
