/*
 * Plays out the visible course of a mahjong match as a chain of steps, each cut into small stages
 * so that one call does one piece of work. RunStep picks a handler from m_nStep; the handler reads
 * its stage from m_nSub and, in most stages, stores the next one before it starts a wait, an
 * overlay or a tutorial page. Drawing is mostly requested, not done here: handlers set bits in
 * layerFlags and raise panelsDirty for the caller. A return of 0 is used where a timed wait is
 * running or the step stands still for the user. m_nCounter is shared scratch whose meaning
 * changes from step to step.
 */
#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"

#include <array>
#include <string>

namespace
{
// Everything on the table, the screen-only layers included.
constexpr uint32_t kLayerAll = 0xFFFFFFFFu;
// Sound effects.
constexpr int kSeDiscard = 8;
constexpr int kSeDraw = 9;
constexpr int kSeReach = 5;
// Presentation switches.
constexpr int kSwitchReach = 2;
constexpr int kSwitchDiscard = 3;
// Face expressions.
constexpr int kFaceGreet = 0;
constexpr int kFaceNormal = 1;
constexpr int kFaceReact = 8;
constexpr int kFaceOpening = 16;
// Music.
constexpr int kBgmDemo = 5;
constexpr int kBgmHand = 17;
// Speech-line events.
constexpr int kSerifuReact = 8;
constexpr int kSerifuGreeting = 9;
// Screen panels.
constexpr int kPanelBalloonFirst = 14;
// Upper end, inclusive, of the range StepKyokuStart hides. It takes in kPanelAssistTutorial (29)
// and kPanelDemo (30), so a panel given a number from 14 to 30 disappears at every hand start.
constexpr int kPanelDemoLast = 30;
constexpr int kPanelAssistTutorial = 29;
constexpr int kPanelDemo = 30;
constexpr int kPanelMenuButton = 34;
constexpr int kPanelActionBar = 35;
constexpr int kPanelBottomBar = 37;
// The live wall holds 69 tiles before the dealer's first discard and 68
// before the first draw of a hand.
constexpr int kLiveBeforeFirstDiscard = 69;
// 136 tiles less the 14 of the dead wall and the 53 dealt (four hands of 13 and the dealer's extra
// tile) leave 69; the first draw after the deal brings that to 68. The tutorial checks compare for
// equality, so they match at one wall count only.
constexpr int kLiveBeforeFirstDraw = 68;
constexpr int kSlideStepMs = 15;
constexpr int kQuickMs = 33;
// Has to stay a multiple of the 4 pixels that StepAfterTsumo moves per call if the slide is to
// turn exactly here.
constexpr int kSlideEnd = -24;
} // namespace

// The caller owns the three outputs: handlers only add to them and never clear them, so they have
// to be reset before the call. Steps that differ in one detail share a handler and pass the
// difference as an argument, as the two PSTEP_CHICHAGIME rolls do. ended is written by
// StepHanchanEnd alone.
int CPlayStepMachine::RunStep(int& panelsDirty, uint32_t& layerFlags, int& ended)
{
    switch (m_nStep)
    {
    case PSTEP_OPENING:
        return StepOpening(panelsDirty, layerFlags);
    case PSTEP_FACEDATA:
        return StepFaceData();
    case PSTEP_GREETING:
        return StepGreeting(panelsDirty);
    case PSTEP_TUTOR_START:
        return StepTutorialPage(0);
    case PSTEP_SEKIGIME_SELECT:
        return StepSekigimeSelect(layerFlags);
    case PSTEP_SEKIGIME_MEKURU:
        return StepPause(200);
    case PSTEP_SEKIGIME_MEKURETA:
        return StepSekigimeMekureta(layerFlags);
    case PSTEP_SEKIGIME_FINISH:
        // A resumed game asks for a pause of 0, so the player does not sit through the seat draw
        // again.
        return StepPause(m_E.GetResumeFlag() ? 0 : 2000);
    case PSTEP_TUTOR_SEKIGIME:
        return StepTutorialPage(1);
    case PSTEP_CHICHAGIME:
        return StepChichagime(true);
    case PSTEP_CHICHAGIME2:
        return StepChichagime(false);
    case PSTEP_CHICHAGIME_FINISH:
        // The || binds tighter than the ?:, so either a resumed game or a demo gives 0 and
        // everything else gives 2000.
        return StepPause(m_E.GetResumeFlag() || m_E.IsDemo() ? 0 : 2000);
    case PSTEP_KYOKUSTART:
        return StepKyokuStart(panelsDirty, layerFlags);
    case PSTEP_HAIPAIKIME:
        return StepHaipaikime(true);
    case PSTEP_HAIPAIKIME2:
        return StepHaipaikime(false);
    case PSTEP_WAREME:
        return StepWareme(layerFlags);
    case PSTEP_AFTERHAIPAI:
        return StepAfterHaipai();
    case PSTEP_SPEEDWAIT:
    case PSTEP_SPEEDWAIT2:
        return StepSpeedWait();
    case PSTEP_OPENDORA:
        return StepOpenDora();
    case PSTEP_ADVICE_FIRST:
        return StepAdviceFirst();
    case PSTEP_AFTERTSUMO:
        return StepAfterTsumo(panelsDirty);
    case PSTEP_TURN:
        return StepTurn(layerFlags);
    case PSTEP_SUTEHAI:
        return StepSutehai(layerFlags);
    case PSTEP_AFTERSUTE:
        return StepAfterSute();
    case PSTEP_REACH_CALL:
        return StepDeclare(0);
    case PSTEP_REACH:
        return StepReach(panelsDirty, layerFlags);
    case PSTEP_KAN_CALL:
        return StepDeclare(1);
    case PSTEP_TUTOR_ANKAN:
        return StepTutorAnkan();
    case PSTEP_TUTOR_RINSHAN:
    case PSTEP_TUTOR_RINSHAN2:
        return StepTutorialPage(16);
    case PSTEP_OPENKANDORA:
        return StepOpenKanDora();
    case PSTEP_NAKI:
        return StepNaki(layerFlags);
    case PSTEP_NAKI_CALL:
        return StepDeclare(2);
    case PSTEP_TUTOR_NAKI:
        return StepTutorNaki();
    case PSTEP_AGARI:
        return StepAgari(panelsDirty, layerFlags);
    case PSTEP_HOANPAI:
        return StepHoanpai(layerFlags);
    case PSTEP_PINCHUI:
        return StepPinchui(layerFlags);
    case PSTEP_KYOKUEND:
        return StepKyokuEnd();
    case PSTEP_REPEAT:
        return StepRepeat();
    case PSTEP_HANCHANRESULT:
        return StepHanchanResult();
    case PSTEP_VSRECORD:
        return StepVsRecord();
    case PSTEP_HANCHANEND:
        return StepHanchanEnd(ended);
    case PSTEP_TENBOUBEGIN:
        // The three stick steps differ in length and in whether they redraw; only the middle one
        // depends on the ShowTenbou setting.
        return StepTenbou(panelsDirty, 1000, false);
    case PSTEP_TENBOU:
        return StepTenbou(panelsDirty, 1000, true);
    case PSTEP_TENBOUEND:
        return StepTenbou(panelsDirty, 2000, false);
    default:
        // A step this machine does not know ends at once, so the game goes on.
        EndPlayStep();
        return 1;
    }
}

