/*
 * Prepares a game and closes it: it loads the rule, yaku, characters and assistants, draws the
 * seats, keeps the dice records, and turns the final result into ranks, ratings and counters.
 * Slots number the players, positions are places on the screen with 0 at the bottom, and seats are
 * numbered round the table from slot 0. Loading places the players with seats still at -1;
 * SetupSekigime starts the drawing, and AssignSeats then settles positions and seats. The
 * remaining functions find resume files and exchange characters and assistants during play.
 */
#include "characters/CharCatalog.h"
#include "engine/EngineTexts.h"
#include "engine/GameEngine.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"

#include <filesystem>
#include <vector>

namespace
{
// Rating changes by final rank.
constexpr std::array<int, 4> kRankBonus = {15, -4, -5, -6};

// A rule or yaku file in a folder, found whatever the case of its name.
std::string DataFile(const std::string& folder, const std::string& name, const char* ext)
{
    // No separator is added, so the folder must end with one.
    return ResolveFileCase(folder + name + "." + ext);
}
} // namespace

// ---- rule and yaku

bool CGameEngine::LoadRuleAndYaku(bool keepRule)
{
    // A guest plays by the host's rule and yaku, which arrive over the network.
    if (m_nGameType == kGameNetGuest)
        return true;

    // A local rule names its rule set and its yaku set; a set without a name
    // of its own is named like the local rule. The names become file names:
    // only plain names are taken.
    const bool local = !m_strLocalRule.empty();
    // The rule and yaku names fall back to the local rule separately, so a local rule may name
    // only one of them and share its own name with the other.
    const std::string ruleFile = m_strRuleName.empty() ? m_strLocalRule : m_strRuleName;
    const std::string yakuFile = m_strRuleName2.empty() ? m_strLocalRule : m_strRuleName2;

    // With keepRule the rule already in m_Rule stays, but the yaku below are loaded all the same.
    if (!keepRule)
    {
        if (local)
        {
            RuleRecord rule;
            // The name is tested before a path is built from it, so a name with folder parts is
            // never opened. The file is read into a separate record, so m_Rule keeps its old
            // content when reading fails.
            if (!IsPlainName(ruleFile) ||
                !ReadRuleFileAt(rule, DataFile(GetDataFolders().GetSystemDir(), ruleFile, "KRF")))
            {
                m_Host.App().ShowMessage(
                    enginetext::kLocalRuleUnreadable,
                    enginetext::Format(enginetext::kLocalRuleUnreadableText, {ruleFile + ".KRF"}),
                    EngineMessageIcon::Error);
                return false;
            }
            m_Rule = rule;
        }
        else
        {
            m_Rule = m_Host.App().GetAppSettings().GetRule();
        }
    }

    CYakuData& yaku = *m_pYakuData;
    yaku.SetUserDataDir(GetDataFolders().GetUserDataDir());
    bool loaded = false;
    std::string shownName;
    // A local rule's yaku file comes from the user data folder, while its rule file above comes
    // from the System folder. A local game must have its yaku file; only other games may go on
    // with the built-in yaku.
    if (IsLocalRuleGame())
    {
        shownName = yakuFile + ".KYD";
        loaded = IsPlainName(yakuFile) &&
                 yaku.Load(DataFile(GetDataFolders().GetUserDataDir(), yakuFile, "KYD"), true);
    }
    else if (FileExists(yaku.GetDefaultPath().string()))
    {
        shownName = yaku.GetDefaultPath().filename().string();
        loaded = yaku.Load({}, false);
    }
    else
    {
        // Without a yaku file of the user's, the built-in yaku apply.
        yaku.SetDefaults();
        loaded = true;
    }
    if (!loaded)
    {
        // The program's own yaku file is no local-rule file: the message names its kind.
        m_Host.App().ShowMessage(enginetext::kLocalRuleUnreadable,
                                 enginetext::Format(IsLocalRuleGame() ? enginetext::kLocalRuleUnreadableText
                                                                      : enginetext::kYakuDataUnreadableText,
                                                    {shownName}),
                                 EngineMessageIcon::Error);
        // By now m_Rule may already hold the new rule, so a caller that gets false must not take
        // the old one to be still in place.
        return false;
    }
    return true;
}

