/*
 * Runs a simulated match on the game engine, with a CSimMatch as its script and scorekeeper. That
 * CSimMatch is never started: the host below asks it for the first dealer, the seating and the
 * wall seeds, and an observer on the engine's sequence hands it the engine's table at the start
 * and end of a hand. PlayEngineMatch makes sure of the working folder, writes and loads
 * placeholder characters, sets up the engine and runs frames until the match ends or fails. The
 * folder is one for the whole process, so later matches write over the same character files.
 */
#include "tools/SimEngineMatch.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "game/TakuGame.h"
#include "records/DataFolders.h"
#include "records/RuleRecord.h"
#include "rules/Tehai.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// A match that has not ended after this many frames is stuck.
constexpr long kFrameLimit = 20000000;

// The players' names in the engine: each slot opens a character of its own
// at the start; the real characters take the seats once they are known.
constexpr std::array<const char*, kSimPlayers> kSlotNames = {"SimPlayer1", "SimPlayer2", "SimPlayer3",
                                                             "SimPlayer4"};

// The working folder of a run, removed at the end of the program.
struct EngineFolder
{
    std::filesystem::path root;
    // An empty root means no folder was made, so there is nothing to remove. The error_code form
    // of remove_all reports a failed removal without throwing out of the destructor.
    ~EngineFolder()
    {
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

EngineFolder& Folder()
{
    // Made on the first call and destroyed at normal program exit, which is when its destructor
    // removes the folder.
    static EngineFolder folder;
    return folder;
}

// A host without a window that plays the debug module's dealer and deal
// editors for the simulator: the first dealer and every hand's wall are the
// simulated match's, and the players' characters sit at the simulated seats.
class CSimEngineHost : public CHeadlessHost
{
public:
    CSimEngineHost(CSimMatch& sim, const std::array<const CPdatDoc*, kSimPlayers>& chara, bool eastOnly)
        : m_Sim(sim), m_Chara(chara), m_bEastOnly(eastOnly)
    {
    }

    void SetEngine(CGameEngine* engine) { m_pEngine = engine; }

    EngineDebugState GetDebugState() override
    {
        EngineDebugState state;
        state.loaded = true;
        state.dealerEdit = 1;
        state.dealEdit = 1;
        return state;
    }

    void DebugOyaEdit(CTaku&, int& dealer) override
    {
        // The engine has slots of its own, so the character goes to whichever slot sits at the
        // seat. If seat 2 holds slot 0 and the simulated match has player 3 there, slot 0 gets
        // m_Chara[3] over its placeholder. A negative slot is skipped.
        dealer = m_Sim.GetFirstDealer();
        CGameEngine& engine = *m_pEngine;
        for (int seat = 0; seat < kSimPlayers; ++seat)
        {
            const int slot = engine.Seats().GetSeatPlayer(seat);
            if (slot >= 0)
                engine.GetSlotChara(slot) = *m_Chara[static_cast<std::size_t>(m_Sim.GetPlayerOfSeat(seat))];
        }
        if (m_bEastOnly)
        {
            // One round of East: two East winds of two hands each.
            engine.GetTable()->SetMatchType(2);
            engine.GetTable()->SetHandsPerWind(2);
        }
    }

    void DebugHaipaiEdit(CTaku& table) override
    {
        // Each call takes one seed from the simulated match, so there must be exactly one per
        // hand: an extra call would shift every later wall away from those CSimMatch::Step builds.
        CTehai red;
        const int reds = table.GetYakuTable().GetAkaPai(red);
        table.GetYama().BuildFromSeed(m_Sim.NextWallSeed(), reds > 0 ? &red : nullptr);
        table.GetYama().SetupDeadWall();
    }

private:
    CSimMatch& m_Sim;
    std::array<const CPdatDoc*, kSimPlayers> m_Chara;
    bool m_bEastOnly;
    CGameEngine* m_pEngine = nullptr;
};
} // namespace

bool PrepareEngineFolders(std::string* error)
{
    EngineFolder& folder = Folder();
    if (!folder.root.empty())
        return true;
    std::string pattern = (std::filesystem::temp_directory_path() / "tvsim_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        if (error)
            *error = "cannot make a working folder";
        return false;
    }
    // By now mkdtemp has replaced the X's in the pattern with the real name. The root is kept
    // before anything else can fail, so the folder is removed at exit even then.
    folder.root = pattern;
    ::setenv("TILVAR_HOME", (folder.root / "home").c_str(), 1);
    ::setenv("TILVAR_DATA", (folder.root / "nodisc").c_str(), 1);
    if (!GetDataFolders().CheckFolders())
    {
        if (error)
            *error = "cannot set up the working folder";
        return false;
    }
    return true;
}

bool PlayEngineMatch(long index, uint32_t seed, const RuleRecord& rule,
                     const std::array<const CPdatDoc*, kSimPlayers>& chara, SimTotals& totals,
                     SimMatchResult& result, std::string* error, bool eastOnly)
{
    const auto fail = [error](const std::string& why)
    {
        if (error)
            *error = why;
        return false;
    };
    if (!PrepareEngineFolders(error))
        return false;

    // The slots' characters, written afresh for every match: the engine
    // saves the statistics it counts into them.
    const std::string userData = GetDataFolders().GetUserDataDir();
    for (std::size_t i = 0; i < kSimPlayers; ++i)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        // The slots are filled by name further down, so the name in each file must be the one in
        // kSlotNames.
        doc.SetCharaName(kSlotNames[i]);
        doc.SetUserChara(0);
        if (!doc.SaveAs(userData + "SIMP" + std::to_string(i + 1) + "." + CPdatDoc::kComputerExt))
            return fail("cannot write a character file");
    }
    CCharCatalog catalog;
    if (!catalog.LoadFolder(userData, 0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes))
        return fail("cannot read the characters");

