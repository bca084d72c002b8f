#include "engine/GameSequence.h"

#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "platform/ByteIO.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "tests/engine/EngineUnderTest.h"
#include "tests/engine/SequenceTestSupport.h"

namespace
{
using seqtest::SequenceFixture;

class GameSequence : public SequenceFixture
{
protected:
    // A free game of a user in automatic play and three computers, asked
    // after each hand whether to play it again.
    std::unique_ptr<CEngineUnderTest> StartRepeatingGame()
    {
        AddChara("Alice", true, "ALICE001");
        AddComputers();
        m_host.autoPlay = true;
        m_host.minimised = false;
        m_host.seededWalls = true;
        SysGameRecord options = m_host.GetAppSettings().GetSysGameRecord();
        options.OpenRepeat = 1;
        m_host.GetAppSettings().SetSysGameRecord(options);
        auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, 0);
        EXPECT_TRUE(engine->StartNewGame(1));
        return engine;
    }
};

// What a game leaves behind that must not depend on how it was run.
struct GameOutcome
{
    MatchResultCopy result;
    std::vector<std::array<int, 4>> history;
    bool operator==(const GameOutcome&) const = default;
};

GameOutcome OutcomeOf(const CEngineUnderTest& engine)
{
    GameOutcome out;
    out.result = engine.View().GetMatchResult();
    const CScoreHistory& h = engine.View().GetScoreHistory();
    for (int i = 0; i < h.GetCount(); ++i)
        out.history.push_back({h.GetPoints(0, i), h.GetPoints(1, i), h.GetPoints(2, i), h.GetPoints(3, i)});
    return out;
}

// A frame-by-frame log of the table events the main loop received and the
// sequence events presented, with the play step each presentation started.
struct EventLog
{
    struct Entry
    {
        long frame;
        bool table;
        int event;
        int param;
        int step = 0;
    };
    std::vector<Entry> entries;
    long frame = 0;

    void Attach(CEngineUnderTest& engine)
    {
        engine.GetSequence().SetTableEventObserver(
            [this](int e, int p) {
                entries.push_back({frame, true, e, p});
            });
        engine.GetSequence().SetSequenceEventObserver(
            [this](int e, int p) {
                entries.push_back({frame, false, e, p});
            });
    }
    std::vector<int> SequenceEvents() const
    {
        std::vector<int> out;
        for (const Entry& e : entries)
            if (!e.table)
                out.push_back(e.event);
        return out;
    }
};

// Runs a game frame by frame, noting after each presenting frame the play
// step it started.
long RunLogged(CEngineUnderTest& engine, EventLog& log, int& ended, platform::CManualClock& clock,
               long maxFrames = 4000000)
{
    while (!ended && log.frame < maxFrames)
    {
        const std::size_t before = log.entries.size();
        int redrawn = 0;
        const int again = engine.RunFrame(redrawn, ended);
        for (std::size_t i = before; i < log.entries.size(); ++i)
            if (!log.entries[i].table)
                log.entries[i].step = engine.GetPlaySteps().GetStep();
        ++log.frame;
        if (!again)
            clock.Advance(100);
    }
    return log.frame;
}
} // namespace

TEST_F(GameSequence, SilentGamesOfComputerPlayersRunToTheirEnd)
{
    struct Case
    {
        const char* name;
        int hanchanType;
        // Two characters decide by their statistics, two by their
        // conditions; the second pair also calls and riichis differently.
        bool mixed;
    };
    const Case cases[] = {{"east-south", 0, false}, {"east-east", 2, true}, {"east-north", 1, true}};
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(run++);
        const auto change = [&](int i)
        {
            return [&c, i](CPdatDoc& doc)
            {
                if (c.mixed && i % 2 == 1)
                    doc.m_ThinkKind = 1;
                if (c.mixed && i >= 2)
                    doc.SetRating(1700);
                // A character that keeps its hand unsorted plays on hands in
                // the order the tiles came.
                if (i == 3)
                    doc.SetNoSort(1);
            };
        };
        const std::vector<std::string> names = {"A" + n, "B" + n, "C" + n, "D" + n};
        for (int i = 0; i < 4; ++i)
            AddChara(names[static_cast<std::size_t>(i)], false, "X" + n + std::to_string(i) + "AAAAA",
                     change(i));
        SetRule([&](RuleRecord& r) { r.HanchanType = c.hanchanType; });
        auto engine = MakeEngine(names, -1);
        ASSERT_TRUE(engine->StartNewGame(1));
        m_ended = 0;
        const long frames = Run(*engine);
        ASSERT_EQ(m_ended, 1) << "frames " << frames;
        EXPECT_FALSE(engine->IsRunning());
        // A minimised window with four computer players ends with choice 2.
        EXPECT_EQ(engine->GetEndChoice(), 2);
        const MatchResultCopy& result = engine->View().GetMatchResult();
        if (!result.HasNoResult())
        {
            int sum = 0;
            for (int seat = 0; seat < 4; ++seat)
                sum += result.GetFinalResult(seat);
            EXPECT_EQ(sum, 0);
        }
        // One entry per hand after the starting points; the deal is not
        // seeded, and a seat that busts can end even a long game after one hand.
        const CScoreHistory& history = engine->View().GetScoreHistory();
        EXPECT_GE(history.GetCount(), 2);
        EXPECT_EQ(history.GetHandCounter(0), -1);
        // The characters' match count was saved.
        CPdatDoc saved;
        ASSERT_TRUE(saved.OpenByName(names[0], 0, &m_catalog));
        EXPECT_EQ(saved.m_Counters[counter::kGames], 1);
    }
}