// ---- players and assistants

bool CGameEngine::OpenSlotChara(int slot)
{
    // Opens the character by the name kept for the slot; LoadPlayers relies on this when it
    // changes the name and tries again.
    return m_SlotChara[Slot(slot)].OpenByName(m_strSlotName[Slot(slot)], 0, &m_Host.App().GetCharCatalog());
}

// Fills the slots from the network layer, which provides the characters, who controls each slot
// and the member numbers. A negative view slot means the setup failed, and then no seat is changed
// here.
bool CGameEngine::SeatNetPlayers()
{
    NetSeating seating;
    const int viewSlot = m_Host.Net().NetSetupPlayers(m_nGameType == kGameNetHost, m_SlotChara, seating);
    if (viewSlot < 0)
        return false;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const std::size_t s = Slot(slot);
        SetPlayerSlot(slot, m_SlotChara[s].GetCharaName(), seating.control[s] == kControlUser ? 1 : 0, {});
        SetNoAutoSort(slot, m_SlotChara[s].IsNoSort() ? 1 : 0);
        m_Seats.SetSeatComputer(slot, seating.control[s]);
        m_NetSeats.SetMemberId(slot, seating.memberId[s]);
        m_NetSeats.SetPlaysDefaultChara(slot, seating.defaultChara[s]);
    }
    m_NetSeats.SetSpectator(seating.spectator ? 1 : 0);
    // The table is seen from the view slot's side.
    for (int pos = 0; pos < kSlots; ++pos)
    {
        // With view slot 2, positions 0 to 3 show slots 2, 3, 0 and 1. Seats stay at -1 until
        // AssignSeats gives them out.
        m_Seats.SetPlayerAtPos(pos, (viewSlot + pos) % kSlots);
        m_Seats.SetSeatAtPos(pos, -1);
    }
    return true;
}

// Opens the character of every slot and puts the players round the table; false means the game
// cannot start. What happens with a missing character depends on whether it is the user's and
// whether a suspended game is being resumed. Marks left from an earlier game are cleared first.
bool CGameEngine::LoadPlayers()
{
    m_NetSeats.ClearDefaultCharas();
    m_fStandInChara = {};
    if (IsNetworkGame())
        return SeatNetPlayers();
    // A character missing from the catalogue may sit in a file it could not
    // read: the messages name those files.
    std::string unreadable = m_Host.App().GetCharCatalog().DescribeUnreadableFiles();
    if (!unreadable.empty())
        unreadable = enginetext::Format(enginetext::kUnreadableCharaFilesText, {unreadable});

    int start = -1;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const std::size_t s = Slot(slot);
        const bool user = m_fSlotUser[s] != 0;
        m_Seats.SetSeatComputer(slot, user ? kControlUser : kControlComputer);
        // If more than one slot belongs to a user, the last one decides who sits at the bottom.
        if (user)
            start = slot;
        if (OpenSlotChara(slot))
            continue;
        if (!user && m_fResume)
        {
            // A suspended game is never lost to a missing character: the
            // player seats the default character in its place or goes back,
            // and the resume file stays either way.
            if (!m_Host.App().AskYesNo(enginetext::kComputerCharaMissing,
                                       enginetext::Format(enginetext::kComputerCharaStandInAskText,
                                                          {m_strSlotName[s], unreadable})))
                return false;
            m_SlotChara[s].ResetData();
            m_SlotChara[s].LoadDefaultChara();
            m_fStandInChara[s] = 1;
            continue;
        }
        if (!user)
        {
            m_Host.App().ShowMessage(
                enginetext::kComputerCharaMissing,
                enginetext::Format(enginetext::kComputerCharaMissingText, {m_strSlotName[s]}) + unreadable,
                EngineMessageIcon::Error);
            return false;
        }
        // On resuming, the current user may take over the missing character's slot. If the answer
        // is no, or that character cannot be opened either, control falls through to the error
        // below, which then names the character tried last.
        if (m_fResume)
        {
            const std::string current = m_Host.App().GetAppSettings().GetCurrentUser();
            if (m_Host.App().AskYesNo(
                    enginetext::kUserCharaMissingAsk,
                    enginetext::Format(enginetext::kUserCharaMissingAskText, {m_strSlotName[s], current})))
            {
                m_strSlotName[s] = current;
                if (OpenSlotChara(slot))
                    continue;
            }
        }
        m_Host.App().ShowMessage(enginetext::kUserCharaMissing,
                                 enginetext::Format(enginetext::kUserCharaMissingText, {m_strSlotName[s]}) +
                                     unreadable,
                                 EngineMessageIcon::Error);
        return false;
    }
    // Without a user among the slots, slot 0 sits at the bottom.
    if (start < 0)
        start = 0;
    // The local user sits at the bottom; the others follow round the table.
    for (int pos = 0; pos < kSlots; ++pos)
    {
        const int slot = (start + pos) % kSlots;
        m_Seats.SetPlayerAtPos(pos, slot);
        m_Seats.SetSeatAtPos(pos, -1);
        m_fNoAutoSort[Slot(slot)] = m_SlotChara[Slot(slot)].IsNoSort() ? 1 : 0;
    }
    return true;
}

