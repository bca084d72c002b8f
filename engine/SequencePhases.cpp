/*
 * Drives a match as a state machine: RunSequence reads the engine's current phase, passes it to
 * the matching Phase method and returns one event code, while the phase to run on the next call is
 * stored in the engine. Setup, seat draw and first-dealer rolls lead into the main loop, where the
 * table is stepped; the hand, turn, claim, result and match-end phases branch off from there and
 * come back. A host also sends the steps to its guests and waits in kPhaseReplies until they
 * answer or time runs out. PollNet serves a guest, whose events come from the network.
 */
#include "engine/GameEngine.h"
#include "engine/GameSaveBody.h"
#include "engine/GameSequence.h"
#include "engine/PlayStepMachine.h"
#include "game/TakuGame.h"
#include "platform/Clock.h"

#include <array>
#include <string>

namespace
{
// Answers of the vs-human record question.
constexpr int kRecordSave = 1;
// Ends the question for the whole table, while kPassRecord moves it on to the next member.
constexpr int kRecordSkip = 2;
// Also stands in for a remote member that does not answer in time and for an action left
// undecided.
constexpr int kPassRecord = 3;
constexpr int kDemoWaremeCounts = 20;
// The stacks of one side of the wall.
constexpr int kStacksPerSide = 17;
// How often the thinking is asked again for a user in auto play whose
// choice the table refused.
constexpr int kAutoPlayRetries = 1;
} // namespace

// ---- network helpers

bool CGameSequence::Send(int code, int slot, int param)
{
    // Reports success when this machine is not the host, so the phases can call it in local play
    // without a test of their own.
    if (!IsHost())
        return true;
    return Host().Net().NetSend(code, slot, param);
}

void CGameSequence::StampReplyWait() { m_dwReplyWaitStart = platform::TimeGetTime(); }

bool CGameSequence::ReplyTimedOut(int limitMs) const
{
    // One start time serves all waits, so each StampReplyWait restarts the clock for whatever is
    // being waited for. The limit must not be negative: the cast would turn -1 into more than four
    // billion milliseconds.
    return platform::TimeGetTime() - m_dwReplyWaitStart >= static_cast<uint32_t>(limitMs);
}

// A guest presents an event before it answers, and a presentation with its
// dialogs and pauses can take a while: the host waits as long as a user may
// take over a turn, the longest of the decision limits.
int CGameSequence::PresentationLimit() const { return m_E.GetPlaySteps().GetTurnLimit(); }

void CGameSequence::ReplyWait(SeqPhase next)
{
    // Without guests there is nobody to wait for and the next phase is set at once. On a host it
    // is kept in m_nAfterReplies while kPhaseReplies polls. The marks have to be set before that
    // phase runs, because it goes on as soon as no reply is pending. Callers send their message
    // first and then return their own event, so the host presents the step while the guests do the
    // same.
    if (!IsHost())
    {
        m_E.SetSeqPhase(next);
        return;
    }
    Host().Net().NetMarkRepliesPending(-1);
    m_nAfterReplies = next;
    StampReplyWait();
    m_E.SetSeqPhase(kPhaseReplies);
}

int CGameSequence::PhaseReplies()
{
    // A guest that never answers must not stop the game: after the decision
    // limits the host goes on without it.
    if (Host().Net().NetIsReplyPending(-1) && !ReplyTimedOut(PresentationLimit()))
        return kSeqNothing;
    // Also removes the marks of guests that ran out of time, before the sequence leaves the wait.
    Host().Net().NetClearReplyMarks();
    m_E.SetSeqPhase(m_nAfterReplies);
    return kSeqNothing;
}

// ---- the phases

int CGameSequence::RunSequence(int& param, uint32_t& layerFlags)
{
    param = 0;
    const int phase = m_E.GetSeqPhase();
    // The tests rely on the order of the phase constants: each takes what the tests above let
    // through, up to the last phase of its group. A new phase therefore has to get a value inside
    // its group's range. The main loop is tested for equality ahead of the hand phases, and
    // kPhaseClaims itself goes to the claims because the turn test uses a plain less-than.
    if (phase <= kPhaseMatchStart)
        return PhaseSetup(param, layerFlags);
    if (phase <= kPhaseSekigimeFinish)
        return PhaseSekigime(param, layerFlags);
    if (phase <= kPhaseChichaDone)
        return PhaseChicha(param, layerFlags);
    if (phase == kPhaseMainLoop)
    {
        // StepTable gets variables of its own, and its flags are added to the caller's, so layers
        // that were already marked stay marked. The observer is told of events other than 0, and
        // before TableEvent handles them.
        int tparam = 0;
        uint32_t flags = 0;
        const int event = m_E.StepTable(tparam, flags);
        layerFlags |= flags;
        if (m_TableObserver && event != 0)
            m_TableObserver(event, tparam);
        return TableEvent(event, tparam, param, layerFlags);
    }
    if (phase <= kPhaseAfterDraw)
        return PhaseHand(param, layerFlags);
    if (phase < kPhaseClaims)
        return PhaseTurn(param, layerFlags);
    if (phase <= kPhaseCallMade)
        return PhaseClaims(param, layerFlags);
    if (phase <= kPhaseNextHand)
        return PhaseResults(param, layerFlags);
    if (phase <= kPhaseMatchStats)
        return PhaseMatchEnd(param, layerFlags);
    if (phase == kPhaseReplies)
        return PhaseReplies();
    return kSeqNothing;
}