TEST_F(GameSequence, TableEventsBecomeTheirSequenceEventsAndPlaySteps)
{
    AddComputers();
    m_host.seededWalls = true;
    auto engine = StartComputers(1);
    EventLog log;
    log.Attach(*engine);
    RunLogged(*engine, log, m_ended, m_clock);
    ASSERT_EQ(m_ended, 1);

    // The table events that present at once, in the frame that receives
    // them.
    const std::map<int, int> immediate = {
        {2, 12},  {6, 17},  {7, 18},  {8, 19},  {9, 20},  {12, 22}, {15, 25}, {17, 26}, {19, 30},
        {20, 31}, {21, 32}, {22, 33}, {23, 34}, {25, 35}, {29, 37}, {31, 40}, {33, 41}, {34, 42},
        {43, 54}, {44, 46}, {45, 47}, {46, 47}, {47, 47}, {48, 47}, {49, 48}};
    // The play step each sequence event starts in a local game of computer
    // players outside the beginner parlour (0: none).
    const std::map<int, int> stepOf = {
        {0, PSTEP_OPENING},
        {2, PSTEP_GREETING},
        {5, PSTEP_SEKIGIME_MEKURU},
        {6, PSTEP_SEKIGIME_MEKURETA},
        {7, PSTEP_SEKIGIME_FINISH},
        {8, 0},
        {9, PSTEP_CHICHAGIME},
        {10, PSTEP_CHICHAGIME2},
        {11, PSTEP_CHICHAGIME_FINISH},
        {12, PSTEP_KYOKUSTART},
        {13, PSTEP_HAIPAIKIME},
        {14, PSTEP_HAIPAIKIME2},
        {15, 0},
        {16, PSTEP_WAREME},
        {17, 0},
        {18, PSTEP_AFTERHAIPAI},
        {19, PSTEP_SPEEDWAIT},
        {20, PSTEP_OPENDORA},
        {21, PSTEP_ADVICE_FIRST},
        {22, PSTEP_SPEEDWAIT2},
        {23, PSTEP_AFTERTSUMO},
        {24, PSTEP_TURN},
        {25, 0},
        {26, PSTEP_SUTEHAI},
        {27, 0},
        {28, PSTEP_AFTERSUTE},
        {30, PSTEP_REACH_CALL},
        {31, PSTEP_REACH},
        {32, PSTEP_KAN_CALL},
        {33, 0},
        {34, PSTEP_OPENKANDORA},
        {35, 0},
        {37, 0},
        {38, 0},
        {39, PSTEP_NAKI_CALL},
        {40, 0},
        {41, 0},
        {42, 0},
        {43, PSTEP_AGARI},
        {44, PSTEP_HOANPAI},
        {45, PSTEP_PINCHUI},
        {46, PSTEP_TENBOUBEGIN},
        {47, PSTEP_TENBOU},
        {48, PSTEP_TENBOUEND},
        {49, PSTEP_KYOKUEND},
        {51, 0},
        {52, PSTEP_HANCHANRESULT},
        {54, PSTEP_HANCHANEND},
    };
    std::map<int, int> seen;
    for (std::size_t i = 0; i < log.entries.size(); ++i)
    {
        const EventLog::Entry& e = log.entries[i];
        if (e.table)
        {
            const auto it = immediate.find(e.event);
            if (it == immediate.end())
                continue;
            SCOPED_TRACE(testing::Message() << "table event " << e.event << " at frame " << e.frame);
            ASSERT_LT(i + 1, log.entries.size());
            const EventLog::Entry& next = log.entries[i + 1];
            EXPECT_FALSE(next.table);
            EXPECT_EQ(next.frame, e.frame);
            EXPECT_EQ(next.event, it->second);
            continue;
        }
        ++seen[e.event];
        const auto step = stepOf.find(e.event);
        if (step != stepOf.end())
        {
            SCOPED_TRACE(testing::Message() << "sequence event " << e.event << " at frame " << e.frame);
            EXPECT_EQ(e.step, step->second);
        }
    }
    // The game passed through every part of the sequence a match must have.
    for (int event : {0,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                      17, 18, 19, 21, 23, 24, 25, 26, 27, 28, 49, 51, 52, 54})
    {
        SCOPED_TRACE(event);
        EXPECT_GT(seen[event], 0);
    }
    EXPECT_GT(seen[43] + seen[44] + seen[45], 0);
}

TEST_F(GameSequence, AGameBeginsWithTheSeatDrawingTheFirstDealerAndTheDeal)
{
    AddComputers();
    m_host.seededWalls = true;
    auto engine = StartComputers(1);
    EventLog log;
    log.Attach(*engine);
    int dealer = -1;
    // Up to the dealer's first turn decision.
    while (!m_ended && log.frame < 100000)
    {
        int redrawn = 0;
        engine->RunFrame(redrawn, m_ended);
        ++log.frame;
        const std::vector<int> events = log.SequenceEvents();
        if (!events.empty() && events.back() == kSeqTurn)
        {
            dealer = engine->GetTable()->GetDealer();
            break;
        }
    }
    ASSERT_GE(dealer, 0);
    std::vector<int> expected = {0, 2, 3};
    // Four pickers each turn a wind tile in two steps and take it.
    for (int pick = 0; pick < 4; ++pick)
        expected.insert(expected.end(), {5, 5, 6});
    // The seats, two first-dealer rolls, the hand's start, one wall-break
    // roll (Dice1), the wall break and the deal of 16 steps.
    expected.insert(expected.end(), {7, 8, 9, 10, 11, 12, 13, 15, 16});
    expected.insert(expected.end(), 16, 17);
    // Deal done, sorted, first dora, the dealer's first advice and turn.
    expected.insert(expected.end(), {18, 19, 20, 21, 24});
    EXPECT_EQ(log.SequenceEvents(), expected);
    // The first draw of the seat drawing's picks is the first free tile.
    EXPECT_EQ(engine->View().GetSekigime().pickersLeft, 0);
}

