/*
 * Checks on a table of four computer players that the values of a rule record arrive in the table,
 * and that the characters' statistics agree with the hands played. StartEngine brings an engine
 * through the new game and the loading of its rule. The first test then applies the rule and reads
 * the table; the second lets a TableDriver step through a match, calls the counting methods itself
 * at the events that end a hand, and keeps its own tally to compare.
 */
#include "engine/GameEngine.h"
#include "game/TakuGame.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"
#include "tests/engine/TableDriver.h"

namespace
{
using enginetest::EngineFixture;
using enginetest::StepRecord;
using enginetest::TableDriver;

class EngineTableSetup : public EngineFixture
{
protected:
    void SetUp() override
    {
        AddChara("Erin", false, "ERIN0001");
        AddChara("Bob", false, "BOB00001");
        AddChara("Carol", false, "CAROL001");
        AddChara("Dave", false, "DAVE0001");
    }

    // The rule has to be in the application's settings before LoadRuleAndYaku, because a free game
    // without a local rule takes it from there. It is loaded here but not applied: a test that
    // reads the table's values has to call ApplyRuleToTable first.
    std::unique_ptr<CEngineUnderTest> StartEngine(const RuleRecord& rule)
    {
        m_host.GetAppSettings().SetRule(rule);
        auto engine = MakeEngine();
        EXPECT_TRUE(engine->CreateRandom());
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Erin", "Bob", "Carol", "Dave"};
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
        EXPECT_TRUE(engine->StartNewGame(1));
        EXPECT_TRUE(engine->LoadRuleAndYaku(false));
        return engine;
    }
};

TEST_F(EngineTableSetup, TheRuleReachesTheTable)
{
    RuleRecord rule;
    rule.ManganKiriage = 1;
    rule.NotenBappu = 0;
    rule.TsumiTen = 500;
    rule.Atozuke = 0;
    rule.Kuikae = 0;
    rule.Karaten = 1;
    rule.PaoYaku = 0x05; // bits 0 and 2: liability kinds 0 and 1
    rule.Ron = 2;
    rule.TsumiAtamaHane = 1;
    rule.ReachAtamaHane = 0;
    rule.YakumanShugi = 1;
    rule.YakumanShugiTen = 10000;
    rule.TopTen = 35000;
    rule.Yakitori = 1;
    rule.YakitoriTen = 5000;
    rule.RoundOff = 1;
    rule.Dobon = 0;
    auto engine = StartEngine(rule);
    engine->ApplyRuleToTable();
    const CTakuGame& t = *engine->GetTable();
    const CTaku::RuleValues v = t.GetRuleValues();
    EXPECT_EQ(v.manganKiriage, 1);
    EXPECT_EQ(v.notenBappu, 0);
    EXPECT_EQ(v.notenTotal, 3000);
    EXPECT_EQ(v.tsumiTen, 500);
    EXPECT_EQ(v.atozuke, 0);
    EXPECT_EQ(v.kuikae, 0);
    EXPECT_EQ(v.karaten, 1);
    EXPECT_EQ(v.openRiichiShowAll, 1);
    // Bits and kinds are not in the same order: bit 1 is kind 2 and bit 2 is kind 1. 0x05 has bits
    // 0 and 2 and so gives kinds 0 and 1; the mask 0x3A further down covers the other four.
    EXPECT_EQ(v.liability, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(v.ronRule, 2);
    EXPECT_EQ(v.tsumiAtamaHane, 1);
    // Opposite in sense to ReachAtamaHane: 0 there gives a split of the deposits, 1 gives none.
    EXPECT_EQ(v.depositSplit, 1);
    EXPECT_EQ(v.yakumanShugi, 1);
    EXPECT_EQ(v.yakumanShugiTen, 10000);
    // Without the bust rule a riichi may take a seat below zero.
    EXPECT_EQ(v.riichiBelow1000, 1);
    EXPECT_EQ(t.m_nTopPoints, 35000);
    EXPECT_EQ(t.m_bYakitoriRule, 1);
    EXPECT_EQ(t.m_nYakitoriAmount, 5000);
    EXPECT_EQ(t.m_nRounding, 1);

    rule.Dobon = 1;
    rule.ReachAtamaHane = 1;
    rule.PaoYaku = 0x3A; // bits 1, 3, 4, 5: kinds 2, 3, 4, 5
    auto second = StartEngine(rule);
    second->ApplyRuleToTable();
    const CTaku::RuleValues w = second->GetTable()->GetRuleValues();
    EXPECT_EQ(w.depositSplit, 0);
    EXPECT_EQ(w.liability, (std::array<uint8_t, 6>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(w.riichiBelow1000, 0);
}

TEST_F(EngineTableSetup, HandStatisticsFollowTheHandsOfAMatch)
{
    RuleRecord rule;
    rule.HanchanType = 2;
    auto engine = StartEngine(rule);
    TableDriver driver(*engine, 31337);
    driver.StartMatch();
    std::array<int, 4> wins{};
    std::array<int, 4> dealIns{};
    std::array<int, 4> noWin{};
    int handCount = 0;
    // The bound keeps a match that does not end from hanging the test.
    for (int step = 0; step < 400000; ++step)
    {
        const StepRecord r = driver.Step();
        if (r.event == kEvMatchOver)
            break;
        if (r.event == kEvSettleBegins)
        {
            engine->CountWinStats();
            const CTakuEventWin& win = engine->GetWinEvent();
            // A discard can have several winners, one per row, but only one payer, so wins are
            // counted by row and the deal-in once. The statistics belong to slots, so seats are
            // translated before counting.
            for (int row = 0; row < win.GetWinnerCount(); ++row)
                ++wins[static_cast<std::size_t>(engine->Seats().GetSeatPlayer(win.GetWinnerSeat(row)))];
            if (win.IsByDiscard())
                ++dealIns[static_cast<std::size_t>(engine->Seats().GetSeatPlayer(win.GetPayer()))];
            ++handCount;
        }
        else if (r.event == kEvExhaustiveDraw || r.event == kEvAbortiveDraw)
        {
            // The kDraws counter takes in exhaustive and abortive draws alike, so noWin grows for
            // both.
            if (r.event == kEvExhaustiveDraw)
                engine->CountDrawStats();
            else
                engine->CountAbortStats();
            for (int& n : noWin)
                ++n;
            ++handCount;
        }
    }
    ASSERT_GT(handCount, 3);
    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE(slot);
        const RecordCounters& c = engine->GetSlotChara(slot).m_Counters;
        // A hand counts once for each of the four slots, whichever of the three counting calls
        // booked it.
        EXPECT_EQ(c[counter::kHands], handCount);
        EXPECT_EQ(c[counter::kDraws], noWin[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(c[counter::kDealerWins] + c[counter::kOtherWins], wins[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(c[counter::kDealIns], dealIns[static_cast<std::size_t>(slot)]);
        // Every deal-in is counted once by the dealer-in's own state.
        EXPECT_EQ(c[19] + c[20] + c[21], c[counter::kDealIns]);
        EXPECT_LE(c[counter::kDrawTenpai], c[counter::kDraws]);
        EXPECT_LE(c[counter::kCallHands], c[counter::kHands]);
    }
}
} // namespace