// Opens the slot's assistant and returns true when there is none. A missing assistant stops a new
// game, but a resumed game loses only the assistant.
bool CGameEngine::LoadAssistant(int slot)
{
    if (!HasAssistant(slot))
        return true;
    const std::size_t s = Slot(slot);
    if (m_Assistant[s].OpenByName(m_strAssistantName[s], 0, &m_Host.App().GetCharCatalog()))
        return true;
    if (!m_fResume)
    {
        m_Host.App().ShowMessage(enginetext::kCharaMissing,
                                 enginetext::Format(enginetext::kCharaMissingText, {m_strAssistantName[s]}),
                                 EngineMessageIcon::Error);
        return false;
    }
    // A resumed game goes on without the assistant.
    m_Host.App().ShowMessage(enginetext::kAssistantMissing,
                             enginetext::Format(enginetext::kAssistantMissingText, {m_strAssistantName[s]}),
                             EngineMessageIcon::Warning);
    // Flag, name and data are cleared together, so that nothing later takes the slot for one with
    // an assistant.
    m_fHasAssistant[s] = 0;
    m_strAssistantName[s].clear();
    m_Assistant[s].ResetData();
    return true;
}

bool CGameEngine::GetNetCharacter(int slot, int memberId)
{
    if (!IsSlot(slot))
        return false;
    int infoType = 0;
    // The character is received into a local document first, so a failed request leaves the slot's
    // character as it was.
    CPdatDoc chara;
    if (!m_Host.Net().NetGetCharaOfMember(memberId, chara, infoType))
        return false;
    m_SlotChara[Slot(slot)] = chara;
    m_fNoAutoSort[Slot(slot)] = chara.IsNoSort() ? 1 : 0;
    return true;
}

// ---- seat drawing

void CGameEngine::SetupSekigime()
{
    SekigimeRecord& r = m_Sekigime;
    // The bottom position may not hold a valid slot yet, so the value is limited to 0 to 3.
    r.nextPicker = std::max(0, std::min(3, m_Seats.GetPlayerAtPos(0)));
    r.pickersLeft = 4;
    r.tiles = {27, 28, 29, 30};
    r.turned = {};
    r.drawnWind = {kWindTileTaken, kWindTileTaken, kWindTileTaken, kWindTileTaken};
    // Each pass swaps two random places, and the same place twice changes nothing. The shuffle and
    // the slot below always take 2001 numbers, so a given seed leaves the generator at the same
    // point afterwards.
    for (int i = 0; i < 1000; ++i)
    {
        const auto a = static_cast<std::size_t>(Random() % 4);
        const auto b = static_cast<std::size_t>(Random() % 4);
        std::swap(r.tiles[a], r.tiles[b]);
    }
    r.randomSlot = Random() % 4;
}

bool CGameEngine::IsWindTileFree(int index) const
{
    // The index is tested first, so an invalid one gives false without touching the tiles.
    return IsSlot(index) && m_Sekigime.tiles[Slot(index)] != kWindTileTaken;
}

int CGameEngine::FirstFreeWindTile() const
{
    for (int i = 0; i < kSlots; ++i)
        if (IsWindTileFree(i))
            return i;
    return kNoPosition;
}