TEST_F(GameSequence, AHandKeptUnsortedComesAsItWasDealtAndDrawn)
{
    AddChara("Alice", false, "ALICE001", [](CPdatDoc& doc) { doc.SetNoSort(1); });
    AddComputers();
    m_host.seededWalls = true;
    auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, -1);
    ASSERT_TRUE(engine->StartNewGame(0));
    // Up to the first turn, after the deal and the dealer's draw.
    Run(*engine, [&] { return engine->GetPlaySteps().GetStep() == PSTEP_TURN; });
    ASSERT_FALSE(m_ended);
    // The shown hands without the drawn tile, which stays last.
    const auto shownKinds = [&](int seat)
    {
        const HandCopy& hand = engine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
        std::vector<int> kinds;
        for (int i = 0; i < hand.count; ++i)
        {
            const int entry = hand.order[static_cast<std::size_t>(i)];
            if (entry != hand.drawn)
                kinds.push_back(hand.kind[static_cast<std::size_t>(entry)]);
        }
        return kinds;
    };
    const int alice = engine->Seats().PlayerToSeat(0);
    for (int seat = 0; seat < 4; ++seat)
    {
        SCOPED_TRACE(seat);
        const std::vector<int> kinds = shownKinds(seat);
        ASSERT_EQ(kinds.size(), 13u);
        EXPECT_EQ(std::is_sorted(kinds.begin(), kinds.end()), seat != alice);
    }
    // Sorting by hand (F9) still sorts it.
    engine->SortSeatHand(alice, kSortShown | kSortForce | kSortKeepDrawn);
    const std::vector<int> sorted = shownKinds(alice);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    engine->EndGame();
}

TEST_F(GameSequence, TheWallBreakAndTheFirstDealerFollowTheDice)
{
    AddComputers();
    SetRule([](RuleRecord& r) { r.Dice1 = 0; });
    for (int seed = 0; seed < 6; ++seed)
    {
        SCOPED_TRACE(seed);
        auto engine = MakeEngine({"Bob", "Carol", "Dave", "Erin"}, -1);
        engine->SeedRandom(seed * 31 + 7);
        ASSERT_TRUE(engine->StartNewGame(1));
        m_ended = 0;
        int candidate = -1;
        int afterFirst = -1;
        // The first-dealer candidate before and after the first roll.
        Run(*engine,
            [&]
            {
                if (engine->GetSeqPhase() == kPhaseChichaRoll2 && candidate < 0)
                    candidate = engine->GetFirstDealerCandidate();
                if (engine->GetSeqPhase() == kPhaseChichaChosen && afterFirst < 0)
                    afterFirst = engine->GetFirstDealerCandidate();
                return engine->GetSeqPhase() == kPhaseWaremeRoll1;
            });
        ASSERT_GE(candidate, 0);
        EXPECT_EQ(afterFirst, (candidate + engine->GetDice(0).GetSum() + 1) % 4);
        // The first dealer sits where the second roll's count ends.
        const int firstDealerPos = (afterFirst + engine->GetDice(1).GetSum() + 1) % 4;
        EXPECT_EQ(engine->GetFirstDealerCandidate(), firstDealerPos);
        EXPECT_EQ(engine->GetTable()->GetDealer(), engine->Seats().GetSeatAtPos(firstDealerPos));

        // Without Dice1 two wall-break rolls: the second thrower counts from
        // the dealer, the break count is the sum of both totals.
        Run(*engine, [&]
            { return engine->GetSeqPhase() == kPhaseBeforeDeal || engine->GetSeqPhase() == kPhaseMainLoop; });
        Run(*engine, [&] { return engine->GetSeqPhase() == kPhaseBeforeDeal; });
        const CGameSequence& seq = engine->GetSequence();
        const int dealerPos = engine->Seats().SeatToPos(engine->GetTable()->GetDealer());
        const int first = engine->GetDice(0).GetSum();
        const int second = engine->GetDice(1).GetSum();
        const int total = first + 2 + second + 2;
        EXPECT_EQ(seq.GetWaremeTotal(), total);
        int side = (dealerPos + first + 1) % 4;
        int count = total;
        if (count > 16)
        {
            count -= 17;
            side = (side + 3) % 4;
        }
        EXPECT_EQ(seq.GetWaremeSide(), side);
        EXPECT_EQ(seq.GetWaremeCount(), count);
        engine->EndGame();
    }
}

TEST_F(GameSequence, ANewMatchsRoundStripStartsAtTheFirstHandWhateverTheLastMatchReached)
{
    AddComputers();
    m_host.seededWalls = true;
    auto engine = StartComputers(1);
    // The first match is left in its second hand.
    Run(*engine, [&] { return !m_host.roundInfo.empty() && m_host.roundInfo.back()[1] >= 1; });
    ASSERT_FALSE(m_ended);
    engine->EndGame();

    // The next match on the same engine: the strip shows East 1 with no
    // honba, no sticks and no tiles yet, not the old match's figures.
    m_host.roundInfo.clear();
    ASSERT_TRUE(engine->StartNewGame(1));
    Run(*engine, [&] { return !m_host.roundInfo.empty(); });
    ASSERT_FALSE(m_host.roundInfo.empty());
    EXPECT_EQ(m_host.roundInfo.front(), (std::array<int, 5>{0, 0, 0, 0, -1}));
    engine->EndGame();
}

