/*
 * Checks how a seat settles what to aim for. SelectTargetYaku reduces the yaku percentages to a
 * list of estimates, and SelectPlan or SelectHandForm then combines that list with the hand, so
 * the target step has to run first. The table-driven tests feed in percentages of their own, which
 * lets one hand serve for several aims. The complete hand and the first draw use the levels worked
 * out for the hand itself.
 */
#include "characters/ThinkYaku.h"
#include "rules/YakuTable.h"

#include <functional>
#include <gtest/gtest.h>

#include "ThinkTestSupport.h"

using namespace thinktest;

namespace
{
// Collects the ids in ascending order, so the expected lists are ascending too, in whatever order
// the plan took the yaku up.
std::vector<int> PlanYaku(const CThink& think)
{
    std::vector<int> ids;
    for (int id = 0; id < kYakuSlots; ++id)
        if (think.m_PlanYaku.Has(id))
            ids.push_back(id);
    return ids;
}

// Keeps the stored order, so a comparison also checks how SelectTargetYaku arranges its estimates.
std::vector<std::pair<int, int>> EstimateList(const CThinkSeat& seat)
{
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < seat.m_Estimates.GetCount(); ++i)
        list.emplace_back(seat.m_Estimates.GetAt(i).m_bID, seat.m_Estimates.GetAt(i).m_nPercent);
    return list;
}

// Levels of an enabled yaku table with the given percentages.
CYakuLevels Levels(const CFakeThinkTable& t, std::initializer_list<std::pair<int, int>> percents)
{
    // The levels start from the table as it stands, so a case has to change its table before this
    // runs. Yaku that are not listed keep their initial level.
    CYakuLevels levels;
    InitYakuLevels(levels, t.GetYakuTable());
    for (const auto& [id, p] : percents)
        levels[static_cast<std::size_t>(id)].SetPercent(p);
    return levels;
}

