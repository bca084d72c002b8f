/*
 * Tests whether the thinking takes a win or lets it go, and the goal, rival and standing rules
 * behind that choice. CWinFixture prepares one winning hand, each case changes the settings,
 * points or riichi states, and DecideWin leaves an action and a flag for its reason on seat 0. The
 * later tests call CheckWinGoal, GetGoalRival and EvaluateStanding directly on a fake table. Many
 * expected values sit exactly on a limit, so turning an "at least" into a "more than" shows up
 * here.
 */
#include <functional>
#include <gtest/gtest.h>

#include "ThinkTestSupport.h"

using namespace thinktest;

namespace
{
// Bits of thinkFlags that the cases switch on one at a time. Several cases add a PassBelowPoints
// of 100000, which alone would let the win go, so that taking it proves the bit worked.
constexpr uint32_t kAlwaysWin = 1u << 24;
constexpr uint32_t kWinWhenRiichi = 1u << 25;
constexpr uint32_t kWinOtherRiichi = 1u << 26;
constexpr uint32_t kWinTense = 1u << 27;
constexpr uint32_t kPassBelowAim = 1u << 28;

// Seat 0, the dealer, waits on 6p-9p with tanyao and pinfu; seat 2 discards the 6p.
struct CWinFixture
{
    // With tsumo the winning tile is drawn by seat 0 itself; otherwise it is claimed from seat 2,
    // which is then the turn seat and the payer.
    explicit CWinFixture(bool tsumo = false)
    {
        t.Discard(0, "1z");
        t.seats[0].ownTurn = tsumo;
        // Too high for any win to reach, so the rule of the least points taken stays out of the
        // way unless a case lowers it.
        t.settings.WinMinPoints = 100000;
        wait = t.MakeWait(0, "234m567p345s66s78p");
        turn = t.MakeTurn(0, *wait, "6p", !tsumo);
        t.turn = tsumo ? 0 : 2;
        think = MakeThink(t);
    }
    // Declared first because the hands and the thinking are built from it, and so that it is
    // destroyed after them.
    CFakeThinkTable t;
    std::unique_ptr<CSeatCtrlWait> wait;
    std::unique_ptr<CSeatCtrlTurn> turn;
    std::unique_ptr<CThink> think;
};

// Collects seat 0's flags from 52 to 66 in rising order. Comparing the whole list also catches a
// second reason set beside the expected one.
std::vector<int> WinFlags(const CThink& think)
{
    std::vector<int> flags;
    for (int f = 52; f < 67; ++f)
        if (think.TestSituation(0, f))
            flags.push_back(f);
    return flags;
}

TEST(ThinkWin, WinPointsAndTheBestOfTheWaits)
{
    CWinFixture f;
    // Left over on purpose, to show that DecideWin starts from cleared flags.
    f.think->SetSituation(0, 60, true);
    f.think->DecideWin(*f.turn, f.t, false);
    EXPECT_EQ(f.think->m_nExpectedShanten, -1);
    // 30 fu and 2 han give a base of 480; a dealer's ron is six times that, 2880, rounded up to
    // 2900.
    EXPECT_EQ(f.think->GetWinPoints(), 2900) << "a dealer's ron, 2 han 30 fu";
    // As a self-draw each of the three others pays 960, rounded up to 1000, which makes 3000.
    EXPECT_EQ(f.think->GetHighSidePoints(), 3000) << "the 6p wait's 2 han 30 fu, counted as a self-draw";
    EXPECT_FALSE(f.think->TestSituation(0, 60)) << "the win flags are cleared first";
    EXPECT_EQ(f.think->GetResultPai().GetKind(), Tile("6p").GetKind());

    CWinFixture tsumo(true);
    tsumo.think->DecideWin(*tsumo.turn, tsumo.t, true);
    // 20 fu and 3 han give a base of 640; each payer owes 1280, rounded up to 1300, three times.
    EXPECT_EQ(tsumo.think->GetWinPoints(), 3900) << "a dealer's self-draw, 3 han 20 fu";
    EXPECT_EQ(tsumo.think->GetChosenAction(), kThinkTsumo);
}

TEST(ThinkWin, TakesOrLetsGoAWin)
{
    const struct
    {
        const char* why;
        std::function<void(CFakeThinkTable&)> setUp;
        int action;
        std::vector<int> flags;
    } cases[] = {
        {"always wins",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kAlwaysWin;
             t.settings.PassBelowPoints = 100000;
         },
         kThinkRon,
         {52}},
        {"its own riichi",
         [](CFakeThinkTable& t)
         {
             // The settings are changed after the hand was analysed, so a case can vary only what
             // DecideWin itself reads.
             t.settings.thinkFlags = kWinWhenRiichi;
             t.riichi[0] = 2;
         },
         kThinkRon,
         {55}},
        {"another seat's riichi",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kWinOtherRiichi;
             t.riichi[3] = 2;
         },
         kThinkRon,
         {56}},
        {"one riichi beside its own is not enough",
         [](CFakeThinkTable& t)
         {
             // Only the seat's own riichi is on the table, so the bit does not apply and the
             // points floor decides, giving flag 65. With a second riichi in the next case the win
             // is taken.
             t.settings.thinkFlags = kWinOtherRiichi;
             t.settings.PassBelowPoints = 100000;
             t.riichi[0] = 2;
         },
         kThinkNone,
         {65}},
        {"two riichi at the table",
         [](CFakeThinkTable& t)
         {
             t.settings.thinkFlags = kWinOtherRiichi;
             t.riichi[0] = 2;
             t.riichi[1] = 2;
         },
         kThinkRon,
         {56}},
        {"the win reaches the least points taken",
         [](CFakeThinkTable& t) { t.settings.WinMinPoints = 2900; },
         kThinkRon,
         {58}},
        {"a win below the floor is let go",
         [](CFakeThinkTable& t) { t.settings.PassBelowPoints = 3000; },
         kThinkNone,
         {65}},
        {"nothing against it", [](CFakeThinkTable&) {}, kThinkRon, {57}},
        {"a cheap win that does not reach the top is let go",
         [](CFakeThinkTable& t)
         {
             // 20000 + 2900 = 22900 stays below seat 1's 30000.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoalTop;
             t.points = {20000, 30000, 25000, 25000};
         },
         kThinkNone,
         {63}},
        {"a win that reaches the top",
         [](CFakeThinkTable& t)
         {
             // 28000 + 2900 = 30900 passes seat 1's 30000.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoalTop;
             t.points = {28000, 30000, 22000, 20000};
         },
         kThinkRon,
         {53}},
        {"short of 30,000",
         [](CFakeThinkTable& t)
         {
             // 27000 + 2900 = 29900, one hundred short.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoal30000;
             t.points = {27000, 25000, 24000, 24000};
         },
         kThinkNone,
         {64}},
        {"30,000 reached",
         [](CFakeThinkTable& t)
         {
             // 27100 + 2900 is exactly 30000, which counts as reached.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoal30000;
             t.points = {27100, 25000, 23900, 24000};
         },
         kThinkRon,
         {54}},
        {"second place is not reached: let go without a reason flag",
         [](CFakeThinkTable& t)
         {
             // The win brings 22900, yet seat 2 still has 23100 after paying, so more than one
             // seat stays above. The empty list is the expected result for this goal.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoalSecond;
             t.points = {20000, 30000, 26000, 24000};
         },
         kThinkNone,
         {}},
        {"second place reached",
         [](CFakeThinkTable& t)
         {
             // 26900 leaves only seat 1 above. Reaching this goal has no flag of its own and ends
             // in 57, the same as a win with nothing against it.
             t.settings.thinkFlags = kPassBelowAim;
             t.settings.goalKind = kGoalSecond;
             t.points = {24000, 30000, 26000, 20000};
         },
         kThinkRon,
         {57}},
        {"waiting could give more",
         [](CFakeThinkTable& t) { t.settings.PassHighGap = 100; },
         kThinkNone,
         {66}},
        {"the better wait is not enough better",
         [](CFakeThinkTable& t) { t.settings.PassHighGap = 101; },
         kThinkRon,
         {57}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CWinFixture f;
        // The case changes the table before DecideWin but after the fixture has built hand and
        // thinking.
        c.setUp(f.t);
        f.think->DecideWin(*f.turn, f.t, false);
        EXPECT_EQ(f.think->GetChosenAction(), c.action);
        EXPECT_EQ(WinFlags(*f.think), c.flags);
    }
}

