// The exact tests of pattern yaku on finished hands, the condition records and the choice of
// the yaku that count together.

#include "rules/AgariAnalysis.h"
#include "rules/PaiList.h"
#include "rules/TehaiEval.h"
#include "rules/YakuN.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace
{
using testutil::Hand;
using testutil::Tile;

// The values go to Append in the order given, unsorted, so a case can offer MatchRanks a list such
// as {6, 2, 3}.
CPaiList Numbers(std::initializer_list<int> values)
{
    CPaiList list;
    list.Init();
    for (int v : values)
        list.Append(v);
    return list;
}

// A finished hand read with one wait; the hand model stays alive with the reading.
struct Reading
{
    CTehaiEval eval;
    CPai winning;
    // True for a hand finished as seven pairs only. Shanten below zero means finished, so
    // 1122m3344p5566s77z sets it; a hand that also reads as four melds and a head is judged by its
    // melds.
    bool chiitoiOnly = false;

    Reading(const std::string& concealed, const std::string& win, int waitKind,
            const CMentsuList* melds = nullptr)
    {
        eval.AddPaiList(Hand(concealed));
        if (melds)
            eval.AddMentsuList(*melds);
        winning = Tile(win);
        eval.FindBestForm(4, 4);
        chiitoiOnly = eval.GetShanten() >= 0 && eval.GetChiitoiShanten() < 0;
        SetAgariWaitKind(eval, winning, waitKind);
    }
    // Seven pairs have no head beside melds, so the winning tile stands in for it. Seat wind 0 is
    // the dealer; the default 1 is a non-dealer.
    YakuAgariHand Agari(const CYakuTable& table, bool tsumo, int seatWind = 1) const
    {
        return {eval.m_Tehai,
                eval.m_Form,
                eval.m_Naki,
                chiitoiOnly ? winning : eval.ChooseHeadPai(),
                winning,
                tsumo,
                chiitoiOnly,
                table,
                0,
                seatWind};
    }
};

// Sets only the id, one han and all waits, leaving the rest at its defaults, so a test can add one
// condition and see its effect alone.
CYakuN AnyPattern()
{
    CYakuN y;
    y.m_bID = 60;
    y.m_bHan = 1;
    y.m_Wait.AllowAllWaits();
    return y;
}
} // namespace

TEST(YakuCheck, MatchRanksFindsRunsThatDoNotWrap)
{
    struct Case
    {
        int count, step;
        bool consecutive;
        std::initializer_list<int> numbers; // 0-based
        bool match;
        // -1 where no start is compared: with no match, or when the numbers need not be
        // consecutive.
        int start;
    };
    // Step 3 over {0, 3, 6} is 1-4-7. Step 0 asks for the same number again, so {4, 4} serves a
    // count of 2 but not of 3. {7, 8, 0} fails because 9 is not followed by 1. In {6, 2, 3} the
    // run 2, 3 is found past the unrelated 6.
    const Case cases[] = {
        {3, 1, true, {1, 2, 3}, true, 1}, {3, 3, true, {0, 3, 6}, true, 0},
        {2, 0, true, {4, 4}, true, 4},    {3, 1, true, {7, 8, 0}, false, -1},
        {3, 0, true, {4, 4}, false, -1},  {3, 1, false, {0, 5, 8}, true, -1},
        {2, 1, true, {6, 2, 3}, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " step " << c.step);
        CYakuMentsuCond cond;
        cond.m_bCount = static_cast<uint8_t>(c.count);
        cond.m_bStep = static_cast<uint8_t>(c.step);
        cond.m_bRenzoku = c.consecutive;
        int start = -1;
        EXPECT_EQ(cond.MatchRanks(Numbers(c.numbers), &start), c.match);
        if (c.match && c.start >= 0)
        {
            EXPECT_EQ(start, c.start);
        }
    }
}

// Only the winning tile and the reading change. 3m completes 12m and 7s completes 89s, both edge
// waits; 5p fills the gap in 46p, 4p joins 56p, 1z turns a pair into a triplet and 5m completes
// the head.
TEST(YakuCheck, TheWinningBlockGivesTheWait)
{
    CYakuTable table;
    struct Case
    {
        const char* hand;
        const char* win;
        int kind; // the reading
        int bit;  // the wait bit it must be
    };
    const Case cases[] = {
        {"123m456p789s111z55m", "3m", kWaitPenchan, kWaitMaskEdge},
        {"123m456p789s111z55m", "7s", kWaitPenchan, kWaitMaskEdge},
        {"123m456p789s111z55m", "5p", kWaitKanchan, kWaitMaskClosed},
        {"123m456p789s111z55m", "4p", kWaitRyanmen, kWaitMaskTwoSided},
        {"123m456p789s111z55m", "1z", kWaitShanpon, kWaitMaskDualPair},
        {"123m456p789s111z55m", "5m", kWaitTanki, kWaitMaskSingle},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hand) + " won on " + c.win);
        const Reading r(c.hand, c.win, c.kind);
        // Each mask of a single bit is tried, not just the right one, so a reading that passed
        // under a second wait as well would fail here.
        for (int bit = 1; bit <= kWaitMaskDualPair; bit <<= 1)
        {
            CYakuN y = AnyPattern();
            y.m_Wait.m_nWaitMask = bit;
            EXPECT_EQ(y.CheckParent1(r.Agari(table, true)), bit == c.bit) << "mask " << bit;
        }
    }
}