// A table that saw every hand and the wall face up (four computers, a
// research game; a spectator's likewise) keeps none of that into the next
// match on the same engine: a player's table showed the new match's whole
// wall face up until its first deal.
TEST_F(GameSequence, ANewMatchShowsNoHandOrWallOpenThatTheLastMatchShowed)
{
    AddComputers();
    AddChara("Alice", true, "ALICE001");
    struct Case
    {
        const char* first;
        int type;
    };
    const std::vector<Case> cases = {{"four computers", kGameFree}, {"a research game", kGameResearch}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        m_ended = 0;
        auto engine = MakeEngine({"Bob", "Carol", "Dave", "Erin"}, -1, c.type);
        ASSERT_TRUE(engine->StartNewGame(0));
        const TableDisplayState& display = engine->View().GetTableDisplay();
        Run(*engine, [&] { return display.field[TableDisplayState::kWallOpen] != 0; });
        ASSERT_EQ(display.field[TableDisplayState::kWallOpen], 1) << "the first match shows its wall";
        engine->EndGame();

        // The next match has the user at the table, from its start to the
        // user's seat tile.
        ASSERT_TRUE(engine->SetPlayerSlot(0, "Alice", 1, {}));
        engine->SetGameType(kGameFree, {}, {}, {});
        ASSERT_TRUE(engine->StartNewGame(0));
        int openFrames = 0;
        Run(
            *engine,
            [&]
            {
                bool open = display.field[TableDisplayState::kWallOpen] != 0;
                for (int pos = 0; pos < 4; ++pos)
                    open = open ||
                           display.field[static_cast<std::size_t>(TableDisplayState::kHandMode + pos)] != 1;
                openFrames += open ? 1 : 0;
                return false;
            },
            2000);
        EXPECT_EQ(openFrames, 0);
        engine->EndGame();
    }
}

TEST_F(GameSequence, AResearchHandCountsTheComingWallTilesFromItsDealer)
{
    // The wall-tiles panel marks whose each coming tile is by counting from
    // the seat that drew last; at a hand's first turn nobody has drawn from
    // the new wall, and the count starts from its dealer, not from the last
    // hand's last draw.
    AddComputers();
    // The walls come from a seed, so every run plays the same hands: with
    // walls of the time of day the count stopped at two hands now and then.
    m_host.seededWalls = true;
    auto engine = MakeEngine({"Bob", "Carol", "Dave", "Erin"}, -1, kGameResearch);
    ASSERT_TRUE(engine->StartNewGame(0));
    const CPlayStepMachine& steps = engine->GetPlaySteps();
    // The live wall after the deal: the dealer's fourteenth tile is dealt.
    constexpr int kLiveWallAfterDeal = 69;
    int hands = 0;
    bool atFirstTurn = false;
    Run(*engine,
        [&]
        {
            const bool first = steps.GetStep() == PSTEP_TURN &&
                               engine->View().GetShownCopy().wall.remaining == kLiveWallAfterDeal;
            if (first && !atFirstTurn)
            {
                ++hands;
                const std::pair<int, int> last =
                    m_host.wallTiles.empty() ? std::make_pair(-1, -1) : m_host.wallTiles.back();
                EXPECT_EQ(last, std::make_pair(kNoPosition, 0)) << "hand " << hands;
            }
            atFirstTurn = first;
            return hands >= 3;
        });
    EXPECT_EQ(hands, 3);
    engine->EndGame();
}

TEST_F(GameSequence, ASavedGameResumesAndEndsAsTheUninterruptedOneDoes)
{
    AddComputers();
    m_host.seededWalls = true;
    m_host.firstDealer = 1;
    auto engine = StartComputers(1);

    // Saves at the seat drawing, at the first dealer, at a hand's start, in
    // the middle of a hand and just before a claim decision.
    struct Save
    {
        const char* when;
        std::vector<uint8_t> body;
        std::vector<std::pair<std::string, std::string>> files;
    };
    std::vector<Save> saves;
    const auto snapshotFiles = [&]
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
    };
    const auto save = [&](const char* when)
    {
        std::vector<uint8_t> bytes;
        platform::CByteWriter out(bytes);
        engine->SaveGame(out);
        saves.push_back({when, bytes, snapshotFiles()});
    };
    int savedStart = 0;
    int savedMid = 0;
    int savedClaims = 0;
    bool savedSekigime = false;
    bool savedDealer = false;
    Run(*engine,
        [&]
        {
            const int phase = engine->GetSeqPhase();
            if (!savedSekigime && phase == 15)
            {
                save("seat drawing");
                savedSekigime = true;
            }
            if (!savedDealer && phase == 18)
            {
                save("first dealer");
                savedDealer = true;
            }
            const CTakuGame* table = engine->GetTable();
            if (phase == kPhaseMainLoop && !engine->GetPlaySteps().IsRunning() &&
                table->GetMatchState() == kMatchPlay)
            {
                const int played = table->GetHandsPlayed();
                const auto once = [&](int& done, bool when, const char* what)
                {
                    if (!done && when)
                    {
                        done = 1;
                        save(what);
                    }
                };
                once(savedStart, played == 2, "hand start");
                once(savedMid, played == 1 && table->GetLiveTilesLeft() == 40, "mid hand");
                once(savedClaims, played == 3 && table->GetRoundState() == kRoundClaims, "claims");
            }
            return false;
        });
    ASSERT_EQ(m_ended, 1);
    const GameOutcome expected = OutcomeOf(*engine);
    ASSERT_EQ(saves.size(), 5u);

    for (const Save& s : saves)
    {
        SCOPED_TRACE(s.when);
        // The characters as they were when the game was saved.
        for (const auto& [path, bytes] : s.files)
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        auto resumed = std::make_unique<CEngineUnderTest>(m_host);
        ASSERT_TRUE(resumed->CreateRandom());
        platform::CByteReader in(s.body.data(), s.body.size());
        ASSERT_TRUE(resumed->LoadGame(in)) << resumed->GetLoadError();
        // A resumed game runs as shown; this one is silent like the first.
        m_ended = 0;
        Run(*resumed);
        ASSERT_EQ(m_ended, 1);
        EXPECT_EQ(OutcomeOf(*resumed).result, expected.result);
        EXPECT_EQ(OutcomeOf(*resumed).history, expected.history);
    }
}

