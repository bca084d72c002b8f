// Likelihood levels, the estimators of the four kinds and the table-wide operations around a
// level array.

#include "rules/AgariAnalysis.h"
#include "rules/AgariJudge.h"
#include "rules/PaiTally.h"
#include "rules/ProbLevel.h"
#include "rules/TehaiEval.h"
#include "rules/YakuD.h"
#include "rules/YakuJudgement.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace
{
using testutil::Hand;
using testutil::Tile;

// Tests set these fields directly and the overrides read them back, so a change takes effect at
// the next estimate. Wind 0 is the dealer; the default of 1 is not. No test here sets own, so
// GetController returns null and the hand reaches the estimators as an argument.
struct FakeSeat : IYakuSeat
{
    int wind = 1;
    int riichi = 0;
    bool ippatsu = false;
    bool openRiichi = false;
    bool ownTurn = true;
    std::vector<CPai> river;
    std::vector<bool> called;
    const IYakuHandAnalysis* own = nullptr;

    int GetSeatWind() const override { return wind; }
    int GetRiichiState() const override { return riichi; }
    bool IsIppatsuChance() const override { return ippatsu; }
    bool IsOpenRiichi() const override { return openRiichi; }
    int GetStyle() const override { return 0; }
    bool IsOwnTurn() const override { return ownTurn; }
    int GetKawaCount() const override { return static_cast<int>(river.size()); }
    CPai GetKawaPai(int i) const override { return river[static_cast<std::size_t>(i)]; }
    bool IsKawaCalled(int i) const override
    {
        // called may be shorter than river: a discard without an entry counts as not called, so
        // clearing the vector undoes the calls and keeps the discards.
        return i < static_cast<int>(called.size()) && called[static_cast<std::size_t>(i)];
    }
    int GetRiichiPosition() const override { return riichi ? 0 : -1; }
    const IYakuHandAnalysis* GetController() const override { return own; }
};

struct FakeTable : IYakuTableState
{
    // Not owned. SetUp points it at the fixture's table, which has to happen before GetYakuTable
    // dereferences it.
    const CYakuTable* table = nullptr;
    CPaiPool pool;
    int wall = 50;
    int renchan = 0;
    bool call = false;
    int context = 0;

    int GetRoundWind() const override { return 0; }
    const CYakuTable& GetYakuTable() const override { return *table; }
    const CPaiPool& GetUnseenPool() const override { return pool; }
    int CountKan() const override { return 0; }
    int GetWallRemaining() const override { return wall; }
    int GetSeatCount() const override { return 4; }
    int GetRenchanCount() const override { return renchan; }
    bool HasCallInHand() const override { return call; }
    int GetTurnContext() const override { return context; }
};

// A hand model of concealed tiles with the controller's view of it.
struct HandFixture
{
    CTehaiEval eval;
    CYakuLevels levels;
    std::optional<CAgariHandAnalysis> view;
    // Must stay the last member: its initialiser runs Build, which uses eval, levels and view, and
    // members are constructed in declaration order. It refers into this object's own view, so a
    // copied fixture would still refer to the source's view.
    const CAgariHandAnalysis& analysis;

    HandFixture(const char* tiles, bool waiting, int source, int waitKind = kWaitNone, int waits = 0)
        : analysis(Build(tiles, waiting, source, waitKind, waits))
    {
    }
    const CAgariHandAnalysis& Build(const char* tiles, bool waiting, int source, int waitKind, int waits)
    {
        eval.AddPaiList(Hand(tiles));
        eval.FindBestForm(4, 4);
        view.emplace(eval, levels);
        view->Set(waitKind, waiting, source, false, waits);
        return *view;
    }
};

class YakuEstimate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new fixture, so tests may edit yaku or add dora in this table without
        // affecting one another.
        table.CreateDefaults();
        tableState.table = &table;
    }
    CYakuTable table;
    FakeTable tableState;
    FakeSeat seat;
};
} // namespace