int CGameSequence::PhaseSetup(int&, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    switch (phase)
    {
    case kPhaseStart:
    {
        const bool resuming = m_E.GetResumeFlag() != 0;
        if (!IsGuest())
        {
            // A rule or yaku file that cannot be read was reported; the game
            // does not start on a rule other than the one chosen.
            if (!m_E.LoadRuleAndYaku(resuming))
            {
                // The phase is not moved on, so the sequence stays at kPhaseStart with the end
                // requested.
                m_fEndRequested = 1;
                return kSeqNothing;
            }
            // A resume that stops at the settings is used up once the rule is loaded. The seat
            // draw and first-dealer sections delete the file in kPhaseSekigimeFinish and
            // kPhaseChichaChosen, and kPhaseChichaDone does so for a resume still flagged by then.
            if (resuming && m_E.GetResumeCode() == CGameSaveBody::kSectionSettings)
                m_E.DeleteResumeFile();
        }
        if (IsNet())
        {
            // Both answers are kept so that kPhaseSendYaku can compare them with the network's
            // answers at that time and report a change in between.
            m_fNetHost = IsHost() ? 1 : 0;
            m_fNetSetupByHost = Host().Net().NetIsSetupByHost() ? 1 : 0;
            if (m_fNetSetupByHost)
            {
                Host().Net().NetSendHostStartRequest();
            }
            else if (IsHost())
            {
                // The rule must reach the guests: the phase is tried again
                // until the send is accepted.
                if (!Host().Net().NetSend(nmsg::kRule, -1, 0))
                    return kSeqNothing;
                // Reached after the rule was accepted, so the yaku follow it. When the setup comes
                // by host data this is passed over, and kPhaseSendYaku skips its sending loop as
                // well.
                m_nYakuSendIndex = 0;
            }
        }
        m_E.SetSeqPhase(kPhaseSendYaku);
        return kSeqNothing;
    }
    case kPhaseSendYaku:
        if (IsNet())
        {
            if (m_fNetHost != (IsHost() ? 1 : 0))
                Host().App().ShowMessage(0, "メモリ破壊が起きました(IsNetMaster)", EngineMessageIcon::Error);
            if (m_fNetSetupByHost != (Host().Net().NetIsSetupByHost() ? 1 : 0))
                Host().App().ShowMessage(0, "メモリ破壊が起きました(NET_IsSetupByHost)",
                                         EngineMessageIcon::Error);
        }
        if (IsHost())
        {
            if (!m_fNetSetupByHost)
            {
                // One batch goes out per call. NetSendYaku gets the first index and returns how
                // many it sent: if it sent 100 each time, the index would go 100, 200, 300 and the
                // loop would end on the fourth call. A return of 0 or less ends the game, as the
                // index could not advance.
                if (m_nYakuSendIndex < 255)
                {
                    const int sent = Host().Net().NetSendYaku(m_nYakuSendIndex);
                    if (sent <= 0)
                    {
                        m_fEndRequested = 1;
                        return kSeqNothing;
                    }
                    m_nYakuSendIndex += sent;
                    return kSeqNothing;
                }
            }
            // The table opens with every player's face on its plate. (The
            // host data's end is taken once: it is looked at afterwards.)
            if (!Host().Net().NetFacesReady())
                return kSeqNothing;
            if (m_fNetSetupByHost && !Host().Net().NetCheckHostDataEnd())
                return kSeqNothing;
            Send(nmsg::kInit);
            Host().Net().NetMarkRepliesPending(-1);
            StampReplyWait();
        }
        m_E.SetSeqPhase(kPhaseInitReplies);
        return kSeqGameBegins;
    case kPhaseInitReplies:
        if (IsNet() && Host().Net().NetIsReplyPending(-1) && !ReplyTimedOut(PresentationLimit()))
            return kSeqNothing;
        m_E.SetSeqPhase(kPhaseMatchStart);
        return kSeqNothing;
    case kPhaseMatchStart:
        if (IsHost())
        {
            if (Host().Net().NetIsReplyPending(-1) && !ReplyTimedOut(PresentationLimit()))
                return kSeqNothing;
            // Every table has shown its players by now: the faces go out
            // before the match starts, so that none is drawn over.
            if (!m_fFacesSent)
            {
                // The phase stays the same while kSeqFaceData is returned, so the flag is what
                // lets the next call go past this point and start the match.
                m_fFacesSent = 1;
                return kSeqFaceData;
            }
            Host().Net().NetClearReplyMarks();
            Send(nmsg::kHanchanStart);
            // These marks are not polled in kPhaseReplies: kPhaseSekigime waits for them itself
            // before it begins the seat draw.
            Host().Net().NetMarkRepliesPending(-1);
            StampReplyWait();
        }
        m_E.SetSeqPhase(kPhaseSekigime);
        return kSeqGreeting;
    default:
        return kSeqNothing;
    }
}