    CSimMatch sim(index, seed, rule, chara, eastOnly);
    CSimEngineHost host(sim, chara, eastOnly);
    host.SetCharCatalog(&catalog);
    host.GetAppSettings().SetRule(rule);
    auto engine = std::make_unique<CGameEngine>(host);
    // The engine is built from the host, so the host can learn of it only afterwards. DebugOyaEdit
    // follows this pointer, so it must be set before the game starts.
    host.SetEngine(engine.get());
    if (!engine->CreateRandom())
        return fail("the engine could not be made");
    // The engine's own draws get a seed per match, apart from the one for seats and walls: seed 12
    // and index 5 give 12 ^ 5 = 9.
    engine->SeedRandom(static_cast<int>(seed ^ static_cast<uint32_t>(index)));
    for (int slot = 0; slot < kSimPlayers; ++slot)
        engine->SetPlayerSlot(slot, kSlotNames[static_cast<std::size_t>(slot)], 0, {});
    engine->SetGameType(kGameFree, {}, {}, {});

    std::string why;
    // -1 stands for no total yet. The first event seen while the match is running sets it and
    // later ones are compared with it: after 100000, a total of 99000 fills `why`, and the
    // observer then ignores further events, so the first reason is kept.
    int expectedPoints = -1;
    CTakuGame& table = *engine->GetTable();
    engine->GetSequence().SetTableEventObserver(
        [&](int event, int)
        {
            if (!why.empty())
                return;
            if (table.GetMatchState() != kMatchIdle)
            {
                if (expectedPoints < 0)
                    expectedPoints = table.GetTablePoints();
                else if (table.GetTablePoints() != expectedPoints)
                    why =
                        "points were made or lost (hand " + std::to_string(table.GetHandsPlayed() + 1) + ")";
            }
            if (event == kEvHandStarts)
                sim.NoteHandStart(table);
            else if (event == kEvHandEnd)
                sim.CountHand(table);
        });
    if (!engine->StartNewGame(1))
        return fail("the game did not start");
    int ended = 0;
    long frames = 0;
    while (!ended && why.empty())
    {
        if (++frames > kFrameLimit)
            return fail("the match did not end");
        int redrawn = 0;
        engine->RunFrame(redrawn, ended);
    }
    // Checked even when the match has ended, since the last frame may have both ended it and set
    // the reason.
    if (!why.empty())
        return fail(why);
    const long fallbacks = table.GetComputerFallbacks() + engine->GetSequence().GetComputerFallbacks();
    return sim.Finish(table, fallbacks, totals, result);
}