namespace
{
// A network game hosted here: the local user in slot 0, three computer
// players, seated in slot order and seen from slot 0.
int SeatNetworkPlayers(const std::array<std::string, 4>& names, const CCharCatalog& catalog,
                       std::array<CPdatDoc, 4>& charas, NetSeating& seating)
{
    for (std::size_t slot = 0; slot < 4; ++slot)
    {
        seating.control[slot] = slot == 0 ? kControlUser : kControlComputer;
        if (!charas[slot].OpenByName(names[slot], 0, &catalog))
            return -1;
    }
    return 0;
}

const std::array<std::string, 4> kNetPlayers = {"Alice", "Bob", "Carol", "Dave"};

int Frame(CEngineUnderTest& engine, int& ended)
{
    int redrawn = 0;
    return engine.RunFrame(redrawn, ended);
}
} // namespace

TEST_F(GameSequence, TheUsersDecisionsRunOutInNetworkGamesWithACountdown)
{
    AddChara("Alice", true, "ALICE001");
    AddChara("Bob", false, "BOB00001");
    AddChara("Carol", false, "CAROL001");
    AddChara("Dave", false, "DAVE0001");
    m_host.setupPlayers = [this](std::array<CPdatDoc, 4>& charas, NetSeating& seating)
    { return SeatNetworkPlayers(kNetPlayers, m_catalog, charas, seating); };
    auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, 0, kGameNetHost);
    ASSERT_TRUE(engine->StartNewGame(1));
    CPlayStepMachine& steps = engine->GetPlaySteps();

    struct Limit
    {
        int step;
        int limitMs;
        bool seen = false;
    };
    std::array<Limit, 3> limits{{{PSTEP_SEKIGIME_SELECT, 15000}, {PSTEP_TURN, 45000}, {PSTEP_NAKI, 15000}}};
    long frames = 0;
    while (!m_ended && frames < 3000000 && !(limits[0].seen && limits[1].seen && limits[2].seen))
    {
        ++frames;
        const bool waiting = steps.IsRunning() && steps.GetSubStep() >= 1 &&
                             (engine->Pending().mode != kSelectNone) && !steps.IsWaiting() &&
                             steps.GetOverlay() == kOverlayNone;
        Limit* limit = nullptr;
        for (Limit& l : limits)
            if (waiting && steps.GetStep() == l.step && !l.seen)
                limit = &l;
        if (limit == nullptr)
        {
            if (!Frame(*engine, m_ended))
                m_clock.Advance(100);
            continue;
        }
        SCOPED_TRACE(testing::Message() << "step " << limit->step);
        limit->seen = true;
        const int seat = engine->Seats().PlayerToSeat(0);
        const int drawnPlace = engine->GetDrawnTilePlace(seat);
        // The decision began when the step stamped the clock, in the frame
        // before; the countdown shows the last five seconds, rounded up.
        const int limitMs = limit->limitMs;
        const struct
        {
            int at;
            int countdown;
        } marks[] = {{limitMs - 5100, 0}, {limitMs - 4999, 5}, {limitMs - 3500, 4},
                     {limitMs - 2999, 3}, {limitMs - 1000, 1}, {limitMs - 1, 1}};
        int elapsed = 0;
        for (const auto& mark : marks)
        {
            m_clock.Advance(static_cast<uint32_t>(mark.at - elapsed));
            elapsed = mark.at;
            ASSERT_EQ(Frame(*engine, m_ended), 0);
            ASSERT_EQ(steps.GetStep(), limit->step);
            EXPECT_EQ(steps.GetCountdown(), mark.countdown) << "at " << mark.at;
        }
        m_clock.Advance(1);
        Frame(*engine, m_ended);
        // The limit decided for the user: a wind tile picked, the drawn tile
        // discarded, the claim passed.
        EXPECT_EQ(steps.GetCountdown(), 0);
        EXPECT_TRUE(steps.GetStep() != limit->step || steps.GetSubStep() >= 2);
        if (limit->step == PSTEP_TURN)
        {
            EXPECT_EQ(engine->GetCurActionKind(), kDecideDiscard);
            EXPECT_EQ(engine->GetCurActionValue(), drawnPlace);
        }
        if (limit->step == PSTEP_NAKI)
        {
            EXPECT_EQ(engine->GetCurActions().kind[static_cast<std::size_t>(seat)], kDecidePass);
        }
    }
    EXPECT_TRUE(limits[0].seen);
    EXPECT_TRUE(limits[1].seen);
    EXPECT_TRUE(limits[2].seen);
    // The host told its guests about the game.
    EXPECT_FALSE(m_host.sent.empty());
}