// Turns the drawn winds into places at the table. It finds the slot shown at the bottom, seats the
// others in wind order from there, notes the position of the first dealer and numbers the seats.
// It must run after the drawing has filled drawnWind.
void CGameEngine::AssignSeats()
{
    int first = -1;
    for (int slot = 0; slot < kSlots && first < 0; ++slot)
        if (m_Seats.GetControl(slot) == kControlUser)
            first = slot;
    // Without a user's slot, a network game shows the table from its own slot and any other game
    // from the slot drawn at random. An invalid answer becomes slot 0.
    if (first < 0)
        first = IsNetworkGame() ? m_Host.Net().NetGetOwnSlot() : m_Sekigime.randomSlot;
    if (!IsSlot(first))
        first = 0;

    // The drawn winds decide the order round the table. Should a slot have
    // drawn nothing (a damaged seat drawing), the slots simply follow in turn.
    std::array<int, 4> slotOfWind{-1, -1, -1, -1};
    bool complete = true;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const int w = m_Sekigime.drawnWind[Slot(slot)] - kWindTileEast;
        // Two slots with the same wind also make the drawing incomplete, since one wind would then
        // have no slot.
        if (w < 0 || w > 3 || slotOfWind[static_cast<std::size_t>(w)] >= 0)
            complete = false;
        else
            slotOfWind[static_cast<std::size_t>(w)] = slot;
    }
    m_Seats.SetPlayerAtPos(0, first);
    m_nFirstDealerPos = 0;
    if (complete)
    {
        const int firstWind = m_Sekigime.drawnWind[Slot(first)] - kWindTileEast;
        for (int pos = 0; pos < kSlots; ++pos)
        {
            // Suppose slots 0 to 3 drew wind offsets 2, 0, 3, 1 and slot 0 is at the bottom.
            // Positions 0 to 3 then take winds 2, 3, 0, 1, which are slots 0, 2, 1, 3, and the
            // first dealer is at position 2, where the wind is 0.
            const int wind = (firstWind + pos) % 4;
            m_Seats.SetPlayerAtPos(pos, slotOfWind[static_cast<std::size_t>(wind)]);
            if (wind == 0)
                m_nFirstDealerPos = pos;
        }
    }
    else
    {
        for (int pos = 1; pos < kSlots; ++pos)
            m_Seats.SetPlayerAtPos(pos, (first + pos) % kSlots);
    }
    // Seat 0 goes to player slot 0, the other seats follow round the table.
    const int pos0 = m_Seats.PlayerToPos(0);
    // All positions must be settled before this. If slot 0 sits at position 3, seats 0 to 3 go to
    // positions 3, 0, 1 and 2; the mask wraps the sum round the four places.
    for (int seat = 0; seat < kSlots; ++seat)
        m_Seats.SetSeatAtPos((pos0 + seat) & 3, seat);
    // The face panels come last because they are rebuilt for the new places.
    m_Host.Faces().RebuildFacePanels();
}

// ---- dice and the hand's kept records

void CGameEngine::ResetDice(int which) { m_Dice[static_cast<std::size_t>(which & 1)].Reset(); }

// Fills one of the two dice records with raw random numbers, which are not reduced to die faces
// here, and sets reading back to the first value. The mask keeps the index at 0 or 1.
void CGameEngine::FillDiceRandom(int which)
{
    DiceRecord& dice = m_Dice[static_cast<std::size_t>(which & 1)];
    for (int32_t& v : dice.values)
        v = Random();
    dice.nextValue = 0;
}

int CGameEngine::GetDiceSum(int which) const { return m_Dice[static_cast<std::size_t>(which & 1)].GetSum(); }

// Takes a copy of the dice, the advice and discard marks and the table display, which
// RestoreDiceRecords puts back. The two functions must cover the same members. The random
// generator is not part of the copy, so numbers drawn in between stay used.
void CGameEngine::KeepDiceRecords()
{
    m_DiceKept = m_Dice;
    m_fFirstAdviceKept = m_fFirstAdvice;
    m_fDiscardSeenKept = m_fDiscardSeen;
    m_TableDisplayStart = m_TableDisplay;
}

