/*
 * Checks how CGameEngine writes a game to a byte body and reads it back when no hand is under way.
 * StartGame builds a running game, Save turns it into bytes, and a second engine from the same
 * fixture loads them and is compared getter by getter. How much comes back depends on the section
 * that belongs to the sequence phase at the time of saving. The other cases cover games without a
 * user, local rule names, a damaged body and a player whose character file has gone.
 */
#include "game/engine/GameEngine.h"
#include "game/engine/GameSaveBody.h"
#include "platform/ByteIO.h"

#include <gtest/gtest.h>

#include "tests/game/engine/EngineTestSupport.h"

namespace
{
using enginetest::EngineFixture;

class EngineSave : public EngineFixture
{
protected:
    std::unique_ptr<CGameEngine> StartGame(bool allComputer, const std::string& assistant)
    {
        auto engine = MakeEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        if (allComputer)
            names[0] = "Erin";
        // Slot 0 is the user's unless the game is all computer, and it is the one slot that can be
        // given an assistant.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], !allComputer && slot == 0,
                                              slot == 0 ? assistant : std::string()));
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }

    std::vector<uint8_t> Save(CGameEngine& engine)
    {
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        engine.SaveGame(out);
        return bytes;
    }

    void SetUp() override
    {
        AddStandardCast();
        AddChara("Erin", false, "ERIN0001");
    }
};

TEST_F(EngineSave, AGameSavedAtEachEarlySectionRestartsFromIt)
{
    for (const int phase : {2, 13, 14, 17, 18})
    {
        SCOPED_TRACE(phase);
        auto engine = StartGame(false, "Carol");
        // The phase is set by hand instead of played up to, since the engine picks the section to
        // write from it. The seat draw, dealer candidate and scores below are filled in for each
        // phase, even where the section does not store them.
        engine->SetSeqPhase(phase);
        engine->GetSekigime().drawnWind = {28, 27, 30, 29};
        engine->GetSekigime().pickersLeft = 0;
        engine->GetSekigime().tiles = {34, 34, 34, 34};
        engine->SetFirstDealerCandidate(2);
        engine->GetScoreHistory().Restart(25000);
        // Seat 0 gains the 8000 that seat 1 loses, so the history holds a second entry that
        // differs from the starting totals.
        engine->GetScoreHistory().Append(0, {33000, 17000, 25000, 25000});
        const std::vector<uint8_t> bytes = Save(*engine);
        const int section = CGameSaveBody::SectionOfPhase(phase);

        auto loaded = MakeEngine();
        platform::CByteReader in(bytes);
        ASSERT_TRUE(loaded->LoadGame(in)) << loaded->GetLoadError();
        EXPECT_TRUE(loaded->IsRunning());
        EXPECT_EQ(loaded->GetResumeFlag(), 1);
        EXPECT_EQ(loaded->GetResumeCode(), section);
        EXPECT_EQ(loaded->GetGameType(), kGameFree);
        EXPECT_EQ(loaded->GetUserPlayer(), 0);
        EXPECT_EQ(loaded->GetAssistantName(0), "Carol");
        EXPECT_EQ(loaded->GetAssistantChara(0).GetCharaName(), "Carol");
        EXPECT_EQ(loaded->GetCharaName(3), "Dave");
        EXPECT_EQ(loaded->GetScoreHistory(), engine->GetScoreHistory());
        EXPECT_EQ(loaded->GetRule(), engine->GetRule());
        // Earlier sections come before the seat draw is settled, so its state is not expected
        // back.
        if (section >= 14)
        {
            EXPECT_EQ(loaded->GetSekigime(), engine->GetSekigime());
        }
        // The engine was given candidate 2 in each case; a section below 18 does not carry it, and
        // the loaded engine shows 0.
        EXPECT_EQ(loaded->GetFirstDealerCandidate(), section >= 18 ? 2 : 0);
        EXPECT_TRUE(loaded->GetResumeSnapshot().empty());
        // Saving the loaded game gives the same body.
        loaded->SetSeqPhase(phase);
        // The phase must be set again first, or the section could differ. Equal bytes then also
        // cover stored fields that have no check of their own above.
        EXPECT_EQ(Save(*loaded), bytes);
    }
}

TEST_F(EngineSave, FourComputerPlayersLoadWithoutAUser)
{
    auto engine = StartGame(true, {});
    const std::vector<uint8_t> bytes = Save(*engine);
    EXPECT_EQ(bytes[17 + 8], 1);
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    ASSERT_TRUE(loaded->LoadGame(in));
    // -1 means that no slot belongs to a user; a game with a user in the first slot gives 0.
    EXPECT_EQ(loaded->GetUserPlayer(), -1);
    EXPECT_TRUE(loaded->AreAllSeatsComputer());
    EXPECT_FALSE(loaded->HasAssistant(0));
}

TEST_F(EngineSave, ALocalRuleGameKeepsItsRuleNames)
{
    auto engine = MakeEngine();
    // Three different strings, so that two names swapped on saving or loading would be noticed.
    engine->SetGameType(kGameFree, "Osaka", "OSAKAR", "OSAKAY");
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    const std::vector<uint8_t> bytes = Save(*engine);
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    ASSERT_TRUE(loaded->LoadGame(in));
    EXPECT_TRUE(loaded->IsLocalRuleGame());
    EXPECT_EQ(loaded->GetLocalRuleName(), "Osaka");
    EXPECT_EQ(loaded->GetRuleSetName(), "OSAKAR");
    EXPECT_EQ(loaded->GetRuleName2(), "OSAKAY");
}

TEST_F(EngineSave, ADamagedBodyChangesNothing)
{
    auto engine = StartGame(false, {});
    std::vector<uint8_t> bytes = Save(*engine);
    bytes[2] = 'x';
    auto loaded = MakeEngine();
    // Set to something other than the saved kGameFree, so a load that changed the type before
    // failing would show.
    loaded->SetGameType(kGameLevel3, {}, {}, {});
    platform::CByteReader in(bytes);
    EXPECT_FALSE(loaded->LoadGame(in));
    EXPECT_FALSE(loaded->GetLoadError().empty());
    EXPECT_EQ(loaded->GetGameType(), kGameLevel3);
    EXPECT_EQ(loaded->GetSlotName(0), "");
    EXPECT_FALSE(loaded->IsRunning());
}

TEST_F(EngineSave, ABodyWhosePlayersAreGoneEndsTheGame)
{
    auto engine = StartGame(false, {});
    const std::vector<uint8_t> bytes = Save(*engine);
    std::filesystem::remove(UserData() + "BOB00001.KCC");
    // The catalog is read again because it would otherwise still list Bob. The body is undamaged
    // here, so the failure comes from looking up the player.
    ASSERT_TRUE(m_catalog.LoadFolder(UserData(), 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes));
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    EXPECT_FALSE(loaded->LoadGame(in));
    EXPECT_FALSE(loaded->IsRunning());
    // Fatal on purpose: calling back() on an empty list is undefined.
    ASSERT_FALSE(m_host.GetMessages().empty());
    EXPECT_EQ(m_host.GetMessages().back().id, 4780);
}
} // namespace
