/*
 * Checks that a saved game, loaded into a new engine, goes on as the original did. One fixture
 * steps a table through TableDriver, saves after chosen step counts and compares the restored
 * table's events with the end of the original's list; it also damages the saved table state and
 * expects a refusal. The other fixture runs whole games frame by frame, saves once at each chosen
 * moment, and later puts the character files back before it plays each save on. Events are matched
 * from the end because a restored table may replay some that came before the save.
 */
#include "engine/GameEngine.h"
#include "engine/GameSaveBody.h"
#include "game/TakuGame.h"
#include "game/TakuSnapshot.h"
#include "platform/ByteIO.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"
#include "tests/engine/SequenceTestSupport.h"
#include "tests/engine/TableDriver.h"

namespace
{
using enginetest::EngineFixture;
using enginetest::StepRecord;
using enginetest::TableDriver;

// The characters, rule and display settings are in place before a test makes its engine.
// StartEngine begins a game from them; NewEngine gives an engine without a game, ready for
// LoadGame.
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
        // With PBMul 1 and PBRnd 0 the designs are taken from PBList in turn: a new game has 5,
        // and the next ChooseTileDesign gives 6. A restored engine showing 5 would have lost its
        // place in the list.
        display.PBMul = 1;
        display.PBRnd = 0;
        display.PBList = {5, 6, 7};
        m_host.GetAppSettings().SetDisplaySettings(display);
    }

    std::unique_ptr<CEngineUnderTest> NewEngine()
    {
        auto engine = MakeEngine();
        // EXPECT is used because the fatal ASSERT macros of gtest only compile in functions that
        // return void.
        EXPECT_TRUE(engine->CreateRandom());
        return engine;
    }

    std::unique_ptr<CEngineUnderTest> StartEngine()
    {
        auto engine = NewEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Erin", "Bob", "Carol", "Dave"};
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(engine->SetPlayerSlot(slot, names[slot], 0, {}));
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }

    // Gives the body in memory, so that a test can load it, measure it or change single bytes of
    // it.
    static std::vector<uint8_t> Save(CEngineUnderTest& engine)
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
    // The count is only the earliest point of the save: if the table is between hands then,
    // stepping goes on until a hand is in progress.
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
        // The events from this index on were played after the save, so the restored table must
        // play at least that many.
        const std::size_t savedAfter = first.GetEvents().size();
        const std::vector<uint8_t> bytes = Save(*original);
        ASSERT_EQ(bytes.size() > CGameSaveBody::kSnapshotSize, true);

        // No game type, player or tile design is given to this engine; what it shows after
        // LoadGame has to come from the body and the host's settings.
        auto restored = NewEngine();
        platform::CByteReader in(bytes);
        ASSERT_TRUE(restored->LoadGame(in)) << restored->GetLoadError();
        EXPECT_EQ(restored->GetResumeCode(), CGameSaveBody::kSectionTable);
        EXPECT_EQ(restored->View().GetTileDesign(), original->View().GetTileDesign());
        TableDriver second(*restored, kSeed);
        second.ResumeMatch();

        // Both matches run to their end before anything is compared, since the two event lists
        // share their last event but not their first.
        ASSERT_TRUE(first.RunTo(kEvMatchOver));
        ASSERT_TRUE(second.RunTo(kEvMatchOver));
        // The restored table starts from the state the table last wrote: it
        // plays again what the original played since then, and goes on
        // exactly as the original did.
        const std::vector<StepRecord>& a = first.GetEvents();
        // Suppose the original has 1000 events, 600 of them before the save. The restored table
        // may then have between 400 and 1000; with 420 it replayed 20, and its list must equal the
        // original's from index 580 on.
        const std::vector<StepRecord>& b = second.GetEvents();
        ASSERT_GE(b.size(), a.size() - savedAfter);
        // This has to be a fatal check: with more events in b than in a, the iterator computed
        // below would lie before the start of a.
        ASSERT_LE(b.size(), a.size());
        EXPECT_TRUE(std::equal(b.begin(), b.end(), a.end() - static_cast<std::ptrdiff_t>(b.size())));
        EXPECT_EQ(restored->View().GetMatchResult(), original->View().GetMatchResult());
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(restored->GetTable()->GetMatchWallet(seat).GetTotal(),
                      original->GetTable()->GetMatchWallet(seat).GetTotal());
    }
}

