#include "characters/ThinkYaku.h"
#include "game/SeatParams.h"

#include <gtest/gtest.h>

#include "ThinkPlayTestSupport.h"

using namespace thinktest;

namespace
{
// Seat 0 (east, dealer) on its own turn with the 14 tiles of the hand, after a few discards.
struct TurnTable
{
    TurnTable() { t.Discard(0, "9p1z"); }

    const CPai& Choose(std::string_view waiting, std::string_view drawn)
    {
        wait = t.MakeWait(0, waiting);
        turn = t.MakeTurn(0, *wait, drawn);
        t.SetController(0, turn.get());
        think = MakeThink(t);
        play.Prepare(*turn);
        think->ChooseDiscard(*turn, play, false, false);
        return think->GetResultPai();
    }

    CFakeThinkTable t;
    CFakePlay play{t};
    std::unique_ptr<CSeatCtrlWait> wait;
    std::unique_ptr<CSeatCtrlTurn> turn;
    std::unique_ptr<CThink> think;
};

TEST(ThinkDiscard, LetsGoOfTheLeastUsefulTile)
{
    const struct
    {
        const char* why;
        const char* waiting;
        const char* drawn;
        const char* discard;
    } cases[] = {
        {"a lone guest wind", "123m456p78s22s56m", "3z", "3z"},
        {"a lone terminal far from the other tiles", "123m456p78s22s56m", "9p", "9p"},
        {"the drawn tile that fits nowhere", "123m456p789s2235s", "1z", "1z"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        TurnTable f;
        EXPECT_TRUE(f.Choose(c.waiting, c.drawn).IsSame(Tile(c.discard)));
    }
}

// Of two lone guest winds the one another seat has just discarded goes first: that seat cannot
// want it, and the copies left are few.
TEST(ThinkDiscard, FollowsAnHonourJustDiscarded)
{
    for (const char* latest : {"3z", "4z"})
    {
        SCOPED_TRACE(latest);
        TurnTable f;
        f.t.Discard(3, latest);
        f.t.latest = Tile(latest);
        See(f.t, latest, 3);
        EXPECT_TRUE(f.Choose("123m456p789s22s3z4z", "5m").IsSame(Tile(latest)));
    }
}

TEST(ThinkDiscard, TenpaiHandDeclaresRiichiOnTheRightTile)
{
    TurnTable f;
    f.play.riichiPreference = 5;
    // 123m 456p 789s 23s 55z with a loose 9m: letting go of 9m leaves the 1s-4s wait.
    const CPai& tile = f.Choose("123m456p789s23s55z", "9m");
    EXPECT_TRUE(tile.IsSame(Tile("9m")));
    EXPECT_EQ(kThinkRiichi, f.think->GetChosenAction());
    EXPECT_TRUE(f.think->IsRiichiChosen());
    EXPECT_EQ(6, f.think->GetDiscardRemark());
    EXPECT_NE(kNoAdvice, f.think->GetRiichiAdvice());
}

TEST(ThinkDiscard, SeatInRiichiDiscardsTheDrawnTile)
{
    TurnTable f;
    f.t.Riichi(0);
    const CPai& tile = f.Choose("123m456p789s23s55z", "7p");
    EXPECT_TRUE(tile.IsSame(Tile("7p")));
    EXPECT_EQ(kThinkDiscard, f.think->GetChosenAction());
}

// Another seat in riichi: a defending seat gives up its shape for the tile the riichi seat has
// discarded itself, and says why.
TEST(ThinkDiscard, DefendingSeatDiscardsTheRiichiSeatsOwnTile)
{
    TurnTable f;
    f.t.settings.thinkFlags = kSwReadGenbutsu;
    f.t.Discard(2, "1z5m");
    f.t.Genbutsu(2, "1z5m");
    f.t.Riichi(2);
    f.play.defenceMode = 2;
    const CPai& tile = f.Choose("123m456p78s22s56m", "3p");
    EXPECT_TRUE(tile.IsSame(Tile("5m")));
    EXPECT_EQ(2, f.think->GetRemarkSeat());
    EXPECT_EQ(12, f.think->GetDiscardRemark()) << "the seat's own discard";
}

TEST(ThinkDiscard, AttackingSeatIgnoresTheThreat)
{
    TurnTable f;
    f.t.settings.thinkFlags = kSwReadGenbutsu;
    f.t.Discard(2, "1z5m");
    f.t.Genbutsu(2, "1z5m");
    f.t.Riichi(2);
    f.play.defenceMode = 1;
    const CPai& tile = f.Choose("123m456p78s22s56m", "3z");
    EXPECT_TRUE(tile.IsSame(Tile("3z")));
    EXPECT_EQ(6, f.think->GetDiscardRemark());
}

// A seat in open riichi shows its wait: the lone guest wind it waits on is kept back.
TEST(ThinkDiscard, KeepsAnOpenRiichiSeatsWinningTile)
{
    TurnTable f;
    const auto other = f.t.MakeWait(2, "123m456p789s111z3z");
    f.t.SetController(2, other.get());
    f.t.Discard(2, "9m");
    f.t.Riichi(2, true);
    EXPECT_FALSE(f.Choose("123m456p78s22s56m", "3z").IsSame(Tile("3z")));
}

// Nine kinds of terminals and honours on the first turn with the plan to abort: the seat calls
// the abortive draw instead of discarding; once it has discarded, the plan no longer applies.
TEST(ThinkDiscard, NineKindsOnTheFirstTurnAbortTheHand)
{
    for (const bool discarded : {false, true})
    {
        SCOPED_TRACE(discarded ? "after a discard" : "first turn");
        CFakeThinkTable t;
        CFakePlay play(t);
        if (discarded)
            t.Discard(0, "8p");
        const auto wait = t.MakeWait(0, "19m19p19s1234z56m");
        const auto turn = t.MakeTurn(0, *wait, "5z");
        t.SetController(0, turn.get());
        auto think = MakeThink(t);
        think->m_nPlan = kPlanNineKindsAbort;
        play.Prepare(*turn);
        think->ChooseDiscard(*turn, play, false, false);
        EXPECT_EQ(discarded ? kThinkDiscard : kThinkAbort, think->GetChosenAction());
    }
}

TEST(ThinkDiscard, ForbiddenTileIsNeverChosen)
{
    TurnTable f;
    f.play.forbidden.Append(Tile("3z"));
    const CPai& tile = f.Choose("123m456p78s22s56m", "3z");
    EXPECT_FALSE(tile.IsSame(Tile("3z")));
}

TEST(ThinkDiscard, FallbackTakesTheSafestAllowedTile)
{
    TurnTable f;
    f.t.settings.thinkFlags = kSwReadGenbutsu;
    f.t.Discard(2, "1z5m");
    f.t.Genbutsu(2, "1z5m");
    f.t.Riichi(2);
    f.Choose("123m456p78s22s56m", "3p");
    CTehai forbidden;
    const int index = f.think->PickFallbackDiscard(*f.turn, forbidden);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(f.turn->GetPaiAt(index).IsSame(Tile("5m")));
    forbidden.Append(Tile("5m"));
    const int other = f.think->PickFallbackDiscard(*f.turn, forbidden);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(f.turn->GetPaiAt(other).IsSame(Tile("5m")));
}
} // namespace