TEST_F(GameSequence, ALocalUserDecidesWithoutATimeLimit)
{
    AddChara("Alice", true, "ALICE001");
    AddComputers();
    auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, 0);
    ASSERT_TRUE(engine->StartNewGame(1));
    CPlayStepMachine& steps = engine->GetPlaySteps();
    Run(*engine, [&] { return steps.GetStep() == PSTEP_SEKIGIME_SELECT && steps.GetSubStep() == 1; });
    ASSERT_EQ(steps.GetStep(), PSTEP_SEKIGIME_SELECT);
    for (int i = 0; i < 10; ++i)
    {
        m_clock.Advance(60000);
        EXPECT_EQ(Frame(*engine, m_ended), 0);
    }
    EXPECT_EQ(steps.GetStep(), PSTEP_SEKIGIME_SELECT);
    EXPECT_EQ(steps.GetCountdown(), 0);
    // The user picks the cursor's tile.
    engine->Decide(Decision::WindTile(2));
    Frame(*engine, m_ended);
    EXPECT_NE(steps.GetStep(), PSTEP_SEKIGIME_SELECT);
    EXPECT_EQ(engine->View().GetSekigime().turned[2], 0);
    Run(*engine, [&] { return engine->GetSeqPhase() == kPhaseSekigimeTaken; });
    EXPECT_EQ(engine->View().GetSekigime().turned[2], 2);
}

TEST_F(GameSequence, ARiichiHandDiscardsItsDrawnTileByItselfOnlyWithTheAutomaticSetting)
{
    AddChara("Alice", true, "ALICE001");
    AddComputers();
    m_host.seededWalls = true;
    m_host.minimised = false;
    for (const int automatic : {1, 0})
    {
        SCOPED_TRACE(automatic);
        SysGameRecord options = m_host.GetAppSettings().GetSysGameRecord();
        options.Automatic = automatic;
        m_host.GetAppSettings().SetSysGameRecord(options);
        // The computer plays for the user, but the user declares riichi
        // whenever it is offered, until the riichi is in force and a turn
        // offers nothing but a discard.
        m_host.autoPlay = true;
        auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, 0);
        ASSERT_TRUE(engine->StartNewGame(1));
        m_ended = 0;
        CPlayStepMachine& steps = engine->GetPlaySteps();
        int user = -1;
        bool reached = false;
        Run(
            *engine,
            [&]
            {
                user = engine->Seats().PlayerToSeat(0);
                if (user < 0)
                    return false;
                const bool userTurn = steps.GetStep() == PSTEP_TURN && (steps.GetParam1() & 3) == user;
                const int state =
                    engine->View().GetShownCopy().seat[static_cast<std::size_t>(user)].riichi.state;
                const int offered = engine->View().GetTurnView().offered;
                // Offered bit 2: riichi.
                if (userTurn && steps.GetSubStep() == CPlayStepMachine::kTurnStageAsk && state == 0 &&
                    (offered & 2) != 0)
                    m_host.autoPlay = false;
                if (userTurn && steps.GetSubStep() == CPlayStepMachine::kTurnStageWait && !m_host.autoPlay)
                {
                    engine->TakeTurnDecision(Decision::FromCode(kDecideRiichi, 0));
                    m_host.autoPlay = true;
                }
                reached = userTurn && steps.GetSubStep() == CPlayStepMachine::kTurnStageAsk && state >= 3 &&
                          offered == 0;
                return reached;
            },
            200000);
        // A thinking that would not have declared the riichi may choose a
        // discard the table refuses: the game still reaches the next turn.
        ASSERT_TRUE(reached) << "the user never had a riichi turn";
        m_host.autoPlay = false;
        const int drawn = engine->GetDrawnTilePlace(user);
        Frame(*engine, m_ended);
        if (automatic)
        {
            EXPECT_EQ(steps.GetSubStep(), 2);
            EXPECT_EQ(engine->Pending().mode, kSelectNone);
            EXPECT_EQ(engine->GetCurActionKind(), kDecideDiscard);
            EXPECT_EQ(engine->GetCurActionValue(), drawn);
        }
        else
        {
            // The user is asked.
            EXPECT_EQ(steps.GetSubStep(), 1);
            EXPECT_EQ(engine->Pending().mode, kSelectTurn);
            EXPECT_FALSE(engine->IsCurActionDecided());
            m_clock.Advance(600000);
            EXPECT_EQ(Frame(*engine, m_ended), 0);
            EXPECT_EQ(steps.GetStep(), PSTEP_TURN);
        }
        engine->EndGame();
    }
}