TEST(ThinkWin, TenseTableTakesTheWin)
{
    CWinFixture f;
    f.t.settings.thinkFlags = kWinTense;
    f.t.settings.PassBelowPoints = 100000;
    // A threat of 49 on one other seat is enough here, without any riichi. The floor of 100000
    // would otherwise let the win go.
    f.think->GetSeat(3).m_nThreat = 49;
    f.think->DecideWin(*f.turn, f.t, false);
    EXPECT_EQ(f.think->GetChosenAction(), kThinkRon);
    EXPECT_EQ(WinFlags(*f.think), std::vector<int>{57});
}

TEST(ThinkWin, RonGoalIsMeasuredWithTheDiscarderPaying)
{
    // Paid by the leader the win would make the top; paid by the actual discarder it does not.
    CWinFixture f;
    f.t.settings.thinkFlags = kPassBelowAim;
    f.t.settings.goalKind = kGoalTop;
    f.t.points = {25000, 30000, 25000, 20000};
    // Paid by seat 1 it is 27900 against 27100. In the decision seat 2 pays, seat 1 keeps its
    // 30000 and the top is missed.
    ASSERT_TRUE(f.think->CheckWinGoal(2900, 0, 1, kGoalTop, false, f.t));
    f.think->DecideWin(*f.turn, f.t, false);
    EXPECT_EQ(f.think->GetChosenAction(), kThinkNone);
    EXPECT_EQ(WinFlags(*f.think), std::vector<int>{63});
}

