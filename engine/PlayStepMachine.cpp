/*
 * Keeps one play step, at most one overlay and four kinds of wait, and decides in Run which of
 * them gets the frame. A pending wait blocks the rest; after that a running overlay goes before
 * the step, whose sub-step stays put until the overlay ends. A stage starts a wait and returns,
 * and the next stage runs once the wait ends by itself or Proceed cuts it short. A silent game
 * starts no waits, so stages must not count on one being set.
 */
#include "engine/PlayStepMachine.h"

#include "engine/GameEngine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"

namespace
{
// A game-speed pause lasts the speed setting times this.
constexpr int kSpeedUnitMs = 150;
constexpr uint32_t kFlashMs = 500;
} // namespace

CPlayStepMachine::CPlayStepMachine(CGameEngine& engine) : m_E(engine) {}

const CEngineHost& CPlayStepMachine::Host() const { return m_E.GetHost(); }

CTakuGame& CPlayStepMachine::Table() { return *m_E.GetTable(); }

int CPlayStepMachine::ShownReachState(int seat) const
{
    return m_E.GetShownCopy().seat[static_cast<std::size_t>(seat & 3)].riichi.state;
}

int CPlayStepMachine::ShownPoints(int seat) const
{
    return m_E.GetShownPoints()[static_cast<std::size_t>(seat & 3)];
}

// Only the lowest bit counts: the XOR of three numbers is odd exactly when their sum is. With 70
// left, tail 13 and 1 replacement draw it gives 74, even like the sum 84.
int CPlayStepMachine::ShownWallParity() const
{
    const WallCopy& wall = m_E.GetShownCopy().wall;
    return wall.remaining ^ wall.tail ^ wall.rinshanDrawn;
}

// Uses two numberings: an entry indexes kind and red, a place indexes order, which holds entries.
// The search runs over entries, and the last loop turns the result into a place. If entry 4 is a
// red copy of the kind and entry 5 a plain one, 4 is only remembered and 5 is taken.
int CPlayStepMachine::ChooseDiscardPlace(int seat, int tileKind) const
{
    const HandCopy& hand = m_E.GetShownCopy().seat[static_cast<std::size_t>(seat & 3)].hand;
    int entry = -1;
    if (ShownReachState(seat) >= 3)
    {
        entry = hand.drawn;
    }
    else
    {
        int lastRed = -1;
        for (int e = 0; e < hand.count && e < HandCopy::kTiles; ++e)
        {
            if (hand.kind[static_cast<std::size_t>(e)] != tileKind)
                continue;
            if (hand.red[static_cast<std::size_t>(e)] == 0)
            {
                entry = e;
                break;
            }
            lastRed = e;
        }
        if (entry < 0)
            entry = lastRed;
    }
    if (entry < 0)
        entry = hand.drawn;
    for (int place = 0; place < HandCopy::kTiles; ++place)
        if (entry >= 0 && hand.order[static_cast<std::size_t>(place)] == entry)
            return place;
    // Reached when no place holds the entry; the entry number itself is returned then, which is
    // negative if hand.drawn was the fallback and is negative.
    return entry;
}

int CPlayStepMachine::FirstDiscardableAtOrBefore(int seat, int place) const
{
    const HandCopy& hand = m_E.GetShownCopy().seat[static_cast<std::size_t>(seat & 3)].hand;
    // An out-of-range place starts the search at the last tile. It moves only towards place 0, and
    // if all those places are forbidden the starting place comes back, so the result can still be
    // a forbidden tile. An empty hand gives 0.
    if (place < 0 || place >= hand.count)
        place = hand.count - 1;
    for (int p = place; p >= 0; --p)
        if (!m_E.IsDiscardForbidden(seat, p))
            return p;
    return place < 0 ? 0 : place;
}

void CPlayStepMachine::LogAction(int seat, int kind, int value)
{
    if (m_E.IsReplaying())
        m_E.CheckAction(seat, kind, value);
    else
        m_E.RecordAction(seat, kind, value);
}

bool CPlayStepMachine::IsSilent() const { return m_E.IsSilent() != 0; }

bool CPlayStepMachine::InNetworkGame() const { return m_E.IsNetworkGame(); }

bool CPlayStepMachine::AllComputer() const { return m_E.Seats().AreAllSeatsComputer(); }

// ---- lifecycle