// ---- small steps

int CPlayStepMachine::StepPause(int ms)
{
    // The stage moves to 1 before the wait starts, so the call after the wait goes straight to
    // FinishStep. StartWait may leave m_fWait clear; the result is then 1 and the caller need not
    // hold.
    if (m_nSub == 0)
    {
        m_nSub = 1;
        StartWait(ms);
        return m_fWait ? 0 : 1;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepSpeedWait()
{
    if (m_nSub == 0)
    {
        // Same two-call pattern as StepPause, but the length comes from StartSpeedWait and not
        // from the step table.
        m_nSub = 1;
        StartSpeedWait();
        return m_fWait ? 0 : 1;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepTutorialPage(int page)
{
    if (m_nSub == 0)
    {
        // Stored before Tutorial runs, so the page is requested once and the next call ends the
        // step.
        m_nSub = 1;
        Tutorial(page);
        return 1;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepTenbou(int& panelsDirty, int ms, bool drawSticks)
{
    if (m_nSub == 0)
    {
        m_nSub = 1;
        if (drawSticks)
        {
            // With the sticks switched off there is neither a redraw nor a wait. m_nSub is already
            // 1, so the next call finishes the step.
            if (m_E.GetSysGame().ShowTenbou == 0)
                return 1;
            panelsDirty = 1;
        }
        StartWait(ms);
        return m_fWait ? 0 : 1;
    }
    FinishStep(false);
    return 1;
}

// ---- the opening

int CPlayStepMachine::StepOpening(int& panelsDirty, uint32_t& layerFlags)
{
    const EngineSoundSwitches sound = Host().Sound().GetSoundSwitches();
    // The loading is spread over many calls, and the table is first shown in the last stage, when
    // effects, faces and voices have been requested.
    switch (m_nSub)
    {
    case kOpeningRedraw:
        layerFlags |= kLayerAll;
        panelsDirty = 1;
        m_nSub = kOpeningEffects;
        return 1;
    case kOpeningEffects:
        Host().Sound().LoadEffects(false);
        m_nSub = kOpeningFaces;
        return 1;
    case kOpeningFaces:
        // The faces of the four positions.
        Host().Faces().RebuildFacePanels();
        m_nCounter = 0;
        m_nSub = kOpeningVoices;
        return 1;
    case kOpeningVoices:
        // One slot's voices per frame, then the effects of the disc.
        if (m_nCounter < CGameEngine::kSlots)
        {
            // m_nCounter runs over the slots, one per call. The call that finds it at kSlots loads
            // no voices; it moves on to the disc stage and resets the counter, which the disc pass
            // uses again.
            m_E.LoadSeatVoices(m_nCounter++);
            return 1;
        }
        if (sound.disc)
            Host().Sound().LoadEffects(true);
        m_nCounter = 0;
        m_nSub = kOpeningDiscVoices;
        return 1;
    case kOpeningDiscVoices:
        // Without the disc switch this test fails on the first call, and the stage passes on
        // without touching a slot.
        if (sound.disc && m_nCounter < CGameEngine::kSlots)
        {
            m_E.LoadSeatVoicesFromDisc(m_E.m_strDiscVoiceDir, m_nCounter++);
            return 1;
        }
        m_nSub = kOpeningShow;
        return 1;
    default:
        break;
    }
    // Reached from the default branch, once loading is over. Everything from here to FinishStep
    // happens in a single call, so the table appears complete.
    Host().Screen().UpdateActionBar();
    if (!m_E.IsDemo())
        Host().Screen().ShowPanel(kPanelActionBar);
    for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
        Host().Faces().StartFaceAnimation(pos, kFaceOpening, -1);
    Host().Faces().ShowNamePlate(kNoPosition, 1);
    // In a network game the plates show with their faces: every face came
    // before the table opened. The players greet in turn afterwards; a
    // spectator has no greeting.
    if (InNetworkGame())
        Host().Faces().ShowFacePanel(kNoPosition, 0);
    Host().Screen().SetDisplayMark(EngineMark::NamePlates, 1);
    Host().Screen().ShowPanel(kPanelBottomBar);
    Host().Screen().ShowPanel(kPanelMenuButton);
    if (m_E.IsDemo())
    {
        Host().Screen().ShowPanel(kPanelDemo);
        Host().Screen().BringPanelToTop(kPanelDemo);
        m_E.GetSequence().StampDemoBlink();
    }
    // Position 0 is the near side of the screen, so the player found there decides whether an
    // assistant face is loaded.
    const int user = m_E.Seats().GetPlayerAtPos(0);
    if (m_E.HasAssistant(user))
        Host().Faces().LoadAssistantFace(user);
    Host().Screen().SetDisplayMark(EngineMark::ScoreStatMode, m_E.GetSysGame().ScoreStatShow);
    layerFlags |= kLayerAll;
    panelsDirty = 1;
    // Raised last, after the panels have been set up and the full redraw requested.
    m_E.m_fDisplayReady = 1;
    FinishStep(true);
    return 1;
}

int CPlayStepMachine::StepFaceData()
{
    // Each local player's face goes to the others in chunks, one per frame.
    while (m_nCounter < CGameEngine::kSlots)
    {
        const int slot = m_E.Seats().GetPlayerAtPos(m_nCounter);
        // m_nCounter must be 0 when the step begins, because nothing here resets it. Outside a
        // network game each position is skipped, so the loop runs through and the step ends in its
        // first call; in a network game only the remote players are passed over.
        if (!InNetworkGame() || m_E.Seats().GetControl(slot) == kControlRemote)
        {
            ++m_nCounter;
            continue;
        }
        // The counter moves on only when the sender reports true. If it gives false twice and then
        // true, the same position is served for three calls before the next one gets its turn.
        if (Host().Net().NetSendFaceChunk(m_nCounter))
            ++m_nCounter;
        return 1;
    }
    // Nobody waits for the faces: a guest's synchronisation here would be
    // taken for the next message's.
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepGreeting(int& panelsDirty)
{
    // Spectators exist only among network guests, so the seat query is not made for other game
    // types.
    const bool spectator = m_E.GetGameType() == kGameNetGuest && m_E.NetSeats().IsSpectator();
    switch (m_nSub)
    {
    case kGreetingMusic:
        Host().Screen().RefreshCursor();
        m_E.StopBgm();
        m_E.PlayBgm(m_E.IsDemo() ? kBgmDemo : kBgmHand);
        if (!m_E.IsDemo() && !spectator)
        {
            m_E.PlayAnnounce(0);
            StartAnnounceWait();
        }
        m_nSub = kGreetingFaces;
        return 1;
    case kGreetingFaces:
        // The break leads to FinishStep in the same call. The music from the stage before is
        // already playing, so these games get the tune without the round of greetings.
        if (m_E.IsDemo() || m_E.GetResumeFlag() || spectator || IsSilent())
            break;
        for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
            Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        m_nCounter = 0;
        m_nSub = kGreetingShowFace;
        return 1;
    case kGreetingShowFace:
    {
        // The greeting loop counts player slots, not screen positions as StepFaceData does. Faces,
        // plates and balloons need the position, while lines and voices need the slot, hence the
        // conversion in each stage.
        const int pos = m_E.Seats().PlayerToPos(m_nCounter);
        Host().Faces().ShowFacePanel(pos, 0);
        Host().Faces().ShowNamePlate(pos, 0);
        panelsDirty = 1;
        // After a skipped wait the half second is left out, so a player who clicks through the
        // greetings is not slowed down between two faces.
        if (!WasWaitSkipped())
            StartWait(500);
        m_nSub = kGreetingLine;
        return m_fWait ? 0 : 1;
    }
    case kGreetingLine:
    {
        const int slot = m_nCounter;
        const int pos = m_E.Seats().PlayerToPos(slot);
        Host().Faces().StartFaceAnimation(pos, kFaceGreet, -1);
        std::string line;
        m_E.PickSerifu(line, slot, kSerifuGreeting, -1);
        Host().Faces().ShowBalloon(pos, line, 0);
        const int variant = m_E.PlayVoice(slot, kSerifuGreeting, -1);
        // A negative variant means there is no voice whose length could be waited for; the fixed
        // kNoVoiceMs then keeps the balloon up long enough to read.
        if (variant >= 0)
            StartVoiceWait(slot, kSerifuGreeting, variant);
        else
            StartWait(kNoVoiceMs);
        panelsDirty = 1;
        m_nSub = kGreetingLineEnd;
        return 1;
    }
    case kGreetingLineEnd:
    {
        const int pos = m_E.Seats().PlayerToPos(m_nCounter);
        // A skip stops the face first, so that the test below does not hold this stage until the
        // animation has run out by itself.
        if (WasWaitSkipped())
            Host().Faces().StopFaceAnimation(pos);
        if (Host().Faces().IsFaceAnimating(pos))
            return 1;
        Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        Host().Screen().ClearTalking(pos);
        // The stages from kGreetingShowFace to here form a loop over the slots. After the last one
        // the break falls through to FinishStep.
        if (++m_nCounter < CGameEngine::kSlots)
        {
            m_nSub = kGreetingShowFace;
            return 1;
        }
        break;
    }
    default:
        break;
    }
    FinishStep(true);
    return 1;
}

int CPlayStepMachine::StepSekigimeMekureta(uint32_t& layerFlags)
{
    if (m_nSub == 0)
    {
        // The redraw of the wind tiles is requested together with the sound, so the tiles are seen
        // turning as it plays; the short wait comes after both.
        layerFlags |= kLayerWindTiles;
        m_E.PlaySoundEffect(kSeDraw, kNoPosition);
        m_nSub = 1;
        StartWait(200);
        return m_fWait ? 0 : 1;
    }
    FinishStep(true);
    return 1;
}

// ---- dice

int CPlayStepMachine::StepChichagime(bool first)
{
    // Both dice rolls pass through the same four stages. The second leaves out the tutorial and
    // the one-second pause, but still uses a call for each.
    switch (m_nSub)
    {
    case kChichaTutorial:
        m_nSub = kChichaPause;
        if (first)
            Tutorial(kTutorialFirstDealer);
        return 1;
    case kChichaPause:
        m_nSub = kChichaRoll;
        if (first)
        {
            StartWait(1000);
            return m_fWait ? 0 : 1;
        }
        return 1;
    case kChichaRoll:
        m_fDiceGuide = m_E.GetSysGame().ShowDiceGuide;
        // The second argument numbers the roll, 0 or 1. The guide setting is copied to
        // m_fDiceGuide before the overlay starts, so that it is in place for this roll.
        StartOverlay(kOverlayDice, first ? 0 : 1, 0);
        m_nSub = kChichaDone;
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepHaipaikime(bool first)
{
    // Built like StepChichagime but with no pause stage: the dice follow the tutorial page
    // directly.
    switch (m_nSub)
    {
    case kHaipaiRollTutorial:
        m_nSub = kHaipaiRollDice;
        if (first)
            Tutorial(kTutorialDeal);
        return 1;
    case kHaipaiRollDice:
        // The second wall-break roll shows no guide of its own.
        m_fDiceGuide = first ? m_E.GetSysGame().ShowDiceGuide : 0;
        StartOverlay(kOverlayDice, first ? 0 : 1, 0);
        m_nSub = kHaipaiRollDone;
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepWareme(uint32_t& layerFlags)
{
    const CGameSequence& seq = m_E.GetSequence();
    // Shift hurries the count along.
    const auto quick = [this](int ms) { return m_fShiftHeld ? kQuickMs : ms; };
    switch (m_nSub)
    {
    case kWaremePause:
        m_fGuideShown = 0;
        m_nGuideCount = 0;
        m_nSub = kWaremeGuideStart;
        StartWait(1000);
        return m_fWait ? 0 : 1;
    case kWaremeGuideStart:
        // With the guide switched off, or with m_fRoundStatus set, the count is left out and
        // control drops to the clean-up below the switch.
        if (m_E.GetSysGame().ShowDiceGuide == 0 || m_E.m_fRoundStatus)
            break;
        m_nSub = kWaremeGuideFirst;
        // quick() looks at the Shift state each time a wait is set up, so pressing or releasing
        // the key changes the next wait. The opening pause of 1000 is not passed through it.
        StartWait(quick(500));
        return m_fWait ? 0 : 1;
    case kWaremeGuideFirst:
        m_fGuideShown = 1;
        m_nGuideCount = 1;
        layerFlags |= kLayerWall;
        m_nSub = kWaremeGuideCount;
        StartWait(quick(300));
        return m_fWait ? 0 : 1;
    case kWaremeGuideCount:
        // The first tile was marked in the stage before, so this one adds the rest. For a total of
        // 7 it raises m_nGuideCount from 1 to 7 in six calls, and the seventh call moves on to the
        // blinking. Without Shift the seven marks take 7 x 300 = 2100 ms.
        if (m_nGuideCount < seq.GetWaremeTotal())
        {
            ++m_nGuideCount;
            layerFlags |= kLayerWall;
            StartWait(quick(300));
            return m_fWait ? 0 : 1;
        }
        m_nCounter = 0;
        m_nSub = kWaremeGuideBlink;
        return 1;
    case kWaremeGuideBlink:
        // Even counts show the guide and odd ones hide it: 0 to 7 gives four flashes, the last
        // state being hidden. At 500 ms each this takes 4 seconds without Shift.
        if (m_nCounter < 8)
        {
            m_fGuideShown = (m_nCounter % 2 == 0) ? 1 : 0;
            ++m_nCounter;
            layerFlags |= kLayerWall;
            StartWait(quick(500));
            return m_fWait ? 0 : 1;
        }
        break;
    default:
        break;
    }
    // Common exit for the finished count and for the skipped one. The flag is cleared before the
    // wall redraw is requested, so that no guide marks stay on the wall.
    m_fGuideShown = 0;
    layerFlags |= kLayerWall;
    FinishStep(true);
    return 1;
}

// ---- the hand's start

int CPlayStepMachine::StepKyokuStart(int& panelsDirty, uint32_t& layerFlags)
{
    const CTakuGame& table = Table();
    const int honba = table.GetHonba();
    const int round = table.GetHandCount();
    switch (m_nSub)
    {
    // Puts the screen back to a neutral state, since faces, balloons and panels of the hand before
    // may still be showing.
    case kHandStartScreen:
        m_E.ChooseTileDesign();
        for (int pos = 0; pos < CGameEngine::kSlots; ++pos)
            Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        Host().Faces().ShowNamePlate(kNoPosition, 0);
        Host().Faces().ShowFacePanel(kNoPosition, 0);
        Host().Faces().HideSeatPanels();
        Host().Screen().DrawSeatMap();
        Host().Faces().UpdateAssistant(1);
        for (int panel = kPanelBalloonFirst; panel <= kPanelDemoLast; ++panel)
            Host().Screen().HidePanel(panel);
        if (m_E.IsReplaying())
            Host().Faces().SetRepeatPanel(true, 0, 0, 0);
        layerFlags |= kLayerAll;
        panelsDirty = 1;
        // UpdateBgm is asked only when the hand music is already the current track. The track is
        // started again if another one was set or if UpdateBgm returns false; otherwise the music
        // runs on across hands.
        if (m_E.GetBgmTrack() != kBgmHand || !m_E.UpdateBgm())
            m_E.PlayBgm(kBgmHand);
        Host().Faces().SetChatterTimer(true);
        m_nSub = kHandStartAnnounce;
        return 1;
    case kHandStartAnnounce:
    {
        // Announcements 3 onwards name the hands: four per wind.
        const int announce = round % 4 + 4 * m_E.AdjustByRule(round / 4) + 3;
        // For round 5 the hand part is 1 and the wind index 1; if AdjustByRule leaves that index
        // alone, the number is 1 + 4 + 3 = 8.
        m_E.PlayAnnounce(announce);
        StartAnnounceWait();
        m_nSub = kHandStartDealerTutorial;
        return 1;
    }
    case kHandStartDealerTutorial:
        m_nSub = kHandStartLastHandTutorial;
        // Any honba selects the page on the dealer staying, even when hands have been played. The
        // very first hand, with both values at 0, gets neither page.
        if (honba > 0)
            Tutorial(kTutorialDealerStays);
        else if (table.GetHandsPlayed() > 0)
            Tutorial(kTutorialDealerMoves);
        return 1;
    case kHandStartLastHandTutorial:
        m_nSub = kHandStartHonbaTutorial;
        // True for rounds 7, 11, 15 and so on: the fourth hand of a wind, but not of the first
        // wind, since round 3 fails the first test.
        if (round > 6 && round % 4 == 3)
            Tutorial(kTutorialLastHand);
        return 1;
    case kHandStartHonbaTutorial:
        m_nSub = kHandStartDone;
        // The page starts to appear at the fifth honba.
        if (honba > 4)
            Tutorial(kTutorialTwoHanMinimum);
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepAfterHaipai()
{
    switch (m_nSub)
    {
    case kAfterDealTutorial:
        m_nSub = kAfterDealPause;
        Tutorial(kTutorialDeadWall);
        return 1;
    case kAfterDealPause:
        if (m_E.GetGameType() == kGameResearch)
        {
            m_E.RefreshOpenHands();
            // A new wall: the dealer holds the last tile dealt, so the
            // coming tiles' owners count from the seat after it, not from
            // the last hand's last draw.
            Host().Screen().DrawRoundStatus(kNoPosition, 0);
        }
        m_nSub = kAfterDealDone;
        // Outside the research mode the deal is followed by this wait alone.
        StartSpeedWait();
        return m_fWait ? 0 : 1;
    default:
        FinishStep(false);
        return 1;
    }
}

int CPlayStepMachine::StepOpenDora()
{
    switch (m_nSub)
    {
    case kOpenDoraMarker:
        // Marker 0 is the one turned at the start of the hand; StepOpenKanDora continues the
        // numbering from 1.
        StartOverlay(kOverlayDora, 0, 0);
        m_nSub = kOpenDoraTutorial;
        return 1;
    case kOpenDoraTutorial:
        m_nSub = kOpenDoraDone;
        Tutorial(kTutorialDora);
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepOpenKanDora()
{
    if (m_nSub == 0)
    {
        // m_nParam1 counts the kan markers from 0, so the first of them becomes overlay index 1,
        // after the marker of StepOpenDora.
        StartOverlay(kOverlayDora, m_nParam1 + 1, 0);
        m_nSub = 1;
        return 1;
    }
    FinishStep(true);
    return 1;
}

int CPlayStepMachine::StepAdviceFirst()
{
    switch (m_nSub)
    {
    case kAdviceFirstOpen:
    {
        const int user = m_E.Seats().GetPlayerAtPos(0);
        // ShowAssistantTutorial stands last because calling it opens the panel; the checks before
        // it must have passed first. If it returns false there is nothing to close, and the step
        // ends at once.
        if (!m_E.HasAssistant(user) || m_E.IsAutoPlay() || IsSilent() ||
            !Host().Screen().ShowAssistantTutorial())
            break;
        m_nSub = kAdviceFirstShown;
        return 1;
    }
    case kAdviceFirstShown:
        // Input routing moves on when the panel's button or Enter closes it.
        if (Host().Screen().IsAssistantTutorialOpen())
            return 0;
        m_nSub = kAdviceFirstClosed;
        return 1;
    default:
        // Only a panel that was really opened reaches this stage; the break in the first stage
        // passes it by.
        Host().Screen().HideAssistantTutorial();
        Host().Faces().UpdateAssistant(5);
        break;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepAfterTsumo(int& panelsDirty)
{
    const int type = m_E.GetGameType();
    switch (m_nSub)
    {
    case kAfterDrawStart:
        if (type == kGameLevel1)
        {
            Host().Screen().UpdateTileName();
            m_nSub = kAfterDrawDone;
            // Limits the page to the first draw of the hand; later draws find fewer tiles in the
            // wall.
            if (m_E.GetShownCopy().wall.remaining == kLiveBeforeFirstDraw)
                Tutorial(kTutorialDraw);
            return 1;
        }
        if (type == kGameResearch && !IsSilent())
        {
            Host().Screen().DrawRoundStatus(m_nParam1, 0);
            m_nSlide = 0;
            // An odd parity starts the slide at 4 pixels per call. An even one leaves the
            // direction at 0, and the next call ends the step without any movement.
            m_nSlideDir = (ShownWallParity() & 1) ? -4 : 0;
            m_nSub = kAfterDrawSlide;
            return 1;
        }
        break;
    case kAfterDrawSlide:
        // The round status panel slides out by 24 pixels and back.
        if (m_nSlideDir != 0)
        {
            // The offset goes 0, -4, -8 down to -24 in six calls, turns there, and is back at 0
            // after six more. Direction 0 marks the end, so the thirteenth call leaves the stage.
            m_nSlide += m_nSlideDir;
            if (m_nSlide <= kSlideEnd)
                m_nSlideDir = 4;
            if (m_nSlide >= 0)
            {
                m_nSlide = 0;
                m_nSlideDir = 0;
            }
            // A hidden panel is not drawn, but the offset still advances, so hiding it in
            // mid-slide cannot stall the step.
            if (Host().Screen().IsPanelVisible(13))
            {
                Host().Screen().DrawRoundStatus(m_nParam1, m_nSlide);
                panelsDirty = 1;
            }
            return 1;
        }
        break;
    default:
        break;
    }
    FinishStep(false);
    return 1;
}

// ---- discards and declarations

int CPlayStepMachine::StepSutehai(uint32_t& layerFlags)
{
    const int seat = m_nParam1 & 3;
    const int pos = m_E.Seats().SeatToPos(seat);
    // One layer bit per seat: only the river of the discarding seat is redrawn.
    const uint32_t river = kLayerRiver << seat;
    switch (m_nSub)
    {
    case kDiscardShow:
        layerFlags |= river;
        // Cleared here so that a skip left over from an earlier step does not cut this slide
        // short.
        m_fSkip = 0;
        m_nCounter = 0;
        // The position is tested before it is used, as a seat may have none. In each case that
        // fails, m_nCounter stays 0 and the next stage goes straight to the sound.
        if (m_E.GetOption(EngineOption::Event, kSwitchDiscard) && !IsSilent() && pos != kNoPosition)
            m_nCounter = Host().Screen().GetNewDiscardPlace(pos);
        m_nSub = kDiscardSlide;
        if (m_nCounter > 0)
        {
            // The discard shows at the end of its row first, then slides
            // to its place one place at a time.
            Host().Screen().SetDiscardGap(pos, m_nCounter);
            StartWait(kSlideStepMs);
            return m_fWait ? 0 : 1;
        }
        return 1;
    case kDiscardSlide:
        if (m_nCounter > 0)
        {
            // m_nCounter is the number of places still to go. A discard for place 3 is shown with
            // gaps 3, 2, 1 and 0, with 15 ms between them; a skip drops the gap to 0 in one move.
            m_nCounter = m_fSkip ? 0 : m_nCounter - 1;
            Host().Screen().SetDiscardGap(pos, m_nCounter);
            layerFlags |= river;
            if (m_nCounter > 0)
            {
                StartWait(kSlideStepMs);
                return m_fWait ? 0 : 1;
            }
        }
        // Reached in the same call that closes the gap, so the sound falls together with the tile
        // reaching its place.
        m_E.PlaySoundEffect(kSeDiscard, seat);
        m_nSub = kDiscardTutorial;
        StartSpeedWait();
        return m_fWait ? 0 : 1;
    case kDiscardTutorial:
        m_nSub = kDiscardDone;
        // Seat wind 0 is the dealer, and the wall count singles out the opening discard.
        if (Table().GetSeatWind(seat) == 0 && m_E.GetShownCopy().wall.remaining == kLiveBeforeFirstDiscard)
            Tutorial(kTutorialDiscard);
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepAfterSute()
{
    switch (m_nSub)
    {
    case kAfterDiscardPause:
        m_nSub = kAfterDiscardTutorial;
        StartSpeedWait();
        return m_fWait ? 0 : 1;
    case kAfterDiscardTutorial:
    {
        m_nSub = kAfterDiscardDone;
        const int user = m_E.GetUserPlayer();
        // The user may have no player, shown by a negative number, which must be ruled out before
        // it is turned into a seat. The page appears only when the user made this discard and the
        // sequence has noted furiten.
        if (user >= 0 && m_E.Seats().PlayerToSeat(user) == m_nParam1 && m_E.GetSequence().GetFuritenNote())
            Tutorial(kTutorialFuriten);
        return 1;
    }
    default:
        FinishStep(false);
        return 1;
    }
}

int CPlayStepMachine::StepDeclare(int kind)
{
    if (m_nSub == 0)
    {
        // RunStep passes kind 0 for riichi, 1 for a kan and 2 for a call on a discard; m_nParam1
        // travels on unchanged.
        StartOverlay(kOverlayDeclare, m_nParam1, kind);
        m_nSub = 1;
        return 1;
    }
    FinishStep(true);
    return 1;
}

int CPlayStepMachine::StepReach(int& panelsDirty, uint32_t& layerFlags)
{
    // Only the low two bits carry the seat. Whatever sits above them, the top bit included, is
    // dropped: 0x80000002 gives seat 2.
    const int declarer = (m_nParam1 & 0x7FFFFFFF) & 3;
    const int pos = m_E.Seats().SeatToPos(declarer);
    const uint32_t reachLayer = kLayerRiichi << declarer;
    switch (m_nSub)
    {
    case kReachStart:
        if (!m_E.GetOption(EngineOption::Event, kSwitchReach) || IsSilent())
        {
            // The state is published before the redraw is requested, so that the layer is drawn
            // with the riichi in it. Without a cut-in this happens at once.
            m_E.PublishTableState(reachLayer);
            layerFlags |= reachLayer;
            m_E.PlaySoundEffect(kSeReach, declarer);
            m_nSub = kReachReaction;
            Tutorial(kTutorialRiichi);
            return 1;
        }
        Host().Faces().StartReachCutIn(pos);
        // Reset so that only a skip made during this cut-in ends it early.
        m_fSkip = 0;
        m_nSub = kReachCutIn;
        return 1;
    case kReachCutIn:
        if (m_fSkip)
            Host().Faces().EndReachCutIn();
        else if (Host().Faces().StepReachCutIn())
            panelsDirty = 1;
        // The stage repeats until the cut-in has stopped. Publishing, redraw and sound are held
        // back until then, so the table does not show the riichi ahead of the animation.
        if (Host().Faces().IsReachCutInRunning())
            return 1;
        m_E.PublishTableState(reachLayer);
        layerFlags |= reachLayer;
        m_E.PlaySoundEffect(kSeReach, declarer);
        m_nSub = kReachReaction;
        return 1;
    case kReachReaction:
    {
        if (IsSilent())
        {
            m_nSub = kReachTutorial;
            return 1;
        }
        Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        // The seat that reacts: the one with the fewest points among those
        // not in riichi, going round from the east seat.
        const CTakuGame& table = Table();
        const int east = table.GetSeatOfWind(0);
        int reacting = -1;
        int fewest = 0;
        // The strict comparison lets the earlier seat win a tie. With east at seat 1, the declarer
        // at seat 2, and 25000, 24000 and 24000 points at seats 1, 3 and 0, the order is 1, 3, 0:
        // seat 3 replaces seat 1, and seat 0 does not replace seat 3.
        for (int k = 0; k < CGameEngine::kSlots; ++k)
        {
            const int seat = (east + k) & 3;
            if (seat == declarer || ShownReachState(seat) != 0)
                continue;
            const int points = ShownPoints(seat);
            if (reacting < 0 || points < fewest)
            {
                reacting = seat;
                fewest = points;
            }
        }
        // Everyone else is in riichi already, so nobody reacts, and the closing stage for the face
        // panels is passed over too.
        if (reacting < 0)
        {
            m_nSub = kReachTutorial;
            return 1;
        }
        // Here m_nCounter is no count: it carries the reacting seat over to the next stage, which
        // must end the animation of the same face.
        m_nCounter = reacting;
        const int rpos = m_E.Seats().SeatToPos(reacting);
        const int slot = m_E.Seats().GetSeatPlayer(reacting);
        Host().Faces().StartFaceAnimation(rpos, kFaceReact, -1);
        std::string line;
        // The text depends on the rank of the reacting player's points, while the voice below is
        // asked for with -1 in place of a rank.
        m_E.PickSerifu(line, slot, kSerifuReact, CGameEngine::PointsRankOfPoints(ShownPoints(reacting)));
        Host().Faces().ShowBalloon(rpos, line, 0);
        const int variant = m_E.PlayVoice(slot, kSerifuReact, -1);
        if (variant >= 0)
            StartVoiceWait(slot, kSerifuReact, variant);
        else
            StartWait(kNoVoiceMs);
        panelsDirty = 1;
        m_nSub = kReachReactionLine;
        return 1;
    }
    case kReachReactionLine:
    {
        const int rpos = m_E.Seats().SeatToPos(m_nCounter);
        if (WasWaitSkipped())
            Host().Faces().StopFaceAnimation(rpos);
        if (Host().Faces().IsFaceAnimating(rpos))
            return 1;
        Host().Faces().StartFaceAnimation(rpos, kFaceNormal, -1);
        m_nSub = kReachReactionEnd;
        return 1;
    }
    case kReachReactionEnd:
        // Takes the reaction off the screen and sets the chatter timer going again.
        Host().Faces().HideFacePanel(kNoPosition);
        Host().Faces().SetFaceAnimationMode(0);
        Host().Faces().SetChatterTimer(true);
        panelsDirty = 1;
        m_nSub = kReachTutorial;
        return 1;
    case kReachTutorial:
        m_nSub = kReachDone;
        Tutorial(kTutorialRiichi);
        return 1;
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepTutorAnkan()
{
    if (m_nSub == 0)
    {
        m_nSub = 1;
        // The turn context tells which kind was made: a closed kan gets its own page, and any
        // other context gets the open one.
        Tutorial(Table().GetTurnContext() == kTurnAfterAnkan ? kTutorialClosedKan : kTutorialOpenKan);
        return 1;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepTutorNaki()
{
    if (m_nSub == 0)
    {
        m_nSub = 1;
        // Turns the decision into a page by its distance from kDecideChi, so the tutorial pages
        // must stay in the same order as the decisions from chi to open kan. A value outside that
        // range shows no page.
        if (m_nParam2 >= kDecideChi && m_nParam2 <= kDecideMinkan)
            Tutorial(kTutorialChi + (m_nParam2 - kDecideChi));
        return 1;
    }
    if (m_E.GetGameType() == kGameLevel1)
        Host().Screen().UpdateTileName();
    FinishStep(false);
    return 1;
}

// ---- the hand's end and the match's end

int CPlayStepMachine::StepKyokuEnd()
{
    switch (m_nSub)
    {
    case kHandEndHistory:
    {
        // Set early, so that each of the short returns below leaves out the score dialog. Only the
        // last path overwrites it with kHandEndScoreDialog.
        m_nSub = kHandEndTutorial;
        // A replayed hand must not be added to the score history a second time.
        if (m_E.IsReplaying())
            return 1;
        CScoreHistory& history = m_E.GetScoreHistory();
        // A spectator who came in after the match's first hand holds only
        // the match's starting points, from before hands it never saw: its
        // graph begins at the first hand it saw end, not with a line
        // straight from the start that hides their steps.
        const RoundCopy& round = m_E.GetShownCopy().round;
        if (m_E.GetGameType() == kGameNetGuest && m_E.NetSeats().IsSpectator() && history.GetCount() == 1 &&
            history.GetHandCounter(0) < 0 && (round.roundIndex != 0 || round.honba != 0))
            history.Clear();
        // Comes after the possible Clear, so that for such a spectator this hand becomes the first
        // entry of the graph.
        history.Append(m_E.GetShownHandCount(), m_E.GetShownPoints());
        StampFlash();
        // When the score graph window is in use it takes the place of the dialog.
        if (m_E.GetSysGame().ScoreStatShow)
        {
            Host().Faces().ShowScoreGraphWindow();
            return 1;
        }
        if (IsSilent() || m_E.GetSysGame().ShowGamePass == 0)
            return 1;
        m_nSub = kHandEndScoreDialog;
        return 1;
    }
    case kHandEndScoreDialog:
        // The stage is left as it is, so the question is put off until the menu has closed.
        if (MenuOpen())
            return 0;
        if (FlashIfIconic())
        {
            // A minimised window holds the step as long as a person is playing. A table of
            // computers goes on without the dialog, since nobody is there to restore it.
            if (!AllComputer())
                return 0;
        }
        else
        {
            // Stays 0 for a local game in which a person plays by hand. The order matters: a table
            // of computers gets 7000 even with auto play on.
            int autoClose = 0;
            if (AllComputer())
                autoClose = 7000;
            else if (m_E.IsAutoPlay())
                autoClose = 5000;
            else if (InNetworkGame())
                autoClose = m_E.NetSeats().IsSpectator() ? 5000 : 7000;
            Host().Dialogs().RunScoreGraphDialog(autoClose);
        }
        m_nSub = kHandEndTutorial;
        return 1;
    case kHandEndTutorial:
    {
        m_nSub = kHandEndDone;
        if (m_E.GetGameType() == kGameLevel1 && m_E.GetRule().Dobon)
        {
            for (int seat = 0; seat < 4; ++seat)
            {
                // Exactly 0 points does not count as bust. The loop stops at the first seat below
                // zero, so two bust players still bring up one page.
                if (ShownPoints(seat) < 0)
                {
                    Tutorial(kTutorialBust);
                    break;
                }
            }
        }
        return 1;
    }
    default:
        FinishStep(true);
        return 1;
    }
}

int CPlayStepMachine::StepRepeat()
{
    switch (m_nSub)
    {
    case kRepeatFlash:
        StampFlash();
        m_nSub = kRepeatPanel;
        return 1;
    case kRepeatPanel:
        // The panel is not opened while the window is minimised; the stage repeats until it is
        // back.
        if (FlashIfIconic())
            return 0;
        Host().Faces().SetRepeatPanel(true, 1, 0, 0);
        m_nSub = kRepeatQuestion;
        return 1;
    case kRepeatQuestion:
        // Input routing or the panel moves on to 3 (repeat) or 4 (go on).
        return 0;
    case kRepeatRestart:
        // The choice is stored before FinishStep, so that it is in place when the step ends. The
        // panel is taken down only on the way to the next hand, not for a restart.
        m_E.GetSequence().SetRepeatChoice(kReplayChoiceRestart);
        break;
    default:
        m_E.GetSequence().SetRepeatChoice(kReplayChoiceNext);
        Host().Faces().SetRepeatPanel(false, 1, 0, 0);
        break;
    }
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepVsRecord()
{
    if (m_nSub == 0)
    {
        StampFlash();
        m_nSub = 1;
    }
    // The first call falls through to here, so the flash is stamped once while this test repeats
    // on each call. The dialog opens only with the menu closed and the window restored.
    if (MenuOpen() || FlashIfIconic())
        return 0;
    const bool save = Host().Dialogs().AskSaveVsRecord();
    // Both answers are passed on as non-zero values, 1 to save and 2 not to.
    m_E.DecideVsRecord(save ? 1 : 2);
    FinishStep(false);
    return 1;
}

int CPlayStepMachine::StepHanchanEnd(int& ended)
{
    if (m_nSub == 0)
    {
        // The closing announcement gets its own call and wait, so the game is not ended while it
        // is still to be heard.
        m_E.PlayAnnounce(1);
        StartAnnounceWait();
        m_nSub = 1;
        return 1;
    }
    // The step is closed before the game it belongs to, and ended then tells the caller of RunStep
    // that the match is over.
    EndPlayStep();
    m_E.EndGame();
    ended = 1;
    return 1;
}