TEST(YakuCheck, DealerAndCallConditions)
{
    CYakuTable table;
    const Reading r("123m456p789s111z55m", "4p", kWaitRyanmen);
    CYakuN dealer = AnyPattern();
    dealer.m_bOyaCond = kOyaCondDealerOnly;
    CYakuN child = AnyPattern();
    child.m_bOyaCond = kOyaCondNonDealerOnly;
    EXPECT_TRUE(dealer.CheckCondition1(r.Agari(table, true, 0)));
    EXPECT_FALSE(dealer.CheckCondition1(r.Agari(table, true, 2)));
    EXPECT_FALSE(child.CheckCondition1(r.Agari(table, true, 0)));
    EXPECT_TRUE(child.CheckCondition1(r.Agari(table, true, 3)));

    CYakuN closed = AnyPattern();
    closed.m_bNakiCond = kNakiCondClosedOnly;
    CMentsuList concealedKan(4);
    CMentsu kan;
    // The zeros, where the pon below passes 1, 1, make this kan a concealed one. The meld replaces
    // 111z, so the concealed part has 11 tiles: three runs and the pair.
    kan.Set(Tile("1z"), kFormKantsu, 0, 0, 0);
    concealedKan.Append(kan);
    const Reading withAnkan("123m456p789s55m", "4p", kWaitRyanmen, &concealedKan);
    EXPECT_TRUE(closed.CheckCondition1(withAnkan.Agari(table, true))) << "a concealed kan is no call";
    CMentsuList pon(4);
    CMentsu open;
    open.Set(Tile("1z"), kFormKoutsu, 1, 1, 0);
    pon.Append(open);
    const Reading withPon("123m456p789s55m", "4p", kWaitRyanmen, &pon);
    EXPECT_FALSE(closed.CheckCondition1(withPon.Agari(table, true)));
    // The same open hand passes without the closed condition, so the refusal above comes from the
    // call and from nothing else in the hand.
    EXPECT_TRUE(AnyPattern().CheckCondition1(withPon.Agari(table, true)));
}

TEST(YakuCheck, BuiltinYakuOnKnownHands)
{
    CYakuTable table;
    table.CreateDefaults();
    struct Case
    {
        const char* hand;
        const char* win;
        int kind;
        bool tsumo;
        std::vector<uint8_t> yaku; // every built-in pattern yaku the exact test finds
    };
    // The first two rows differ only in the draw: yaku 0 needs a self-drawn win. The exact test
    // does not settle conflicts, so the last row lists 0 beside 37, although ChooseBest drops 0
    // when 37 is there.
    const Case cases[] = {
        {"234m234p456p55s678s", "6s", kWaitRyanmen, true, {0, 8, 9}},
        {"234m234p456p55s678s", "6s", kWaitRyanmen, false, {8, 9}},
        {"123m456p789s111z55m", "5m", kWaitTanki, false, {14}},
        {"123m456p789s555z11m", "1m", kWaitTanki, false, {10}},
        {"123456789m11z789p", "9p", kWaitRyanmen, false, {16}},
        {"1122m3344p5566s77z", "7z", kWaitTanki, false, {28}},
        {"19m19p19s12345677z", "7z", kWaitTanki, true, {0, 23, 41, 42}},
        {"19m19p19s12345677z", "1m", kWaitTanki, false, {23, 41}},
        {"11122233344455m", "5m", kWaitTanki, true, {0, 19, 20, 22, 29, 37, 38, 48, 49}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hand) + " won on " + c.win + (c.tsumo ? " tsumo" : " ron"));
        const Reading r(c.hand, c.win, c.kind);
        std::vector<uint8_t> found;
        // The ids rise, so found comes out sorted; the expected lists must be in rising order too,
        // since vectors are compared element by element.
        for (int id = 0; id < kBuiltinYakuCount; ++id)
        {
            const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
            if (y->GetKind() == kYakuKindPattern && y->CheckCondition1(r.Agari(table, c.tsumo)))
                found.push_back(static_cast<uint8_t>(id));
        }
        EXPECT_EQ(found, c.yaku);
    }
}

