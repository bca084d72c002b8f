/*
 * Plays the overlays that interrupt a step: the dice roll, the opening of a dora marker, a
 * declaration's speech, the hand arrangement and a tutorial page. RunOverlay picks one by
 * m_nOverlay, and each keeps its place in m_nOverlaySub between calls. A return of 1 asks for
 * another call at once, while 0 lets the program idle. An overlay ends itself with EndOverlay,
 * which clears its parameters but not the waits, so a pause started beside it still holds the step
 * back.
 */
#include "engine/DiceRoll.h"
#include "engine/GameEngine.h"
#include "engine/PlayStepMachine.h"

#include <string>

namespace
{
constexpr int kRollFrameMs = 33;
constexpr int kGuideStepMs = 500;
constexpr int kGuideBlinks = 8;
// Sound effects.
constexpr int kSeDiceHit = 1;
constexpr int kSeDiceWall = 2;
constexpr int kSeDoraOpen = 3;
// Presentation switch 0: the dice roll is animated.
constexpr int kSwitchDice = 0;
// Face expressions.
constexpr int kFaceNormal = 1;
// Background music stepped up by each riichi declaration.
constexpr int kBgmHand = 17;
} // namespace

// Depends on the overlay parameter, which EndOverlay resets, so the reference has to be taken
// before that.
DiceRecord& CPlayStepMachine::RollDice() { return m_E.GetDice(m_nOverlayParam1 == 1 ? 1 : 0); }

bool CPlayStepMachine::Tutorial(int page)
{
    // The pages exist only in the beginner parlour; elsewhere no overlay
    // starts, so no frame is spent on them.
    if (m_E.GetGameType() != kGameLevel1 || IsSilent())
        return false;
    StartOverlay(kOverlayTutorial, page, 0);
    return true;
}

int CPlayStepMachine::RunOverlay(int& panelsDirty, uint32_t& layerFlags)
{
    switch (m_nOverlay)
    {
    case kOverlayDice:
        return OverlayDice(layerFlags);
    case kOverlayDora:
        return OverlayDora(layerFlags);
    case kOverlayDeclare:
        return OverlayDeclare(panelsDirty);
    case kOverlayArrange:
        return OverlayArrange(layerFlags);
    case kOverlayTutorial:
        return OverlayTutorial(layerFlags);
    default:
        // An unknown kind ends at once, so it cannot block the step for good.
        EndOverlay();
        return 1;
    }
}

// ---- dice roll

