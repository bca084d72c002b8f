/*
 * Carries a match forward one engine step at a time and turns its events into sounds, panels,
 * redraws and play steps. Step gives way first to network work, a pause or a running play step;
 * only when none of them holds it does it fetch one event, from PollNet for a guest and from
 * RunSequence otherwise. PresentEvent passes the event to a handler by its number, and a play step
 * started there takes up the following calls. Changed layers gather in layerFlags and are
 * published last, or held back while a deferral event is set. StartSequence must have succeeded
 * before stepping begins.
 */
#include "engine/GameSequence.h"

#include "characters/Think.h"
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"
#include "rules/Tenbou.h"
#include "rules/YakuTable.h"

#include <new>
#include <string>

namespace
{
// Everything on the table, the screen-only layers included.
constexpr uint32_t kLayerAll = 0xFFFFFFFFu;
constexpr uint32_t kDemoBlinkMs = 500;
// Sound effects.
constexpr int kSeDeal = 4;
constexpr int kSeCall = 5;
constexpr int kSeSorted = 7;
constexpr int kSeDraw = 9;
constexpr int kSeWareme = 11;
// Screen panels.
constexpr int kPanelRoundStatus = 13;
constexpr int kPanelSticks = 26;
constexpr int kPanelDemo = 30;
// The vs-human record question passed on to the next member.
constexpr int kRecordPass = 3;

// The hand events that only start a play step with their parameter.
struct EventStep
{
    int event;
    int step;
};
// PresentHandEvent searches this table before it asks its handlers, so a case added to a handler
// for an event listed here would not be reached. An event that needs more than its step belongs in
// a handler.
constexpr EventStep kEventSteps[] = {
    {kSeqWaremeRoll1, PSTEP_HAIPAIKIME},   {kSeqWaremeRoll2, PSTEP_HAIPAIKIME2},
    {kSeqFirstDora, PSTEP_OPENDORA},       {kSeqTurn, PSTEP_TURN},
    {kSeqReachDeclared, PSTEP_REACH_CALL}, {kSeqKanDeclared, PSTEP_KAN_CALL},
    {kSeqKanDora, PSTEP_OPENKANDORA},      {kSeqUserMayClaim, PSTEP_NAKI},
    {kSeqCallMade, PSTEP_NAKI_CALL},       {kSeqWin, PSTEP_AGARI},
    {kSeqExhaustiveDraw, PSTEP_HOANPAI},   {kSeqAbortiveDraw, PSTEP_PINCHUI},
    {kSeqHandEnded, PSTEP_KYOKUEND},       {kSeqRepeatChoice, PSTEP_REPEAT},
    {kSeqMatchEnded, PSTEP_HANCHANRESULT},
};
} // namespace

// ---- the engine's part of the lifecycle

void CGameEngine::InitSequence()
{
    m_Host.Net().NetInitUnit();
    m_TableDisplay.Reset();
}

// The table is one large object, made once for the engine's life (a game
// started without Init makes it then).
bool CGameEngine::EnsureTable()
{
    // Both CreateSequence and StartSequence come through here, and an existing table is kept. Only
    // a failed allocation becomes false; any other exception passes on to the caller.
    if (m_pTakuGame)
        return true;
    try
    {
        m_pTakuGame = std::make_unique<CTakuGame>(MakeSeatThink);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_PlaySteps.Init();
    return true;
}

bool CGameEngine::CreateSequence()
{
    if (!EnsureTable())
        return false;
    m_nSeqPhase = kPhaseNone;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        m_strSlotName[Slot(slot)].clear();
        m_strAssistantName[Slot(slot)].clear();
        m_fHasAssistant[Slot(slot)] = 0;
        m_nAssistantNumber[Slot(slot)] = 0;
    }
    m_Seats.ClearPositions();
    m_PlaySteps.Init();
    // The table graphics are attempted only when the network unit was made.
    return m_Host.Net().NetCreateUnit() && m_Host.Screen().CreateTableGraphics();
}

void CGameEngine::DestroySequence()
{
    m_pTakuGame.reset();
    m_Host.Screen().ReleaseTableGraphics();
}

void CGameEngine::ShutdownSequence() { m_Host.Screen().FreeTableGraphics(); }