int CGameSequence::PhaseSekigime(int&, uint32_t&)
{
    SekigimeRecord& draw = m_E.GetSekigime();
    const int phase = m_E.GetSeqPhase();
    switch (phase)
    {
    case kPhaseSekigime:
        if (IsNet() && Host().Net().NetIsReplyPending(-1) && !ReplyTimedOut(PresentationLimit()))
            return kSeqNothing;
        Host().Net().NetClearReplyMarks();
        // This test has to come before SetupSekigime, so that a resumed game does not get a new
        // draw. A demo skips the picks too, but only after the setup, because kPhaseSekigimeDone
        // hands out draw.tiles for it.
        if (m_E.GetResumeFlag())
        {
            m_E.SetSeqPhase(kPhaseSekigimeDone);
            return kSeqNothing;
        }
        m_E.SetupSekigime();
        if (m_E.IsDemo())
        {
            m_E.SetSeqPhase(kPhaseSekigimeDone);
            return kSeqNothing;
        }
        Send(nmsg::kSekigime);
        m_E.SetSeqPhase(kPhaseSekigimePicker);
        return kSeqSekigimeBegins;
    case kPhaseSekigimePicker:
    {
        if (draw.pickersLeft <= 0)
        {
            m_E.SetSeqPhase(kPhaseSekigimeDone);
            return kSeqNothing;
        }
        // The last picker has no choice, so neither the user nor a remote player is asked and the
        // one free tile is turned.
        if (draw.pickersLeft == 1)
        {
            m_E.SetSelectCursor(m_E.FirstFreeWindTile());
            m_E.SetSeqPhase(kPhaseSekigimeTurn);
            return kSeqNothing;
        }
        const int picker = draw.nextPicker & 3;
        switch (m_E.Seats().GetControl(picker))
        {
        case kControlUser:
            m_E.SetSeqPhase(kPhaseSekigimeUserPick);
            return kSeqNothing;
        case kControlRemote:
            Send(nmsg::kSekigimeSelect, picker);
            m_nWaitSlot = picker;
            StampReplyWait();
            m_E.SetSeqPhase(kPhaseSekigimeRemotePick);
            return kSeqNothing;
        default:
        {
            // Draws again until a free tile comes up. At least two pickers are left in this
            // branch, and each pick uses up one tile and one picker together, so the loop finds a
            // free tile.
            int tile = m_E.Random() % 4;
            while (!m_E.IsWindTileFree(tile))
                tile = m_E.Random() % 4;
            m_E.SetSelectCursor(tile);
            m_E.SetSeqPhase(kPhaseSekigimeTurn);
            return kSeqNothing;
        }
        }
    }
    case kPhaseSekigimeUserPick:
        // The next phase is set before the user is asked. It reads the select cursor when it runs,
        // and puts the first free tile in its place if the cursor points at a taken one.
        m_E.SetSeqPhase(kPhaseSekigimeTurn);
        return kSeqSekigimeSelect;
    case kPhaseSekigimeRemotePick:
    {
        int kind = 0;
        int value = 0;
        // The kind field of the reply carries the tile. A reply that names a taken tile is not
        // used, and the wait goes on until a usable one arrives or the pick limit is over.
        if (Host().Net().NetTakeReply(m_nWaitSlot, nmsg::kSekigimeSelect, kind, value) &&
            m_E.IsWindTileFree(kind))
        {
            m_E.SetSelectCursor(kind);
        }
        else if (ReplyTimedOut(m_E.GetPlaySteps().GetPickLimit()))
        {
            // The remote player let the pick run out: the first free tile.
            m_E.SetSelectCursor(m_E.FirstFreeWindTile());
        }
        else
        {
            return kSeqNothing;
        }
        m_E.SetSeqPhase(kPhaseSekigimeTurn);
        return kSeqNothing;
    }
    case kPhaseSekigimeTurn:
    {
        const int tile = m_E.m_nSelectCursor;
        if (!m_E.IsWindTileFree(tile))
            m_E.SetSelectCursor(m_E.FirstFreeWindTile());
        // The tile passes through stage 1 here and stage 2 in the next phase, each with its own
        // message and kSeqSekigimeTurn event, before kPhaseSekigimeTaken gives it to the picker.
        draw.turned[static_cast<std::size_t>(m_E.m_nSelectCursor & 3)] = 1;
        Send(nmsg::kSekigimeMekuru1);
        m_E.SetSeqPhase(kPhaseSekigimeTurned);
        return kSeqSekigimeTurn;
    }
    case kPhaseSekigimeTurned:
        draw.turned[static_cast<std::size_t>(m_E.m_nSelectCursor & 3)] = 2;
        Send(nmsg::kSekigimeMekuru2);
        m_E.SetSeqPhase(kPhaseSekigimeTaken);
        return kSeqSekigimeTurn;
    case kPhaseSekigimeTaken:
    {
        const std::size_t tile = static_cast<std::size_t>(m_E.m_nSelectCursor & 3);
        const std::size_t picker = static_cast<std::size_t>(draw.nextPicker & 3);
        // The wind must be copied before the tile is marked, since the mark overwrites it. The
        // picker index wraps from 3 to 0, so it is pickersLeft that tells when the draw is over.
        draw.drawnWind[picker] = draw.tiles[tile];
        draw.tiles[tile] = kWindTileTaken;
        draw.nextPicker = (draw.nextPicker + 1) & 3;
        --draw.pickersLeft;
        Send(nmsg::kSekigimeMekureta);
        ReplyWait(kPhaseSekigimeNextPicker);
        return kSeqSekigimeTaken;
    }
    case kPhaseSekigimeNextPicker:
        m_E.SetSeqPhase(kPhaseSekigimePicker);
        return kSeqNothing;
    case kPhaseSekigimeDone:
        if (m_E.IsDemo())
        {
            // No picks were made in a demo: slot 0 gets the wind of tile 0, slot 1 that of tile 1,
            // and so on.
            for (std::size_t slot = 0; slot < 4; ++slot)
                draw.drawnWind[slot] = draw.tiles[slot];
            draw.pickersLeft = 0;
        }
        Send(nmsg::kSekigimeFinish);
        m_E.SetSeqPhase(kPhaseSekigimeFinish);
        return kSeqSekigimeDone;
    case kPhaseSekigimeFinish:
        if (m_E.GetResumeFlag() && m_E.GetResumeCode() == CGameSaveBody::kSectionSekigime)
            m_E.DeleteResumeFile();
        Send(nmsg::kSekigimeFinish2);
        m_E.SetSeqPhase(kPhaseChichaRoll1);
        return kSeqChichaPrepared;
    default:
        return kSeqNothing;
    }
}

int CGameSequence::PhaseChicha(int&, uint32_t& layerFlags)
{
    const int phase = m_E.GetSeqPhase();
    DiceRecord& roll1 = m_E.GetDice(0);
    DiceRecord& roll2 = m_E.GetDice(1);
    switch (phase)
    {
    case kPhaseChichaRoll1:
    {
        m_E.ResetDice(0);
        m_E.FillDiceRandom(0);
        // The first dealer candidate is a display position, while the thrower is a player slot,
        // hence the conversion.
        roll1.thrower = m_E.Seats().GetPlayerAtPos(m_E.GetFirstDealerCandidate() & 3);
        roll1.guideShown = 0;
        roll1.guideCount = 0;
        // A resumed game keeps the candidate it was loaded with and a demo draws one at random.
        // Both go straight to kPhaseChichaChosen without sending or showing a roll.
        if (m_E.GetResumeFlag())
        {
            m_E.SetSeqPhase(kPhaseChichaChosen);
            return kSeqNothing;
        }
        if (m_E.IsDemo())
        {
            m_E.SetFirstDealerCandidate(m_E.Random() % 4);
            m_E.SetSeqPhase(kPhaseChichaChosen);
            return kSeqNothing;
        }
        Send(nmsg::kChichagime);
        ReplyWait(kPhaseChichaRoll2);
        return kSeqChichaRoll1;
    }
    case kPhaseChichaRoll2:
    {
        // The thrower counts as the first seat of the pips.
        const int pos = (m_E.GetFirstDealerCandidate() + roll1.GetSum() + 1) & 3;
        // GetSum is two below the pips, as the + 2 for the wall count shows. From position 1 a
        // throw of 7 pips gives (1 + 5 + 1) & 3 = 3, the seventh seat when position 1 is counted
        // as the first.
        m_E.SetFirstDealerCandidate(pos);
        // The second roll starts where the first one left the dice.
        roll2 = roll1;
        m_E.FillDiceRandom(1);
        roll2.thrower = m_E.Seats().GetPlayerAtPos(pos);
        Send(nmsg::kChichagime2);
        ReplyWait(kPhaseChichaChosen);
        return kSeqChichaRoll2;
    }
    case kPhaseChichaChosen:
    {
        const bool resuming = m_E.GetResumeFlag() != 0;
        if (resuming && m_E.GetResumeCode() == CGameSaveBody::kSectionFirstDealer)
            m_E.DeleteResumeFile();
        // The second roll counts on from the position that the first one found. A resumed or demo
        // candidate is already the final one, so the dice must not move it again.
        if (!resuming && !m_E.IsDemo())
            m_E.SetFirstDealerCandidate((m_E.GetFirstDealerCandidate() + roll2.GetSum() + 1) & 3);
        // The candidate is a position and the table wants a seat. A position without a seat gives
        // -1, which becomes seat 0.
        int dealer = m_E.Seats().GetSeatAtPos(m_E.GetFirstDealerCandidate() & 3);
        if (dealer < 0)
            dealer = 0;
        CTakuGame& table = Table();
        const EngineDebugState debug = Host().Debug().GetDebugState();
        if (debug.loaded && debug.dealerEdit)
        {
            Host().Debug().DebugOyaEdit(table, dealer);
            dealer &= 3;
        }
        table.SetFirstDealer(dealer);
        uint32_t changes = 0;
        table.StartMatch(&changes);
        // The restore has to follow StartMatch, so that the saved table replaces the fresh one and
        // not the other way round. A resume without a snapshot plays on from the fresh start and
        // does not keep this roll's dice records.
        if (resuming && !m_E.GetResumeSnapshot().empty())
            RestoreResumedTable(layerFlags);
        else if (!resuming)
        {
            m_E.KeepDiceRecords();
            if (debug.loaded && debug.startRound > 0)
                table.SetHandCount(debug.startRound);
        }
        Send(nmsg::kChichagimeFinish, -1, dealer);
        m_E.SetSeqPhase(kPhaseChichaDone);
        return kSeqChichaChosen;
    }
    case kPhaseChichaDone:
        if (m_E.GetResumeFlag())
        {
            m_E.DeleteResumeFile();
            if (m_E.IsReplaying())
                Host().Faces().SetRepeatPanel(true, 0, 1, 0);
            else
                Host().Faces().SetRepeatPanel(false, 0, 0, 0);
        }
        layerFlags |= kLayerWholeTable;
        m_nKeptNetCode = 0;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    default:
        return kSeqNothing;
    }
}