void CGameEngine::RestoreDiceRecords()
{
    m_Dice = m_DiceKept;
    m_fFirstAdvice = m_fFirstAdviceKept;
    m_fDiscardSeen = m_fDiscardSeenKept;
    m_TableDisplay = m_TableDisplayStart;
}

void CGameEngine::SetDiscardSeen(int relative, int on)
{
    // Only 0 to 2 are valid; other values are ignored here and read as 0 by GetDiscardSeen.
    if (relative >= 0 && relative < 3)
        m_fDiscardSeen[static_cast<std::size_t>(relative)] = on ? 1 : 0;
}

int CGameEngine::GetDiscardSeen(int relative) const
{
    return relative >= 0 && relative < 3 ? m_fDiscardSeen[static_cast<std::size_t>(relative)] : 0;
}

// ---- ranks and statistics

void CGameEngine::ComputeRanks(const std::array<int32_t, 4>& points)
{
    std::array<int, 4> rank{0, 1, 2, 3};
    // Exchange pass: two seats swap ranks when their ranks contradict their
    // points.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if ((points[i] < points[j] && rank[i] < rank[j]) || (points[i] > points[j] && rank[i] > rank[j]))
                std::swap(rank[i], rank[j]);
    // Tied seats share the better rank: a seat takes the rank of the seat
    // just above it when their points are equal, until nothing changes.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (std::size_t s = 0; s < 4; ++s)
        {
            // Looks for the nearest better rank in use, which need not be one less, since ties
            // leave gaps. The best seats find none and are passed over.
            int above = -1;
            for (std::size_t t = 0; t < 4; ++t)
                if (rank[t] < rank[s] && rank[t] > above)
                    above = rank[t];
            if (above < 0)
                continue;
            for (std::size_t t = 0; t < 4; ++t)
                if (rank[t] == above && points[t] == points[s])
                {
                    rank[s] = above;
                    changed = true;
                    break;
                }
        }
    }
    m_nRank = rank;
    // Tied leaders have equal points, so the first seat with rank 0 is enough.
    for (std::size_t s = 0; s < 4; ++s)
        if (rank[s] == 0)
        {
            m_nTopPoints = points[s];
            break;
        }
}

bool CGameEngine::StatsAreCounted() const
{
    // Research games, games of type kGameLevel1 and demos leave the characters' records unchanged.
    return m_nGameType != kGameResearch && m_nGameType != kGameLevel1 && !m_fDemo;
}

// Enters the finished match in the records of the four characters and saves them. All four seats
// are matched to their characters first, so an invalid seat ends the function before any record is
// changed.
void CGameEngine::CountMatchStats()
{
    if (!StatsAreCounted())
        return;
    std::array<CPdatDoc*, 4> chara{};
    for (int seat = 0; seat < 4; ++seat)
    {
        const int slot = m_Seats.GetSeatPlayer(seat);
        if (!IsSlot(slot))
            return;
        chara[static_cast<std::size_t>(seat)] = &m_SlotChara[Slot(slot)];
    }
    int sum = 0;
    // New ratings are worked out for all seats before one is stored, so that everyone is measured
    // against the ratings from before the match.
    for (const CPdatDoc* c : chara)
        sum += c->GetRating();
    const bool noResult = m_MatchResult.HasNoResult();
    std::array<int, 4> rating{};
    for (int seat = 0; seat < 4; ++seat)
    {
        const int r = chara[static_cast<std::size_t>(seat)]->GetRating();
        // Pulls a rating towards the table's average. With ratings 1400, 1600, 1500 and 1500 the
        // sum is 6000, and the seat at 1400 gains 2 * (6000 - 5600) / 100 = 8; as winner it gets
        // 15 more and ends at 1423. The division drops the fraction towards zero.
        int next = r + 2 * (sum - 4 * r) / 100;
        const int rank = m_MatchResult.GetRank(seat);
        // A match without a result gives no bonus and counts no place below, yet still counts as a
        // game with its score. The four bonuses add up to zero.
        if (!noResult && rank >= 0 && rank < 4)
            next += kRankBonus[static_cast<std::size_t>(rank)];
        rating[static_cast<std::size_t>(seat)] = next;
    }
    for (int seat = 0; seat < 4; ++seat)
    {
        CPdatDoc& c = *chara[static_cast<std::size_t>(seat)];
        const int result = m_MatchResult.GetFinalResult(seat);
        // The last 13 results, oldest first.
        const int games = c.m_Counters[counter::kGames];
        if (games >= CPdatDoc::kRecentScoreCount)
        {
            // With the list full, everything moves one place forward and the oldest result drops
            // out. Before that, the count of games is the next free place, so the count must not
            // be raised until after this step.
            std::copy(c.m_RecentScores.begin() + 1, c.m_RecentScores.end(), c.m_RecentScores.begin());
            c.m_RecentScores.back() = result;
        }
        else if (games >= 0)
        {
            c.m_RecentScores[static_cast<std::size_t>(games)] = result;
        }
        ++c.m_Counters[counter::kGames];
        const int rank = m_MatchResult.GetRank(seat);
        if (!noResult && rank >= 0 && rank < 4)
            ++c.m_Counters[static_cast<std::size_t>(counter::kFirst + rank)];
        c.m_Counters[counter::kScoreSum] += result;
        // Together with the sum and the number of games, the sum of squares allows the spread of
        // the results to be worked out without keeping every result.
        c.m_Counters[counter::kScoreSquareSum] += result * result;
        c.SetRating(rating[static_cast<std::size_t>(seat)]);
    }
    SaveCharacters();
}

