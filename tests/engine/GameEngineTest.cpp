/*
 * Checks the engine one step at a time through CEngineUnderTest on a headless host, without
 * playing a game through. The first tests set seats, slots, rules and game types directly and read
 * back what the engine derives from them. The last two go through the start of a game, so they use
 * the character files and catalogue that EngineFixture provides. There the order matters: the game
 * type and the four slots are set before StartNewGame, which loads the players the slots name.
 */
#include "engine/GameEngine.h"

#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace
{
using enginetest::EngineFixture;

// The result counts from the seat just after b: the next seat gives 0, the opposite one 1 and the
// previous one 2. A seat compared with itself gives -1.
TEST(GameEngineMaps, RelativeSeatCountsRoundTheTableFromTheViewer)
{
    struct Case
    {
        int a;
        int b;
        int expected;
    };
    const Case cases[] = {
        {2, 1, 0}, {1, 2, 2}, {0, 2, 1}, {3, 3, -1}, {1, 0, 0}, {3, 0, 2}, {0, 3, 0}, {2, 0, 1}, {0, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        EXPECT_EQ(CSeatMap::GetRelativeSeat(c.a, c.b), c.expected);
        // The same relation as (a - b - 1) mod 4 for two different seats.
        if (c.a != c.b)
        {
            // The added 4 is needed because a C++ remainder can be negative: for a=0 and b=2, -3 %
            // 4 is -3, and (-3 + 4) % 4 is 1. The pair {3, 3} is kept out because the formula
            // would give 3 where -1 is expected.
            EXPECT_EQ(CSeatMap::GetRelativeSeat(c.a, c.b), ((c.a - c.b - 1) % 4 + 4) % 4);
        }
    }
}

TEST(GameEngineMaps, SlotsSeatsAndPositionsMapOntoEachOther)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    // Slot 2 at the bottom, the others going round; seat 0 at position 3.
    const int slotAtPos[4] = {2, 3, 0, 1};
    // The two arrays are joined only through the position. Position 3 holds slot 1 and seat 0, so
    // GetSeatPlayer(0) must give 1 and PlayerToSeat(1) must give 0.
    const int seatAtPos[4] = {1, 2, 3, 0};
    for (int pos = 0; pos < 4; ++pos)
    {
        engine.Seats().SetPlayerAtPos(pos, slotAtPos[pos]);
        engine.Seats().SetSeatAtPos(pos, seatAtPos[pos]);
    }
    for (int pos = 0; pos < 4; ++pos)
    {
        SCOPED_TRACE(pos);
        EXPECT_EQ(engine.Seats().PlayerToPos(slotAtPos[pos]), pos);
        EXPECT_EQ(engine.Seats().SeatToPos(seatAtPos[pos]), pos);
        EXPECT_EQ(engine.Seats().GetSeatPlayer(seatAtPos[pos]), slotAtPos[pos]);
        EXPECT_EQ(engine.Seats().PlayerToSeat(slotAtPos[pos]), seatAtPos[pos]);
    }
}

TEST(GameEngineMaps, ASeatOrSlotShownNowhereHasNoPosition)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    EXPECT_EQ(engine.Seats().SeatToPos(0), kNoPosition);
    EXPECT_EQ(engine.Seats().PlayerToPos(1), kNoPosition);
    EXPECT_EQ(engine.Seats().GetSeatPlayer(2), -1);
    EXPECT_EQ(engine.Seats().PlayerToSeat(3), -1);
    engine.Seats().SetPlayerAtPos(0, 1);
    // Only slot 1 has been placed, at position 0. The unfilled positions must not pass for slot 0,
    // as they would if empty were stored as zero. Seat 4 is outside 0 to 3 and is answered in the
    // same way.
    EXPECT_EQ(engine.Seats().PlayerToPos(0), kNoPosition);
    EXPECT_EQ(engine.Seats().SeatToPos(4), kNoPosition);
}

