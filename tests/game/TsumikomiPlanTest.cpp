/*
 * Checks CTsumikomiPlan, which keeps a list of wanted tiles, an index to the next one to deliver
 * and a bit mask of the turns on which they come. The wanted tiles are set first, then ChooseTurns
 * or AddRandomTurns fills the mask, and NextPai moves the index on. The early tests look at the
 * mask and the index on their own. The last one joins the plan to a real CYama through PlanSeat
 * and plays a wall to its end, comparing the tiles drawn with the mask chosen at the start.
 */
#include "game/TsumikomiPlan.h"

#include "platform/Random.h"
#include "rules/Yama.h"

#include <bit>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Codes are not kinds: 4 is the plain five of the first suit and 0x44 the red one, so the lists
// can tell them apart.
CTehai Tiles(std::initializer_list<int> codes)
{
    CTehai tiles;
    for (const int code : codes)
        tiles.Append(CPai::FromCode(static_cast<uint8_t>(code)));
    return tiles;
}

CTsumikomiPlan PlanOf(std::initializer_list<int> codes)
{
    CTsumikomiPlan plan;
    plan.SetWanted(Tiles(codes));
    return plan;
}
} // namespace

TEST(TsumikomiPlan, ChooseTurnsForFixedSeeds)
{
    // Worked out by separate reference code on the classic C-library sequence.
    const struct
    {
        uint32_t seed;
        int tiles;
        int firstMin, firstPercent, lastMin, lastPercent;
        // Bit t stands for turn t. In the first row 0x6e has bits 1, 2, 3, 5 and 6, five turns for
        // five tiles; in the last 0x310000 has bits 16, 20 and 21.
        uint32_t mask;
    } cases[] = {
        {1, 5, 2, 80, 6, 80, 0x6e},
        {7, 5, 2, 80, 6, 80, 0x76},
        {12345, 5, 2, 80, 6, 80, 0xda},
        {3, 3, 2, 0, 6, 0, 0x310000}, // both walks run to 20: the last tile comes on turn 21
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        CTehai wanted;
        for (int kind = 0; kind < c.tiles; ++kind)
            wanted.Append(CPai(kind, false));
        CTsumikomiPlan plan;
        plan.SetWanted(wanted);
        // Seeded directly before the choice, so that the expected masks depend on no other random
        // draw.
        platform::SeedRandom(c.seed);
        plan.ChooseTurns(c.firstMin, c.firstPercent, c.lastMin, c.lastPercent);
        EXPECT_EQ(plan.GetTurnMask(), c.mask);
    }
}

TEST(TsumikomiPlan, ChooseTurnsMarksOneTurnPerTileLeft)
{
    CTsumikomiPlan empty;
    platform::SeedRandom(9);
    empty.ChooseTurns(2, 80, 6, 80);
    EXPECT_EQ(empty.GetTurnMask(), 0u);
    // Right after seeding, the generator's state is the seed itself, so an unchanged 9 proves that
    // no number was taken.
    EXPECT_EQ(platform::GetRandomState(), 9u) << "no tiles: no draws";

    CTsumikomiPlan one = PlanOf({5});
    // A single tile gets just the late turn. At 100 percent both walks stop where they start, so
    // the turn is max(2 + 1, 6) = 6.
    one.ChooseTurns(2, 100, 6, 100);
    EXPECT_EQ(one.GetTurnMask(), 1u << 6) << "max(i + 1, k) with i = 2, k = 6";

    // With certain stops, i = max(firstMin, tiles left) = 3: the late turn is
    // 6, then turn 3, then one random turn below 3.
    CTsumikomiPlan three = PlanOf({5, 6, 7});
    three.ChooseTurns(2, 100, 6, 100);
    const uint32_t mask = three.GetTurnMask();
    EXPECT_EQ(std::popcount(mask), 3);
    // 0x48 is bits 3 and 6, the two fixed turns; 0x6 below is bits 1 and 2, where the third turn
    // must fall.
    EXPECT_EQ(mask & 0x48u, 0x48u);
    EXPECT_NE(mask & 0x6u, 0u);

    // Tiles already delivered do not count.
    CTsumikomiPlan partly = PlanOf({5, 6});
    partly.NextPai();
    partly.ChooseTurns(2, 100, 6, 100);
    // Two wanted less one delivered leaves one tile, so the result equals the single-tile case
    // above.
    EXPECT_EQ(partly.GetTurnMask(), 1u << 6);
}