// The stages run in order and the first failure returns at once, so the sequence's own Start is
// reached only with a table, players, assistants and a built display.
bool CGameEngine::StartSequence(int resume)
{
    if (!EnsureTable())
        return false;
    m_fResume = resume;
    if (!resume)
        m_fFromResumeFile = 0;
    // A guest has its own starting phase because its events come from the network and not from
    // running the sequence.
    m_nSeqPhase = m_nGameType == kGameNetGuest ? kPhaseGuest : kPhaseStart;
    m_fPaused = 0;
    m_nEndChoice = kEndChoiceUndecided;
    if (!m_Host.Net().NetStartUnit())
        return false;
    if (!LoadPlayers())
        return false;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (IsNetworkGame())
        {
            m_fHasAssistant[Slot(slot)] = 0;
            m_strAssistantName[Slot(slot)].clear();
            m_Assistant[Slot(slot)].ResetData();
        }
        else if (!LoadAssistant(slot))
        {
            return false;
        }
    }
    m_PlaySteps.Start();
    if (!m_Host.Screen().BuildTableDisplay())
        return false;
    m_Sequence.Start();
    ClearTableDisplay();
    if (!resume)
        m_Replay.Clear();
    m_Sequence.SetRepeatChoice(0);
    return true;
}

void CGameEngine::ClearTableDisplay()
{
    ResetTableState();
    // What the last game let this table see (a spectator's or a research
    // game's open hands and wall) ends with it: until the new game's deal
    // decides who may see what, every hand and the wall are closed.
    ShowHandsAndWallOpen(false);
    // Both copies get the same blank round, so the last match does not come back whichever of the
    // two is drawn or compared first.
    for (CTableCopy* copy : {m_pIncoming.get(), m_pShown.get()})
    {
        copy->round.roundIndex = 0;
        copy->round.honba = 0;
        copy->reachSticks = 0;
        copy->wall.remaining = -1;
        copy->round.wind = {-1, -1, -1, -1};
        copy->round.seatByte = {1, 1, 1, 1};
    }
}

void CGameEngine::EndSequence()
{
    m_PlaySteps.End();
    m_Host.Net().NetEndUnit();
    m_Host.Screen().EndTableDisplay();
    // A guest's table is left alone here, and the null test covers an end that comes when there is
    // no table.
    if (m_nGameType != kGameNetGuest && m_pTakuGame)
        m_pTakuGame->StopMatch();
}

int CGameEngine::Step(int& panelsDirty, uint32_t& layerFlags, int& ended)
{
    return m_Sequence.Step(panelsDirty, layerFlags, ended);
}

// ---- the sequence

CGameSequence::CGameSequence(CGameEngine& engine) : m_E(engine) {}

const CEngineHost& CGameSequence::Host() const { return m_E.GetHost(); }

// The pointer is followed without a test, so EnsureTable must have succeeded and DestroySequence
// must not have run since.
CTakuGame& CGameSequence::Table() { return *m_E.GetTable(); }

// One call serves both directions: during a replay the action goes to CheckAction, and otherwise
// to RecordAction, so a replay adds nothing to the log through here.
void CGameSequence::LogAction(int seat, int kind, int value)
{
    if (m_E.IsReplaying())
        m_E.CheckAction(seat, kind, value);
    else
        m_E.RecordAction(seat, kind, value);
}

bool CGameSequence::IsHost() const { return m_E.GetGameType() == kGameNetHost; }

bool CGameSequence::IsGuest() const { return m_E.GetGameType() == kGameNetGuest; }

bool CGameSequence::IsNet() const { return m_E.IsNetworkGame(); }

// Puts counters, flags and kept values back to those of a match not yet begun. The blink time is
// not among them, because it is read only while the blink flag is set and StampDemoBlink sets the
// two together.
void CGameSequence::Start()
{
    m_nKeptParam = 0;
    m_nClaimIndex = 0;
    m_nWaitSlot = -1;
    m_nAfterReplies = kPhaseMainLoop;
    m_nKeptNetCode = 0;
    m_fHoldTableData = 0;
    m_E.SetDeferralEvent(kSeqNoDeferral);
    m_dwDeferFlags = 0;
    m_fDemoBlink = 0;
    m_fDemoShown = 0;
    m_nResultKind = 0;
    m_nYakuSendIndex = 0;
    m_fFacesSent = 0;
    m_fFuritenNote = 0;
    m_nMemberIndex = 0;
    m_nComputerFallbacks = 0;
    m_nAutoRefusals = 0;
    m_fEndRequested = 0;
}