int CPlayStepMachine::OverlayDice(uint32_t& layerFlags)
{
    DiceRecord& dice = RollDice();
    // A silent game computes the roll at once: the same values give the
    // same dice either way.
    const bool animated = m_E.GetOption(EngineOption::Event, kSwitchDice) != 0 && !IsSilent();
    const bool guideSetting = m_E.GetSysGame().ShowDiceGuide != 0;
    // Shift hurries the guide on.
    const int guideMs = m_fShiftHeld ? kRollFrameMs : kGuideStepMs;
    switch (m_nOverlaySub)
    {
    case kDicePause:
        m_nOverlaySub = kDiceStart;
        StartWait(500);
        // In a silent game StartWait sets nothing, and 1 goes straight on to the next stage; with
        // a pause set, 0 lets the program idle. The stage is advanced beforehand because the next
        // call comes only after the pause.
        return m_fWait ? 0 : 1;
    case kDiceStart:
        CDiceRoll::Start(dice);
        m_nRollFrame = 0;
        // A skip left over from earlier must not cut this roll short.
        m_fSkip = 0;
        m_nOverlaySub = kDiceRolling;
        StartWait(kRollFrameMs);
        return m_fWait ? 0 : 1;
    case kDiceRolling:
        for (;;)
        {
            // Frame is called for each number in turn even after a skip, so a shortened roll
            // passes through the same frames as a full one.
            const CDiceRoll::FrameResult hit = CDiceRoll::Frame(dice, m_nRollFrame);
            if (animated || !m_fSkip)
            {
                if (hit.collided)
                    m_E.PlaySoundEffect(kSeDiceHit, kNoPosition);
                if (hit.bounced)
                    m_E.PlaySoundEffect(kSeDiceWall, kNoPosition);
            }
            layerFlags |= kLayerDice;
            ++m_nRollFrame;
            if (m_nRollFrame >= CDiceRoll::kFrames)
            {
                if (!animated)
                    m_E.PlaySoundEffect(kSeDiceHit, kNoPosition);
                m_nOverlaySub = kDiceGuideStart;
                StartWait(1000);
                return m_fWait ? 0 : 1;
            }
            if (animated && !m_fSkip)
            {
                // The roll slows towards its end: up to frame 55 the wait is 33 ms, at frame 60 it
                // is 33 + 25 = 58 ms. With Shift the base is 0, so frame 60 waits 25 ms and the
                // early frames start no wait at all.
                int ms = m_fShiftHeld ? 0 : kRollFrameMs;
                if (m_nRollFrame > 55)
                    ms += 5 * (m_nRollFrame - 55);
                StartWait(ms);
                return m_fWait ? 0 : 1;
            }
            // Without the animation, or once the user cut it short, the
            // remaining frames are computed at once.
        }
    case kDiceGuideStart:
        if (guideSetting && m_fDiceGuide)
        {
            dice.guideShown = 1;
            dice.guideCount = 1;
            layerFlags |= kLayerDice;
            m_nOverlaySub = kDiceGuideCount;
            StartWait(guideMs);
            return m_fWait ? 0 : 1;
        }
        EndOverlay();
        StartWait(500);
        return m_fWait ? 0 : 1;
    case kDiceGuideCount:
        if (!guideSetting)
            break;
        // The count starts at 1 and goes up to the sum plus 2: a roll of 7 counts to 9, one step
        // per guideMs.
        if (dice.guideCount < dice.GetSum() + 2)
        {
            ++dice.guideCount;
            layerFlags |= kLayerDice;
            StartWait(guideMs);
            return m_fWait ? 0 : 1;
        }
        m_nGuideBlink = 0;
        m_nOverlaySub = kDiceGuideBlink;
        return 1;
    case kDiceGuideBlink:
        if (!guideSetting)
            break;
        if (m_nGuideBlink < kGuideBlinks)
        {
            // On, off, on, ... ending off after the eighth switch.
            dice.guideShown = (m_nGuideBlink % 2 == 0) ? 1 : 0;
            ++m_nGuideBlink;
            layerFlags |= kLayerDice;
            // The eighth switch has no wait of its own but runs on into the ending below.
            if (m_nGuideBlink < kGuideBlinks)
            {
                StartWait(guideMs);
                return m_fWait ? 0 : 1;
            }
        }
        dice.guideShown = 0;
        layerFlags |= kLayerDice;
        EndOverlay();
        StartWait(m_fShiftHeld ? 500 : 1000);
        return m_fWait ? 0 : 1;
    default:
        EndOverlay();
        return 1;
    }
    // The guide setting was switched off during the count.
    dice.guideShown = 0;
    layerFlags |= kLayerDice;
    EndOverlay();
    StartWait(500);
    return m_fWait ? 0 : 1;
}

// ---- dora marker

int CPlayStepMachine::OverlayDora(uint32_t& layerFlags)
{
    const int marker = m_nOverlayParam1;
    if (m_nOverlaySub == 0)
    {
        // The marker is held at state 1 for one speed pause, and the second call then sets it to
        // 2.
        m_E.SetMarker(marker, 1);
        layerFlags |= kLayerWall;
        m_E.PlaySoundEffect(kSeDoraOpen, kNoPosition);
        StartSpeedWait();
        m_nOverlaySub = 1;
        return 1;
    }
    m_E.SetMarker(marker, 2);
    layerFlags |= kLayerWall;
    if (m_E.GetGameType() == kGameLevel1)
        Host().Screen().UpdateTileName();
    EndOverlay();
    StartSpeedWait();
    return 1;
}

// ---- declaration speech