// One byte is changed inside the table snapshot, and the load must fail with the engine still
// without a game. The game type shows this: it would be kGameFree had the head of the body been
// applied before the snapshot was checked.
TEST_F(EngineResume, ADamagedTableSnapshotIsRefusedBeforeAnythingChanges)
{
    auto original = StartEngine();
    TableDriver driver(*original, 99);
    driver.StartMatch();
    for (int i = 0; i < 300; ++i)
        driver.Step();
    std::vector<uint8_t> bytes = Save(*original);
    ASSERT_GT(bytes.size(), CGameSaveBody::kSnapshotSize);
    // The snapshot is the last part of the body and has a fixed size, so its start is found by
    // counting back from the end. The offsets of the cases are added to this.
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
        // A new copy for each case keeps the damage to one byte, so the refusal can be put down to
        // that byte alone.
        std::vector<uint8_t> damaged = bytes;
        damaged[snapshot + c.offset] = c.value;
        auto loaded = NewEngine();
        platform::CByteReader in(damaged);
        EXPECT_FALSE(loaded->LoadGame(in));
        EXPECT_EQ(loaded->GetLoadError(), "bad table snapshot");
        EXPECT_FALSE(loaded->IsRunning());
        EXPECT_EQ(loaded->GetGameType(), kGameNone);
    }
}

// Whole games of four computer players run frame by frame, saved at every
// section of the game file.
class EngineResumeGame : public seqtest::SequenceFixture
{
protected:
    // The defaulted comparison lets whole event lists be compared with == and std::equal.
    struct TableEvent
    {
        int event;
        int param;
        bool operator==(const TableEvent&) const = default;
    };

    // A saved body together with what is needed to play it on and judge it: the files to put back,
    // the section expected as resume code, and the number of events already played.
    struct Save
    {
        const char* when;
        int section;
        std::vector<uint8_t> body;
        // The table events before the save.
        std::size_t eventsBefore;
        // The character files as they were: the statistics of every hand
        // are written to them.
        std::vector<std::pair<std::string, std::string>> files;
    };

    // Reads the files in binary and whole, so that writing them back gives the same bytes. The
    // order of directory_iterator is unspecified, which does no harm as each file is restored by
    // its own path.
    std::vector<std::pair<std::string, std::string>> CharacterFiles() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(UserData()))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return files;
    }

    // The observer holds the vector by reference, so the vector must stay alive while the engine
    // reports table events.
    static void Observe(CEngineUnderTest& engine, std::vector<TableEvent>& events)
    {
        engine.GetSequence().SetTableEventObserver([&events](int e, int p) { events.push_back({e, p}); });
    }

    // One row for each entry of the score history, with the points of players 0 to 3, so that two
    // histories compare as plain vectors.
    static std::vector<std::array<int, 4>> History(const CEngineUnderTest& engine)
    {
        std::vector<std::array<int, 4>> out;
        const CScoreHistory& h = engine.View().GetScoreHistory();
        for (int i = 0; i < h.GetCount(); ++i)
            out.push_back({h.GetPoints(0, i), h.GetPoints(1, i), h.GetPoints(2, i), h.GetPoints(3, i)});
        return out;
    }
};