// Notes the demo panel as shown without showing it, so the first change that RunDemoBlink makes is
// to hide it.
void CGameSequence::StampDemoBlink()
{
    m_fDemoBlink = 1;
    m_fDemoShown = 1;
    m_dwDemoToggle = platform::TimeGetTime();
}

void CGameSequence::RunDemoBlink(int& panelsDirty)
{
    if (!m_E.IsDemo() || !m_fDemoBlink)
        return;
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction gives the right interval even when the clock wraps: from 0xFFFFFF00 to
    // 100 it is 356 ms. Exactly 500 ms is still too early.
    if (now - m_dwDemoToggle <= kDemoBlinkMs)
        return;
    // The next interval counts from now and not from when it was due, so a long gap between calls
    // causes one change and not a burst of them.
    m_dwDemoToggle = now;
    m_fDemoShown ^= 1;
    if (m_fDemoShown)
        Host().Screen().ShowPanel(kPanelDemo);
    else
        Host().Screen().HidePanel(kPanelDemo);
    panelsDirty = 1;
}

// The order of the blocks is the priority. A pause and a running play step hand on their own
// return value, and the other ways out return 1. At most one event is taken in a call.
int CGameSequence::Step(int& panelsDirty, uint32_t& layerFlags, int& ended)
{
    // The outputs are cleared first because the code below only sets or adds to them; a value left
    // by the caller would look like a change.
    panelsDirty = 0;
    layerFlags = 0;
    ended = 0;
    // The network's own work goes on at once, as before.
    if (IsNet() && Host().Net().NetIsBusy())
    {
        m_E.NoteProgress();
        return 1;
    }
    if (IsHost() && Host().Net().NetRunWatcher())
    {
        m_E.NoteProgress();
        return 1;
    }
    if (Host().Screen().PanelAction(7, 0, 0))
        panelsDirty = 1;
    RunDemoBlink(panelsDirty);
    if (m_E.IsPaused())
    {
        // RunPause can end the pause within this very call, which is why IsPaused is asked again
        // right after it.
        const int again = m_E.RunPause(panelsDirty);
        // A pause that ended lengthens a running timed pause by its length.
        if (!m_E.IsPaused())
            m_E.GetPlaySteps().ExtendWait(static_cast<int>(m_E.GetLastPauseLength()));
        return again;
    }
    if (Host().Faces().StepFaceAnimations())
        panelsDirty = 1;
    if (Host().Faces().StepBalloons())
        panelsDirty = 1;

    CPlayStepMachine& steps = m_E.GetPlaySteps();
    // No event is fetched while a play step runs, which keeps each event on show until its step is
    // finished and keeps events in order.
    if (steps.IsRunning())
    {
        const int again = steps.Run(panelsDirty, layerFlags, ended);
        // The discard step draws the river that its event left unpublished.
        const uint32_t rivers = layerFlags & (kLayerRiver * 0xFu);
        // The mask, kLayerRiver times 15, is the sum of kLayerRiver shifted by 0 to 3, one for
        // each seat's river. Other layers that the step reports go to the caller without being
        // published here, and nothing is published once the game has ended.
        if (rivers != 0 && !ended)
            m_E.PublishTableState(rivers);
        return again;
    }

    int param = 0;
    // A guest takes the event from the network in place of running the sequence; from here on both
    // kinds are presented by the same code.
    const int event = IsGuest() ? PollNet(param, layerFlags) : RunSequence(param, layerFlags);
    if (m_fEndRequested)
    {
        // The game cannot go on (its yaku could not be sent to the guests).
        m_fEndRequested = 0;
        m_E.m_nEndChoice = kEndChoiceStop;
        m_E.EndGame();
        ended = 1;
        return 1;
    }
    // Presentation comes before the deferral and the publishing because its handlers both add
    // layers and take some out.
    PresentEvent(event, param, panelsDirty, layerFlags);

    // Nothing of a new hand is drawn before its start is presented.
    if (m_E.GetDeferralEvent() != kSeqNoDeferral)
    {
        // Layers are collected until the awaited event comes. If two steps report 1 and 2, nothing
        // is published; when the awaited event then reports 4, all of 7 goes out at once. The test
        // runs after the presentation, so a deferral set there already holds back that event's own
        // layers.
        m_dwDeferFlags |= layerFlags;
        layerFlags = 0;
        if (event == m_E.GetDeferralEvent())
        {
            layerFlags = m_dwDeferFlags;
            m_dwDeferFlags = 0;
            m_E.SetDeferralEvent(kSeqNoDeferral);
        }
    }
    if (layerFlags != 0)
        m_E.PublishTableState(layerFlags);
    return 1;
}

