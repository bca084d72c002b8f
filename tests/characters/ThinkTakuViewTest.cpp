/*
 * Runs the thinking against a real CTaku instead of a hand-made table. The fixture builds four
 * thinking seats, a test sets the points and starts a hand, and the results are read from seat 0's
 * CThink or through a CThinkTakuView. Order matters: the standing is worked out when a hand
 * starts, so points must be set before StartHand to shape it, while points set afterwards still
 * reach the view's queries.
 */
#include "characters/ThinkTakuView.h"

#include "characters/Think.h"
#include "game/Player.h"
#include "game/SeatParams.h"
#include "game/Taku.h"
#include "platform/Random.h"
#include "rules/PaiNotation.h"
#include "rules/SutehaiList.h"
#include "rules/YakuTable.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace
{
CPai Tile(std::string_view text) { return ParsePaiNotation(text).tiles.at(0); }

// A table of four seats with the built-in yaku; seat 0 plays for the top with a careful
// character.
struct CTakuFixture
{
    CTakuFixture() : yaku(std::make_unique<CYakuTable>()), taku(std::make_unique<CTaku>(MakeSeatThink))
    {
        // A fixed seed makes the random draws repeat from run to run.
        platform::SeedRandom(7);
        yaku->CreateDefaults();
        taku->SetYakuTable(*yaku);
        CSeatParams params;
        params.m_nGoalKind = kGoalTop;
        params.m_nCautionLevel = 5;
        // Goal and caution must be in place before the first StartHand, which derives the standing
        // from them.
        taku->GetPlayer(0).SetParams(params);
        SetTotals({25000, 25000, 25000, 25000});
    }
    void SetTotals(const std::array<int, 4>& totals)
    {
        for (int s = 0; s < 4; ++s)
            taku->GetSeatWallet(s).InitForTotal(totals[static_cast<std::size_t>(s)]);
    }
    void StartHand(int handCount)
    {
        taku->SetHandCount(handCount);
        taku->SetDealer(0, 4);
        uint32_t mask = 0;
        int changed = 0;
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(taku->StartRound(&mask, &changed, false));
    }
    CPlayer& Seat(int s) { return taku->GetPlayer(s); }

    // Declared before taku, so it is destroyed after the table that was given a reference to it.
    std::unique_ptr<CYakuTable> yaku;
    std::unique_ptr<CTaku> taku;
};

TEST(ThinkTakuView, StandingOfTheFirstHandAndOfALateHand)
{
    CTakuFixture f;
    f.StartHand(0);
    EXPECT_EQ(dynamic_cast<const CThink&>(f.Seat(0).GetThink()).m_nStanding, 22)
        << "the first hand: careful, whatever the goal";

    f.SetTotals({40000, 30000, 20000, 10000});
    f.StartHand(5);
    EXPECT_EQ(dynamic_cast<const CThink&>(f.Seat(0).GetThink()).m_nStanding, 2) << "on top and careful";

    f.SetTotals({10000, 30000, 20000, 40000});
    f.StartHand(5);
    EXPECT_EQ(dynamic_cast<const CThink&>(f.Seat(0).GetThink()).m_nStanding, 6)
        << "behind the top and careful";
}

TEST(ThinkTakuView, ReadsTheTableAndItsSeats)
{
    CTakuFixture f;
    f.StartHand(3);
    f.SetTotals({20000, 30000, 26000, 24000});
    // Log order decides the answers below: seat 1 discards 5m, then seat 2 discards 7p, so only 7p
    // came after seat 1's last discard.
    f.taku->GetDiscardLog().Append(CSutehai(Tile("5m"), 1));
    f.taku->GetDiscardLog().Append(CSutehai(Tile("7p"), 2));
    const CThinkTakuView view(*f.taku, f.Seat(0));

    EXPECT_EQ(view.GetOwnSeat(), 0);
    EXPECT_EQ(view.GetPoints(1), 30000);
    EXPECT_EQ(view.GetRankOfSeat(0), 4);
    EXPECT_EQ(view.GetSettings().goalKind, kGoalTop);
    EXPECT_TRUE(view.IsDiscardedSinceLastOf(1, Tile("7p").GetKind()));
    EXPECT_FALSE(view.IsDiscardedSinceLastOf(1, Tile("5m").GetKind()));
    EXPECT_TRUE(view.IsDiscardedSinceLastOf(3, Tile("5m").GetKind())) << "a seat that has not discarded";
    // 30 fu and 2 han give a base of 480; six times that is 2880, rounded up to 2900.
    EXPECT_EQ(view.CalcWinPoints(2, 30, 0, 0, 2, false), 2900) << "a dealer's ron";
    EXPECT_EQ(view.CalcWinPoints(1, 30, 0, 1, 4, true), 1100) << "a non-dealer's self-draw";
    EXPECT_FALSE(view.CheckRiichi(*f.Seat(0).GetController())) << "a query view does not decide";

    // The seat's own goal (the top), a ron paid by the leader.
    const auto& think = dynamic_cast<const CThink&>(f.Seat(0).GetThink());
    // 22900 stays below the leader's 27100; with 8000 it is 28000 against 22000, and seat 2 has
    // 26000.
    EXPECT_FALSE(think.CheckWinGoal(2900, 0, 1, f.taku.get()));
    EXPECT_TRUE(think.CheckWinGoal(8000, 0, 1, f.taku.get()));
    EXPECT_EQ(think.GetGoalRival(kGoalTop, f.taku.get()), 1);
}
} // namespace