TEST(ProbLevel, PercentagesAndLevels)
{
    // Both sides of the edges at 1, 30, 75, 90 and 100 are listed. Values outside 0 to 100 fall
    // into the end bands: 150 gives 10 and -5 gives -1.
    const std::pair<int, int> toLevel[] = {{0, -1}, {1, 0},  {29, 0}, {30, 1},   {74, 3},   {75, 5},
                                           {89, 5}, {90, 8}, {99, 8}, {100, 10}, {150, 10}, {-5, -1}};
    for (auto [percent, level] : toLevel)
        EXPECT_EQ(PercentToLevel(percent), level) << percent;
    // Level 2 has no percentage of its own and gives 0. Levels 1, 5, 8 and 10 give the lowest
    // percentage of their band, so 75 goes back to level 5.
    const std::pair<int, int> toPercent[] = {{-1, 0}, {0, 10}, {1, 30}, {2, 0},
                                             {3, 50}, {5, 75}, {8, 90}, {10, 100}};
    for (auto [level, percent] : toPercent)
        EXPECT_EQ(LevelToPercent(level), percent) << level;
    CProbLevel p;
    EXPECT_EQ(p.GetLevel(), -1) << "a fresh level is impossible";
    EXPECT_EQ(p.SetLevel(-1), 0);
    p.SetPercent(95);
    EXPECT_EQ(p.GetLevel(), 8);
}

TEST(ProbLevel, InitialLevelsAndFlatForm)
{
    CYakuTable table;
    table.CreateDefaults();
    CYakuLevels levels;
    InitYakuLevels(levels, table);
    EXPECT_EQ(levels[5].GetLevel(), 0);
    EXPECT_EQ(levels[55].GetLevel(), -1) << "disabled";
    EXPECT_EQ(levels[100].GetLevel(), -1) << "empty slot";
    // A negative value tests the widening: read as an unsigned byte, -3 would come out as 253.
    levels[7].SetPercent(-3);
    std::array<int32_t, 255> ints{};
    ExpandYakuLevels(levels, ints);
    EXPECT_EQ(ints[7], -3) << "sign-extended";
    EXPECT_EQ(ints[5], 10);
    CYakuLevels back;
    PackYakuLevels(ints, back);
    EXPECT_EQ(back[7].GetPercent(), -3);
    EXPECT_EQ(back[5].GetPercent(), 10);
}

TEST_F(YakuEstimate, SelfDrawnWinIsJudgedApart)
{
    // The third fixture argument is the source of the winning tile: 1 for a self-drawn win, 2 for
    // a win on a discard, 0 while the hand still waits. A win on a discard leaves 10 percent, not
    // 0.
    const CYaku& tsumo = *table.GetYaku(0);
    HandFixture drawn("123m456p789s111z55m", false, 1, kWaitTanki);
    EXPECT_EQ(tsumo.EstimatePercent(drawn.analysis, seat, tableState), 100);
    HandFixture ron("123m456p789s111z55m", false, 2, kWaitTanki);
    EXPECT_EQ(tsumo.EstimatePercent(ron.analysis, seat, tableState), 10);
    HandFixture waiting("123m456p789s111z5m", true, 0);
    EXPECT_EQ(tsumo.EstimatePercent(waiting.analysis, seat, tableState), 90) << "tenpai";

    // Eleven concealed tiles and a called triplet make up the finished hand. The triplet is added
    // after the view was built, so the expected 0 also requires the view to follow later changes
    // of eval.
    HandFixture open("123m456p789s55m", false, 1, kWaitTanki);
    CMentsu pon;
    pon.Set(Tile("1z"), kFormKoutsu, 1, 1, 0);
    open.eval.AddMentsu(pon);
    EXPECT_EQ(tsumo.EstimatePercent(open.analysis, seat, tableState), 0);
}

TEST_F(YakuEstimate, DealerConditionRulesOutEveryEstimate)
{
    auto& y = static_cast<CYakuN&>(*table.GetYaku(9));
    y.m_bOyaCond = kOyaCondDealerOnly;
    HandFixture h("234m234p456p55s678s", false, 1, kWaitRyanmen);
    seat.wind = 2;
    EXPECT_EQ(y.EstimatePercent(h.analysis, seat, tableState), 0);
    EXPECT_EQ(y.JudgePercent(h.eval.m_Tehai, seat, tableState), 0);
    // The same refusal on the other scale: an impossible yaku is 0 as a percentage and -1 as a
    // level.
    EXPECT_EQ(y.EstimateLevelBySeat(h.eval.m_Tehai, seat, tableState), -1);
    seat.wind = 0;
    EXPECT_EQ(y.EstimatePercent(h.analysis, seat, tableState), 100);
}

TEST_F(YakuEstimate, WaitOutsideTheMaskCostsFive)
{
    const CYaku& pinfu = *table.GetYaku(8);
    HandFixture twoSided("234m234p456p55s678s", false, 2, kWaitRyanmen, 2);
    EXPECT_EQ(pinfu.EstimatePercent(twoSided.analysis, seat, tableState), 100);
    // The tiles are the same as above; the wait kind is handed in by the test, not worked out from
    // them. A wait that does not fit lowers 100 to 95 and does not rule the yaku out.
    HandFixture closed("234m234p456p55s678s", false, 2, kWaitKanchan, 2);
    EXPECT_EQ(pinfu.EstimatePercent(closed.analysis, seat, tableState), 95);
}