// ---- presentation

void CGameSequence::ShowAdviceNote(int seat)
{
    // A note is shown only for the seat at position 0, the one that kSeqRonWinners takes as the
    // user's, and only when the player there has an assistant.
    const int pos = m_E.Seats().SeatToPos(seat);
    if (pos != 0)
        return;
    const int slot = m_E.Seats().GetPlayerAtPos(0);
    if (!m_E.HasAssistant(slot))
        return;
    const AdviceNote& note = m_E.GetAdviceNote(seat);
    if (note.code == kNoAdvice)
        return;
    Host().Screen().ShowAdviceNote(note.code, note.seat, note.arg);
}

// An empty event returns before NoteProgress, so waiting does not count as progress. The observer
// is told before the presentation changes anything.
void CGameSequence::PresentEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags)
{
    if (event == kSeqNothing)
        return;
    m_E.NoteProgress();
    if (m_SequenceObserver)
        m_SequenceObserver(event, param);
    // The split rests on the numbering of the events: everything up to kSeqChichaChosen is setup.
    // A new event's number therefore decides its handler, and a setup event without a case is
    // dropped silently.
    if (event <= kSeqChichaChosen)
        PresentSetupEvent(event, param, panelsDirty, layerFlags);
    else
        PresentHandEvent(event, param, panelsDirty, layerFlags);
}