int CPlayStepMachine::OverlayDeclare(int& panelsDirty)
{
    const int kind = m_nOverlayParam2;
    const int param = m_nOverlayParam1;
    // Holds the seat of an earlier declaration until the start stage has decoded the new one, so
    // that stage must not use seat or pos.
    const int seat = m_nOverlaySeat;
    const int pos = m_E.Seats().SeatToPos(seat);
    switch (m_nOverlaySub)
    {
    case kDeclareStart:
    {
        Host().Faces().EndSerifu();
        Host().Faces().HideAllBalloons();
        Host().Faces().SetFaceAnimationMode(1);
        int event = 0;
        if (kind == 0)
        {
            // The sign bit marks an open riichi: 0x80000002 is seat 2 with event 6, a plain 2 is
            // seat 2 with event 5.
            m_nOverlaySeat = param & 0x7FFFFFFF;
            event = param < 0 ? 6 : 5;
        }
        else if (kind == 1)
        {
            m_nOverlaySeat = param & 0xFFFF;
            event = 2;
        }
        else
        {
            // The low byte is the seat and bits 16 to 23 are the call: 0x00070001 is seat 1 with
            // call 7, which gives event 1, pon. A call other than 6 or 7 is spoken as a kan.
            m_nOverlaySeat = param & 0xFF;
            const int call = (param >> 16) & 0xFF;
            event = call == 6 ? 0 : call == 7 ? 1 : 2;
        }
        m_nOverlayEvent = event;
        m_nOverlaySeat &= 3;
        panelsDirty = 1;
        // Seat and event are decoded by now, but no later stage runs, so a silent game has no line
        // and no change of music here.
        if (IsSilent())
        {
            EndOverlay();
            return 1;
        }
        m_nOverlaySub = kDeclareLine;
        return 1;
    }
    case kDeclareLine:
    {
        // A skip stops the animation still running; without one this stage repeats until the
        // animation has ended, so the new expression does not cut into it.
        if (WasWaitSkipped())
            Host().Faces().StopFaceAnimation(pos);
        if (Host().Faces().IsFaceAnimating(pos))
            return 1;
        // Speech-line events 0-6 and their faces: chi 2, pon 3, kan 4,
        // riichi 6, open riichi 7.
        static constexpr int kExpression[7] = {2, 3, 4, 0, 0, 6, 7};
        Host().Faces().StartFaceAnimation(pos, kExpression[m_nOverlayEvent], -1);
        if (kind == 0)
        {
            Host().Faces().ShowFacePanel(kNoPosition, 0);
        }
        else
        {
            Host().Faces().ShowFacePanel(pos, 0);
            Host().Screen().BringPanelToTop(1 + pos);
        }
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        std::string line;
        m_E.PickSerifu(line, slot, m_nOverlayEvent, CGameEngine::PointsRankOfPoints(ShownPoints(seat)));
        Host().Faces().ShowBalloon(pos, line, 0);
        m_nOverlayVariant = m_E.PlayVoice(slot, m_nOverlayEvent, -1);
        // A negative variant means no voice to wait for, and the line then stays for a fixed time.
        // The wait gets the variant PlayVoice returned, as IsVoiceDone and StopVoice are later
        // asked about that one.
        if (m_nOverlayVariant >= 0)
            StartVoiceWait(slot, m_nOverlayEvent, m_nOverlayVariant);
        else
            StartWait(kNoVoiceMs);
        panelsDirty = 1;
        m_nOverlaySub = kDeclareMusic;
        return 1;
    }
    case kDeclareMusic:
        if (kind == 0)
        {
            // Each riichi raises the hand's music one step.
            const int track = m_E.GetBgmTrack();
            // Track 17 goes to 8, 8 to 9 and 9 to 10. Any other track stays, so from 17 a fourth
            // riichi changes nothing.
            if (track == kBgmHand || track == 8 || track == 9)
                m_E.PlayBgm(track == kBgmHand ? 8 : track + 1);
        }
        m_nOverlaySub = kDeclareLineEnd;
        return 1;
    case kDeclareLineEnd:
        if (WasWaitSkipped())
            Host().Faces().StopFaceAnimation(pos);
        if (Host().Faces().IsFaceAnimating(pos))
            return 1;
        if (kind != 0)
            Host().Faces().StartFaceAnimation(pos, kFaceNormal, -1);
        m_nOverlaySub = kDeclareDone;
        return 1;
    default:
        // A riichi leaves the face panel and the animation mode as they are; the other calls put
        // them back here.
        if (kind != 0)
        {
            Host().Faces().HideFacePanel(pos);
            Host().Faces().SetFaceAnimationMode(0);
            Host().Faces().SetChatterTimer(true);
        }
        panelsDirty = 1;
        EndOverlay();
        return 1;
    }
}

