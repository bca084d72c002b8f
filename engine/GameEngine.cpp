/*
 * Holds the engine's frame around a game: creation, start, the single frame, the end, and the
 * small state that the rest asks for. The course of play itself lies behind the sequence calls,
 * such as StartSequence and Step. CreateRandom prepares the generator and the sequence, and
 * StartGame takes the settings and raises m_fRunning, without which RunFrame does nothing. Player
 * data is kept by slot, while hands on the screen go by position and the table goes by seat, so
 * m_Seats converts between them.
 */
#include "engine/GameEngine.h"

#include "game/GameRandom.h"
#include "game/TakuGame.h"
#include "records/AppSettings.h"
#include "records/DataFolders.h"

#include <algorithm>
#include <new>

void EngineRect::Unite(const EngineRect& other)
{
    if (other.IsEmpty())
        return;
    // An empty rectangle takes the other one whole. Merging the edges instead would drag in its
    // meaningless corner: 0,0,0,0 with 10,10,20,20 would grow to 0,0,20,20.
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

// Lays the values out as flags first, then seat row by seat row, four bytes each with the lowest
// byte first. The bytes are the same whatever the machine's own byte order; 0x01020304 becomes 04
// 03 02 01.
std::array<uint8_t, MatchResultCopy::kSize> MatchResultCopy::Pack() const
{
    std::array<uint8_t, kSize> out{};
    std::size_t at = 0;
    const auto put = [&](int32_t v)
    {
        // Shifted as unsigned, so a negative value keeps its bit pattern: -1 becomes four FF
        // bytes.
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(u >> (8 * i));
    };
    for (int32_t v : flags)
        put(v);
    for (const auto& row : seat)
        for (int32_t v : row)
            put(v);
    return out;
}

CGameEngine::CGameEngine(const CEngineHost& host)
    : m_Host(host), m_pIncoming(std::make_unique<CTableCopy>()), m_pShown(std::make_unique<CTableCopy>()),
      m_pWinEvent(std::make_unique<CTakuEventWin>()), m_pYakuData(std::make_unique<CYakuData>())
{
    m_TableDisplay.Reset();
    m_TableDisplayStart.Reset();
    InitSequence();
}

CGameEngine::~CGameEngine() { DestroySequence(); }

// False means either that the generator could not be allocated or that CreateSequence failed. The
// generator is seeded before the sequence is created.
bool CGameEngine::CreateRandom()
{
    try
    {
        m_pRandom = std::make_unique<CGameRandom>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    const EngineLocalTime now = m_Host.App().GetLocalTime();
    m_pRandom->Seed(now.second + now.hour * 60 + now.day * 3600 + now.month * 108000);
    return CreateSequence();
}

void CGameEngine::Shutdown() { ShutdownSequence(); }

bool CGameEngine::StartGame(int silent, int resume)
{
    // Raised before the sequence starts and taken back below if the start fails. From here on
    // GetHanchanType answers from m_Rule instead of the settings.
    m_fRunning = 1;
    m_strDiscVoiceDir = GetDataFolders().GetDiscVoiceDir();
    m_fSilent = silent;
    TakeDisplaySettings();
    // A game resumed in a hand keeps the tile design it was played with.
    if (resume && m_fKeepTileDesign)
        m_nTileDesign = m_TableDisplay.field[TableDisplayState::kTileDesign];
    else
        ChooseTileDesign();
    // The flag serves one start only; the next one chooses a design again unless it is set anew.
    m_fKeepTileDesign = 0;

    CAppSettings& app = m_Host.App().GetAppSettings();
    m_nAssistMode = app.GetSystemOptions().Assist;
    m_fMenuSubPanel = app.GetSystemOptions().ShowKyokuStatus;
    m_nSpeed = app.GetSystemOptions().GameSpeed;
    // The game works on this copy; ShowHandsAndWallOpen, for one, reads its wall option from here.
    m_SysGame = app.GetSysGameRecord();

    if (StartSequence(resume))
    {
        m_fDisplayReady = 0;
        m_fRoundStatus = 0;
        return true;
    }
    m_fRunning = 0;
    return false;
}

void CGameEngine::EndGame()
{
    // The sequence is ended while the engine still counts as running.
    EndSequence();
    m_fRunning = 0;
    m_fDisplayReady = 0;
    m_fRoundStatus = 0;
}

// Plays one step and draws what it changed. The return value is the step's own answer, or 0 when
// no game runs; redrawn and ended are cleared first, so the caller can read them in every case.
int CGameEngine::RunFrame(int& redrawn, int& ended)
{
    redrawn = 0;
    ended = 0;
    if (!m_fRunning)
        return 0;
    int panelsDirty = 0;
    uint32_t layers = 0;
    // Taken before the step and compared after it, so m_fFrameMoved also notices progress that
    // neither draws anything nor ends the game.
    const uint64_t before = ProgressMark();
    const int again = Step(panelsDirty, layers, ended);
    m_fFrameMoved = ended != 0 || layers != 0 || panelsDirty != 0 || ProgressMark() != before;
    // What the frame changed is drawn also when it goes on to wait: a step
    // that shows something and then pauses or holds for the user must show
    // it before the wait, not after the next click.
    if (layers != 0)
        m_Host.Screen().Redraw(layers, m_rcDirty);
    else if (panelsDirty)
        m_Host.Screen().ComposePanels(m_rcDirty);
    else
        return again;
    redrawn = 1;
    return again;
}

uint64_t CGameEngine::ProgressMark() const
{
    // Mixed, not kept: only whether it changed over one frame matters.
    uint64_t mark = m_nProgress;
    // The phase passes through uint32_t so that a negative one is not widened to 64 set bits.
    // Multiplying before each addition makes the order count: phase 1 unpaused and phase 0 paused
    // give different marks. Overflow simply wraps, as the type is unsigned.
    for (const uint64_t part : {static_cast<uint64_t>(static_cast<uint32_t>(m_nSeqPhase)),
                                static_cast<uint64_t>(m_fPaused), m_PlaySteps.ProgressMark()})
        mark = mark * 1000003u + part;
    return mark;
}

void CGameEngine::TakeDisplaySettings()
{
    const CDisplaySettings& display = m_Host.App().GetAppSettings().GetDisplaySettings();
    m_strBgName = display.BGBmp;
    m_nBgMode = display.BGPos;
    m_nScreenSize = display.Size;
    m_nFaceSize = display.Face;
    m_nStretch = {display.StretchL, display.StretchM, display.StretchS};
    m_fMultiDesign = display.PBMul;
    m_TileDesigns = display.PBList;
    m_fRandomDesign = display.PBRnd;
    m_nWindowColour = {display.WCR, display.WCG, display.WCB};
    m_nWindowTransparency = display.WCT;
}

int CGameEngine::GetShownDealer() const
{
    // A guest's own table is not played: its host's messages bring the seat
    // winds, and the dealer is the seat sitting east.
    if (m_nGameType != kGameNetGuest)
        return m_pTakuGame ? m_pTakuGame->GetDealer() : -1;
    if (!m_pShown)
        return -1;
    const auto& winds = m_pShown->round.wind;
    const auto east = std::find(winds.begin(), winds.end(), 0);
    // Wind 0 is east, and its index is the dealer's seat: winds 3, 0, 1, 2 give seat 1. If no seat
    // has it, the answer is -1.
    return east != winds.end() ? static_cast<int>(east - winds.begin()) : -1;
}

int CGameEngine::GetShownHandCount() const
{
    // A guest's table stays on its first hand; the host's round messages
    // bring the hand it plays.
    if (m_nGameType != kGameNetGuest)
        return m_pTakuGame ? m_pTakuGame->GetHandCount() : 0;
    return m_pShown ? m_pShown->round.roundIndex : 0;
}

// ---- player slots and positions

bool CGameEngine::SetPlayerSlot(int slot, const std::string& name, int user, const std::string& assistantName)
{
    if (!IsSlot(slot))
        return false;
    try
    {
        const std::size_t s = Slot(slot);
        m_strSlotName[s] = name;
        m_fSlotUser[s] = user ? 1 : 0;
        // An empty assistant name means no assistant. Only the name and the flag are set here; the
        // assistant's character in m_Assistant is untouched.
        m_fHasAssistant[s] = assistantName.empty() ? 0 : 1;
        m_strAssistantName[s] = assistantName;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// Returns a reference into the slot array without a range check, so the slot must be valid.
// GetCharaName, in contrast, answers an invalid slot with an empty string.
const std::string& CGameEngine::GetSlotName(int slot) const { return m_strSlotName[Slot(slot)]; }

std::string CGameEngine::GetCharaName(int slot) const
{
    return IsSlot(slot) ? m_SlotChara[Slot(slot)].GetCharaName() : std::string();
}

const std::string& CGameEngine::GetAssistantName(int slot) const { return m_strAssistantName[Slot(slot)]; }

bool CGameEngine::FaceFileOf(const CPdatDoc& chara, const char* ext, std::string& path) const
{
    // Cleared first, so a character without a face name leaves an empty path and not the caller's
    // old one.
    path.clear();
    if (chara.GetFaceName().empty())
        return false;
    return GetDataFolders().FindFaceFile(path, chara.GetFaceName() + "." + ext, chara.IsUserChara() != 0);
}

bool CGameEngine::GetCharaFacePath(int slot, std::string& path) const
{
    return FaceFileOf(m_SlotChara[Slot(slot)], "BMP", path);
}

bool CGameEngine::GetCharaFaceBafPath(int slot, std::string& path) const
{
    return FaceFileOf(m_SlotChara[Slot(slot)], "BAF", path);
}

bool CGameEngine::GetAssistantFacePath(int slot, std::string& path) const
{
    return FaceFileOf(m_Assistant[Slot(slot)], "BMP", path);
}

int CGameEngine::NetIdToPlayer(int id) const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_NetSeats.GetMemberId(slot) == id)
            return slot;
    // An unknown id yields the last slot, not an error, so the result can be used as an index but
    // does not prove that the member was found.
    return kSlots - 1;
}

// Only the first slot with this id is looked at. An unknown member, or one without a position on
// the screen, gets no balloon.
void CGameEngine::ShowChatText(int memberId, const std::string& text)
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_NetSeats.GetMemberId(slot) == memberId)
        {
            if (const int pos = m_Seats.PlayerToPos(slot); pos != kNoPosition)
                m_Host.Faces().ShowBalloon(pos, text, 0);
            return;
        }
}