TEST_F(YakuEstimate, PatternLevelBySeatHasItsOwnBands)
{
    // Overriding JudgePercent leaves just the conversion in EstimateLevelBySeat under test, so an
    // empty hand is enough.
    struct Fixed : CYakuN
    {
        int percent = 0;
        int JudgePercent(const CTehai&, const IYakuSeat&, const IYakuTableState&, int*) const override
        {
            return percent;
        }
    };
    Fixed y;
    // These bands differ from PercentToLevel: 90 gives 5 here but 8 there, and 15 already gives 1
    // here while 29 still gives 0 there.
    const std::pair<int, int> bands[] = {{0, -1}, {5, 0},  {15, 1}, {50, 3},
                                         {90, 5}, {95, 5}, {96, 8}, {100, 10}};
    for (auto [percent, level] : bands)
    {
        y.percent = percent;
        EXPECT_EQ(y.EstimateLevelBySeat(CTehai(), seat, tableState), level) << percent;
    }
}

TEST_F(YakuEstimate, SituationalYakuOfTheOwnHand)
{
    HandFixture finished("123m456p789s111z55m", false, 1, kWaitTanki);
    seat.riichi = 2;
    EXPECT_EQ(table.GetYaku(5)->EstimateLevel(finished.analysis, seat, tableState), 10);
    // A copy, so that the flag set below does not change the table's own entry.
    CYakuL ronOnlyRiichi = static_cast<const CYakuL&>(*table.GetYaku(5));
    ronOnlyRiichi.m_bRonOnly = true;
    EXPECT_EQ(ronOnlyRiichi.EstimateLevel(finished.analysis, seat, tableState), 8) << "a self-drawn win";

    // Fourteen tiles, but 5m and 9m form no pair, so the hand is neither complete nor waiting. The
    // ippatsu chance alone must not give the yaku.
    HandFixture unfinished("123m456p789s111z59m", false, 1);
    seat.ippatsu = true;
    EXPECT_EQ(table.GetYaku(7)->EstimateLevel(unfinished.analysis, seat, tableState), -1);
    EXPECT_EQ(table.GetYaku(7)->EstimateLevel(finished.analysis, seat, tableState), 10);

    const CYaku& renchan = *table.GetYaku(51);
    // Seat wind 0 makes this seat the dealer. The count starts to qualify between 7 and 8; the
    // seat estimate then gives 10, while the estimate from the hand drops to 3 if the hand is
    // unfinished.
    seat.wind = 0;
    tableState.renchan = 7;
    EXPECT_EQ(renchan.EstimateLevelBySeat(finished.eval.m_Tehai, seat, tableState), -1);
    tableState.renchan = 8;
    EXPECT_EQ(renchan.EstimateLevelBySeat(finished.eval.m_Tehai, seat, tableState), 10);
    EXPECT_EQ(renchan.EstimateLevel(finished.analysis, seat, tableState), 10);
    EXPECT_EQ(renchan.EstimateLevel(unfinished.analysis, seat, tableState), 3);
}

TEST_F(YakuEstimate, NagashiReadsTheRiver)
{
    const CYaku& nagashi = *table.GetYaku(54);
    // Among these 13 tiles 1m, 9s and 1z are the terminals and honours that the count below
    // subtracts.
    HandFixture h("123m456p789s1z23m5p", true, 0);
    seat.river = {Tile("1m"), Tile("9p"), Tile("1z")};
    seat.called = {false, true, false};
    EXPECT_EQ(nagashi.EstimateLevel(h.analysis, seat, tableState), -1) << "a terminal called away";
    seat.called.clear();
    // Every discard to the wall's end: 24 tiles left is 6 more discards, less the 3 terminals
    // and honours the hand holds: 3 short.
    tableState.wall = 24;
    EXPECT_EQ(nagashi.EstimateLevel(h.analysis, seat, tableState), 5);
    seat.river.push_back(Tile("5m"));
    EXPECT_EQ(nagashi.EstimateLevel(h.analysis, seat, tableState), -1) << "a middle tile breaks it";
}