TEST_F(GameSequence, AHostWaitsForSilentGuestsAndRemotePlayersOnlyUntilTheTimeOut)
{
    AddChara("Alice", true, "ALICE001");
    AddComputers();
    // Slot 1 plays from another machine and never answers.
    m_host.setupPlayers = [this](std::array<CPdatDoc, 4>& charas, NetSeating& seating)
    {
        const int r = SeatNetworkPlayers(kNetPlayers, m_catalog, charas, seating);
        seating.control[0] = kControlComputer;
        seating.control[1] = kControlRemote;
        return r;
    };
    auto engine = MakeEngine({"Alice", "Bob", "Carol", "Dave"}, -1, kGameNetHost);
    ASSERT_TRUE(engine->StartNewGame(1));
    CGameSequence& seq = engine->GetSequence();
    const uint32_t timeout = 45000;

    // The guests' replies to the game's first message never come: the host
    // goes on after the time-out.
    m_host.repliesPending = true;
    Run(
        *engine, [&] { return engine->GetSeqPhase() == kPhaseInitReplies; }, 1000);
    ASSERT_EQ(engine->GetSeqPhase(), kPhaseInitReplies);
    for (int i = 0; i < 10; ++i)
    {
        m_clock.Advance(timeout / 10 - 100);
        Frame(*engine, m_ended);
        ASSERT_EQ(engine->GetSeqPhase(), kPhaseInitReplies);
    }
    m_clock.Advance(1000);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseMatchStart);

    // The remote player's wind-tile pick runs out after the pick limit: the
    // first free tile is taken for it.
    m_host.repliesPending = false;
    for (long f = 0; f < 200000 && !m_ended; ++f)
    {
        Frame(*engine, m_ended);
        if (engine->GetSeqPhase() == kPhaseSekigimeRemotePick)
            break;
        m_clock.Advance(50);
    }
    ASSERT_EQ(engine->GetSeqPhase(), kPhaseSekigimeRemotePick);
    const int pickLimit = engine->GetPlaySteps().GetPickLimit();
    ASSERT_EQ(pickLimit, 15000);
    m_clock.Advance(static_cast<uint32_t>(pickLimit - 1));
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseSekigimeRemotePick);
    const int firstFree = engine->FirstFreeWindTile();
    m_clock.Advance(1);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseSekigimeTurn);
    EXPECT_EQ(engine->Pending().cursor, firstFree);

    // The remote player's turn: asked, then decided for it when the time
    // runs out (its drawn tile goes). The busy frames of a network game pass
    // time as well.
    for (long f = 0; f < 200000 && !m_ended && engine->GetSeqPhase() != kPhaseTurnAskRemote; ++f)
    {
        Frame(*engine, m_ended);
        m_clock.Advance(50);
    }
    // The request goes out and the wait for the reply begins.
    Frame(*engine, m_ended);
    const int remoteSeat = engine->GetTable()->GetTurnSeat();
    ASSERT_EQ(engine->GetSeqPhase(), kPhaseTurnRemoteReply);
    EXPECT_EQ(engine->Seats().GetSeatPlayer(remoteSeat), 1);
    m_clock.Advance(timeout - 1);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseTurnRemoteReply);
    const int drawn = engine->GetDrawnTilePlace(remoteSeat);
    m_clock.Advance(1);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetCurActionKind(), kDecideDiscard);
    EXPECT_EQ(engine->GetCurActionValue(), drawn);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseMainLoop);
    (void)seq;
}

TEST_F(GameSequence, AComputerTurnTheTableDoesNotTakeIsNotAskedAgainEveryFrame)
{
    AddComputers();
    m_host.seededWalls = true;
    auto engine = StartComputers(1);
    const CTakuGame& table = *engine->GetTable();
    const CGameSequence& seq = engine->GetSequence();
    // A moment when the table waits for no turn decision: after a discard.
    Run(*engine,
        [&]
        {
            const int state = table.GetRoundState();
            return engine->GetSeqPhase() == kPhaseMainLoop && !engine->GetPlaySteps().IsRunning() &&
                   table.GetMatchState() == kMatchPlay &&
                   (state == kRoundDiscard || state == kRoundClaims || state == kRoundAfterDiscard);
        });
    ASSERT_EQ(m_ended, 0);
    const int fallbacks = seq.GetComputerFallbacks();
    // The seat's action is handed over now: the table refuses it and every
    // discard in its place, and the sequence goes back to the table.
    engine->SetSeqPhase(kPhaseTurnToTable);
    Frame(*engine, m_ended);
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseMainLoop);
    EXPECT_EQ(seq.GetComputerFallbacks(), fallbacks + 1);
    Run(*engine);
    EXPECT_EQ(m_ended, 1);
}

TEST_F(GameSequence, AGameWhoseRuleCannotBeReadEndsAtOnce)
{
    AddComputers();
    auto engine = MakeEngine({"Bob", "Carol", "Dave", "Erin"}, -1);
    engine->SetGameType(kGameFree, "Missing", {}, {});
    ASSERT_TRUE(engine->StartNewGame(1));
    const long frames = Run(*engine, {}, 100);
    EXPECT_EQ(m_ended, 1);
    EXPECT_LT(frames, 5);
    EXPECT_EQ(engine->GetEndChoice(), 0);
    ASSERT_FALSE(m_host.GetMessages().empty());
    EXPECT_EQ(m_host.GetMessages().front().id, 4758);
}

TEST_F(GameSequence, ARepeatedHandIsPlayedAgainFromItsStart)
{
    auto engine = StartRepeatingGame();
    CPlayStepMachine& steps = engine->GetPlaySteps();
    CTakuGame& table = *engine->GetTable();
    const auto atRepeatChoice = [&]
    { return steps.GetStep() == PSTEP_REPEAT && steps.GetSubStep() == CPlayStepMachine::kRepeatQuestion; };

    // The first hand ends; the user asks to play it again.
    Run(*engine, atRepeatChoice);
    ASSERT_TRUE(atRepeatChoice());
    const int handCount = table.GetHandCount();
    const int honba = table.GetHonba();
    const std::array<int32_t, 4> startPoints = {25000, 25000, 25000, 25000};
    steps.SetSubStep(CPlayStepMachine::kRepeatRestart);
    Run(*engine, [&] { return table.GetMatchState() == kMatchPlay && table.GetRoundState() >= kRoundDraw; });
    EXPECT_TRUE(table.IsReplaying());
    EXPECT_TRUE(engine->IsReplaying());
    EXPECT_EQ(table.GetHandCount(), handCount);
    EXPECT_EQ(table.GetHonba(), honba);
    EXPECT_EQ(engine->View().GetShownPoints(), startPoints);

    // After the replayed hand the user goes on: the match continues from
    // where the first play left it.
    Run(*engine, atRepeatChoice);
    ASSERT_TRUE(atRepeatChoice());
    steps.SetSubStep(CPlayStepMachine::kRepeatGoOn);
    Run(*engine, [&] { return table.GetMatchState() == kMatchPlay && table.GetRoundState() >= kRoundDraw; });
    EXPECT_FALSE(table.IsReplaying());
    EXPECT_FALSE(engine->IsReplaying());
    engine->EndGame();
}