bool CGameEngine::IsUserPlayer(int slot) const { return IsSlot(slot) && m_fSlotUser[Slot(slot)] != 0; }

int CGameEngine::GetUserPlayer() const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_fSlotUser[Slot(slot)])
            return slot;
    return -1;
}

bool CGameEngine::HasAssistant(int slot) const { return IsSlot(slot) && m_fHasAssistant[Slot(slot)] != 0; }

int CGameEngine::GetParamSet(int slot) const { return IsSlot(slot) ? m_nParamSet[Slot(slot)] : 0; }

int CGameEngine::IsNoAutoSort(int slot) const { return IsSlot(slot) ? m_fNoAutoSort[Slot(slot)] : 0; }

void CGameEngine::SetNoAutoSort(int slot, int on)
{
    if (!IsSlot(slot))
        return;
    // Kept by slot so that ApplyCharaParams can set it again whenever the seat's parameters are
    // refreshed.
    m_fNoAutoSort[Slot(slot)] = on ? 1 : 0;
    // The table sorts the seat's hand after the deal and every draw: it
    // follows the flag from the next tile on.
    const int seat = m_Seats.PlayerToSeat(slot);
    if (m_pTakuGame && seat >= 0 && seat < 4)
        m_pTakuGame->GetPlayer(seat).GetSortOrder().SetNoSort(on != 0);
}

