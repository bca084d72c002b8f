/*
 * Proves that a match saved in the middle of a hand and loaded into a fresh engine plays on as the
 * original does. A TableDriver steps the original to a chosen point, the engine is written to
 * bytes, and a second engine and driver with the same seed resume from them. Both then run to the
 * end of the match and their event lists are compared from the back. A second test alters single
 * bytes of the table snapshot and expects the load to leave the engine as it was.
 */
#include "game/TakuGame.h"
#include "game/TakuSnapshot.h"
#include "game/engine/GameEngine.h"
#include "game/engine/GameSaveBody.h"
#include "platform/ByteIO.h"

#include <gtest/gtest.h>

#include "tests/game/engine/EngineTestSupport.h"
#include "tests/game/engine/TableDriver.h"

namespace
{
using enginetest::EngineFixture;
using enginetest::StepRecord;
using enginetest::TableDriver;

class EngineResume : public EngineFixture
{
protected:
    void SetUp() override
    {
        AddChara("Erin", false, "ERIN0001");
        AddChara("Bob", false, "BOB00001");
        AddChara("Carol", false, "CAROL001");
        AddChara("Dave", false, "DAVE0001");
        RuleRecord rule;
        rule.HanchanType = 2;
        m_host.GetAppSettings().SetRule(rule);
        CDisplaySettings display;
        display.PBMul = 1;
        display.PBRnd = 0;
        // With PBRnd at 0 the designs come in list order, so the test can foresee them: 5 for the
        // new game, then 6.
        display.PBList = {5, 6, 7};
        m_host.GetAppSettings().SetDisplaySettings(display);
    }

    std::unique_ptr<CGameEngine> NewEngine()
    {
        auto engine = MakeEngine();
        // The fatal ASSERT macros return without a value, so helpers that return something must
        // use EXPECT.
        EXPECT_TRUE(engine->CreateRandom());
        return engine;
    }

    std::unique_ptr<CGameEngine> StartEngine()
    {
        auto engine = NewEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Erin", "Bob", "Carol", "Dave"};
        // The 0 marks a slot as not played by a user, so the drivers can run the whole match
        // without input.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }

    static std::vector<uint8_t> Save(CGameEngine& engine)
    {
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        engine.SaveGame(out);
        return bytes;
    }
};

TEST_F(EngineResume, ATableRestoredFromTheGameFileGoesOnAsTheOriginal)
{
    constexpr uint32_t kSeed = 4242;
    // Each save point begins a fresh match, so a failure at one step does not come from an earlier
    // save.
    for (const int saveAt : {60, 333, 800, 1500, 2600})
    {
        SCOPED_TRACE(testing::Message() << "saved after step " << saveAt);
        auto original = StartEngine();
        // The next design in the list: a new game would start with the first.
        EXPECT_EQ(original->ChooseTileDesign(), 6);
        TableDriver first(*original, kSeed);
        first.StartMatch();
        for (int i = 0; i < saveAt; ++i)
            ASSERT_NE(first.Step().event, kEvMatchOver);
        // Save inside a hand.
        while (original->GetTable()->GetRoundState() == kRoundStateNone)
            ASSERT_NE(first.Step().event, kEvMatchOver);
        // Events recorded up to the save. The restored run may replay some of them but has no need
        // to go back past the first.
        const std::size_t savedAfter = first.GetEvents().size();
        const std::vector<uint8_t> bytes = Save(*original);
        ASSERT_EQ(bytes.size() > CGameSaveBody::kSnapshotSize, true);

        auto restored = NewEngine();
        platform::CByteReader in(bytes);
        ASSERT_TRUE(restored->LoadGame(in)) << restored->GetLoadError();
        EXPECT_EQ(restored->GetResumeCode(), CGameSaveBody::kSectionTable);
        EXPECT_EQ(restored->GetTileDesign(), original->GetTileDesign());
        TableDriver second(*restored, kSeed);
        second.ResumeMatch();

        ASSERT_TRUE(first.RunTo(kEvMatchOver));
        ASSERT_TRUE(second.RunTo(kEvMatchOver));
        // The restored table starts from the state the table last wrote: it
        // plays again what the original played since then, and goes on
        // exactly as the original did.
        const std::vector<StepRecord>& a = first.GetEvents();
        const std::vector<StepRecord>& b = second.GetEvents();
        // If 1000 events were recorded at the save and 5000 at the end, the restored run must have
        // between 4000 and 5000.
        ASSERT_GE(b.size(), a.size() - savedAfter);
        ASSERT_LE(b.size(), a.size());
        // Aligns the shorter list with the tail of the longer one. The ASSERT_LE above keeps the
        // iterator from going before a.begin().
        EXPECT_TRUE(std::equal(b.begin(), b.end(), a.end() - static_cast<std::ptrdiff_t>(b.size())));
        EXPECT_EQ(restored->GetMatchResult(), original->GetMatchResult());
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(restored->GetTable()->GetMatchWallet(seat).GetTotal(),
                      original->GetTable()->GetMatchWallet(seat).GetTotal());
    }
}

TEST_F(EngineResume, ADamagedTableSnapshotIsRefusedBeforeAnythingChanges)
{
    auto original = StartEngine();
    TableDriver driver(*original, 99);
    driver.StartMatch();
    for (int i = 0; i < 300; ++i)
        driver.Step();
    std::vector<uint8_t> bytes = Save(*original);
    ASSERT_GT(bytes.size(), CGameSaveBody::kSnapshotSize);
    // The snapshot is the last block of the body, so its start is found from the end, whatever the
    // length of the parts before it.
    const std::size_t snapshot = bytes.size() - CGameSaveBody::kSnapshotSize;
    struct Case
    {
        const char* fault;
        std::size_t offset;
        uint8_t value;
    };
    // Offsets within the table snapshot: the minimum han, a seat's
    // controller kind, the match state.
    const Case cases[] = {
        {"minimum han 200", 0, 200},
        {"controller kind 9", CTakuSnapshot::kSeats, 9},
        {"match state 99", CTakuSnapshot::kMatch, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // A fresh copy for each row, so that exactly one byte is wrong at a time.
        std::vector<uint8_t> damaged = bytes;
        damaged[snapshot + c.offset] = c.value;
        auto loaded = NewEngine();
        platform::CByteReader in(damaged);
        EXPECT_FALSE(loaded->LoadGame(in));
        EXPECT_EQ(loaded->GetLoadError(), "bad table snapshot");
        EXPECT_FALSE(loaded->IsRunning());
        // The bytes ahead of the snapshot are intact and name a free game. A game type still at
        // kGameNone shows that they were not applied before the snapshot was checked.
        EXPECT_EQ(loaded->GetGameType(), kGameNone);
    }
}
} // namespace
