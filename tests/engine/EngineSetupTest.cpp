/*
 * Checks how an engine is set up before play and how it books a finished match: loading rule and
 * yaku sets, filling slots, drawing seats, ranking, rating, saving records, and choosing or
 * deleting resume files. The tests drive an engine made by the fixture, then compare its state,
 * the messages gathered by m_host and the files in the data folders. Where a match is counted, the
 * order is game type, slots, LoadPlayers, seats at positions, match result, CountMatchStats. Slot,
 * seat and position are separate numberings, and several expected tables are about mapping one to
 * another.
 */
#include "characters/CharaParams.h"
#include "engine/GameEngine.h"
#include "platform/SafeFile.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"
#include "rules/YakuData.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/EngineUnderTest.h"

namespace
{
using enginetest::EngineFixture;

// Adds writers for rule and yaku files and a ready-seated game to the shared fixture. The helpers
// that use ASSERT return void, because a fatal gtest assertion can only leave a void function; it
// ends the helper, not the calling test.
class EngineSetup : public EngineFixture
{
protected:
    void WriteRule(const std::string& name, const RuleRecord& rule)
    {
        ASSERT_TRUE(WriteRuleFileAt(SystemDir() + name + ".KRF", rule));
    }
    // Saves the default yaku set with only yaku 0 renamed. That name is the marker by which a test
    // tells a set read from this file from the built-in one.
    void WriteYaku(const std::string& name, const std::string& renamed)
    {
        CYakuData yaku;
        yaku.SetDefaults();
        yaku.GetYaku(0)->m_strName = renamed;
        ASSERT_TRUE(yaku.Save(UserData() + name + ".KYD", true));
    }
    // Puts the names in slots 0 to 3, without assistants. The slot equal to userSlot is the user's
    // and the rest are computers; a value outside 0 to 3 would leave no user at all.
    void SetCast(CEngineUnderTest& engine, const char* names[4], int userSlot)
    {
        for (int slot = 0; slot < 4; ++slot)
            ASSERT_TRUE(engine.SetPlayerSlot(slot, names[slot], slot == userSlot, {}));
    }
    // A free game of the standard cast, seat n at position n.
    static constexpr const char* kCast[4] = {"Alice", "Bob", "Carol", "Dave"};
    // The seats are set last, because LoadPlayers leaves the positions with no seat (-1). With the
    // user in slot 0, slot, seat and position carry the same number, so callers can use one index
    // for all three. The function returns a value, so its own check has to be an EXPECT.
    std::unique_ptr<CEngineUnderTest> MakeSeatedFreeGame()
    {
        AddStandardCast();
        auto engine = MakeEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {kCast[0], kCast[1], kCast[2], kCast[3]};
        SetCast(*engine, names, 0);
        EXPECT_TRUE(engine->LoadPlayers());
        for (int pos = 0; pos < 4; ++pos)
            engine->Seats().SetSeatAtPos(pos, pos);
        return engine;
    }
};

TEST_F(EngineSetup, ALocalRuleReadsItsRuleSetAndYakuSet)
{
    RuleRecord rule;
    rule.Haikyu = 30000;
    rule.HanchanType = 2;
    WriteRule("OSAKAR", rule);
    WriteYaku("OSAKAY", "LocalName");
    auto engine = MakeEngine();
    // The files come from the set names; the local rule's own name is only
    // shown.
    engine->SetGameType(kGameFree, "関西/Osaka", "OSAKAR", "OSAKAY");
    ASSERT_TRUE(engine->LoadRuleAndYaku(false));
    EXPECT_EQ(engine->View().GetRule(), rule);
    EXPECT_EQ(engine->View().GetYakuData().GetYaku(0)->m_strName, "LocalName");
    EXPECT_TRUE(m_host.GetMessages().empty());
}

TEST_F(EngineSetup, AGameWithoutLocalRulePlaysByTheApplicationsRule)
{
    RuleRecord rule;
    rule.Haikyu = 27000;
    m_host.GetAppSettings().SetRule(rule);
    auto engine = MakeEngine();
    engine->SetGameType(kGameFree, {}, {}, {});
    ASSERT_TRUE(engine->LoadRuleAndYaku(false));
    EXPECT_EQ(engine->View().GetRule().Haikyu, 27000);
    // No yaku file of the user's: the built-in yaku.
    EXPECT_NE(engine->View().GetYakuData().GetYaku(0), nullptr);

    // With the user's yaku file, that file.
    WriteYaku("TvYaku", "UserYaku");
    // WriteYaku writes the extension in capitals, while the engine looks for TvYaku.kyd; on a file
    // system that tells case apart, the file is found only after this renaming.
    std::filesystem::rename(UserData() + "TvYaku.KYD", UserData() + "TvYaku.kyd");
    // True keeps the rule already loaded and reads only the yaku again.
    ASSERT_TRUE(engine->LoadRuleAndYaku(true));
    EXPECT_EQ(engine->View().GetYakuData().GetYaku(0)->m_strName, "UserYaku");
    EXPECT_TRUE(m_host.GetMessages().empty());

    // A damaged one stops the set-up with its message.
    testsupport::WriteBytes(UserData() + "TvYaku.kyd", {'T', 'i', 'l', 'v', 'a', 'r'});
    EXPECT_FALSE(engine->LoadRuleAndYaku(true));
    ASSERT_EQ(m_host.GetMessages().size(), 1u);
    EXPECT_EQ(m_host.GetMessages()[0].id, 4758);
    // It is the program's yaku file, not a local rule's.
    EXPECT_EQ(m_host.GetMessages()[0].text, "役データファイル［ TvYaku.kyd ］を読み込めませんでした。");
}

TEST_F(EngineSetup, ALocalRuleWhoseFilesCannotBeReadStopsTheSetUp)
{
    struct Case
    {
        const char* why;
        const char* ruleSet;
        const char* yakuSet;
        // Passed to LoadRuleAndYaku: true stands for a resumed game, whose rule is already set, so
        // the rule file is not read. That is why the third case names two missing files and
        // expects one message, about the yaku file.
        bool keepRule;
        const char* shownName;
    };
    const Case cases[] = {
        {"missing rule file", "NORULE", "OSAKAY", false, "NORULE.KRF"},
        {"missing yaku file", "OSAKAR", "NOYAKU", false, "NOYAKU.KYD"},
        {"missing yaku file on resume", "NORULE", "NOYAKU", true, "NOYAKU.KYD"},
        {"rule name with a folder", "../OSAKAR", "OSAKAY", false, "../OSAKAR.KRF"},
        {"yaku name with a folder", "OSAKAR", "sub/OSAKAY", false, "sub/OSAKAY.KYD"},
    };
    WriteRule("OSAKAR", RuleRecord{});
    WriteYaku("OSAKAY", "x");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The host outlives the engines of the single cases; without clearing, the count of one
        // message would fail from the second case on.
        m_host.ClearMessages();
        auto engine = MakeEngine();
        engine->SetGameType(kGameFree, "Osaka", c.ruleSet, c.yakuSet);
        EXPECT_FALSE(engine->LoadRuleAndYaku(c.keepRule));
        ASSERT_EQ(m_host.GetMessages().size(), 1u);
        EXPECT_EQ(m_host.GetMessages()[0].id, 4758);
        EXPECT_EQ(m_host.GetMessages()[0].text,
                  std::string("ローカルルール設定ファイル［ ") + c.shownName + " ］を読み込めませんでした。");
    }
}