// ---- game type and rule

void CGameEngine::SetGameType(int type, const std::string& localRule, const std::string& name,
                              const std::string& name2)
{
    m_nGameType = type;
    // A given local rule brings its own names, whatever the game type.
    if (!localRule.empty())
    {
        m_strLocalRule = localRule;
        m_strRuleName = name;
        m_strRuleName2 = name2;
        return;
    }
    // Dropped so that IsLocalRuleGame does not answer for a rule left from an earlier game.
    m_strLocalRule.clear();
    if (type == kGameLevel1)
    {
        m_strRuleName = "LEVEL1";
        m_strRuleName2 = "LEVEL1";
    }
    else if (type == kGameLevel3)
    {
        m_strRuleName = "LEVEL3";
        m_strRuleName2 = "LEVEL3";
    }
    else
    {
        m_strRuleName = m_Host.App().GetAppSettings().GetRuleName();
        m_strRuleName2.clear();
    }
}

// The file alone is not enough: a local rule set together with another game type does not count.
bool CGameEngine::IsLocalRuleGame() const { return m_nGameType == kGameFree && !m_strLocalRule.empty(); }

// During a game the rule in play decides; otherwise the one in the settings does, which a new game
// may use.
int CGameEngine::GetHanchanType()
{
    return m_fRunning ? m_Rule.HanchanType : m_Host.App().GetAppSettings().GetRule().HanchanType;
}