void CGameEngine::SaveCharacters()
{
    // A host hands every slot to the network layer and leaves the local character files and the
    // catalogue alone.
    if (m_nGameType == kGameNetHost)
    {
        for (int slot = 0; slot < kSlots; ++slot)
            m_Host.Net().NetStoreSlotChara(slot);
        return;
    }
    // The four records are saved as one set: a kill while saving leaves all
    // of them as they were before the game or all of them updated. A
    // stand-in for a character that could not be read has no file of its
    // own to keep its record in.
    std::vector<CPdatDoc*> docs;
    for (int slot = 0; slot < kSlots; ++slot)
        if (!m_fStandInChara[Slot(slot)])
            docs.push_back(&m_SlotChara[Slot(slot)]);
    CPdatDoc::SaveCharaSet(docs);
    // The catalogue is updated after saving, for the same characters, so that its entries match
    // the new records.
    for (CPdatDoc* doc : docs)
        m_Host.App().GetCharCatalog().Update(*doc);
}

// ---- resume files

std::string CGameEngine::GetResumeFileName() const
{
    switch (m_nGameType)
    {
    case kGameFree:
        return IsLocalRuleGame() ? "!ResumL" : "!ResumF";
    case kGameResearch:
        return "!ResumE";
    case kGameLevel1:
        return "!ResumT";
    case kGameLevel3:
        return "!ResumC";
    default:
        return {};
    }
}

// Ends the resumed state and removes the file the game came from. Both flags are cleared on the
// way, so a second call does nothing, and a game not started from a resume file deletes none.
void CGameEngine::DeleteResumeFile()
{
    if (!m_fResume)
        return;
    m_fResume = 0;
    if (!m_fFromResumeFile)
        return;
    m_fFromResumeFile = 0;
    const std::string name = GetResumeFileName();
    const std::string folder = GetDataFolders().GetSystemDir();
    if (name.empty() || folder.empty())
        return;
    std::error_code ec;
    // The error code form does not throw, so a file already gone or locked does not disturb the
    // game.
    std::filesystem::remove(folder + name + ".TVG", ec);
}