TEST_F(EngineSetup, PlayersTakeTheirCharactersAndPositionsFromTheUser)
{
    AddStandardCast();
    auto engine = MakeEngine();
    const char* names[4] = {"Bob", "Carol", "Alice", "Dave"};
    SetCast(*engine, names, 2);
    ASSERT_TRUE(engine->LoadPlayers());
    // With the user in slot 2, positions 0, 1, 2, 3 hold slots 2, 3, 0, 1. The seats are still -1,
    // because they are given out only once the winds are drawn.
    const int control[4] = {kControlComputer, kControlComputer, kControlUser, kControlComputer};
    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(engine->Seats().GetControl(slot), control[slot]);
        EXPECT_EQ(engine->View().GetCharaName(slot), names[slot]);
        // The user at the bottom, the others round the table.
        EXPECT_EQ(engine->Seats().GetPlayerAtPos(slot), (2 + slot) % 4);
        EXPECT_EQ(engine->Seats().GetSeatAtPos(slot), -1);
    }
}

TEST_F(EngineSetup, AMissingCharacterStopsTheSetUpWithItsMessage)
{
    AddStandardCast();
    struct Case
    {
        const char* why;
        const char* user;
        const char* computer;
        // On a resumed game a missing user does not fail at once: question 4779 offers the current
        // user from the settings instead. No leads on to 4781 and failure; yes puts Alice in slot
        // 0, both as slot name and as loaded character.
        bool resume;
        bool answer;
        bool loads;
        std::vector<int> ids;
    };
    m_host.GetAppSettings().SetCurrentUser("Alice");
    const Case cases[] = {
        {"computer missing", "Alice", "Ghost", false, false, false, {4780}},
        {"user missing", "Ghost", "Bob", false, false, false, {4781}},
        {"user missing on resume, declined", "Ghost", "Bob", true, false, false, {4779, 4781}},
        {"user missing on resume, current user taken", "Ghost", "Bob", true, true, true, {4779}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        m_host.ClearMessages();
        m_host.SetYesNoAnswer(c.answer);
        auto engine = MakeEngine();
        const char* names[4] = {c.user, c.computer, "Carol", "Dave"};
        SetCast(*engine, names, 0);
        engine->SetResumeFlag(c.resume ? 1 : 0);
        EXPECT_EQ(engine->LoadPlayers(), c.loads);
        std::vector<int> ids;
        for (const auto& m : m_host.GetMessages())
            ids.push_back(m.id);
        EXPECT_EQ(ids, c.ids);
        if (c.loads)
        {
            EXPECT_EQ(engine->View().GetSlotName(0), "Alice");
            EXPECT_EQ(engine->View().GetCharaName(0), "Alice");
        }
    }
}

TEST_F(EngineSetup, AMissingAssistantStopsANewGameButNotAResumedOne)
{
    AddStandardCast();
    // A new game reports 4725, returns false and leaves the assistant entered. A resumed game
    // reports 4782, drops the assistant and goes on, so the expected return value equals the
    // resume flag.
    for (const bool resume : {false, true})
    {
        SCOPED_TRACE(resume ? "resume" : "new game");
        m_host.ClearMessages();
        auto engine = MakeEngine();
        ASSERT_TRUE(engine->SetPlayerSlot(0, "Alice", 1, "Ghost"));
        engine->SetResumeFlag(resume ? 1 : 0);
        EXPECT_EQ(engine->LoadAssistant(0), resume);
        ASSERT_EQ(m_host.GetMessages().size(), 1u);
        EXPECT_EQ(m_host.GetMessages()[0].id, resume ? 4782 : 4725);
        EXPECT_EQ(engine->View().HasAssistant(0), !resume);
    }
    auto engine = MakeEngine();
    ASSERT_TRUE(engine->SetPlayerSlot(0, "Alice", 1, "Carol"));
    EXPECT_TRUE(engine->LoadAssistant(0));
    EXPECT_EQ(engine->GetAssistantChara(0).GetCharaName(), "Carol");
}

TEST_F(EngineSetup, TheSeatDrawingShufflesTheFourWindsFaceDown)
{
    auto engine = MakeEngine();
    // The seed makes the shuffle repeatable, but the checks sort the tiles first and so hold for
    // whichever order comes out.
    engine->SeedRandom(7);
    engine->Seats().SetPlayerAtPos(0, 3);
    engine->SetupSekigime();
    const SekigimeRecord& r = engine->View().GetSekigime();
    EXPECT_EQ(r.nextPicker, 3);
    EXPECT_EQ(r.pickersLeft, 4);
    EXPECT_TRUE(r.IsValid());
    std::array<int32_t, 4> sorted = r.tiles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int32_t, 4>{27, 28, 29, 30}));
    // 34 marks a wind not drawn yet; the same number in tiles means that the tile at that place is
    // no longer free, as the checks below use it.
    EXPECT_EQ(r.drawnWind, (std::array<int32_t, 4>{34, 34, 34, 34}));
    EXPECT_EQ(engine->FirstFreeWindTile(), 0);
    // Only index 2 still holds a wind, so the search returns that index, not the tile number 29.
    // With four marks it returns kNoPosition.
    engine->GetSekigime().tiles = {34, 34, 29, 34};
    EXPECT_EQ(engine->FirstFreeWindTile(), 2);
    EXPECT_FALSE(engine->IsWindTileFree(1));
    engine->GetSekigime().tiles = {34, 34, 34, 34};
    EXPECT_EQ(engine->FirstFreeWindTile(), kNoPosition);
}