void CGameSequence::PresentSetupEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int type = m_E.GetGameType();
    switch (event)
    {
    case kSeqGameBegins:
    {
        m_E.ApplyRuleToTable();
        // Every seat starts with the sticks of the starting points.
        CTenbou start;
        start.InitForTotal(m_E.GetRule().Haikyu);
        for (CTableCopy* copy : {&m_E.GetIncomingCopy(), &m_E.GetShownCopy()})
            for (SeatCopy& seat : copy->seat)
                seat.sticks.value = CopyStickRecord(start);
        const CYakuTable& yaku = m_E.GetYakuData().GetTable();
        m_E.m_nYakuSwitches = {yaku.IsOpenRiichiEnabled() ? 1 : 0, yaku.HasDora() ? 1 : 0,
                               yaku.HasUraDora() ? 1 : 0, yaku.HasKanDora() ? 1 : 0,
                               yaku.HasKanUraDora() ? 1 : 0};
        // A resumed game keeps the score history it already has; restarting it would lose the
        // hands played before the save.
        if (!m_E.GetResumeFlag())
            m_E.GetScoreHistory().Restart(m_E.GetRule().Haikyu);
        steps.SetPlayStep(PSTEP_OPENING, param, 0);
        break;
    }
    case kSeqFaceData:
        steps.SetPlayStep(PSTEP_FACEDATA, param, 0);
        break;
    case kSeqGreeting:
        Host().Screen().SetDisplayMark(EngineMark::Greeting, 1);
        steps.SetPlayStep(PSTEP_GREETING, param, 0);
        break;
    case kSeqSekigimeBegins:
        layerFlags |= kLayerWindTiles;
        m_E.m_TableDisplay.field[TableDisplayState::kSekigime] = 1;
        Host().Screen().ShowTutorialHint(166);
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_START, param, 0);
        break;
    case kSeqSekigimeSelect:
        steps.SetPlayStep(PSTEP_SEKIGIME_SELECT, param, 0);
        break;
    case kSeqSekigimeTurn:
        layerFlags |= kLayerWindTiles;
        // A guest shows the change but starts no step, so its next call goes straight back to
        // polling the network. The other tests for a guest in these handlers work the same way.
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_SEKIGIME_MEKURU, param, 0);
        break;
    case kSeqSekigimeTaken:
        steps.SetPlayStep(PSTEP_SEKIGIME_MEKURETA, param, 0);
        break;
    case kSeqSekigimeDone:
    {
        // A game resumed after its first dealer was chosen keeps that
        // dealer's position; the seat assignment would put back the east
        // drawer's.
        const bool keepDealer = m_E.GetResumeFlag() && m_E.GetResumeCode() >= 18;
        // The position must be read before AssignSeats, which overwrites it. With resume code 18
        // or 20 it is put back afterwards; with 14 the assignment's own choice stands.
        const int dealerPos = m_E.GetFirstDealerCandidate();
        m_E.AssignSeats();
        if (keepDealer)
            m_E.SetFirstDealerCandidate(dealerPos);
        for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
            Host().Faces().StartFaceAnimation(pos, 1, -1);
        Host().Faces().ShowFacePanel(kNoPosition, 0);
        Host().Screen().SetDisplayMark(EngineMark::NamePlates, 0);
        Host().Faces().ShowNamePlate(kNoPosition, 1);
        if (m_E.IsDemo())
            Host().Faces().ShowNamePlate(kNoPosition, 0);
        // Must follow the plate calls above: a game resumed at the seat drawing has its name
        // plates switched off again.
        if (m_E.GetResumeFlag() && m_E.GetResumeCode() == 14)
        {
            Host().Faces().ShowNamePlate(kNoPosition, 0);
            Host().Faces().UpdateSeatPanels(kNoPosition, 0);
        }
        m_E.m_TableDisplay.field[TableDisplayState::kSekigime] = 0;
        layerFlags |= kLayerAll;
        panelsDirty = 1;
        Host().Screen().SetDisplayMark(EngineMark::InputReady, 1);
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_SEKIGIME_FINISH, param, 0);
        break;
    }
    case kSeqChichaPrepared:
    {
        // From the shown copy, which the match's start has reset: the table
        // still holds the last match's hand, honba and wall until the deal.
        m_E.DrawRoundInfo();
        Host().Screen().ShowMenuSubPanel(m_E.m_fMenuSubPanel != 0);
        if (type == kGameLevel1)
            Host().Screen().SetDisplayMark(EngineMark::Tutorial, 1);
        for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
            Host().Faces().StartFaceAnimation(pos, 1, -1);
        Host().Faces().ShowFacePanel(kNoPosition, 0);
        // A research game shows the coming wall tiles beside a table that
        // draws its wall as a strip (every size but the largest).
        if (type == kGameResearch)
            m_E.m_fRoundStatus = m_E.GetOption(EngineOption::ScreenSize) != 0 ? 1 : 0;
        if (type == kGameResearch && m_E.m_fRoundStatus)
        {
            Host().Screen().DrawRoundStatus(kNoPosition, 0);
            Host().Screen().ShowPanel(kPanelRoundStatus);
        }
        Host().Screen().ShowTutorialHint(0);
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_SEKIGIME, param, 0);
        break;
    }
    case kSeqChichaRoll1:
        m_E.m_TableDisplay.field[TableDisplayState::kSekigime] = 2;
        layerFlags |= kLayerAll | kLayerDice;
        steps.SetPlayStep(PSTEP_CHICHAGIME, param, 0);
        break;
    case kSeqChichaRoll2:
        steps.SetPlayStep(PSTEP_CHICHAGIME2, param, 0);
        break;
    case kSeqChichaChosen:
        if (IsGuest() && m_E.NetSeats().IsSpectator())
            m_E.m_TableDisplay.field[TableDisplayState::kSekigime] = 2;
        Host().Screen().SetDisplayMark(EngineMark::Dealer, 1);
        Host().Screen().DrawSeatMap();
        Host().Faces().ShowNamePlate(kNoPosition, 1);
        layerFlags |= kLayerCentre;
        if (!m_E.m_fRoundStatus)
            layerFlags |= kLayerDice;
        if (m_E.GetOption(EngineOption::AssistantMode) == 0)
            Host().Faces().ShowAssistant(1);
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_CHICHAGIME_FINISH, param, 0);
        break;
    default:
        break;
    }
}

