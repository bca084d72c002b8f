/*
 * Checks the saved game body itself: what each section of it carries, and what a load does with a
 * body that is sound, damaged or names missing players. A game is started from the fixture's
 * characters, put into a chosen state without being run, and saved to memory; a second engine then
 * loads the bytes. Sound bodies must give back the state and save to the same bytes again. Refused
 * ones must leave the loading engine with its own game type and without a running game.
 */
#include "engine/GameEngine.h"
#include "engine/GameSaveBody.h"
#include "platform/ByteIO.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace
{
using enginetest::EngineFixture;

class EngineSave : public EngineFixture
{
protected:
    // Slot 0 is the only one that varies: Alice as the user, or Erin when four computer players
    // are wanted. The assistant also goes to slot 0 only; an empty string means none.
    std::unique_ptr<CEngineUnderTest> StartGame(bool allComputer, const std::string& assistant)
    {
        auto engine = MakeEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        if (allComputer)
            names[0] = "Erin";
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], !allComputer && slot == 0,
                                              slot == 0 ? assistant : std::string()));
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }

    std::vector<uint8_t> Save(CEngineUnderTest& engine)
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

// The state is set by hand with values unlike the defaults, so that a field left out of the body
// would show after loading.
TEST_F(EngineSave, AGameSavedAtEachEarlySectionRestartsFromIt)
{
    // The phases lie on both sides of 14 and 18, the sections from which the seat drawing and the
    // first dealer are expected in the body.
    for (const int phase : {2, 13, 14, 17, 18})
    {
        SCOPED_TRACE(phase);
        auto engine = StartGame(false, "Carol");
        engine->SetSeqPhase(phase);
        engine->GetSekigime().drawnWind = {28, 27, 30, 29};
        engine->GetSekigime().pickersLeft = 0;
        engine->GetSekigime().tiles = {34, 34, 34, 34};
        engine->SetFirstDealerCandidate(2);
        engine->GetScoreHistory().Restart(25000);
        // The four scores differ from the starting 25000 for two players and still add up to
        // 100000.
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
        EXPECT_EQ(loaded->View().GetUserPlayer(), 0);
        EXPECT_EQ(loaded->View().GetAssistantName(0), "Carol");
        EXPECT_EQ(loaded->GetAssistantChara(0).GetCharaName(), "Carol");
        EXPECT_EQ(loaded->View().GetCharaName(3), "Dave");
        EXPECT_EQ(loaded->View().GetScoreHistory(), engine->View().GetScoreHistory());
        EXPECT_EQ(loaded->View().GetRule(), engine->View().GetRule());
        // An earlier section is saved before the seats are drawn, so the values set above are not
        // expected back.
        if (section >= 14)
        {
            EXPECT_EQ(loaded->View().GetSekigime(), engine->View().GetSekigime());
        }
        // Candidate 2 was set for each phase, but a body from before section 18 leaves the loaded
        // engine at 0.
        EXPECT_EQ(loaded->GetFirstDealerCandidate(), section >= 18 ? 2 : 0);
        EXPECT_TRUE(loaded->GetResumeSnapshot().empty());
        // Saving the loaded game gives the same body.
        loaded->SetSeqPhase(phase);
        // The section written depends on the phase, so the phase had to be set first. Comparing
        // bytes also covers fields that have no check of their own above.
        EXPECT_EQ(Save(*loaded), bytes);
    }
}

TEST_F(EngineSave, FourComputerPlayersLoadWithoutAUser)
{
    auto engine = StartGame(true, {});
    const std::vector<uint8_t> bytes = Save(*engine);
    // The header starts at byte 17, after the magic; its byte 8 is 1 when the four players are
    // computers.
    EXPECT_EQ(bytes[17 + 8], 1);
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    ASSERT_TRUE(loaded->LoadGame(in));
    // With no user among the slots the player number is -1, not slot 0.
    EXPECT_EQ(loaded->View().GetUserPlayer(), -1);
    EXPECT_TRUE(loaded->Seats().AreAllSeatsComputer());
    EXPECT_FALSE(loaded->View().HasAssistant(0));
}