void CGameSequence::SetWallBreakFromDice(const DiceRecord& roll1, const DiceRecord& roll2)
{
    // With Dice1 one roll gives both side and count: a thrower at position 0 with 7 pips breaks
    // side (0 + 5 + 1) & 3 = 2 at 7. Otherwise the second thrower's side is broken at the pips of
    // both rolls, so 7 and 9 give 16. That case needs m_nSecondThrowerPos and m_nFirstTotal, which
    // kPhaseWaremeRoll2 or RestoreResumedTable must have set before.
    if (m_E.GetRule().Dice1)
        SetWallBreak((m_nThrowerPos + roll1.GetSum() + 1) & 3, roll1.GetSum() + 2);
    else
        SetWallBreak(m_nSecondThrowerPos, m_nFirstTotal + roll2.GetSum() + 2);
}

void CGameSequence::SetWallBreak(int side, int count)
{
    // The total is kept as thrown, before the count is brought down to one side.
    m_nWaremeTotal = count;
    // A count beyond one side's 17 stacks goes on along the previous side.
    if (count >= kStacksPerSide)
    {
        // A count of 20 on side 0 becomes 3 on side 3, and exactly 17 becomes 0 there. One step is
        // enough, since two rolls reach 24 at most and leave 7.
        count -= kStacksPerSide;
        side = (side + 3) & 3;
    }
    m_nWaremeSide = side;
    m_nWaremeCount = count;
}

bool CGameSequence::SetWallBreakShown(int side, int count, int total)
{
    // Two rolls of two dice, each counted from 2, reach 24 at most; a count
    // beyond a side's 17 stacks has already gone on to the previous side.
    constexpr int kMaxTotal = 24;
    // All three values are checked before the first is stored, so a refused break leaves the
    // present one as it was. The count must already be the reduced one, while the total may go
    // beyond a side.
    if (side < 0 || side > 3 || count < 0 || count >= kStacksPerSide || total < 0 || total > kMaxTotal)
        return false;
    m_nWaremeSide = side;
    m_nWaremeCount = count;
    m_nWaremeTotal = total;
    return true;
}

void CGameSequence::RestoreResumedTable(uint32_t& layerFlags)
{
    CTakuGame& table = Table();
    // The table has to be back before its state is copied and published, and before its dealer is
    // asked for below.
    m_E.RestoreTableFromResume();
    m_E.StatsToSeats();
    m_E.RefreshSeatParams();
    m_E.CopyTableState(kLayerWholeTable);
    m_E.PublishTableState(kLayerWholeTable);
    m_E.RestoreDiceRecords();
    // The wall breaks where the hand's dice broke it: the kept rolls, thrown
    // first by the dealer, give the same break as when they were thrown, so
    // the wall stands as it stood and the draws go on from the same end.
    const DiceRecord& roll1 = m_E.GetDice(0);
    // SeatToPos answers 4 for a seat without a position; the mask makes that position 0, so the
    // side stays in the range 0 to 3.
    m_nThrowerPos = m_E.Seats().SeatToPos(table.GetDealer()) & 3;
    m_nSecondThrowerPos = (m_nThrowerPos + roll1.GetSum() + 1) & 3;
    m_nFirstTotal = roll1.GetSum() + 2;
    SetWallBreakFromDice(roll1, m_E.GetDice(1));
    const int viewer = m_E.Seats().GetSeatAtPos(0);
    if (m_E.m_fFirstAdvice)
    {
        for (int seat = 0; seat < table.GetSeatCount(); ++seat)
            m_E.RefreshOwnAdvice(seat);
    }
    if (viewer >= 0)
    {
        for (int seat = 0; seat < table.GetSeatCount(); ++seat)
        {
            // The seen marks are indexed by where the seat sits from the viewer: 0 next, 1
            // opposite, 2 previous. The test before it keeps out the viewer's own seat, for which
            // GetRelativeSeat gives -1.
            if (seat != viewer && m_E.GetDiscardSeen(CSeatMap::GetRelativeSeat(seat, viewer)))
                m_E.RefreshPairAdvice(seat, viewer);
        }
    }
    Host().Faces().ShowNamePlate(kNoPosition, 0);
    Host().Faces().UpdateSeatPanels(kNoPosition, 0);
    layerFlags |= kLayerWholeTable;
}