// Returns true for an event it knows, even when it starts no play step; false lets
// PresentHandEvent try the next handler. An event without a step is followed by the next one on
// the following call.
bool CGameSequence::PresentDealEvent(int event, int param, uint32_t& layerFlags)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int type = m_E.GetGameType();
    const bool local = !IsNet();
    switch (event)
    {
    case kSeqHandBegins:
        if (m_E.IsDemo())
            StampDemoBlink();
        Host().Screen().SetDisplayMark(EngineMark::HandStart, 0);
        m_E.m_TableDisplay.field[TableDisplayState::kHandDealt] = 0;
        m_E.ResetTableState();
        Host().Faces().HideSeatPanels();
        steps.SetPlayStep(PSTEP_KYOKUSTART, param, 0);
        return true;
    case kSeqWaremeSet:
        layerFlags |= kLayerAll | kLayerCentre;
        if (!m_E.m_fRoundStatus)
            layerFlags |= kLayerDice;
        return true;
    case kSeqDealBegins:
    {
        Host().Screen().SetDisplayMark(EngineMark::HandStart, 1);
        m_E.m_TableDisplay.field[TableDisplayState::kHandDealt] = 1;
        m_E.ClearWallMarks();
        // ClearTableDisplay closed all hands and the wall at the start of the match. This is where
        // they open again, and only if this viewer may see every hand.
        m_E.ShowHandsAndWallOpen(m_E.SeesEveryHand());
        layerFlags |= kLayerWall;
        m_E.PlaySoundEffect(kSeWareme, kNoPosition);
        steps.SetPlayStep(PSTEP_WAREME, param, 0);
        return true;
    }
    case kSeqDealStep:
        m_E.PlaySoundEffect(kSeDeal, kNoPosition);
        if (type == kGameLevel1)
            Host().Screen().UpdateTileName();
        return true;
    case kSeqDealDone:
        Host().Faces().HideFacePanel(kNoPosition);
        if (m_E.GetSysGame().Score == 0)
            Host().Faces().ClearPlateMarks(kNoPosition);
        Host().Faces().UpdateSeatPanels(kNoPosition, 1);
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_AFTERHAIPAI, param, 0);
        return true;
    case kSeqSorted:
        m_E.PlaySoundEffect(kSeSorted, kNoPosition);
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_SPEEDWAIT, param, 0);
        return true;
    case kSeqFirstAdvice:
        // The mark is set in network games too, although the advice step itself runs only in local
        // ones.
        m_E.SetFirstAdvice(1);
        if (local)
            steps.SetPlayStep(PSTEP_ADVICE_FIRST, param, 0);
        return true;
    case kSeqDrawEdited:
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_SPEEDWAIT2, param, 0);
        return true;
    default:
        return false;
    }
}

bool CGameSequence::PresentPlayEvent(int event, int param, uint32_t& layerFlags)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    const int type = m_E.GetGameType();
    const bool local = !IsNet();
    switch (event)
    {
    case kSeqDraw:
        m_E.PlaySoundEffect(kSeDraw, param & 0xFFFF);
        if (local)
            steps.SetPlayStep(PSTEP_AFTERTSUMO, param, 0);
        return true;
    case kSeqTurnNote:
    case kSeqCallNote:
        ShowAdviceNote(param & 0xFFFF);
        return true;
    case kSeqDiscard:
    {
        // The mask keeps the seat within 0 to 3, so the shift below stays on the four river bits.
        // For seat 2, kLayerRiver << 2 is taken out here, and Step publishes it later when the
        // discard step reports it.
        const int seat = param & 3;
        steps.SetPlayStep(PSTEP_SUTEHAI, seat, 0);
        // The step redraws the river itself.
        layerFlags &= ~(kLayerRiver << seat);
        return true;
    }
    case kSeqDiscardSeen:
    {
        const int discarder = param & 0xFFFF;
        const int viewer = m_E.Seats().GetSeatAtPos(0);
        // Nothing is marked when position 0 has no seat or the discard is the viewer's own. The
        // mark is kept by seat relative to the viewer, not by absolute seat.
        if (viewer >= 0 && discarder != viewer)
            m_E.SetDiscardSeen(CSeatMap::GetRelativeSeat(discarder, viewer), 1);
        return true;
    }
    case kSeqAfterDiscard:
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_AFTERSUTE, param, 0);
        return true;
    case kSeqUserDiscardNext:
        Host().Faces().UpdateAssistant(kAdviceCurrentKind);
        return true;
    case kSeqReachAccepted:
    {
        // The top bit is not part of the seat: 0x80000002 gives seat 2. The play step still
        // receives the whole value, and that seat's riichi layer is left out of this publish.
        const int seat = (param & 0x7FFFFFFF) & 3;
        steps.SetPlayStep(PSTEP_REACH, param, 0);
        layerFlags &= ~(kLayerRiichi << seat);
        return true;
    }
    case kSeqAfterHandKan:
        m_E.PlaySoundEffect(kSeCall, kNoPosition);
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_ANKAN, param, 0);
        return true;
    case kSeqKanReplacement:
        m_E.PlaySoundEffect(kSeDraw, kNoPosition);
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_RINSHAN, param, 0);
        return true;
    case kSeqCallComing:
    {
        // The slot can be negative when the seat has no player, so it is tested before its control
        // is looked up. Only a seat under the user's control refreshes the assistant.
        const int slot = m_E.Seats().GetSeatPlayer(param & 0xFF);
        if (slot >= 0 && m_E.Seats().GetControl(slot) == kControlUser)
            Host().Faces().UpdateAssistant(kAdviceCurrentKind);
        return true;
    }
    case kSeqAfterCall:
        m_E.PlaySoundEffect(kSeCall, kNoPosition);
        // The event packs two values that the tutorial step takes separately: 0x00030001 is passed
        // on as 1 and 3.
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_NAKI, param & 0xFF, (param >> 16) & 0xFFFF);
        return true;
    case kSeqOpenKanReplacement:
        m_E.PlaySoundEffect(kSeDraw, kNoPosition);
        if (type == kGameLevel1)
            steps.SetPlayStep(PSTEP_TUTOR_RINSHAN2, param, 0);
        return true;
    case kSeqRonWinners:
    {
        // The parameter is a set of seats, one bit each: 5 means seats 0 and 2 won. A user at seat
        // 2 tests bit 4 and gets the note. The test for a negative seat comes first because it
        // must not reach the shift.
        const int user = m_E.Seats().GetSeatAtPos(0);
        if (user >= 0 && (param & (1 << user)) != 0)
            ShowAdviceNote(user);
        return true;
    }
    default:
        return false;
    }
}