// ---- hand arrangement

int CPlayStepMachine::OverlayArrange(uint32_t& layerFlags)
{
    const int seat = m_E.Seats().GetSeatAtPos(0) & 3;
    const bool ownTurn = m_nStep == PSTEP_TURN && m_E.m_nSelectMode == kSelectTurn;
    HandCopy& shown = m_E.GetShownCopy().seat[static_cast<std::size_t>(seat)].hand;
    switch (m_nOverlaySub)
    {
    case kArrangeStart:
        // Input routing lifts and drops the tiles while Shift is held.
        m_nOverlayParam1 = -1;
        m_nOverlayParam2 = -1;
        m_nOverlayTile = -1;
        // The tile under the cursor is remembered by its code, as its place can change while tiles
        // are moved. -1 means there is nothing to find again.
        if (ownTurn)
        {
            const int place = m_E.m_nSelectCursor;
            if (place >= 0 && place < HandCopy::kTiles)
                m_nOverlayTile = shown.CodeAt(shown.order[static_cast<std::size_t>(place)]);
        }
        layerFlags |= kLayerHand << seat;
        Host().Screen().RefreshCursor();
        Host().Screen().UpdateActionBar();
        m_nOverlaySub = kArrangeHeld;
        return 1;
    case kArrangeHeld:
        if (m_fShiftHeld)
            return 0;
        m_nOverlaySub = kArrangeDone;
        return 1;
    default:
    {
        // The new order lasts only while Shift is held, unless the player's
        // character keeps its hand unsorted.
        if (!m_E.IsNoAutoSort(m_E.Seats().GetPlayerAtPos(0)))
            shown = m_E.GetIncomingCopy().seat[static_cast<std::size_t>(seat)].hand;
        // Needs the user's own turn both at the start, where the tile was noted, and now. The
        // cursor goes to the first place with that code, which may be another copy of an equal
        // tile; without a match it stays where it is.
        if (ownTurn && m_nOverlayTile >= 0)
        {
            for (int place = 0; place < HandCopy::kTiles; ++place)
            {
                if (shown.CodeAt(shown.order[static_cast<std::size_t>(place)]) == m_nOverlayTile)
                {
                    m_E.SetSelectCursor(place);
                    break;
                }
            }
        }
        layerFlags |= kLayerHand << seat;
        Host().Screen().RefreshCursor();
        EndOverlay();
        Host().Screen().UpdateActionBar();
        return 1;
    }
    }
}

// ---- tutorial page

int CPlayStepMachine::OverlayTutorial(uint32_t& layerFlags)
{
    switch (m_nOverlaySub)
    {
    case kPageOpen:
        // A page that does not open ends the overlay, so the step is not left waiting for it to
        // close.
        if (!Host().Screen().ShowTutorial(m_nOverlayParam1))
        {
            EndOverlay();
            return 1;
        }
        m_nOverlaySub = kPageShown;
        return 1;
    case kPageShown:
        // Input routing closes the page (its button or Enter).
        if (Host().Screen().IsTutorialOpen())
            return 0;
        m_nOverlaySub = kPageClosed;
        return 1;
    default:
        Host().Screen().HideTutorial();
        // Marks every layer, so the whole picture is drawn again once the page is gone.
        layerFlags |= 0xFFFFFFFFu;
        EndOverlay();
        return 1;
    }
}