TEST(GameEngineMaps, FourComputerPlayersHaveNoUser)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    for (int slot = 0; slot < 4; ++slot)
    {
        ASSERT_TRUE(engine.SetPlayerSlot(slot, "P", 0, {}));
        engine.Seats().SetSeatComputer(slot, kControlComputer);
    }
    EXPECT_EQ(engine.View().GetUserPlayer(), -1);
    EXPECT_TRUE(engine.Seats().AreAllSeatsComputer());
    // Slot 2 is changed in both places, the user flag of the slot and the control of the seat, so
    // that GetUserPlayer and AreAllSeatsComputer turn over together.
    ASSERT_TRUE(engine.SetPlayerSlot(2, "U", 1, "Helper"));
    engine.Seats().SetSeatComputer(2, kControlUser);
    EXPECT_EQ(engine.View().GetUserPlayer(), 2);
    EXPECT_FALSE(engine.Seats().AreAllSeatsComputer());
    EXPECT_TRUE(engine.View().HasAssistant(2));
    EXPECT_EQ(engine.View().GetAssistantName(2), "Helper");
    // Setting the slot again with an empty assistant name must clear the helper, not keep the one
    // stored before.
    ASSERT_TRUE(engine.SetPlayerSlot(2, "U", 1, {}));
    EXPECT_FALSE(engine.View().HasAssistant(2));
    EXPECT_EQ(engine.View().GetAssistantName(2), "");
}

TEST(GameEngineMaps, NetworkMemberIdsFindTheirSlotOrTheLast)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    // The id 22 stands in slots 1 and 3 and the lower slot wins. The unknown id 99 gives slot 3,
    // so that answer alone does not prove a match.
    const int ids[4] = {11, 22, 33, 22};
    for (int slot = 0; slot < 4; ++slot)
        engine.NetSeats().SetMemberId(slot, ids[slot]);
    EXPECT_EQ(engine.NetIdToPlayer(22), 1);
    EXPECT_EQ(engine.NetIdToPlayer(33), 2);
    EXPECT_EQ(engine.NetIdToPlayer(99), 3);
}

TEST(GameEngineRule, RoundIndexFollowsTheMatchLength)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    struct Case
    {
        int hanchanType;
        int round;
        int expected;
    };
    // Type 0 leaves the round as it is. Type 1 adds 2 to the rounds above 0 (1 becomes 3, 3
    // becomes 5) but leaves 0 and -1 alone. Type 2 gives 0 for the rounds tried here.
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, -1, -1}, {0, 1, 1},
        {0, 3, 3}, {1, 1, 3}, {1, 3, 5}, {2, 3, 0},   {2, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.hanchanType << " round " << c.round);
        RuleRecord rule;
        rule.HanchanType = c.hanchanType;
        engine.SetRule(rule);
        EXPECT_EQ(engine.View().AdjustByRule(c.round), c.expected);
    }
}

TEST(GameEngineRule, GameTypeSetsTheRuleNames)
{
    CHeadlessHost host;
    host.GetAppSettings().SetRuleName("MYRULE");
    CEngineUnderTest engine(host);
    struct Case
    {
        int type;
        const char* local;
        const char* ruleName;
        const char* ruleName2;
        bool localGame;
    };
    // OSAKAR and OSAKAY are passed in every case but count only with a local rule name. Without
    // one, the level games use their own name twice and the others take MYRULE from the settings
    // with an empty second name. A research game takes the local names, yet is not reported as a
    // local-rule game.
    const Case cases[] = {
        {kGameLevel1, "", "LEVEL1", "LEVEL1", false},   {kGameLevel3, "", "LEVEL3", "LEVEL3", false},
        {kGameFree, "", "MYRULE", "", false},           {kGameResearch, "", "MYRULE", "", false},
        {kGameFree, "Osaka", "OSAKAR", "OSAKAY", true}, {kGameResearch, "Osaka", "OSAKAR", "OSAKAY", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " local '" << c.local << "'");
        engine.SetGameType(c.type, c.local, "OSAKAR", "OSAKAY");
        EXPECT_EQ(engine.GetGameType(), c.type);
        EXPECT_EQ(engine.View().GetLocalRuleName(), c.local);
        EXPECT_EQ(engine.GetRuleSetName(), c.ruleName);
        EXPECT_EQ(engine.GetRuleName2(), c.ruleName2);
        EXPECT_EQ(engine.IsLocalRuleGame(), c.localGame);
    }
}