TEST_F(YakuEstimate, DoraCounting)
{
    CYakuD& dora = static_cast<CYakuD&>(*table.GetYaku(53));
    // The reference dora was taken before this call and GetHanFor receives no table, yet it must
    // see tiles added later.
    table.AddDoraPai(Tile("5m"));
    const CTehai red = Hand("0m");
    const CMentsuList none;
    CYakuHand hand{red, none};
    EXPECT_EQ(dora.GetHanFor(&hand), 2) << "a red five that is also dora";
    table.AddDoraPai(Tile("5m"));
    EXPECT_EQ(dora.GetHanFor(&hand), 3) << "dora twice, plus red";
    // Four tiles, each counted twice because 5m was added twice, give 8; no red five is counted
    // here.
    CMentsuList quad(4);
    CMentsu kan;
    kan.Set(Tile("5m"), kFormKantsu, 1, 1, 3);
    quad.Append(kan);
    const CTehai empty;
    CYakuHand called{empty, quad};
    EXPECT_EQ(dora.GetHanFor(&called), 8) << "a called quad of a double dora";
    // The distance is capped at 3: 9m is four steps from 5m and 1z is not in the suit at all, yet
    // both give 3.
    EXPECT_EQ(dora.GetDoraDistance(Tile("5m")), 0);
    EXPECT_EQ(dora.GetDoraDistance(Tile("6m")), 1);
    EXPECT_EQ(dora.GetDoraDistance(Tile("3m")), 2);
    EXPECT_EQ(dora.GetDoraDistance(Tile("9m")), 3);
    EXPECT_EQ(dora.GetDoraDistance(Tile("1z")), 3);

    table.ClearDoraPai();
    HandFixture redOnly("123m406p789s111z55m", false, 1, kWaitTanki);
    EXPECT_EQ(dora.EstimateLevel(redOnly.analysis, seat, tableState), 10) << "a red five alone";
}

TEST_F(YakuEstimate, CalledMeldsAlone)
{
    auto melds = [](std::initializer_list<const char*> triplets)
    {
        CMentsuList list(4);
        for (const char* t : triplets)
        {
            CMentsu m;
            m.Set(Tile(t), kFormKoutsu, 1, 1, 0);
            list.Append(m);
        }
        return list;
    };
    const auto& daisangen = static_cast<const CYakuN&>(*table.GetYaku(32));
    // With nothing called the yaku stays possible at 0, whereas -1 below rules it out, because a
    // single called meld already breaks a closed-only yaku.
    EXPECT_EQ(daisangen.JudgeCalledMelds(CMentsuList(4)), 0);
    EXPECT_EQ(daisangen.JudgeCalledMelds(melds({"5z", "6z", "7z"})), 10);
    EXPECT_EQ(static_cast<const CYakuN&>(*table.GetYaku(8)).JudgeCalledMelds(melds({"5z"})), -1)
        << "closed only";
}

TEST(YakuJudgement, TableWideOperations)
{
    CYakuTable table;
    table.CreateDefaults();
    // A chain 62 -> 61 -> 60 in reverse slot order still puts every base first.
    for (uint8_t id : {uint8_t{60}, uint8_t{61}, uint8_t{62}})
    {
        auto& y = static_cast<CYakuN&>(*table.CreateEmptyYaku(id, kYakuKindPattern));
        y.m_bID = id;
    }
    table.GetYaku(60)->m_bKihonYaku = 61;
    table.GetYaku(61)->m_bKihonYaku = 62;
    YakuParentOrder order;
    BuildParentOrder(order, table);
    // The first 255 entries hold the order and the entry 255 places further on holds that yaku's
    // base. The search stops at 255, since beyond it an id could match as somebody's base.
    auto position = [&order](int id)
    { return std::find(order.begin(), order.begin() + 255, id) - order.begin(); };
    EXPECT_LT(position(62), position(61));
    EXPECT_LT(position(61), position(60));
    EXPECT_LT(position(25), position(26));
    EXPECT_EQ(order[static_cast<std::size_t>(255 + position(26))], 25);

    // A circle of base yaku still ends.
    table.GetYaku(62)->m_bKihonYaku = 60;
    // The bases now run 60 to 61 to 62 and back to 60. No order is checked; returning at all is
    // the result.
    BuildParentOrder(order, table);

    struct Case
    {
        int m, p, s, suit;
    };
    // A tie goes to the first suit, so 3, 3, 3 gives 0. A suit without tiles still takes part, so
    // 0, 5, 9 gives 0 as well.
    for (const Case& c : {Case{3, 3, 3, 0}, Case{5, 2, 1, 2}, Case{0, 5, 9, 0}})
    {
        CPaiTally t;
        t.AddKind(0, c.m);
        t.AddKind(9, c.p);
        t.AddKind(18, c.s);
        EXPECT_EQ(ChooseFewestSuit(t), c.suit) << c.m << " " << c.p << " " << c.s;
    }
}