TEST(TsumikomiPlan, AddRandomTurnsIsCutToTheAvailableTurns)
{
    const struct
    {
        // Both ends count as turns. In each row n is at least the number of turns left after
        // clipping, so the outcome does not depend on the random numbers and no seed is needed.
        // For {19, 40, 2} turns 19 and 20 remain, giving 0x180000.
        int lo, hi, n;
        uint32_t mask;
        const char* why;
    } cases[] = {
        {1, 1, 3, 0x2, "one turn available"}, {0, 3, 10, 0xF, "every turn of a short range"},
        {-5, 1, 2, 0x3, "lo is raised to 0"}, {19, 40, 2, 0x180000, "hi is cut to 20"},
        {4, 2, 2, 0, "empty range"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CTsumikomiPlan plan;
        plan.AddRandomTurns(c.lo, c.hi, c.n);
        EXPECT_EQ(plan.GetTurnMask(), c.mask);
    }
}

TEST(TsumikomiPlan, WantedTilesAreDeliveredInOrder)
{
    const CPai red5(4, true);
    const CPai plain5(4, false);
    CTsumikomiPlan plan = PlanOf({0x44, 27, 4});
    EXPECT_TRUE(plan.IsWanted(red5));
    EXPECT_FALSE(plan.IsWanted(CPai(28, false)));
    EXPECT_TRUE(plan.IsWanted(plain5)) << "the plain five at index 2";

    EXPECT_EQ(plan.NextPai().GetCode(), 0x44);
    // The match is by code: the plain five still waiting at index 2 does not make the red five
    // wanted.
    EXPECT_FALSE(plan.IsWanted(red5)) << "before the next index";
    EXPECT_TRUE(plan.IsWanted(CPai(27, false)));
    EXPECT_EQ(plan.NextPai().GetCode(), 27);
    EXPECT_EQ(plan.NextPai().GetCode(), 4);
    EXPECT_FALSE(plan.HasTilesLeft());
    // With the plan used up, NextPai repeats the last tile and leaves the index at 3 instead of
    // reading past the list.
    EXPECT_EQ(plan.NextPai().GetCode(), 4) << "the index never passes the count";
    EXPECT_EQ(plan.GetNextIndex(), 3);

    // The first occurrence of a code decides: once it is delivered a later
    // copy is not wanted either.
    CTsumikomiPlan twice = PlanOf({9, 9});
    twice.NextPai();
    EXPECT_FALSE(twice.IsWanted(CPai(9, false)));
}

TEST(TsumikomiPlan, TurnIsDueOnlyWithTilesLeft)
{
    CTsumikomiPlan plan = PlanOf({3});
    // A range of one turn makes the pick certain, so turn 4 is marked whatever the generator
    // gives.
    plan.AddRandomTurns(4, 4, 1);
    EXPECT_TRUE(plan.IsTurnDue(4));
    EXPECT_FALSE(plan.IsTurnDue(3));
    // Turn numbers outside the mask must be turned down before shifting, since shifting a 32-bit
    // value by -1 or by 40 is undefined in C++.
    EXPECT_FALSE(plan.IsTurnDue(-1));
    EXPECT_FALSE(plan.IsTurnDue(40));
    plan.NextPai();
    EXPECT_FALSE(plan.IsTurnDue(4));
    plan.Reset();
    EXPECT_EQ(plan.GetTurnMask(), 0u);
    EXPECT_EQ(plan.GetWanted().GetCount(), 0);
}

namespace
{
// A stacking dealer as the table will drive it: the plan decides the turns,
// draws already made count the dealer's first turn as one, and the hand has
// no use for anything but the kinds the plan still wants.
class PlanSeat : public IYamaDrawSeat
{
public:
    explicit PlanSeat(CTsumikomiPlan& plan) : m_Plan(plan) {}

    // The test raises this after each of the dealer's draws; IsStackedDrawDue would otherwise keep
    // asking about the same turn.
    int drawsMade = 1;

    bool HasPlannedTiles() const override { return m_Plan.HasTilesLeft(); }
    bool IsStackedDrawDue() const override { return m_Plan.IsTurnDue(drawsMade); }
    CPai NextPlannedPai() override { return m_Plan.NextPai(); }
    bool IsWantedPai(const CPai& tile) const override { return m_Plan.IsWanted(tile); }
    bool IsIsolatedPai(const CPai& tile) const override
    {
        // Starts at the next index, so tiles already delivered count as isolated again. Once the
        // plan is used up the loop is empty and the answer is true for whatever tile comes.
        for (int i = m_Plan.GetNextIndex(); i < m_Plan.GetWanted().GetCount(); ++i)
            if (m_Plan.GetWanted().GetAt(i).IsSame(tile))
                return false;
        return true;
    }

private:
    // Held by reference, so a tile the wall takes through NextPlannedPai also moves the index the
    // test reads. The plan must outlive the seat.
    CTsumikomiPlan& m_Plan;
};
} // namespace

TEST(TsumikomiPlan, StackedDealerDrawsItsPlannedTilesOnTheirTurns)
{
    const CTehai hand = Tiles({0, 1, 2, 9, 10, 11, 18, 19, 20, 27, 27, 31, 31, 33});
    const CTehai draws = Tiles({31, 33, 22, 5});
    for (const uint32_t seed : {1u, 2u, 77u, 4242u})
    {
        SCOPED_TRACE(seed);
        CYama wall;
        wall.BuildFromSeed(seed, nullptr);
        wall.SetStacking(hand, draws, 0);
        CTsumikomiPlan plan;
        plan.SetWanted(draws);
        plan.ChooseTurns(2, 80, 6, 80);
        const uint32_t mask = plan.GetTurnMask();
        wall.SetupDeadWall();

        // The deal: the stacked hand arrives whole.
        std::vector<int> dealt;
        // Three rounds of four tiles to four seats use 48 tiles, 12 of them the dealer's. Its 13th
        // and 14th follow, then one tile for each of the other three seats, 53 in all.
        for (int round = 0; round < 3; ++round)
            for (int seat = 0; seat < 4; ++seat)
                for (int k = 0; k < 4; ++k)
                {
                    const CYamaPai tile = wall.TakeTile(0, false);
                    if (seat == 0)
                        dealt.push_back(tile.GetKind());
                }
        dealt.push_back(wall.TakeTile(0, false).GetKind());
        dealt.push_back(wall.TakeTile(4, true).GetKind());
        for (int seat = 1; seat < 4; ++seat)
            wall.TakeTile(0, false);
        wall.AdvanceAfterTake();
        std::vector<int> expected;
        for (const CPai& tile : hand.Tiles())
            expected.push_back(tile.GetKind());
        EXPECT_EQ(dealt, expected);

        // The dealer draws on every fourth draw; its planned turns bring the
        // planned tiles in order.
        PlanSeat dealer(plan);
        int delivered = 0;
        while (wall.GetRemaining() > 0)
        {
            // Must be read before Draw: that call may deliver the last planned tile, after which
            // the plan reports no turn as due.
            const bool due = plan.IsTurnDue(dealer.drawsMade);
            const CYamaPai tile = wall.Draw(&dealer);
            if (due)
            {
                EXPECT_EQ(tile.GetKind(), draws.GetAt(delivered).GetKind()) << "turn " << dealer.drawsMade;
                ++delivered;
            }
            else
            {
                EXPECT_TRUE(dealer.IsIsolatedPai(tile))
                    << "a wanted tile came early on turn " << dealer.drawsMade;
            }
            ++dealer.drawsMade;
            // The other seats draw without a seat object, so the plan is not consulted for them.
            // The wall can run out in the middle of a round, hence the second condition.
            for (int other = 1; other < 4 && wall.GetRemaining() > 0; ++other)
                wall.Draw();
        }
        int turns = 0;
        // After the loop drawsMade is one past the dealer's last turn. Marked turns that the wall
        // was too short to reach are thus left out of the expected count.
        for (int t = 0; t < dealer.drawsMade; ++t)
            turns += (mask >> t) & 1;
        EXPECT_EQ(delivered, turns) << "mask " << mask;
        EXPECT_GT(delivered, 0);
    }
}