TEST_F(EngineSetup, DrawnWindsOrderTheTableAndSlotZeroTakesSeatZero)
{
    struct Case
    {
        const char* why;
        int userSlot; // -1: all computers
        // Wind tile drawn by each slot: 27 east, 28 south, 29 west, 30 north.
        std::array<int32_t, 4> drawn;
        // The slot put at position 0 when no slot is the user's; otherwise it plays no part.
        int randomSlot;
        std::array<int, 4> slotAtPos;
        std::array<int, 4> seatAtPos;
        int firstDealerPos;
    };
    // The user's slot sits at position 0 and the others follow in wind order, north wrapping to
    // east. In the first case slot 0 drew west, so position 1 is north (slot 2), position 2 east
    // (slot 1) and position 3 south (slot 3); the first dealer is at position 2, where east sits.
    // Seats count from slot 0's position: in the last case slot 0 is at position 2, which gives
    // seats 2, 3, 0, 1.
    const Case cases[] = {
        {"user drew west", 0, {29, 27, 30, 28}, 0, {0, 2, 1, 3}, {0, 1, 2, 3}, 2},
        {"user drew east", 1, {28, 27, 29, 30}, 0, {1, 0, 2, 3}, {3, 0, 1, 2}, 0},
        {"user in slot 2 drew north", 2, {27, 28, 30, 29}, 0, {2, 0, 1, 3}, {3, 0, 1, 2}, 1},
        {"all computers: the kept random slot", -1, {30, 29, 28, 27}, 2, {2, 1, 0, 3}, {2, 3, 0, 1}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        auto engine = MakeEngine();
        for (int slot = 0; slot < 4; ++slot)
            engine->Seats().SetSeatComputer(slot, slot == c.userSlot ? kControlUser : kControlComputer);
        engine->GetSekigime().drawnWind = c.drawn;
        engine->GetSekigime().randomSlot = c.randomSlot;
        engine->AssignSeats();
        for (int pos = 0; pos < 4; ++pos)
        {
            SCOPED_TRACE(pos);
            EXPECT_EQ(engine->Seats().GetPlayerAtPos(pos), c.slotAtPos[static_cast<std::size_t>(pos)]);
            EXPECT_EQ(engine->Seats().GetSeatAtPos(pos), c.seatAtPos[static_cast<std::size_t>(pos)]);
        }
        EXPECT_EQ(engine->GetFirstDealerCandidate(), c.firstDealerPos);
        EXPECT_EQ(engine->Seats().PlayerToSeat(0), 0);
    }
    EXPECT_EQ(m_host.GetFacePanelRebuilds(), 4);
}

TEST_F(EngineSetup, RanksFollowPointsAndTiedSeatsShareTheBetterRank)
{
    struct Case
    {
        std::array<int32_t, 4> points;
        // A rank is the number of seats with strictly more points: 25000, 25000, 30000, 20000
        // gives 1, 1, 0, 3. The ranks a tie uses up are skipped, and a negative score is ranked
        // like any other.
        std::array<int, 4> ranks;
        int top;
    };
    const Case cases[] = {
        {{25000, 25000, 30000, 20000}, {1, 1, 0, 3}, 30000},
        {{10000, 20000, 30000, 40000}, {3, 2, 1, 0}, 40000},
        {{25000, 25000, 25000, 25000}, {0, 0, 0, 0}, 25000},
        {{30000, 20000, 20000, 20000}, {0, 1, 1, 1}, 30000},
        {{20000, 30000, 30000, 10000}, {2, 0, 0, 3}, 30000},
        {{-500, 45000, 12000, 43500}, {3, 0, 2, 1}, 45000},
    };
    auto engine = MakeEngine();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.points[0] << " " << c.points[1] << " " << c.points[2] << " " << c.points[3]);
        engine->ComputeRanks(c.points);
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(engine->GetRank(seat), c.ranks[static_cast<std::size_t>(seat)]) << "seat " << seat;
        EXPECT_EQ(engine->GetTopPoints(), c.top);
    }
}