TEST(GameEngineLifecycle, NoGameRunningMeansNothingRedrawnAndIdle)
{
    CHeadlessHost host;
    CEngineUnderTest engine(host);
    EXPECT_EQ(engine.GetGameType(), kGameNone);
    // Both start at 1 so that the zeros below prove RunFrame writes them even when it has nothing
    // to do.
    int redrawn = 1;
    int ended = 1;
    EXPECT_EQ(engine.RunFrame(redrawn, ended), 0);
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(host.GetRedraws().empty());
}

TEST(GameEngineLifecycle, RandomSeedComesFromTheLocalTime)
{
    CHeadlessHost host;
    host.SetLocalTime({2024, 5, 17, 13, 45, 9});
    CEngineUnderTest a(host);
    ASSERT_TRUE(a.CreateRandom());
    CEngineUnderTest b(host);
    // The expected seed is 9 + 780 + 61200 + 540000 = 601989. Two engines with the same seed must
    // give the same draws, so comparing five of them checks the seed without reading it.
    b.SeedRandom(9 + 13 * 60 + 17 * 3600 + 5 * 108000);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.Random(), b.Random());
}

class GameEngineStart : public EngineFixture
{
};

TEST_F(GameEngineStart, AStartThatCannotLoadItsPlayersLeavesNoGameRunning)
{
    AddStandardCast();
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    ASSERT_TRUE(engine->SetPlayerSlot(0, "Alice", 1, {}));
    ASSERT_TRUE(engine->SetPlayerSlot(1, "Bob", 0, {}));
    // No character was written under this name. The slot still accepts it, and the failure shows
    // only when StartNewGame loads the players.
    ASSERT_TRUE(engine->SetPlayerSlot(2, "Nobody", 0, {}));
    ASSERT_TRUE(engine->SetPlayerSlot(3, "Dave", 0, {}));
    EXPECT_FALSE(engine->StartNewGame(1));
    EXPECT_FALSE(engine->IsRunning());
    ASSERT_EQ(m_host.GetMessages().size(), 1u);
    EXPECT_EQ(m_host.GetMessages()[0].id, 4780);
    EXPECT_NE(m_host.GetMessages()[0].text.find("Nobody"), std::string::npos);
}

TEST_F(GameEngineStart, AStartedGameTakesTheApplicationSettings)
{
    AddStandardCast();
    CDisplaySettings display;
    display.Size = 1;
    display.PBMul = 0;
    // With PBMul at 0, the tile design expected after the start is the first of this list, 3.
    display.PBList = {3, 4};
    m_host.GetAppSettings().SetDisplaySettings(display);
    SystemOptions options;
    options.GameSpeed = 4;
    options.Assist = 2;
    m_host.GetAppSettings().SetSystemOptions(options);
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    EXPECT_TRUE(engine->IsRunning());
    // A started game counts as running before its display is ready, so the two states must not be
    // taken for one another.
    EXPECT_FALSE(engine->IsDisplayReady());
    EXPECT_EQ(engine->GetOption(EngineOption::ScreenSize), 1);
    EXPECT_EQ(engine->View().GetSpeed(), 4);
    EXPECT_EQ(engine->GetOption(EngineOption::AssistantMode), 2);
    EXPECT_EQ(engine->View().GetTileDesign(), 3);
    EXPECT_EQ(engine->View().GetUserPlayer(), 0);
    EXPECT_EQ(engine->View().GetCharaName(2), "Carol");
    engine->EndGame();
    EXPECT_FALSE(engine->IsRunning());
}
} // namespace