bool CGameSequence::PresentEndEvent(int event, int param, int& panelsDirty)
{
    CPlayStepMachine& steps = m_E.GetPlaySteps();
    switch (event)
    {
    case kSeqPaymentBegins:
        if (m_E.GetSysGame().Score == 0)
        {
            Host().Faces().ShowNamePlate(kNoPosition, 0);
            Host().Faces().UpdateSeatPanels(kNoPosition, 0);
        }
        // The stick panel needs both the system setting and bit 16 of the parameter;
        // kSeqPaymentEnds hides it without asking whether it was shown.
        if (m_E.GetSysGame().ShowTenbou && (param & 16) != 0)
        {
            Host().Screen().ShowPanel(kPanelSticks);
            Host().Screen().BringPanelToTop(kPanelSticks);
        }
        panelsDirty = 1;
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_TENBOUBEGIN, param, 0);
        return true;
    case kSeqPayment:
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_TENBOU, param, 0);
        return true;
    case kSeqPaymentEnds:
        Host().Screen().HidePanel(kPanelSticks);
        if (m_E.GetSysGame().Score == 0)
        {
            Host().Faces().ClearPlateMarks(kNoPosition);
            Host().Faces().HideSeatPanels();
        }
        panelsDirty = 1;
        if (!IsGuest())
            steps.SetPlayStep(PSTEP_TENBOUEND, param, 0);
        return true;
    case kSeqNextHand:
        if (m_E.UpdateBgm())
            m_E.StopBgm();
        return true;
    // In a local game under auto-play the question is answered at once with kRecordPass, and no
    // play step starts.
    case kSeqVsRecord:
        // Whether a network match's results are kept is the person's
        // question even while the computer plays for them.
        if (m_E.IsAutoPlay() && !IsNet())
            m_E.TakeTurnDecision(Decision::FromCode(kRecordPass, 0));
        else
            steps.SetPlayStep(PSTEP_VSRECORD, param, 0);
        return true;
    case kSeqGameEnds:
        // The message goes out before the closing step starts, so guests need not wait for that
        // step to finish here.
        Send(nmsg::kHanchanEnd);
        steps.SetPlayStep(PSTEP_HANCHANEND, param, 0);
        return true;
    default:
        return false;
    }
}

// The table is tried first, then the deal, play and end handlers, and the first to know the event
// takes it. The last result is ignored, so an event unknown to all of them changes nothing.
void CGameSequence::PresentHandEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags)
{
    for (const EventStep& entry : kEventSteps)
    {
        if (entry.event == event)
        {
            m_E.GetPlaySteps().SetPlayStep(entry.step, param, 0);
            return;
        }
    }
    if (!PresentDealEvent(event, param, layerFlags) && !PresentPlayEvent(event, param, layerFlags))
        PresentEndEvent(event, param, panelsDirty);
}