TEST_F(EngineSave, ALocalRuleGameKeepsItsRuleNames)
{
    auto engine = MakeEngine();
    // The local rule's own name is only shown: it need not be a file name.
    engine->SetGameType(kGameFree, "関西/大阪...", "OSAKAR", "OSAKAY");
    const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(engine->SetPlayerSlot(slot, names[slot], slot == 0, {}));
    ASSERT_TRUE(engine->StartNewGame(1));
    const std::vector<uint8_t> bytes = Save(*engine);
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    ASSERT_TRUE(loaded->LoadGame(in));
    EXPECT_TRUE(loaded->IsLocalRuleGame());
    // The slash and the dots must come back as they were; a name cleaned up for use as a file name
    // would fail here.
    EXPECT_EQ(loaded->View().GetLocalRuleName(), "関西/大阪...");
    EXPECT_EQ(loaded->GetRuleSetName(), "OSAKAR");
    EXPECT_EQ(loaded->GetRuleName2(), "OSAKAY");
}

TEST_F(EngineSave, ADamagedOrTruncatedBodyChangesNothing)
{
    auto engine = StartGame(false, "Carol");
    engine->SetSeqPhase(18);
    const std::vector<uint8_t> good = Save(*engine);
    // The head: magic, header, rule-set name, rule, then the section code.
    const std::size_t nameLength = good[121] | good[122] << 8;
    // The name length is read from bytes 121 and 122, low byte first, where 121 is 17 + 104. Four
    // length bytes, the name and 156 bytes of rule follow, so the section code starts at 281 plus
    // the name length. After its 4 bytes come 5124 of score history and 1664 of replay log, then
    // the seat drawing.
    const std::size_t kSection = 17 + 104 + 4 + nameLength + 156;
    struct Case
    {
        const char* fault;
        std::size_t cut;    // the length kept; 0 keeps everything
        std::size_t offset; // a byte changed, when value is not -1
        int value;
    };
    const Case cases[] = {
        {"wrong magic", 0, 2, 'x'},
        {"section code 19", 0, kSection, 19},
        {"game type 9", 0, 17, 9},
        {"assistant flag 2", 0, 17 + 80, 2},
        {"seat drawing of slot 9", 0, kSection + 4 + 5124 + 1664, 9},
        {"nothing", 1, 0, -1},
        {"cut in the header", 60, 0, -1},
        {"cut in the rule", kSection - 20, 0, -1},
        {"cut in the score history", kSection + 100, 0, -1},
        {"cut in the replay log", kSection + 4 + 5124 + 10, 0, -1},
        {"cut before the first dealer", good.size() - 4, 0, -1},
        {"one byte short", good.size() - 1, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        std::vector<uint8_t> bytes = good;
        if (c.value != -1)
            bytes[c.offset] = static_cast<uint8_t>(c.value);
        // Since 0 already means an uncut body, 1 is used for the empty one.
        if (c.cut != 0)
            bytes.resize(c.cut == 1 ? 0 : c.cut);
        auto loaded = MakeEngine();
        // A game type other than the body's and the initial one makes any partial load visible:
        // the type and its rule-set name must still be those of level 3.
        loaded->SetGameType(kGameLevel3, {}, {}, {});
        platform::CByteReader in(bytes);
        EXPECT_FALSE(loaded->LoadGame(in));
        EXPECT_FALSE(loaded->GetLoadError().empty());
        EXPECT_EQ(loaded->GetGameType(), kGameLevel3);
        EXPECT_EQ(loaded->GetRuleSetName(), "LEVEL3");
        EXPECT_EQ(loaded->View().GetSlotName(0), "");
        EXPECT_EQ(loaded->GetResumeCode(), 0);
        EXPECT_EQ(loaded->View().GetScoreHistory().GetCount(), 0);
        EXPECT_FALSE(loaded->IsRunning());
    }
    // The undamaged body loads.
    auto loaded = MakeEngine();
    // This shows that the refusals above come from the damage and not from the body they were made
    // from.
    platform::CByteReader in(good);
    EXPECT_TRUE(loaded->LoadGame(in)) << loaded->GetLoadError();
}

TEST_F(EngineSave, ABodyWhosePlayersAreGoneEndsTheGame)
{
    auto engine = StartGame(false, {});
    const std::vector<uint8_t> bytes = Save(*engine);
    std::filesystem::remove(UserData() + "BOB00001.KCC");
    // The catalogue was filled while the file still existed, so it is read again after the
    // removal; otherwise Bob would still be found.
    ASSERT_TRUE(m_catalog.LoadFolder(UserData(), 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes));
    auto loaded = MakeEngine();
    platform::CByteReader in(bytes);
    EXPECT_FALSE(loaded->LoadGame(in));
    EXPECT_FALSE(loaded->IsRunning());
    ASSERT_FALSE(m_host.GetMessages().empty());
    // The bytes are undamaged here, so the failure is told to the user through a host message.
    EXPECT_EQ(m_host.GetMessages().back().id, 4780);
}
} // namespace