TEST(ThinkTargetYaku, KeepsTheYakuThatCanGoWithTheBest)
{
    // Yaku 17 shows the limits. Beside yaku 9 at 90 percent it leaves at 40 and stays at 60.
    // Beside a sure best late in the hand it leaves at 50, while yaku 8 stays with only 30. Beside
    // an established yaku 18 it leaves even at 75, because 18 stands for it.
    const struct
    {
        const char* why;
        std::function<void(CFakeThinkTable&)> setUp;
        std::initializer_list<std::pair<int, int>> percents;
        std::vector<std::pair<int, int>> list;
    } cases[] = {
        {"nothing likely", [](CFakeThinkTable&) {}, {}, {}},
        {"an unlikely yaku that cannot go with the best leaves",
         [](CFakeThinkTable&) {},
         {{9, 90}, {8, 50}, {17, 40}},
         {{9, 90}, {8, 50}}},
        {"a likely one stays even when it cannot go with the best",
         [](CFakeThinkTable&) {},
         {{9, 90}, {17, 60}},
         {{9, 90}, {17, 60}}},
        {"an established yaku stands for its base",
         [](CFakeThinkTable&) {},
         {{18, 100}, {17, 75}, {15, 50}},
         {{18, 100}, {15, 50}}},
        {"a riichi hand drops the pattern yaku none of its waits gives",
         [](CFakeThinkTable& t)
         {
             t.riichi[0] = 2;
             // Marks yaku 8 as out of reach for seat 0. It is dropped for that reason and not for
             // its chance, since yaku 9 stays with the same 75 percent.
             t.outOfReach.insert({0, 8});
         },
         {{5, 100}, {9, 75}, {8, 75}},
         {{5, 100}, {9, 75}}},
        {"beside a yakuman only yakuman count",
         [](CFakeThinkTable&) {},
         {{35, 100}, {19, 100}, {32, 50}},
         {{35, 100}, {32, 50}}},
        {"late in the hand a sure best keeps only likely yaku of other kinds",
         [](CFakeThinkTable& t) { t.stage = 2; },
         {{9, 100}, {17, 50}, {8, 30}},
         {{9, 100}, {8, 30}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        c.setUp(t);
        auto think = MakeThink(t);
        // The hand is the same in every case, so the lists differ only through the percentages and
        // the table.
        auto hand = t.MakeWait(0, "123m456p789s11z23m");
        think->SelectTargetYaku(Levels(t, c.percents), *hand, t);
        EXPECT_EQ(EstimateList(think->GetSeat(0)), c.list);
    }
}

TEST(ThinkPlan, ChoosesAPlanForTypicalHands)
{
    // The nine-kinds hand has four terminals and five honours, the next one four and four, and
    // favourite 1 turns the plan off for the same nine kinds. Among the yakuman cases, 75 beside
    // 80 joins the plan, while 50 beside 75 does not. The discard of 9p there takes the seat past
    // its first turn; without it the same tenpai hand gets kPlanYakumanOnWait.
    const struct
    {
        const char* why;
        const char* hand;
        std::function<void(CFakeThinkTable&)> setUp;
        std::initializer_list<std::pair<int, int>> percents;
        int plan;
        std::vector<int> planYaku;
    } cases[] = {
        {"tenpai and the riichi check agrees: double riichi while it is enabled",
         "123m456p789s11z23m",
         [](CFakeThinkTable& t) { t.riichiCheck = true; },
         {},
         kPlanRiichi,
         {6}},
        {"riichi without double riichi",
         "123m456p789s11z23m",
         [](CFakeThinkTable& t)
         {
             t.riichiCheck = true;
             // With yaku 6 switched off the same hand falls back on yaku 5, while the plan itself
             // stays the same.
             t.ctrlTable.yakuTable.EnableYaku(6, false);
         },
         {},
         kPlanRiichi,
         {5}},
        {"nine kinds of terminals and honours",
         "19m19p2468s12345z",
         [](CFakeThinkTable&) {},
         {},
         kPlanNineKindsUnlessTerminal,
         {}},
        {"eight kinds", "19m19p24568s1234z", [](CFakeThinkTable&) {}, {}, kPlanNineKindsAfterDraw, {}},
        {"a yakuman-minded character never plans the abortive draw",
         "19m19p2468s12345z",
         [](CFakeThinkTable& t) { t.settings.FavouriteYaku = 1; },
         {},
         kPlanNone,
         {}},
        {"a likely yakuman",
         "123m456p789s11z23m",
         [](CFakeThinkTable& t) { t.Discard(0, "9p"); },
         {{35, 75}, {32, 50}},
         kPlanYakuman,
         {35}},
        {"two likely yakuman, the second as likely as the first",
         "123m456p789s11z23m",
         [](CFakeThinkTable& t) { t.Discard(0, "9p"); },
         {{35, 80}, {32, 75}},
         kPlanYakuman,
         {32, 35}},
        {"a dealer's tenpai before the first discard waits on a first-draw win",
         "123m456p789s11z23m",
         [](CFakeThinkTable&) {},
         {{35, 75}},
         kPlanYakumanOnWait,
         {35}},
        {"tanyao lover with two dora",
         "234m567p34s66s78p5m",
         [](CFakeThinkTable& t)
         {
             t.settings.FavouriteYaku = 4;
             // The hand holds 6s twice, so this one dora tile counts as two dora.
             t.ctrlTable.yakuTable.AddDoraPai(Tile("6s"));
         },
         {},
         kPlanTanyaoDora,
         {}},
        {"tanyao lover with one dora, one from tenpai",
         "234m567p34s66s78p5m",
         [](CFakeThinkTable& t)
         {
             t.settings.FavouriteYaku = 4;
             // The same hand holds 5m once. With one dora in place of two the plan becomes
             // kPlanFastNear.
             t.ctrlTable.yakuTable.AddDoraPai(Tile("5m"));
         },
         {},
         kPlanFastNear,
         {}},
        {"one suit with a value honour pair: calls allowed",
         "12345678999m11z",
         [](CFakeThinkTable& t) { t.settings.FavouriteYaku = 3; },
         {},
         kPlanFlushOpen,
         {}},
        {"one suit with a guest wind: closed for now",
         "12345678999m22z",
         [](CFakeThinkTable& t) { t.settings.FavouriteYaku = 3; },
         {},
         kPlanFlushClosed,
         {}},
        {"likely yaku to aim at",
         "147m258p369s1235z",
         [](CFakeThinkTable&) {},
         {{9, 80}, {8, 75}},
         kPlanTarget75,
         {8, 9}},
        {"yaku at half chance",
         "147m258p369s1235z",
         [](CFakeThinkTable&) {},
         {{9, 60}, {15, 50}},
         kPlanTarget50,
         {9, 15}},
        {"no estimates, far from tenpai, nothing fits",
         "147m258p369s1235z",
         [](CFakeThinkTable&) {},
         {},
         kPlanNone,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        // The set-up comes before MakeThink and the levels, so that both see the changed table.
        c.setUp(t);
        auto think = MakeThink(t);
        auto hand = t.MakeWait(0, c.hand);
        think->SelectTargetYaku(Levels(t, c.percents), *hand, t);
        think->SelectPlan(*hand, t);
        EXPECT_EQ(think->m_nPlan, c.plan);
        EXPECT_EQ(PlanYaku(*think), c.planYaku);
        // Whatever the plan, the expected shanten must equal that of the hand.
        EXPECT_EQ(think->m_nExpectedShanten, hand->m_nShanten);
    }
}

TEST(ThinkPlan, CompleteHandIsPlanSeventeenWithItsYaku)
{
    CFakeThinkTable t;
    t.seats[0].ownTurn = true;
    auto think = MakeThink(t);
    auto wait = t.MakeWait(0, "123m456p789s11z23m");
    // The 2m3m of the waiting hand takes the drawn 1m as its last run, which makes the hand
    // complete, with shanten -1.
    auto turn = t.MakeTurn(0, *wait, "1m");
    ASSERT_EQ(turn->m_nShanten, -1);
    think->SelectTargetYaku(turn->m_Levels, *turn, t);
    think->SelectPlan(*turn, t);
    EXPECT_EQ(think->m_nPlan, kPlanComplete);
    EXPECT_EQ(think->m_nStanding, 1);
    EXPECT_EQ(think->m_nExpectedShanten, -1);
    EXPECT_EQ(think->m_dwPlanFlags, 0u);
    const std::vector<int> yaku = PlanYaku(*think);
    ASSERT_FALSE(yaku.empty());
    // The list itself is not fixed. What matters is that a complete hand names only yaku it
    // already has, not ones it might still reach.
    for (int id : yaku)
        EXPECT_EQ(turn->m_Levels[static_cast<std::size_t>(id)].GetLevel(), kLevelEstablished) << id;
}

TEST(ThinkPlan, NineKindsAtTheFirstDrawCallForTheAbortiveDraw)
{
    CFakeThinkTable t;
    auto think = MakeThink(t);
    auto wait = t.MakeWait(0, "19m19p2468s12345z");
    // The same thirteen tiles give kPlanNineKindsUnlessTerminal in the table above. The drawn 3s
    // adds no kind, but with nine in hand on the first draw the plan becomes the abort itself.
    auto turn = t.MakeTurn(0, *wait, "3s");
    think->SelectTargetYaku(turn->m_Levels, *turn, t);
    think->SelectPlan(*turn, t);
    EXPECT_EQ(think->m_nPlan, kPlanNineKindsAbort);
}

TEST(ThinkPlan, HandFormAndValueMode)
{
    // The scattered hand 147m258p369s1235z comes back with different percentages, so its value
    // mode follows from the estimates and not from the tiles. Yaku 17 sets the mode at 60 percent
    // but not at 40. The forms depend on the tiles: twelve kinds of terminals and honours for
    // kokushi, and six pairs with favourite 7 for seven pairs. Five pairs, one of them 5z, stay
    // with the standard form.
    const struct
    {
        const char* why;
        const char* hand;
        int favourite;
        std::initializer_list<std::pair<int, int>> percents;
        int form;
        int mode;
    } cases[] = {
        {"twelve kinds of terminals and honours",
         "19m19p19s123456z5m",
         0,
         {},
         kHandFormKokushi,
         kValueModeKokushi},
        {"six pairs for a seven-pairs lover",
         "1122m3344p556s77z",
         7,
         {},
         kHandFormSevenPairs,
         kValueModeNone},
        {"a value honour pair keeps the standard form",
         "1122m3344p5s17z55z",
         0,
         {},
         kHandFormStandard,
         kValueModeNone},
        {"a likely pinfu", "147m258p369s1235z", 5, {{8, 60}}, kHandFormStandard, kValueModePinfuTanyao},
        {"a likely one-suit hand", "147m258p369s1235z", 0, {{22, 80}}, kHandFormStandard, kValueModeOneSuit},
        {"a likely all-triplets hand",
         "147m258p369s1235z",
         0,
         {{19, 60}},
         kHandFormStandard,
         kValueModeTriplets},
        {"a likely chanta", "147m258p369s1235z", 0, {{17, 60}}, kHandFormStandard, kValueModeChanta},
        {"half chances do not steer the value",
         "147m258p369s1235z",
         0,
         {{17, 40}},
         kHandFormStandard,
         kValueModeNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CFakeThinkTable t;
        t.settings.FavouriteYaku = static_cast<int8_t>(c.favourite);
        auto think = MakeThink(t);
        auto hand = t.MakeWait(0, c.hand);
        think->SelectTargetYaku(Levels(t, c.percents), *hand, t);
        think->SelectHandForm(*hand, t);
        EXPECT_EQ(think->m_nHandForm, c.form);
        EXPECT_EQ(think->m_nValueMode, c.mode);
    }
}
} // namespace