int CGameSequence::PhaseHand(int& param, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    CTakuGame& table = Table();
    DiceRecord& roll1 = m_E.GetDice(0);
    DiceRecord& roll2 = m_E.GetDice(1);
    const bool replay = m_E.IsReplaying();
    switch (phase)
    {
    case kPhaseHandStats:
        m_E.StatsToSeats();
        m_E.RefreshSeatParams();
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    case kPhaseWaremeRoll1:
    {
        // A demo throws no dice here; kPhaseWaremeSet picks its wall break at random.
        if (m_E.IsDemo())
        {
            m_E.SetSeqPhase(kPhaseWaremeSet);
            return kSeqNothing;
        }
        // A replayed hand rolls the same dice as its first play.
        if (replay)
            roll1 = m_RollStart[0];
        else
        {
            m_E.FillDiceRandom(0);
            // Copied before the thrower and guide fields are set, as those are worked out anew
            // each time the hand is played.
            m_RollStart[0] = roll1;
        }
        roll1.thrower = m_E.Seats().GetSeatPlayer(table.GetDealer());
        roll1.guideShown = 0;
        roll1.guideCount = 0;
        m_nThrowerPos = m_E.Seats().SeatToPos(table.GetDealer()) & 3;
        Send(nmsg::kHaipaikime);
        // With Dice1 the second roll is left out and the break is set from the first alone.
        ReplyWait(m_E.GetRule().Dice1 ? kPhaseWaremeSet : kPhaseWaremeRoll2);
        return kSeqWaremeRoll1;
    }
    case kPhaseWaremeRoll2:
    {
        // The second thrower is counted out from the first as in the first-dealer rolls.
        // SetWallBreakFromDice needs both values, so they are also worked out on a guest, which
        // fills in no second roll of its own here.
        m_nSecondThrowerPos = (m_nThrowerPos + roll1.GetSum() + 1) & 3;
        m_nFirstTotal = roll1.GetSum() + 2;
        if (!IsGuest())
        {
            if (replay)
                roll2 = m_RollStart[1];
            else
            {
                roll2 = roll1;
                m_E.FillDiceRandom(1);
                m_RollStart[1] = roll2;
            }
            roll2.thrower = m_E.Seats().GetPlayerAtPos(m_nSecondThrowerPos);
        }
        Send(nmsg::kHaipaikime2);
        ReplyWait(kPhaseWaremeSet);
        return kSeqWaremeRoll2;
    }
    case kPhaseWaremeSet:
    {
        if (m_E.IsDemo())
        {
            const int side = m_E.Random() % 4;
            // Gives counts from 4 to 23. As with thrown dice, SetWallBreak moves a count of 17 or
            // more on to the previous side.
            SetWallBreak(side, m_E.Random() % kDemoWaremeCounts + 4);
        }
        else
            SetWallBreakFromDice(roll1, roll2);
        // The broken side is a display position and is turned into a table seat. The table is told
        // kNoSeat when the rule does not use Wareme, so the seat of an earlier hand does not stay
        // in force.
        if (!IsGuest())
            table.SetWaremeSeat(m_E.GetRule().Wareme ? (m_E.Seats().GetSeatAtPos(m_nWaremeSide) & 3)
                                                     : CTaku::kNoSeat);
        Send(nmsg::kHaipaikimeFinish);
        m_nKeptNetCode = 15;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqWaremeSet;
    }
    case kPhaseBeforeDeal:
    {
        const EngineDebugState debug = Host().Debug().GetDebugState();
        if (debug.loaded)
        {
            if (debug.dealEdit)
                Host().Debug().DebugHaipaiEdit(table);
            if (debug.doraEdit)
                Host().Debug().DebugDoraEdit(table);
            if (debug.stacking)
                Host().Debug().DebugTsumikomi(table);
        }
        // Stays set through the deal until kPhaseAfterDraw clears it.
        m_fHoldTableData = 1;
        Send(nmsg::kPrevHaipai);
        m_nKeptNetCode = 16;
        ReplyWait(kPhaseMainLoop);
        return kSeqDealBegins;
    }
    // The three advice phases send one message per call, numbered 1 to 3. The first two return no
    // event; the last goes back to the main loop with kSeqFirstAdvice.
    case kPhaseAdvicePos1:
        Send(nmsg::kAdviceDirection, -1, 1);
        m_E.SetSeqPhase(kPhaseAdvicePos2);
        return kSeqNothing;
    case kPhaseAdvicePos2:
        Send(nmsg::kAdviceDirection, -1, 2);
        m_E.SetSeqPhase(kPhaseAdvicePos3);
        return kSeqNothing;
    case kPhaseAdvicePos3:
        Send(nmsg::kAdviceDirection1st, -1, 3);
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqFirstAdvice;
    case kPhaseAfterDraw:
        m_fHoldTableData = 0;
        Send(nmsg::kAfterTsumo, -1, m_nKeptParam);
        param = m_nKeptParam;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqDraw;
    default:
        // A phase in this group's range without a case of its own goes back to the main loop, so
        // the sequence does not stay on it.
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
}

void CGameSequence::ComputerFallback(int seat)
{
    // The table refused what the seat's thinking chose: the seat discards
    // instead, the drawn tile first, so the game never stalls on it.
    CTakuGame& table = Table();
    // The drawn tile is tried first, unless its place is negative, then the hand from its last
    // tile to its first, until the table takes a discard. It can end with none taken, and the
    // caller goes back to the main loop in either case.
    ++m_nComputerFallbacks;
    const HandCopy& hand = m_E.GetIncomingCopy().seat[static_cast<std::size_t>(seat & 3)].hand;
    const int drawn = hand.drawn;
    if (drawn >= 0 && table.SetTurnAction(kDecideDiscard, drawn))
        return;
    const int count = hand.count;
    for (int i = count - 1; i >= 0; --i)
        if (table.SetTurnAction(kDecideDiscard, i))
            return;
}

int CGameSequence::HandTurnToTable()
{
    CTakuGame& table = Table();
    const int seat = m_nTurnSeat;
    const int slot = m_E.Seats().GetSeatPlayer(seat);
    // A seat that no slot sits at counts as a computer seat, so the thinking decides for it.
    const int control = slot >= 0 ? m_E.Seats().GetControl(slot) : kControlComputer;
    int kind = kDecideThinking;
    int value = 0;
    if (control != kControlComputer)
    {
        // TakeHandOrder runs for every kind of action. A discard passes its place and goes on with
        // the place returned; another kind passes -1, and the comma expression keeps its value as
        // it was.
        kind = m_E.GetCurActionKind();
        value = m_E.GetCurActionValue();
        // The shown hand order becomes the table's; a discard's place is
        // checked against the hand.
        value =
            kind == kDecideDiscard ? m_E.TakeHandOrder(seat, value) : (m_E.TakeHandOrder(seat, -1), value);
    }
    if (table.SetTurnAction(kind, value))
    {
        // The counter is for refusals in a row, so an accepted action starts it again at zero.
        m_nAutoRefusals = 0;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
    // The user decides again. In auto play the thinking decides for the
    // user: it is asked once more, then a legal discard is made in its
    // place, so a choice the table keeps refusing cannot hold up the game.
    if (control == kControlUser && (!m_E.IsAutoPlay() || ++m_nAutoRefusals <= kAutoPlayRetries))
        return kSeqTurn;
    // A remote answer the table refuses counts as no answer: the seat's
    // thinking decides, as when the remote player's time runs out.
    if (control == kControlRemote && table.SetTurnAction(kDecideThinking, 0))
    {
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
    // A computer seat is not asked again: when not even a discard is taken
    // the table is not waiting for this turn, and the table itself says what
    // comes next.
    m_nAutoRefusals = 0;
    // A user in auto play gets here on the second refusal: the first raises the counter to 1 and
    // asks again, the second makes it 2, which is above kAutoPlayRetries. A remote seat gets here
    // when the table has refused its thinking as well.
    ComputerFallback(seat);
    m_E.SetSeqPhase(kPhaseMainLoop);
    return kSeqNothing;
}

int CGameSequence::PhaseTurn(int& param, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    CTakuGame& table = Table();
    switch (phase)
    {
    case kPhaseTurn:
    {
        // The seat is kept in a member because the turn goes on over several calls, and the reply
        // and hand-over phases work on the same seat.
        m_nTurnSeat = table.GetTurnSeat();
        const int slot = m_E.Seats().GetSeatPlayer(m_nTurnSeat);
        // Cleared before anyone is asked, so that the decision of an earlier turn is not taken for
        // this one.
        m_E.ClearCurAction();
        if (slot >= 0 && m_E.Seats().GetControl(slot) == kControlRemote)
        {
            m_nWaitSlot = slot;
            m_E.SetSeqPhase(kPhaseTurnAskRemote);
            return kSeqNothing;
        }
        // User and computer seats share this path: kSeqTurn names the seat to the caller, and
        // HandTurnToTable tells the two apart on the next call.
        m_E.SetSeqPhase(kPhaseTurnToTable);
        param = m_nTurnSeat;
        return kSeqTurn;
    }
    case kPhaseTurnAskRemote:
        m_E.ClearCurAction();
        Send(nmsg::kSelCurAct, m_nWaitSlot);
        StampReplyWait();
        m_E.SetSeqPhase(kPhaseTurnRemoteReply);
        return kSeqNothing;
    case kPhaseTurnRemoteReply:
    {
        int kind = 0;
        int value = 0;
        // The reply is looked for before the clock, so an answer that is there counts even when
        // the limit has just passed.
        if (Host().Net().NetTakeReply(m_nWaitSlot, nmsg::kSelCurAct, kind, value))
        {
            m_E.TakeTurnDecision(Decision::FromCode(kind, value));
        }
        else if (ReplyTimedOut(m_E.GetPlaySteps().GetTurnLimit()))
        {
            // The remote player let the turn run out: the drawn tile goes.
            m_E.TakeTurnDecision(Decision::Discard(m_E.GetDrawnTilePlace(m_nTurnSeat)));
        }
        else
        {
            return kSeqNothing;
        }
        m_E.SetSeqPhase(kPhaseTurnToTable);
        return kSeqNothing;
    }
    case kPhaseTurnToTable:
    {
        // On kSeqTurn the phase is still kPhaseTurnToTable, so the new decision is handed over on
        // the next call. The seat has to be given again, because RunSequence sets param to 0 at
        // the start of each call.
        const int event = HandTurnToTable();
        if (event == kSeqTurn)
            param = m_nTurnSeat;
        return event;
    }
    case kPhaseDiscardAdvice:
    {
        // The low two bits of the kept parameter are the discarder; guests and caller get the
        // whole value.
        const int discarder = m_nKeptParam & 3;
        for (int seat = 0; seat < table.GetSeatCount(); ++seat)
            if (seat != discarder)
                m_E.RefreshPairAdvice(discarder, seat);
        Send(nmsg::kAfterSute2, -1, m_nKeptParam);
        param = m_nKeptParam;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqDiscardSeen;
    }
    case kPhaseDiscardChecks:
    {
        const int seat = m_nKeptParam & 3;
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        const int control = slot >= 0 ? m_E.Seats().GetControl(slot) : kControlComputer;
        if (control == kControlRemote && IsHost())
        {
            // A send that is not accepted leaves the phase as it is, so it is tried again on the
            // next call before the discard goes on.
            if (!Host().Net().NetSendAdvice(nmsg::kAfterSuteSortUdAssist, seat))
                return kSeqNothing;
        }
        m_E.SetSeqPhase(kPhaseDiscardDone);
        return control == kControlUser ? kSeqUserDiscardNext : kSeqNothing;
    }
    case kPhaseDiscardDone:
        param = m_nKeptParam;
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqAfterDiscard;
    default:
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
}

void CGameSequence::AskClaimsAgain()
{
    // Starts the round of questions again at seat 0 with the full time limit. It neither prepares
    // the claims anew nor clears the current action, unlike kPhaseClaims.
    m_nClaimIndex = 0;
    StampReplyWait();
    m_E.SetSeqPhase(kPhaseClaimAdvice);
}

int CGameSequence::PhaseClaims(int& param, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    CTakuGame& table = Table();
    const int seats = table.GetSeatCount();
    switch (phase)
    {
    case kPhaseClaims:
    {
        m_E.ClearCurAction();
        m_E.PrepareClaims(m_nKeptParam);
        for (int seat = 0; seat < seats; ++seat)
        {
            if (m_E.GetClaimView().option[static_cast<std::size_t>(seat)] == 0)
                continue;
            const int slot = m_E.Seats().GetSeatPlayer(seat);
            // Computer seats are settled here at once. Users and remote players keep their options
            // and are asked in the phases that follow.
            if (slot < 0 || m_E.Seats().GetControl(slot) != kControlComputer)
                continue;
            int kind = kDecideThinking;
            int value = 0;
            // In a replay the recorded action takes the place of the thinking, as long as the
            // log's actions are still valid.
            if (m_E.IsReplaying() && m_E.GetReplayLog().AreActionsValid())
            {
                kind = m_E.GetRecordedKind();
                value = m_E.GetRecordedValue(seat);
            }
            int result = table.SetClaimDecision(seat, kind, value);
            // A refused decision is followed by one of kind 0 and value 0, and the result of that
            // second call is the one tested below.
            if (result == kClaimRefused)
                result = table.SetClaimDecision(seat, 0, 0);
            int decided = 0;
            // The decision is read back from the table for the log, because after kDecideThinking
            // or a refusal it can differ from what was passed in.
            const int decidedKind = table.GetClaimDecision(seat, &decided);
            LogAction(seat, decidedKind, decided);
            m_E.ClearClaimOptions(seat);
            // The table needs no further answers, so the seats after this one are not asked.
            if (result == kClaimsReady)
            {
                m_E.SetSeqPhase(kPhaseMainLoop);
                return kSeqNothing;
            }
        }
        m_nClaimIndex = 0;
        StampReplyWait();
        m_E.SetSeqPhase(kPhaseClaimAdvice);
        return kSeqNothing;
    }
    case kPhaseClaimAdvice:
        // Advice and question alternate: this phase sends the advice for the seat at
        // m_nClaimIndex, and kPhaseClaimAsk sends the question and moves the index on, until four
        // seats are done. The advice thus goes out before the question it belongs to. Without a
        // network the index jumps to 4 and the asking part is passed over.
        if (IsNet())
        {
            const int seat = m_nClaimIndex;
            const int slot = m_E.Seats().GetSeatPlayer(seat);
            if (seat < seats && m_E.GetClaimView().option[static_cast<std::size_t>(seat)] != 0 && slot >= 0 &&
                m_E.Seats().GetControl(slot) == kControlRemote)
                Host().Net().NetSendAdvice(nmsg::kUpdateAdvice, seat);
        }
        else
        {
            m_nClaimIndex = 4;
        }
        m_E.SetSeqPhase(kPhaseClaimAsk);
        return kSeqNothing;
    case kPhaseClaimAsk:
    {
        if (IsNet() && m_nClaimIndex < 4)
        {
            const int seat = m_nClaimIndex;
            const int slot = m_E.Seats().GetSeatPlayer(seat);
            if (seat < seats && m_E.GetClaimView().option[static_cast<std::size_t>(seat)] != 0 && slot >= 0 &&
                m_E.Seats().GetControl(slot) == kControlRemote)
            {
                Send(nmsg::kSelNakiAct, slot);
                Host().Net().NetMarkRepliesPending(slot);
            }
            ++m_nClaimIndex;
            if (m_nClaimIndex < 4)
            {
                m_E.SetSeqPhase(kPhaseClaimAdvice);
                return kSeqNothing;
            }
        }
        // Set before the user is asked, so the answers are collected from the next call on. The
        // event names the first user seat with an open option.
        m_E.SetSeqPhase(kPhaseClaimReplies);
        for (int seat = 0; seat < seats; ++seat)
        {
            const int slot = m_E.Seats().GetSeatPlayer(seat);
            if (m_E.GetClaimView().option[static_cast<std::size_t>(seat)] != 0 && slot >= 0 &&
                m_E.Seats().GetControl(slot) == kControlUser)
            {
                param = seat;
                return kSeqUserMayClaim;
            }
        }
        return kSeqNothing;
    }
    case kPhaseClaimReplies:
    {
        // kPhaseClaims has already answered for the computer seats, so one with an open option
        // here was handed to the computer during the wait. It is answered by its thinking, one
        // seat per call, and then the round of questions starts again.
        for (int seat = 0; seat < seats; ++seat)
        {
            const int slot = m_E.Seats().GetSeatPlayer(seat);
            if (m_E.GetClaimView().option[static_cast<std::size_t>(seat)] == 0 || slot < 0 ||
                m_E.Seats().GetControl(slot) != kControlComputer)
                continue;
            const int result = table.SetClaimDecision(seat, kDecideThinking, 0);
            if (result == kClaimRefused)
                table.SetClaimDecision(seat, 0, 0);
            m_E.ClearClaimOptions(seat);
            if (result == kClaimsReady)
            {
                m_E.SetSeqPhase(kPhaseMainLoop);
                return kSeqNothing;
            }
            m_nClaimIndex = 0;
            m_E.SetSeqPhase(kPhaseClaimAdvice);
            return kSeqNothing;
        }
        // Remote players that let the claim run out pass.
        if (IsHost() && ReplyTimedOut(m_E.GetPlaySteps().GetClaimLimit()))
        {
            // Seats that have already decided are left alone, so a pass does not replace an answer
            // that came in time.
            for (int seat = 0; seat < seats; ++seat)
            {
                const int slot = m_E.Seats().GetSeatPlayer(seat);
                if (m_E.GetClaimView().option[static_cast<std::size_t>(seat)] != 0 && slot >= 0 &&
                    m_E.Seats().GetControl(slot) == kControlRemote &&
                    !m_E.GetCurActions().decided[static_cast<std::size_t>(seat)])
                    m_E.TakeClaimDecision(seat, Decision::Pass());
            }
        }
        // While this returns false the phase stays the same, and the replies are looked at again
        // on the next call.
        if (m_E.ApplyClaimDecisions())
            m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
    case kPhaseCallComing:
        if (!IsGuest() && !m_E.Seats().AreAllSeatsComputer())
        {
            for (int seat = 0; seat < seats; ++seat)
            {
                const int slot = m_E.Seats().GetSeatPlayer(seat);
                if (slot >= 0 && m_E.Seats().GetControl(slot) == kControlUser)
                    m_E.FetchWaits(seat);
            }
        }
        // The caller gets just the low byte at this step; kPhaseCallMade passes on the whole kept
        // parameter.
        param = m_nKeptParam & 0xFF;
        m_E.SetSeqPhase(kPhaseCallMade);
        return kSeqCallComing;
    case kPhaseCallMade:
        Send(nmsg::kCallAction, -1, m_nKeptParam);
        param = m_nKeptParam;
        ReplyWait(kPhaseMainLoop);
        return kSeqCallMade;
    default:
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
}

int CGameSequence::PhaseResults(int& param, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    CTakuGame& table = Table();
    switch (phase)
    {
    case kPhaseWin:
    case kPhaseExhaustiveDraw:
    {
        // Win and exhaustive draw take the same path through the yaku transfer. The draw result is
        // copied first, so that it is ready for the phases that send and show it.
        const bool win = phase == kPhaseWin;
        if (!win)
            m_E.CopyDrawResult();
        // A host has the yaku lists sent before the result is shown; in other play there is nobody
        // to wait for and the show phase follows directly.
        if (IsHost())
        {
            Send(nmsg::kResultYakuInit);
            StampReplyWait();
            m_E.SetSeqPhase(win ? kPhaseWinYaku : kPhaseExhaustiveDrawYaku);
        }
        else
        {
            m_E.SetSeqPhase(win ? kPhaseWinShow : kPhaseExhaustiveDrawShow);
        }
        return kSeqNothing;
    }
    case kPhaseWinYaku:
    case kPhaseExhaustiveDrawYaku:
        if (IsHost() && !Host().Net().NetIsYakuResultDone() && !ReplyTimedOut(PresentationLimit()))
            return kSeqNothing;
        // Also reached when the transfer is not done within the presentation limit, so a slow
        // guest delays the result but does not stop it.
        m_E.SetSeqPhase(phase == kPhaseWinYaku ? kPhaseWinShow : kPhaseExhaustiveDrawShow);
        return kSeqNothing;
    case kPhaseWinShow:
        Send(nmsg::kAgari);
        // The statistics have a phase of their own, so they are counted once, after the wait for
        // the replies and not again at each poll. Both kinds of draw do the same.
        ReplyWait(kPhaseWinStats);
        return kSeqWin;
    case kPhaseWinStats:
        m_E.CountWinStats();
        m_E.RecordYakuman();
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    case kPhaseExhaustiveDrawShow:
        Send(nmsg::kHoanpai);
        ReplyWait(kPhaseExhaustiveDrawStats);
        return kSeqExhaustiveDraw;
    case kPhaseExhaustiveDrawStats:
        m_E.CountDrawStats();
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    case kPhaseAbortiveDraw:
        m_E.CopyAbortResult();
        Send(nmsg::kPinchui);
        ReplyWait(kPhaseAbortiveDrawStats);
        return kSeqAbortiveDraw;
    case kPhaseAbortiveDrawStats:
        m_E.CountAbortStats();
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    case kPhaseHandEnd:
        Send(nmsg::kKyokuEnd);
        ReplyWait(kPhaseRepeatQuestion);
        return kSeqHandEnded;
    case kPhaseRepeatQuestion:
        // The question is put in local play alone, when the option is on and at least one seat is
        // not a computer's. In the other cases the replay is ended and the table's repeat request
        // is withdrawn, so the next hand is not a repeat.
        if (!m_E.Seats().AreAllSeatsComputer() && m_E.GetSysGame().OpenRepeat && !IsNet())
        {
            m_E.SetSeqPhase(kPhaseRepeatChoice);
            return kSeqRepeatChoice;
        }
        if (m_E.IsReplaying())
            m_E.SetReplay(false);
        table.SetRepeatRequest(false);
        m_E.SetSeqPhase(kPhaseNextHand);
        return kSeqNothing;
    case kPhaseRepeatChoice:
    {
        // A value other than kReplayChoiceRestart means no repeat. The replay state and the
        // table's request are set from the same answer, because a repeated hand needs both. The
        // choice is then cleared, so that it does not answer the next question.
        const bool repeat = m_nRepeatChoice == kReplayChoiceRestart;
        m_E.SetReplay(repeat);
        table.SetRepeatRequest(repeat);
        m_nRepeatChoice = 0;
        m_E.SetSeqPhase(kPhaseNextHand);
        return kSeqNothing;
    }
    case kPhaseNextHand:
        Send(nmsg::kKyokuEnd2);
        m_E.SetSeqPhase(kPhaseMainLoop);
        (void)param;
        return kSeqNextHand;
    default:
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
}

int CGameSequence::PhaseMatchEnd(int&, uint32_t&)
{
    const int phase = m_E.GetSeqPhase();
    switch (phase)
    {
    case kPhaseMatchResult:
        m_E.CopyMatchResult();
        Send(nmsg::kHanchanResult);
        ReplyWait(kPhaseVsRecordBegin);
        return kSeqMatchEnded;
    case kPhaseVsRecordBegin:
        // The vs-human record is asked only of games among people.
        if (!IsHost() || HasComputerPlayer())
        {
            m_E.SetSeqPhase(kPhaseMatchStats);
            return kSeqNothing;
        }
        // The members are asked one after another. Member 0 is asked on this machine by the
        // kSeqVsRecord event, the others by a message to their slot.
        m_nMemberIndex = 0;
        m_E.SetSeqPhase(kPhaseVsRecordAsk);
        return kSeqNothing;
    case kPhaseVsRecordAsk:
        m_E.ClearCurAction();
        if (m_nMemberIndex == 0)
        {
            m_E.SetSeqPhase(kPhaseVsRecordAnswer);
            return kSeqVsRecord;
        }
        m_nWaitSlot = m_nMemberIndex;
        // Old marks are removed first, as just this one member is expected to answer.
        Host().Net().NetClearReplyMarks();
        Send(nmsg::kCheckSavePersonalResult, m_nWaitSlot);
        Host().Net().NetMarkRepliesPending(m_nWaitSlot);
        StampReplyWait();
        m_E.SetSeqPhase(kPhaseVsRecordReply);
        return kSeqNothing;
    case kPhaseVsRecordReply:
    {
        int kind = 0;
        int value = 0;
        // Only the kind of the reply is used as the answer. A member that runs out of time counts
        // as passing, which sends the question on to the next one.
        if (Host().Net().NetTakeReply(m_nWaitSlot, nmsg::kCheckSavePersonalResult, kind, value))
            m_E.TakeTurnDecision(Decision::FromCode(kind, 0));
        else if (ReplyTimedOut(PresentationLimit()))
            m_E.TakeTurnDecision(Decision::FromCode(kPassRecord, 0));
        else
            return kSeqNothing;
        m_E.SetSeqPhase(kPhaseVsRecordAnswer);
        return kSeqNothing;
    }
    case kPhaseVsRecordAnswer:
    {
        // An action without a decision counts as a pass.
        const int answer = m_E.IsCurActionDecided() ? m_E.GetCurActionKind() : kPassRecord;
        if (answer == kRecordSave)
        {
            // A seat handed to the computer while the question went round
            // leaves the match out of the records, as one that began so.
            if (!HasComputerPlayer() && !SaveVsHumanRecord())
                Host().App().ShowMessage(4778, "対人対戦記録を保存できませんでした。",
                                         EngineMessageIcon::Error);
            m_E.SetSeqPhase(kPhaseMatchStats);
        }
        else if (answer == kRecordSkip)
        {
            m_E.SetSeqPhase(kPhaseMatchStats);
        }
        else
        {
            // If members 0 to 3 all pass, the index reaches 4 and the match goes on to its
            // statistics with no record saved.
            ++m_nMemberIndex;
            m_E.SetSeqPhase(m_nMemberIndex > 3 ? kPhaseMatchStats : kPhaseVsRecordAsk);
        }
        return kSeqNothing;
    }
    case kPhaseMatchStats:
        m_E.CountMatchStats();
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    default:
        m_E.SetSeqPhase(kPhaseMainLoop);
        return kSeqNothing;
    }
}

int CGameSequence::PollNet(int& param, uint32_t& layerFlags)
{
    // A guest's table is the host's: the network unit applies each message
    // to the display copy and hands over the event it carries.
    param = 0;
    NetGuestView view;
    view.spectator = m_E.NetSeats().IsSpectator() != 0;
    // The network unit needs to know which seat each slot has on this machine; a slot without a
    // position is passed as -1.
    for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
        view.seatOfSlot[static_cast<std::size_t>(slot)] = m_E.Seats().PlayerToSeat(slot);
    const int event = Host().Net().NetPollGuest(view, m_E.GetIncomingCopy(), param, layerFlags);
    // The host's claim question starts with no decision taken.
    if (event == kSeqUserMayClaim)
        m_E.ClearCurAction();
    return event;
}

bool CGameSequence::HasComputerPlayer() const
{
    for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
        if (m_E.Seats().GetControl(slot) == kControlComputer)
            return true;
    return false;
}

bool CGameSequence::SaveVsHumanRecord()
{
    // Each player's name and the final result of the slot's seat.
    VsHumanRecord record;
    for (int slot = 0; slot < CGameEngine::kSlots; ++slot)
    {
        const auto s = static_cast<std::size_t>(slot);
        record.name[s] = m_E.GetCharaName(slot);
        // Names belong to slots and results to seats, so the slot's seat is looked up first. The
        // mask turns the -1 of a slot without a position into 3, which keeps the index in range.
        record.result[s] = m_E.GetMatchResult().GetFinalResult(m_E.Seats().PlayerToSeat(slot) & 3);
    }
    return Host().Net().NetSaveVsHumanRecord(record);
}