void CPlayStepMachine::Init()
{
    m_nStep = PSTEP_NONE;
    m_nSub = -1;
    m_nParam1 = -1;
    m_nParam2 = -1;
    m_nCounter = 0;
    m_fWait = m_fHold = m_fVoiceWait = m_fAnnounceWait = m_fSkipped = 0;
    m_fHoldShown = 0;
    m_nOverlay = kOverlayNone;
    m_nOverlaySub = -1;
    m_nOverlayParam1 = m_nOverlayParam2 = -1;
    m_fSkip = 0;
    m_nGuideCount = 0;
    m_fGuideShown = 0;
    m_nCountdown = 0;
    m_nBlinkMode = 0;
    m_fResultDialog = 0;
}

// Restores the default limits, so SetLimits has to be called after this to count for the game.
void CPlayStepMachine::Start()
{
    Init();
    m_nPickLimit = kPickLimitMs;
    m_nTurnLimit = kTurnLimitMs;
    m_nClaimLimit = kClaimLimitMs;
}

void CPlayStepMachine::End()
{
    EndOverlay();
    EndPlayStep();
    Host().Sound().FreeEffects();
    Host().Faces().EndSerifu();
    if (m_fResultDialog)
    {
        Host().Dialogs().CloseGameResult();
        Host().App().EnableMainWindow(true);
        m_fResultDialog = 0;
    }
    m_nCountdown = 0;
    m_nBlinkMode = 0;
    // EndPlayStep has cleared the hold, but the screen still shows it, and ShowHold is called only
    // from Run.
    if (m_fHoldShown)
    {
        m_fHoldShown = 0;
        Host().Screen().RefreshCursor();
    }
}

void CPlayStepMachine::SetLimits(int pickMs, int turnMs, int claimMs)
{
    m_nPickLimit = pickMs;
    m_nTurnLimit = turnMs;
    m_nClaimLimit = claimMs;
}

// ---- steps

void CPlayStepMachine::SetPlayStep(int step, int param1, int param2)
{
    // Waits and overlay are left alone: a pause already running delays the first stage of the new
    // step.
    m_nStep = step;
    m_nSub = 0;
    m_nParam1 = param1;
    m_nParam2 = param2;
    m_nCounter = 0;
}

// Drops the waits too, so a pause meant to follow the step must be started after this call.
void CPlayStepMachine::EndPlayStep()
{
    m_nStep = PSTEP_NONE;
    m_nSub = -1;
    m_nParam1 = -1;
    m_nParam2 = -1;
    m_fWait = m_fHold = m_fVoiceWait = m_fAnnounceWait = 0;
}

void CPlayStepMachine::FinishStep(bool sync)
{
    EndPlayStep();
    if (sync && m_E.GetGameType() == kGameNetGuest)
        Host().Net().NetSendSync();
}

int CPlayStepMachine::Run(int& panelsDirty, uint32_t& layerFlags, int& ended)
{
    bool busy = false;
    bool voicePending = false;
    if (m_fWait)
    {
        // The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        if (platform::TimeGetTime() - m_dwWaitStart >= m_dwWaitLength)
            m_fWait = 0;
        else
            busy = true;
    }
    if (m_fHold)
        busy = true;
    if (m_fVoiceWait)
    {
        if (m_E.IsVoiceDone(m_nVoiceSlot, m_nVoiceEvent, m_nVoiceWaitVariant))
        {
            m_fVoiceWait = 0;
        }
        else
        {
            busy = true;
            voicePending = true;
        }
    }
    if (m_fAnnounceWait)
    {
        if (!Host().Sound().IsAnnounceDone())
            return 1;
        m_fAnnounceWait = 0;
    }
    // Timed pauses let the program idle; voices are polled at once.
    if (busy)
    {
        ShowHold(panelsDirty);
        return voicePending ? 1 : 0;
    }
    const int again = m_nOverlay != kOverlayNone ? RunOverlay(panelsDirty, layerFlags)
                                                 : RunStep(panelsDirty, layerFlags, ended);
    if (!ended)
        ShowHold(panelsDirty);
    return again;
}

// Folds the values in order into one number, with unsigned overflow simply wrapping. The four wait
// flags share one part: a hold plus a voice wait gives 2 | 4 = 6. Step and overlay parameters are
// not included, so a change of those alone goes unseen.
uint64_t CPlayStepMachine::ProgressMark() const
{
    uint64_t mark = 0;
    for (const int part : {m_nStep, m_nSub, m_nOverlay, m_nOverlaySub, m_nCounter,
                           m_fWait | m_fHold << 1 | m_fVoiceWait << 2 | m_fAnnounceWait << 3})
        mark = mark * 1000003u + static_cast<uint32_t>(part);
    return mark;
}