namespace
{
// What a hand's deal left on the table at its first turn: the wall, every
// hand and the two wall-break rolls.
struct DealtHand
{
    WallCopy wall;
    std::array<HandCopy, 4> hands;
    std::array<int, 2> dice{};
    bool operator==(const DealtHand&) const = default;
};

DealtHand DealtHandOf(const CEngineUnderTest& engine)
{
    DealtHand d;
    d.wall = engine.View().GetShownCopy().wall;
    for (int s = 0; s < 4; ++s)
        d.hands[static_cast<std::size_t>(s)] =
            engine.View().GetShownCopy().seat[static_cast<std::size_t>(s)].hand;
    d.dice = {engine.GetDiceSum(0), engine.GetDiceSum(1)};
    return d;
}
} // namespace

TEST_F(GameSequence, AReplayedHandCanStartAgainOrGoStraightToItsEnd)
{
    auto engine = StartRepeatingGame();
    CPlayStepMachine& steps = engine->GetPlaySteps();
    const CTakuGame& table = *engine->GetTable();
    const auto atRepeatChoice = [&]
    { return steps.GetStep() == PSTEP_REPEAT && steps.GetSubStep() == CPlayStepMachine::kRepeatQuestion; };
    const auto atFirstTurn = [&] { return steps.GetStep() == PSTEP_TURN; };
    const auto discards = [&]
    {
        int n = 0;
        for (int s = 0; s < 4; ++s)
            n += table.GetPlayer(s).GetKawa().GetCount();
        return n;
    };
    EXPECT_FALSE(engine->ReplayRestartHand()) << "outside a replay";
    EXPECT_FALSE(engine->ReplayNextHand());

    Run(*engine, atRepeatChoice);
    ASSERT_TRUE(atRepeatChoice());
    steps.SetSubStep(CPlayStepMachine::kRepeatRestart);
    Run(*engine, atFirstTurn);
    ASSERT_TRUE(engine->IsReplaying());
    const DealtHand replayed = DealtHandOf(*engine);

    // Some discards into the replay the hand starts again: the same dice
    // and tiles, the recorded actions from the first.
    Run(*engine, [&] { return discards() >= 6 && steps.GetStep() == PSTEP_TURN; });
    ASSERT_GE(discards(), 6);
    ASSERT_TRUE(engine->ReplayRestartHand());
    EXPECT_FALSE(steps.IsRunning());
    EXPECT_EQ(engine->GetSeqPhase(), kPhaseMainLoop);
    EXPECT_EQ(engine->GetSequence().GetRepeatChoice(), kReplayChoiceRestart);
    EXPECT_EQ(engine->View().GetReplayLog().GetReadIndex(), 0);
    Run(*engine, atFirstTurn);
    EXPECT_EQ(discards(), 0);
    EXPECT_EQ(DealtHandOf(*engine), replayed);
    EXPECT_TRUE(engine->IsReplaying());
    EXPECT_TRUE(engine->View().GetReplayLog().AreActionsValid()) << "the deal is the recorded one";

    // Going to the end: no tile is drawn or discarded before the hand's
    // end is asked about again.
    Run(*engine, [&] { return discards() >= 3 && steps.GetStep() == PSTEP_TURN; });
    ASSERT_TRUE(engine->ReplayNextHand());
    EXPECT_EQ(engine->Pending().mode, kSelectNone);
    EXPECT_EQ(engine->GetSequence().GetRepeatChoice(), kReplayChoiceNext);
    std::vector<int> events;
    engine->GetSequence().SetTableEventObserver([&](int e, int) { events.push_back(e); });
    const int left = discards();
    Run(*engine, atRepeatChoice);
    ASSERT_TRUE(atRepeatChoice());
    engine->GetSequence().SetTableEventObserver({});
    EXPECT_EQ(discards(), left);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), kEvHandEndAgain) << "the hand ended";
    steps.SetSubStep(CPlayStepMachine::kRepeatGoOn);
    Run(*engine, atFirstTurn);
    EXPECT_FALSE(engine->IsReplaying());
    engine->EndGame();
}

TEST_F(GameSequence, TheShownRiversFollowEveryDiscard)
{
    AddComputers();
    m_host.seededWalls = true;
    auto engine = StartComputers(0);
    // After each discard step the rivers shown are the table's.
    int checked = 0;
    Run(*engine,
        [&]
        {
            if (engine->GetPlaySteps().GetStep() != PSTEP_AFTERSUTE || engine->GetTable() == nullptr)
                return false;
            for (int s = 0; s < 4; ++s)
                EXPECT_EQ(engine->View().GetShownCopy().seat[static_cast<std::size_t>(s)].river.count,
                          engine->GetTable()->GetPlayer(s).GetKawa().GetCount())
                    << "seat " << s;
            return ++checked >= 24;
        });
    EXPECT_EQ(checked, 24);
}