TEST(YakuCheck, WaitCountOfSevenPairsAndThirteenOrphans)
{
    CYakuWaitCond twoWaits;
    twoWaits.AllowAllWaits();
    twoWaits.m_bWaitCount = 2;
    const CTehai pairs = Hand("1122m3344p5566s77z");
    CMentsuFormList none;
    EXPECT_FALSE(twoWaits.Matches(pairs, none, Tile("7z"), Tile("7z"))) << "seven pairs wait on one tile";

    CYakuWaitCond thirteen;
    thirteen.AllowAllWaits();
    thirteen.m_bWaitCount = 13;
    // Won on 7z, the paired tile, the hand held one of each of the 13 kinds before and waited on
    // all of them. Won on 1m it already had the 7z pair and lacked just that tile, so the count is
    // 1.
    EXPECT_TRUE(thirteen.Matches(Hand("19m19p19s12345677z"), none, Tile("7z"), Tile("7z")));
    EXPECT_FALSE(thirteen.Matches(Hand("19m19p19s12345677z"), none, Tile("7z"), Tile("1m")))
        << "the single wait of thirteen orphans";
}

// With round and seat wind both 0, the two requests for three tiles name the same wind and give 3,
// not 6; with seat 1 they differ and give 6. The list is reused, so the second call must replace
// its content, or 9 would result.
TEST(YakuCheck, RequiredListCountsADoubleWindOnce)
{
    CYakuPaiCond p;
    p.m_bChanfon = 3;
    p.m_bMenfon = 3;
    CTehai18 list;
    p.MakeRequiredList(list, 0, 0);
    EXPECT_EQ(list.GetCount(), 3);
    p.MakeRequiredList(list, 0, 1);
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(YakuCheck, ChooseBestKeepsTheWorthiestCombination)
{
    CYakuTable table;
    table.CreateDefaults();
    auto setOf = [](std::initializer_list<int> ids)
    {
        CYakuSet s;
        s.ClearAll();
        for (int id : ids)
            s.Set(id, true);
        return s;
    };
    struct Case
    {
        const char* why;
        std::initializer_list<int> in;
        std::initializer_list<int> out;
    };
    // Yaku 25 goes because it is the base of 26. In the last row 26 and 28 do not count together,
    // so 9 survives with the worthier of the two.
    const Case cases[] = {
        {"a yakuman drops the ordinary yaku", {0, 19, 37}, {37}},
        {"a yaku drops its base yaku", {25, 26, 9}, {9, 26}},
        {"yaku that all combine stay", {0, 8, 9}, {0, 8, 9}},
        {"an exclusive yaku leaves", {5, 6}, {6}},
        {"seven pairs and two pure double sequences: the worthier group", {9, 26, 28}, {9, 26}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CYakuSet s = setOf(c.in);
        s.ChooseBest(table);
        EXPECT_EQ(s, setOf(c.out));
    }
}

TEST(YakuCheck, ChooseBestNeverDropsEveryYakuOfWorthlessConflicts)
{
    CYakuTable table;
    // Two user yaku of no value that exclude each other's forms.
    for (uint8_t id : {uint8_t{60}, uint8_t{61}})
    {
        auto& y = static_cast<CYakuN&>(*table.CreateEmptyYaku(id, kYakuKindPattern));
        y.m_bID = id;
        y.m_Wait.AllowAllWaits();
        y.m_bAgariForm = id == 60 ? kAgariFormFourMelds : kAgariFormSevenPairs;
        table.EnableYaku(id, true);
    }
    ASSERT_FALSE(table.GetCombine(60, 61));
    CYakuSet s;
    s.ClearAll();
    s.Set(60, true);
    s.Set(61, true);
    // Both yaku are worth nothing, so a choice that demanded a value above zero would leave the
    // set empty.
    s.ChooseBest(table);
    EXPECT_EQ(s.GetCount(), 1);
    EXPECT_TRUE(s.Has(60)) << "the group of the lowest id";
}

TEST(YakuCheck, ConsecutivePairsCollectTheWindowEnds)
{
    CYakuToitsuCond c;
    c.m_bRenzoku = true;
    CTehaiEval eval;
    eval.AddPaiList(Hand("22345678m88m"));
    CTehai18 wanted;
    CTehai18 rejected;
    c.CollectPairPai(wanted, rejected, eval, 0, 0);
    // Notation keeps the order of the tiles, so the order of collection is tested too: 3m to 7m
    // once each, then 2m and 8m twice each, although the hand holds three 8m.
    EXPECT_EQ(testutil::Notation(
                  [&]
                  {
                      CTehai t;
                      for (const CPai& p : wanted.Tiles())
                          t.Append(p);
                      return t;
                  }()),
              "345672288m");
    EXPECT_EQ(rejected.GetCount(), 0);
}