TEST_F(EngineSetup, TheMatchMovesRatingsTowardsTheTableAndRecordsTheResult)
{
    struct Case
    {
        const char* why;
        std::array<int, 4> ratings;
        bool noResult;
        std::array<int, 4> expected;
    };
    // The figures fit a pull of 8 percent of the distance to the table's average, plus a part for
    // the result. For 2000, 1000, 1000, 1000 the average is 1250: 2000 loses 60 and becomes 1940,
    // each 1000 gains 20 and becomes 1020. The result then adds 15, -4, -5 and -6, which sum to
    // zero, so 1940 ends at 1955 and the first 1020 at 1016. Equal ratings have no pull and show
    // the result part alone.
    const Case cases[] = {
        {"equal ratings", {1500, 1500, 1500, 1500}, false, {1515, 1496, 1495, 1494}},
        {"strong against weak", {2000, 1000, 1000, 1000}, false, {1955, 1016, 1015, 1014}},
        {"no result: the pull only", {2000, 1000, 1000, 1000}, true, {1940, 1020, 1020, 1020}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Set up anew for each case: CountMatchStats saves the characters, yet the checks below
        // expect a count of one game each time.
        AddStandardCast();
        auto engine = MakeEngine();
        engine->SetGameType(kGameFree, {}, {}, {});
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        SetCast(*engine, names, 0);
        ASSERT_TRUE(engine->LoadPlayers());
        for (int pos = 0; pos < 4; ++pos)
            engine->Seats().SetSeatAtPos(pos, pos);
        MatchResultCopy result;
        // With flags[0] set, the game, the score sum and the squares are still counted, but no
        // place and no rating part for the result.
        result.flags[0] = c.noResult ? 1 : 0;
        const int finals[4] = {42, -8, -12, -22};
        for (int seat = 0; seat < 4; ++seat)
        {
            engine->GetSlotChara(seat).SetRating(c.ratings[static_cast<std::size_t>(seat)]);
            result.seat[static_cast<std::size_t>(seat)][0] = seat;
            result.seat[static_cast<std::size_t>(seat)][6] = finals[seat];
        }
        engine->SetMatchResult(result);
        engine->CountMatchStats();
        for (int seat = 0; seat < 4; ++seat)
        {
            SCOPED_TRACE(seat);
            const CPdatDoc& chara = engine->GetSlotChara(seat);
            EXPECT_EQ(chara.GetRating(), c.expected[static_cast<std::size_t>(seat)]);
            EXPECT_EQ(chara.m_RecentScores[0], finals[seat]);
            EXPECT_EQ(chara.m_Counters[counter::kGames], 1);
            // The finals fall from seat 0 to seat 3, so the seat number is also the place and
            // picks the place counter, counted from kFirst.
            EXPECT_EQ(chara.m_Counters[static_cast<std::size_t>(counter::kFirst + seat)], c.noResult ? 0 : 1);
            EXPECT_EQ(chara.m_Counters[counter::kScoreSum], finals[seat]);
            EXPECT_EQ(chara.m_Counters[counter::kScoreSquareSum], finals[seat] * finals[seat]);
        }
        // The characters were saved: their files hold the new rating.
        CPdatDoc stored;
        ASSERT_TRUE(stored.OpenByName("Bob", 0, &m_catalog));
        EXPECT_EQ(stored.GetRating(), c.expected[1]);
    }
}

// Files this process writes may not grow past a size while it lives: a write
// beyond it fails with EFBIG, as on a full disk, instead of ending the process.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards. SIGXFSZ is ignored before the limit takes
    // effect, since its default action would end the test program.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes both steps in reverse, so there is no moment in which the limit is low and the old
    // signal handler is active.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    // Destroying a copy would lift the limit while the original is still meant to hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(EngineSetup, TheFourRecordsOfAMatchAreSavedAllOrNone)
{
    auto engine = MakeSeatedFreeGame();
    MatchResultCopy result;
    for (int seat = 0; seat < 4; ++seat)
    {
        result.seat[static_cast<std::size_t>(seat)][0] = seat;
        result.seat[static_cast<std::size_t>(seat)][6] = 10 - 10 * seat;
    }
    engine->SetMatchResult(result);
    // Reads the game count from the file, not from the engine's copy, since only the stored record
    // shows whether a save went through.
    const auto storedGames = [this](const char* name)
    {
        CPdatDoc stored;
        EXPECT_TRUE(stored.OpenByName(name, 0, &m_catalog)) << name;
        return stored.m_Counters[counter::kGames];
    };
    // The last seat's record has outgrown what may be written: its file
    // fails while the three before it could be written.
    engine->GetSlotChara(3).SetProfile(std::string(16384, 'x'));
    {
        // Alice's image plus 4096 bytes leaves room for the three ordinary records, while the
        // 16384 characters of profile take Dave's past it. The block lifts the limit before the
        // second save.
        FileSizeLimit limit(engine->GetSlotChara(0).StoreImage().size() + 4096);
        engine->CountMatchStats();
    }
    for (const char* name : kCast)
        EXPECT_EQ(storedGames(name), 0) << name;
    // A failed save must also take away the temporary files it wrote beside the records.
    for (const auto& entry : std::filesystem::directory_iterator(UserData()))
        EXPECT_FALSE(platform::IsReplaceTemporaryName(entry.path().filename().string())) << entry.path();
    // Once every file can be written, the four are saved together.
    engine->CountMatchStats();
    // The expected count is 2 because the failed save did not undo the count in memory: the first
    // call made it 1, the second 2, and that is what reaches the files.
    for (const char* name : kCast)
        EXPECT_EQ(storedGames(name), 2) << name;
}

TEST_F(EngineSetup, TheLastThirteenResultsAreKeptOldestFirst)
{
    auto engine = MakeSeatedFreeGame();
    for (int game = 1; game <= 15; ++game)
    {
        MatchResultCopy result;
        for (int seat = 0; seat < 4; ++seat)
        {
            result.seat[static_cast<std::size_t>(seat)][0] = seat;
            result.seat[static_cast<std::size_t>(seat)][6] = game;
        }
        engine->SetMatchResult(result);
        engine->CountMatchStats();
    }
    const CPdatDoc& alice = engine->GetSlotChara(0);
    EXPECT_EQ(alice.m_Counters[counter::kGames], 15);
    // Each game's score is its own number, so after 15 games the scores 1 and 2 have dropped out:
    // index 0 holds 3, the oldest, and index 12 holds 15. The games counter is not cut to 13.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(alice.m_RecentScores[static_cast<std::size_t>(i)], i + 3);
}

TEST_F(EngineSetup, ResearchAndBeginnerGamesAndTheDemoCountNoStatistics)
{
    AddStandardCast();
    for (const int type : {kGameResearch, kGameLevel1, kGameFree})
    {
        auto engine = MakeEngine();
        engine->SetGameType(type, {}, {}, {});
        // A free game is normally counted, as the tests above show; here only the demo flag keeps
        // it out.
        engine->SetDemo(type == kGameFree ? 1 : 0);
        const char* names[4] = {"Alice", "Bob", "Carol", "Dave"};
        SetCast(*engine, names, 0);
        ASSERT_TRUE(engine->LoadPlayers());
        for (int pos = 0; pos < 4; ++pos)
            engine->Seats().SetSeatAtPos(pos, pos);
        const int before = engine->GetSlotChara(0).GetRating();
        engine->CountMatchStats();
        EXPECT_EQ(engine->GetSlotChara(0).GetRating(), before) << type;
        EXPECT_EQ(engine->GetSlotChara(0).m_Counters[counter::kGames], 0) << type;
    }
}

TEST(EngineSetupParams, ACharactersSetBecomesTheSeatsRecord)
{
    PolicyRecord policy;
    policy.Aim = 1;
    policy.FavouriteYaku = 7;
    policy.CallLevel = -3;
    policy.EarlyBalance = 4;
    policy.CautionLevel = 6;
    // WaryOrder gives the place of each criterion, while the seat holds the criterion at each
    // place, so the array is inverted: criterion 1 has place 0, 3 has place 1, 4 has place 2, 0
    // has place 3 and 2 has place 4, giving 1, 3, 4, 0, 2.
    policy.WaryOrder = {3, 0, 4, 1, 2};
    policy.WaryOnlyMatching = 1;
    policy.RiichiLevel = -10;
    policy.NoRiichiBadWait = 1;
    policy.NoRiichiMinPoints = 1500;
    policy.RiichiDrawsLeft = 9;
    policy.FoldDraws2Shanten = 0;
    ReadingRecord reading;
    reading.ReadGenbutsu = 0;
    reading.ReadFlush = 8;
    reading.ReadGuess = 2;
    const CSeatParams s = MakeSeatParams(policy, reading);
    EXPECT_EQ(s.m_nStyle, 7);
    EXPECT_EQ(s.m_nGoalKind, kGoal30000);
    EXPECT_EQ(s.m_nCallLevel, -3);
    EXPECT_EQ(s.m_nEarlyBalance, 4);
    EXPECT_EQ(s.m_nCautionLevel, 6);
    EXPECT_EQ(s.m_bRead, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(s.m_nReading[1], 8); // R8, the flush reading, second
    EXPECT_EQ(s.m_nReading[8], 2); // R12
    // Criterion i sits at the place the set gives it.
    EXPECT_EQ(s.m_nCriteria, (std::array<int32_t, 5>{1, 3, 4, 0, 2}));
    EXPECT_EQ(s.m_bP12, 1);
    EXPECT_EQ(s.m_nRiichiLevel, -10);
    EXPECT_EQ(s.m_bNoRiichi[5], 1);
    EXPECT_EQ(s.m_nNoRiichiMinPoints, 1500);
    EXPECT_EQ(s.m_nRiichiDrawsLeft, 9);
    EXPECT_EQ(s.m_bFold[0], 1); // NeverFold
    EXPECT_EQ(s.m_bFold[6], 1); // P43
    EXPECT_EQ(s.m_nFoldDraws43, 1);
    EXPECT_EQ(s.m_bFold44, 0);
    EXPECT_EQ(s.m_nFoldDraws45, 3);

    struct Case
    {
        int aim;
        int goal;
    };
    // An aim outside the known ones, here 9, falls back to no goal, just as 0 does.
    for (const Case c : {Case{0, kGoalNone}, Case{1, kGoal30000}, Case{2, kGoalTop}, Case{3, kGoalSecond},
                         Case{9, kGoalNone}})
    {
        policy.Aim = c.aim;
        EXPECT_EQ(MakeSeatParams(policy, reading).m_nGoalKind, c.goal) << c.aim;
    }
    // A favourite yaku of 11 is not carried over as 7 was above, but becomes style 0.
    policy.FavouriteYaku = 11;
    EXPECT_EQ(MakeSeatParams(policy, reading).m_nStyle, 0);
}

TEST_F(EngineSetup, TheResumeFileOfTheGameTypeIsDeletedOnceWhenResumedFromIt)
{
    struct Case
    {
        int type;
        const char* local;
        const char* file;
    };
    const Case cases[] = {
        {kGameFree, "", "!ResumF"},   {kGameFree, "Osaka", "!ResumL"}, {kGameResearch, "", "!ResumE"},
        {kGameLevel1, "", "!ResumT"}, {kGameLevel3, "", "!ResumC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = SystemDir() + c.file + ".TVG";
        testsupport::WriteBytes(path, {1, 2, 3});
        auto engine = MakeEngine();
        engine->SetGameType(c.type, c.local, "R", "Y");
        engine->DeleteResumeFile();
        EXPECT_TRUE(FileExists(path)) << "not resuming";
        // A game resumed from another file (the save slot) leaves it.
        engine->SetResumeFlag(1);
        // The call clears the flag even though the file stays, which is why the flag has to be set
        // again below.
        engine->DeleteResumeFile();
        EXPECT_TRUE(FileExists(path)) << "resumed from another file";
        EXPECT_EQ(engine->GetResumeFlag(), 0);
        engine->SetResumeFlag(1);
        // Deletion needs both marks: a resumed game, and one loaded from this very file.
        engine->SetLoadedFromResumeFile(true);
        engine->DeleteResumeFile();
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(engine->GetResumeFlag(), 0);
    }
}

TEST_F(EngineSetup, TheDebugResumeFileStaysInsideTheDataFolders)
{
    const std::string work = GetDataFolders().GetWorkDir();
    struct Case
    {
        std::string value;
        std::string expected;
    };
    // Relative values start from the System folder and come back with the dots resolved:
    // ../UserData/Debug.TVG becomes UserData/Debug.TVG under the working folder. An empty result
    // for a value that is set is a refusal, given when the path leaves the data folders or names a
    // folder itself, as ../Midi and ./ do.
    const Case cases[] = {
        {"", ""},
        {"Debug.TVG", SystemDir() + "Debug.TVG"},
        {"../UserData/Debug.TVG", work + "UserData/Debug.TVG"},
        {work + "System/x.TVG", work + "System/x.TVG"},
        {"../../outside.TVG", ""},
        {"/tmp/elsewhere.TVG", ""},
        {work + "../escape.TVG", ""},
        {"..", ""},
        // The working folder holds the data folders but is not one.
        {"../Direct.TVG", ""},
        {"../UserData/UFACE/r.TVG", work + "UserData/UFACE/r.TVG"},
        {"../Midi/m.TVG", work + "Midi/m.TVG"},
        {"../Midi", ""},
        {"./", ""},
        // A link inside the System folder that leads out of it.
        {"Out/x.TVG", ""},
    };
    // The link's target lies outside the System folder, so Out/x.TVG is inside by its text alone;
    // it is refused only if links are followed before the check.
    std::filesystem::create_directories(m_root.Path() / "outside");
    std::filesystem::create_directory_symlink(m_root.Path() / "outside", SystemDir() + "Out");
    auto engine = MakeEngine();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The setting changes under one and the same engine, so its value has to be read at each
        // call.
        m_host.SetProfile("DEBUG", "RESUME_FILE", c.value);
        EXPECT_EQ(engine->GetDebugResumePath(), c.expected);
    }
}
} // namespace