void CPlayStepMachine::ShowHold(int& panelsDirty)
{
    // A hold waits for nothing but the user: the screen says so (and the
    // pointer changes) from the frame it begins until a click or Enter.
    const int holding = m_fHold != 0 && !IsSilent() ? 1 : 0;
    if (holding == m_fHoldShown)
        return;
    m_fHoldShown = holding;
    // The screen's pointer and its prompt follow the hold.
    Host().Screen().RefreshCursor();
    panelsDirty = 1;
}

// ---- overlays

void CPlayStepMachine::StartOverlay(int kind, int param1, int param2)
{
    m_nOverlay = kind;
    m_nOverlaySub = 0;
    m_nOverlayParam1 = param1;
    m_nOverlayParam2 = param2;
}

void CPlayStepMachine::EndOverlay()
{
    m_nOverlay = kOverlayNone;
    m_nOverlaySub = -1;
    m_nOverlayParam1 = -1;
    m_nOverlayParam2 = -1;
}

// ---- waits

void CPlayStepMachine::StartWait(int ms)
{
    if (IsSilent())
        return;
    m_fSkipped = 0;
    // A zero or negative length has cleared the skipped flag but starts nothing, and a pause
    // already running keeps its length. Callers that need to know test m_fWait afterwards.
    if (ms <= 0)
        return;
    m_fWait = 1;
    m_dwWaitStart = platform::TimeGetTime();
    m_dwWaitLength = static_cast<uint32_t>(ms);
}

void CPlayStepMachine::ExtendWait(int ms)
{
    if (m_fWait && ms > 0)
        m_dwWaitLength += static_cast<uint32_t>(ms);
}

void CPlayStepMachine::StartSpeedWait()
{
    if (InNetworkGame())
        return;
    StartWait(m_E.GetSpeed() * kSpeedUnitMs);
}

void CPlayStepMachine::StartHold()
{
    if (IsSilent())
        return;
    m_fSkipped = 0;
    m_fHold = 1;
}

void CPlayStepMachine::StartVoiceWait(int slot, int event, int variant)
{
    if (IsSilent())
        return;
    m_fSkipped = 0;
    m_fVoiceWait = 1;
    m_nVoiceSlot = slot;
    m_nVoiceEvent = event;
    m_nVoiceWaitVariant = variant;
}

void CPlayStepMachine::StartAnnounceWait()
{
    if (IsSilent())
        return;
    m_fSkipped = 0;
    m_fAnnounceWait = 1;
}

// Clears all four waits, but stops a voice or announcement only if it is still playing. The
// skipped flag stays set until the next wait is started, so the following stage can see through
// WasWaitSkipped that the user cut in.
void CPlayStepMachine::Proceed()
{
    m_fHold = 0;
    m_fWait = 0;
    if (m_fVoiceWait && !m_E.IsVoiceDone(m_nVoiceSlot, m_nVoiceEvent, m_nVoiceWaitVariant))
        m_E.StopVoice(m_nVoiceSlot, m_nVoiceEvent, m_nVoiceWaitVariant);
    m_fVoiceWait = 0;
    if (m_fAnnounceWait && !Host().Sound().IsAnnounceDone())
        Host().Sound().StopAnnounce();
    m_fAnnounceWait = 0;
    m_fSkipped = 1;
}

// ---- window flash

void CPlayStepMachine::StampFlash()
{
    m_dwFlash = platform::TimeGetTime();
    m_fFlashPhase = 0;
}

// The time runs from the first call that finds a menu open, and a call that finds none resets it,
// so a menu opened later gets the full time again. This has to be polled for the limit to work.
bool CPlayStepMachine::MenuOpen()
{
    if (!Host().App().IsMenuOpen())
    {
        m_fMenuWait = 0;
        return false;
    }
    const uint32_t now = platform::TimeGetTime();
    if (!m_fMenuWait)
    {
        m_fMenuWait = 1;
        m_dwMenuWait = now;
    }
    if (now - m_dwMenuWait < kMenuWaitMs)
        return true;
    // Long enough: the menu closes as a dialog's opening closes it.
    Host().App().CloseMenus();
    m_fMenuWait = 0;
    return false;
}

bool CPlayStepMachine::FlashIfIconic()
{
    if (!Host().App().IsMainWindowMinimised())
        return false;
    const uint32_t now = platform::TimeGetTime();
    if (now - m_dwFlash > kFlashMs)
    {
        m_fFlashPhase ^= 1;
        Host().App().FlashMainWindow(m_fFlashPhase != 0);
        m_dwFlash = now;
    }
    return true;
}