// The first run is played to its end while saves are collected on the way; only then is each save
// loaded and played out. The first run's events, result and score history are the measure for the
// others.
TEST_F(EngineResumeGame, AGameSavedAtEverySectionGoesOnWithTheSameEventsAndResult)
{
    // Characters that play apart, so that a seat taken by another player
    // would change the game.
    const auto style = [](int yaku, int call, int balance)
    {
        return [=](CPdatDoc& doc)
        {
            for (PolicyRecord& policy : doc.m_Policies)
            {
                policy.FavouriteYaku = yaku;
                policy.CallLevel = call;
                policy.EarlyBalance = balance;
                policy.MiddleBalance = balance;
            }
        };
    };
    AddChara("Bob", false, "BOB00001", style(0, -8, -8));
    AddChara("Carol", false, "CAROL001", style(3, 6, 4));
    AddChara("Dave", false, "DAVE0001", style(7, 0, 10));
    AddChara("Erin", false, "ERIN0001", style(10, 10, -2));
    SetRule([](RuleRecord& rule) { rule.HanchanType = 2; });
    // The resumed engines are built on this same host, so the wall setting and the first dealer
    // apply to them as well.
    m_host.seededWalls = true;
    m_host.firstDealer = 1;
    auto engine = StartComputers(1);
    std::vector<TableEvent> events;
    Observe(*engine, events);

    std::vector<Save> saves;
    const auto save = [&](const char* when)
    {
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        engine->SaveGame(out);
        // The event count is taken at the moment of the save; the list keeps growing afterwards.
        saves.push_back({when, CGameSaveBody::SectionOfPhase(engine->GetSeqPhase()), bytes, events.size(),
                         CharacterFiles()});
    };
    std::vector<const char*> done;
    const auto once = [&](const char* when, bool now)
    {
        // std::find compares the addresses of the names here, not their text. That works as long
        // as a call below passes the same literal in each frame, which is why the names are
        // written in place.
        if (now && std::find(done.begin(), done.end(), when) == done.end())
        {
            done.push_back(when);
            save(when);
        }
    };
    Run(*engine,
        [&]
        {
            const int phase = engine->GetSeqPhase();
            once("before the seat drawing", phase == 7);
            once("seat drawing", phase == 15);
            once("first dealer", phase == 18);
            const CTakuGame* table = engine->GetTable();
            // Table saves are taken only while a match is in play and no play step is running. The
            // hand and tile counts below are therefore read between steps.
            if (phase == kPhaseMainLoop && !engine->GetPlaySteps().IsRunning() &&
                table->GetMatchState() == kMatchPlay)
            {
                once("first turn", table->GetHandsPlayed() == 0 && table->GetRoundState() == kRoundTurn);
                once("mid hand", table->GetHandsPlayed() == 1 && table->GetLiveTilesLeft() <= 40);
                once("claims", table->GetHandsPlayed() >= 2 && table->GetRoundState() == kRoundClaims);
                once("late", table->GetHandsPlayed() >= 3 && table->GetLiveTilesLeft() <= 10);
            }
            return false;
        });
    ASSERT_EQ(m_ended, 1);
    const MatchResultCopy result = engine->View().GetMatchResult();
    const auto history = History(*engine);
    ASSERT_EQ(saves.size(), 7u);
    std::vector<int> sections;
    for (const Save& s : saves)
        sections.push_back(s.section);
    // The section can be lower than the phase: the save in phase 7 belongs to section 2 and the
    // one in phase 15 to section 14. The four saves inside hands share section 20.
    EXPECT_EQ(sections, (std::vector<int>{2, 14, 18, 20, 20, 20, 20}));

    for (const Save& s : saves)
    {
        SCOPED_TRACE(s.when);
        // The games played since the save have written to these files, so each resumed game would
        // otherwise start from later statistics than the original had.
        for (const auto& [path, bytes] : s.files)
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        auto resumed = std::make_unique<CEngineUnderTest>(m_host);
        ASSERT_TRUE(resumed->CreateRandom());
        resumed->SeedRandom(12345);
        platform::CByteReader in(s.body.data(), s.body.size());
        ASSERT_TRUE(resumed->LoadGame(in)) << resumed->GetLoadError();
        EXPECT_EQ(resumed->GetResumeCode(), s.section);
        std::vector<TableEvent> again;
        Observe(*resumed, again);
        // The counter belongs to the fixture and still holds the end of the previous game; without
        // the reset it could not show that this game ended once.
        m_ended = 0;
        bool drewSeats = false;
        Run(*resumed,
            [&]
            {
                // The flag stays set once phase 7 has been seen, whatever phases follow.
                drewSeats = drewSeats || resumed->GetSeqPhase() == 7;
                return false;
            });
        ASSERT_EQ(m_ended, 1);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(resumed->View().GetCharaName(slot), engine->View().GetCharaName(slot));
        // Saved before the seats were drawn, the game draws them and plays to
        // its end from its settings; saved later, it keeps the seats it had.
        EXPECT_EQ(drewSeats, s.section == CGameSaveBody::kSectionSettings);
        // The seats are drawn anew from this save, so the result and events may differ from the
        // first run; that the game ends with the same names is what can be asked of it.
        if (s.section == CGameSaveBody::kSectionSettings)
            continue;
        EXPECT_EQ(resumed->View().GetMatchResult(), result);
        EXPECT_EQ(History(*resumed), history);
        // Before the first hand the table starts afresh and plays every
        // event again; inside a hand it starts from the state it last wrote
        // and plays the rest of the original's events.
        if (s.section < CGameSaveBody::kSectionTable)
        {
            EXPECT_TRUE(again == events);
        }
        else
        {
            // The same bounds as for the stepped table: at least the events after the save, at
            // most the whole list. The upper bound also keeps the iterator below inside the list.
            ASSERT_GE(again.size(), events.size() - s.eventsBefore);
            ASSERT_LE(again.size(), events.size());
            EXPECT_TRUE(std::equal(again.begin(), again.end(),
                                   events.end() - static_cast<std::ptrdiff_t>(again.size())));
        }
    }
}
} // namespace