TEST(ThinkWin, SelfDrawGoalCountsEverySeatsPayment)
{
    CWinFixture f(true);
    f.t.settings.thinkFlags = kPassBelowAim;
    f.t.settings.goalKind = kGoalTop;
    f.t.points = {27000, 30000, 25000, 18000};
    f.think->DecideWin(*f.turn, f.t, true);
    EXPECT_EQ(f.think->GetChosenAction(), kThinkTsumo);
    EXPECT_EQ(WinFlags(*f.think), std::vector<int>{53}) << "27000 + 3900 against 30000 - 3900 / 4";
}

// Each case tests the points after the win: the winner gains the win, the honba and the riichi
// sticks, and the payers lose their share. The goal then holds if few enough seats are strictly
// above.
TEST(ThinkWin, GoalTest)
{
    const struct
    {
        const char* why;
        std::array<int, 4> points;
        int honba;
        int sticks;
        int winPoints;
        // For a self-draw the cases pass 4, which is no seat, since no single seat pays.
        int payer;
        int goal;
        bool tsumo;
        bool reached;
    } cases[] = {
        {"a tie counts as the top", {20000, 24000, 20000, 20000}, 0, 0, 4000, 2, kGoalTop, false, true},
        {"the ron payer loses the points",
         {20000, 23000, 20000, 20000},
         0,
         0,
         2000,
         1,
         kGoalTop,
         false,
         true},
        {"another seat stays above", {20000, 25000, 20000, 20000}, 0, 0, 2000, 2, kGoalTop, false, false},
        {"riichi sticks go to the winner",
         {20000, 24000, 20000, 20000},
         0,
         2,
         2000,
         2,
         kGoalTop,
         false,
         true},
        {"honba paid by the ron payer", {20000, 22600, 20000, 20000}, 1, 0, 1000, 1, kGoalTop, false, true},
        {"self-draw without honba", {20000, 25100, 20000, 20000}, 0, 0, 4000, 4, kGoalTop, true, false},
        {"each payer's honba share on a self-draw",
         {20000, 25100, 20000, 20000},
         1,
         0,
         4000,
         4,
         kGoalTop,
         true,
         true},
        {"30,000 exactly", {26000, 20000, 20000, 20000}, 0, 0, 4000, 1, kGoal30000, false, true},
        {"just below 30,000", {25900, 20000, 20000, 20000}, 0, 0, 4000, 1, kGoal30000, false, false},
        {"one seat above is second place",
         {20000, 30000, 20000, 20000},
         0,
         0,
         1000,
         2,
         kGoalSecond,
         false,
         true},
        {"two seats above", {20000, 30000, 25000, 20000}, 0, 0, 1000, 3, kGoalSecond, false, false},
        {"no goal", {0, 50000, 50000, 50000}, 0, 0, 1000, 1, kGoalNone, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        // Seat 0 is kept from being the dealer in all cases.
        t.dealer = 3;
        t.points = c.points;
        t.honba = c.honba;
        t.sticks = c.sticks;
        auto think = MakeThink(t);
        EXPECT_EQ(think->CheckWinGoal(c.winPoints, 0, c.payer, c.goal, c.tsumo, t), c.reached);
    }
}

// The rival is the seat whose points matter most for the goal. For the top it is the leader, or
// the second seat if one leads already. With second place as the goal, the second seat looks to
// the third. For 30,000 or no goal it is the last seat, or the one above it if one is last.
TEST(ThinkWin, GoalRival)
{
    const struct
    {
        int own;
        int goal;
        int rival;
    } cases[] = {
        {1, kGoalTop, 0},   {0, kGoalTop, 1},   {0, kGoalSecond, 1}, {1, kGoalSecond, 2},
        {0, kGoal30000, 3}, {3, kGoal30000, 2}, {3, kGoalNone, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " goal " << c.goal);
        CFakeThinkTable t;
        t.own = c.own;
        // Falling points make seat number and rank agree, with seat 0 first and seat 3 last.
        t.points = {30000, 25000, 20000, 15000};
        auto think = MakeThink(t);
        EXPECT_EQ(think->GetGoalRival(c.goal, t), c.rival);
    }
}

// The standing is a number picked from the hand count, the goal, the place reached and the caution
// level. In these cases a caution of 5 or more is careful, 1 to 4 moderate, and 0 or less bold.
TEST(ThinkWin, StandingAtTheStartOfAHand)
{
    const struct
    {
        const char* why;
        int goal;
        int caution;
        int handCount;
        int ownPoints;
        int dealer;
        int standing;
    } cases[] = {
        {"first hand, careful", kGoalTop, 5, 0, 25000, 0, 22},
        {"first hand, moderate", kGoal30000, 1, 0, 25000, 0, 24},
        {"first hand, bold", kGoalSecond, 0, 0, 25000, 0, 23},
        {"no goal late in the match", kGoalNone, -3, 5, 40000, 0, 23},
        {"top and on top, careful", kGoalTop, 6, 5, 40000, 0, 2},
        {"top and on top, moderate", kGoalTop, 4, 5, 40000, 0, 5},
        {"top and on top, bold dealer", kGoalTop, 0, 5, 40000, 0, 3},
        {"top and on top, bold non-dealer", kGoalTop, -10, 5, 40000, 1, 4},
        {"top behind, careful", kGoalTop, 10, 5, 10000, 0, 6},
        {"top behind, moderate", kGoalTop, 2, 5, 10000, 0, 8},
        {"top behind, bold", kGoalTop, -1, 5, 10000, 0, 7},
        {"30,000 above it, careful", kGoal30000, 5, 5, 30100, 0, 9},
        {"30,000 at it, moderate", kGoal30000, 3, 5, 30000, 0, 14},
        {"30,000 below it, bold", kGoal30000, 0, 5, 20000, 0, 12},
        {"second, in the top two, careful", kGoalSecond, 5, 5, 40000, 0, 15},
        {"second, in the top two, moderate", kGoalSecond, 1, 5, 26000, 0, 18},
        {"second, in the top two, bold dealer", kGoalSecond, 0, 5, 26000, 0, 16},
        {"second, in the top two, bold non-dealer", kGoalSecond, 0, 5, 26000, 1, 17},
        {"second, behind, careful", kGoalSecond, 7, 5, 10000, 0, 19},
        {"second, behind, moderate", kGoalSecond, 4, 5, 10000, 0, 21},
        {"second, behind, bold", kGoalSecond, -2, 5, 10000, 0, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        // The settings store both values in eight bits, while the cases hold plain integers.
        t.settings.goalKind = static_cast<int8_t>(c.goal);
        t.settings.CautionLevel = static_cast<int8_t>(c.caution);
        t.handCount = c.handCount;
        t.dealer = c.dealer;
        // The other three seats stay fixed, so 40000 puts seat 0 first, 26000 second and 10000
        // last.
        t.points = {c.ownPoints, 30000, 25000, 20000};
        auto think = MakeThink(t);
        think->EvaluateStanding(t);
        EXPECT_EQ(think->m_nStanding, c.standing);
    }
}
} // namespace