// Returns the path set in the profile for a debug resume file, or an empty string when none is set
// or the path is not accepted.
std::string CGameEngine::GetDebugResumePath()
{
    const std::string value = m_Host.App().GetProfileString("DEBUG", "RESUME_FILE", "");
    const CDataFolders& folders = GetDataFolders();
    if (value.empty() || folders.GetWorkDir().empty())
        return {};
    // The value may name a file inside one of the data folders, never
    // anywhere else: a relative name is taken inside the System folder.
    namespace fs = std::filesystem;
    fs::path path(value);
    if (path.is_relative())
        path = fs::path(folders.GetSystemDir()) / path;
    // Removes "." and ".." parts first, so that the comparison with the folders below looks at the
    // real target. A value that names only a folder is refused.
    path = path.lexically_normal();
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..")
        return {};
    // Inside a folder, both as written and with links resolved.
    const auto inside = [](const fs::path& file, const fs::path& folder)
    {
        // For a folder /data/System, the file /data/System/a/x gives a/x and is accepted, /data/x
        // gives ../x and is refused, and the folder itself gives "." and is refused. An empty
        // result means the two paths cannot be compared.
        const fs::path rel = file.lexically_relative(folder);
        return !rel.empty() && !rel.is_absolute() && *rel.begin() != ".." && *rel.begin() != ".";
    };
    std::error_code ec;
    // The file need not exist yet: links are resolved in the part of the path that does, and the
    // rest is added as written.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        return {};
    for (const std::string& dir :
         {folders.GetSystemDir(), folders.GetUserDataDir(), folders.GetBGDir(), folders.GetMidiDir()})
    {
        // The folder names end with a separator, and parent_path takes off just that; a name
        // without one would lose its last folder.
        const fs::path folder = fs::path(dir).lexically_normal().parent_path();
        const fs::path resolvedFolder = fs::weakly_canonical(folder, ec);
        // Both forms must lie inside the same folder, so a link within it that leads elsewhere is
        // refused. A folder that cannot be resolved is passed over and the next one is tried.
        if (!ec && inside(path, folder) && inside(resolved, resolvedFolder))
            return path.string();
    }
    return {};
}

bool CGameEngine::SaveDebugResume()
{
    if (IsNetworkGame())
        return false;
    const std::string path = GetDebugResumePath();
    return !path.empty() && m_Host.App().SaveGameFile(path);
}

// ---- network play and character changes

bool CGameEngine::IsNetPlayer() const
{
    return IsNetworkGame() && !(m_nGameType == kGameNetGuest && m_NetSeats.IsSpectator());
}

// Loads the assistant first, because ChangeAssistant shows a face or hides the window depending on
// what the slot then holds.
void CGameEngine::ChangeSlotCharacter(int slot)
{
    LoadAssistant(slot);
    RefreshSeat(slot);
    ChangeAssistant(slot);
}

// Takes the assistant from a network member's character. Number 0 means no assistant and asks
// nothing of the network.
bool CGameEngine::LoadSlotAssistant(int slot, int number)
{
    if (!IsSlot(slot))
        return false;
    const std::size_t s = Slot(slot);
    int infoType = 0;
    CPdatDoc chara;
    const bool loaded = number != 0 && m_Host.Net().NetGetCharaOfMember(number, chara, infoType);
    // Number, flag, name and data are all written in both cases, so a failed request removes the
    // former assistant instead of leaving parts of it.
    m_nAssistantNumber[s] = loaded ? number : 0;
    m_fHasAssistant[s] = loaded ? 1 : 0;
    m_strAssistantName[s] = loaded ? chara.GetCharaName() : std::string();
    if (loaded)
        m_Assistant[s] = chara;
    else
        m_Assistant[s].ResetData();
    return loaded;
}

// An invalid slot gives an empty name and number 0, the same answer as a slot without an
// assistant.
void CGameEngine::GetSeatMemberInfo(int slot, std::string& assistantName, int& number) const
{
    assistantName = IsSlot(slot) && HasAssistant(slot) ? m_strAssistantName[Slot(slot)] : std::string();
    number = IsSlot(slot) ? m_nAssistantNumber[Slot(slot)] : 0;
}

void CGameEngine::ChangeAssistant(int slot)
{
    // Open advice belongs to the former assistant, so it is closed before the face is changed or
    // the window hidden.
    m_Host.Faces().CloseAssistantAdvice();
    if (HasAssistant(slot))
    {
        m_Host.Faces().LoadAssistantFace(slot);
        m_Host.Faces().UpdateAssistant(kAdviceCurrentKind);
        m_Host.Faces().ShowAssistant(5);
    }
    else
    {
        m_Host.Faces().HideAssistantWindow();
    }
    m_Host.Screen().UpdateActionBar();
}