// Shifts a positive round by the game length: with HanchanType 1, round 1 becomes 3, with type 2
// every such round becomes 0, and other types leave it alone. Zero and negative rounds pass
// unchanged.
int CGameEngine::AdjustByRule(int round) const
{
    if (round <= 0)
        return round;
    if (m_Rule.HanchanType == 1)
        return round + 2;
    if (m_Rule.HanchanType == 2)
        return 0;
    return round;
}

// ---- table display state

void CGameEngine::SetHandOpenMode(int pos, int mode)
{
    // Positions and slots share the same range, so IsSlot also guards the index here.
    if (IsSlot(pos))
        m_TableDisplay.field[static_cast<std::size_t>(TableDisplayState::kHandMode + pos)] = mode;
}

void CGameEngine::ClearMarkers()
{
    for (int i = 0; i < TableDisplayState::kMarkers; ++i)
        m_TableDisplay.field[static_cast<std::size_t>(TableDisplayState::kMarker + i)] = 0;
}

void CGameEngine::SetMarker(int index, int state)
{
    if (index >= 0 && index < TableDisplayState::kMarkers)
        m_TableDisplay.field[static_cast<std::size_t>(TableDisplayState::kMarker + index)] = state;
}

void CGameEngine::SetWallOpen(int flag) { m_TableDisplay.field[TableDisplayState::kWallOpen] = flag; }

// One reason is enough: a research game, computers in all seats, a replay with open hands asked
// for, a guest who only watches, or the debug state. A replay without m_fRepeatOpen does not open
// the hands by itself, and the debug wish counts only while that state is loaded.
bool CGameEngine::SeesEveryHand() const
{
    const EngineDebugState debug = m_Host.Debug().GetDebugState();
    return m_nGameType == kGameResearch || m_Seats.AreAllSeatsComputer() ||
           (m_Replay.IsReplaying() && m_fRepeatOpen) ||
           (m_nGameType == kGameNetGuest && m_NetSeats.IsSpectator()) || (debug.loaded && debug.openHands);
}

// Mode 2 shows a hand open and mode 1 does not. The wall follows the hands only when the game's
// option allows it; closing the hands closes the wall in every case.
void CGameEngine::ShowHandsAndWallOpen(bool open)
{
    for (int pos = 0; pos < kSlots; ++pos)
        SetHandOpenMode(pos, open ? 2 : 1);
    SetWallOpen(open && m_SysGame.OpenNotShowYama == 0 ? 1 : 0);
}

void CGameEngine::SetWallMark(int value) { m_TableDisplay.field[TableDisplayState::kWallMark] = value; }

// The wall mark and the markers are separate fields of the display state, so both have to be
// reset.
void CGameEngine::ClearWallMarks()
{
    SetWallMark(0);
    ClearMarkers();
}
