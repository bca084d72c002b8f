/*
 * Turns the numbered events that the table raises during a hand into messages, a next phase for
 * the engine and a kSeq code for the caller. TableEvent is the way in: it hands the event's
 * parameter back and picks the deal, turn or result handler by comparing the event number with two
 * bounds, so the handlers depend on the numeric order of the event constants. Where a host step
 * needs replies, the next phase goes to ReplyWait instead of straight to SetSeqPhase. The members
 * m_nKeptParam, m_nKeptNetCode and m_fHoldTableData are written here as events pass and are not
 * read back by these handlers.
 */
#include "engine/GameEngine.h"
#include "engine/GameSequence.h"
#include "engine/RecordHand.h"
#include "game/TakuGame.h"

namespace
{
// The network codes the watcher service is told about.
constexpr int kNetCodeHandStart = 12;
constexpr int kNetCodeDealDone = 18;
constexpr int kNetCodeDiscard = 34;
// Call kinds of the declaration message.
constexpr int kCallKan = 2;
constexpr int kCallReach = 3;
// The last table event of the deal and of the turns.
constexpr int kLastDealEvent = kEvDrawBegins;
// Both bounds are inclusive. An event constant numbered on the wrong side of a bound would reach a
// handler without a case for it and end silently as kSeqNothing.
constexpr int kLastTurnEvent = kEvTripleRon;
} // namespace

// The start of a hand: the wall break, the deal, the sorting and the first dora.
int CGameSequence::TableDealEvent(int event, int tparam)
{
    CTakuGame& table = Table();
    switch (event)
    {
    case kEvHandStarts:
        m_nKeptNetCode = kNetCodeHandStart;
        // Both branches lead to the same phase, but the host sends its message first and leaves
        // the phase to ReplyWait.
        if (IsHost())
        {
            Send(nmsg::kKyokuStart);
            ReplyWait(kPhaseHandStats);
        }
        else
        {
            m_E.SetSeqPhase(kPhaseHandStats);
        }
        return kSeqHandBegins;
    case kEvDealBegins:
        if (m_E.GetGameType() == kGameLevel1)
            m_E.AskStackedDeal();
        return kSeqNothing;
    case kEvWallReady:
        m_E.SetSeqPhase(kPhaseWaremeRoll1);
        return kSeqNothing;
    case kEvDeadWall:
        m_E.SetSeqPhase(kPhaseBeforeDeal);
        return kSeqNothing;
    case kEvDealt:
        Send(nmsg::kHaipaiProc, -1, tparam);
        return kSeqDealStep;
    case kEvDealSkipDone:
        // The hold ends with the deal and is taken again when a draw begins or a discard begins.
        m_fHoldTableData = 0;
        Send(nmsg::kAfterHaipai);
        m_nKeptNetCode = kNetCodeDealDone;
        return kSeqDealDone;
    case kEvSorted:
        Send(nmsg::kAfterSortPai);
        return kSeqSorted;
    case kEvFirstDora:
        Send(nmsg::kOpenDora);
        ReplyWait(kPhaseMainLoop);
        return kSeqFirstDora;
    case kEvDealComplete:
        // The resume state is saved only for games that are not played over the network.
        if (!IsNet())
            m_E.SaveDebugResume();
        return kSeqNothing;
    case kEvTurnWithoutDraw:
        // This runs once the deal is over and before any advice is refreshed, so the hand's start
        // is recorded or checked ahead of the first turn.
        ReplayCheck();
        for (int s = 0; s < table.GetSeatCount(); ++s)
            m_E.RefreshOwnAdvice(s);
        // The host opens the advice round with position 0 and moves on by phase, so it returns
        // kSeqNothing; the others get kSeqFirstAdvice and no phase change.
        if (IsHost())
        {
            Send(nmsg::kAdviceDirection, -1, 0);
            m_E.SetSeqPhase(kPhaseAdvicePos1);
            return kSeqNothing;
        }
        return kSeqFirstAdvice;
    case kEvDrawBegins:
    {
        // A draw edit needs both the loaded debug state and its drawEdit switch. It is applied to
        // the table before the hold is set and the code is returned.
        const EngineDebugState debug = Host().Debug().GetDebugState();
        if (debug.loaded && debug.drawEdit)
            Host().Debug().DebugTsumoEdit(table);
        m_fHoldTableData = 1;
        return kSeqDrawEdited;
    }
    default:
        return kSeqNothing;
    }
}

// The turns: draws, discards, riichi, kans, calls and the ron claims.
int CGameSequence::TableTurnEvent(int event, int tparam)
{
    CTakuGame& table = Table();
    // The low half of the parameter is the seat: 0x00020001 gives seat 1. Not every event packs it
    // this way (a ron passes a seat mask), so use this value only in cases whose parameter really
    // starts with a seat.
    const int seat = tparam & 0xFFFF;
    switch (event)
    {
    case kEvDrawn:
        LogAction(seat, CReplayLog::kDrawKind, 0);
        m_E.RefreshOwnAdvice(seat);
        // The message carries a position, not a seat, hence the conversion; the kept parameter
        // below stays a seat number.
        if (IsHost())
            Send(nmsg::kAdviceDirection, -1, m_E.Seats().SeatToPos(seat));
        m_nKeptParam = seat;
        m_E.SetSeqPhase(kPhaseAfterDraw);
        return kSeqNothing;
    case kEvTurnDecision:
        // The seat on turn comes from the table rather than from tparam, and it is stored first
        // because CopyMarkedTiles takes it from the member.
        m_nTurnSeat = table.GetTurnSeat();
        m_E.PrepareTurnView(tparam);
        m_E.CopyMarkedTiles(m_nTurnSeat);
        m_E.SetSeqPhase(kPhaseTurn);
        return kSeqNothing;
    case kEvTurnAction:
        m_E.RefreshAdviceNote(seat);
        Send(nmsg::kCurActDecided, -1, tparam);
        return kSeqTurnNote;
    case kEvDiscardBegins:
        m_fHoldTableData = 1;
        return kSeqNothing;
    case kEvDiscarded:
        m_fHoldTableData = 0;
        // The whole parameter is kept here, upper bits included, while the draw and after-discard
        // cases keep only the seat.
        m_nKeptParam = tparam;
        if (IsHost())
        {
            Send(nmsg::kAfterSute, -1, tparam);
            m_nKeptNetCode = kNetCodeDiscard;
            ReplyWait(kPhaseDiscardAdvice);
        }
        else
        {
            m_E.SetSeqPhase(kPhaseDiscardAdvice);
        }
        return kSeqDiscard;
    case kEvAfterDiscard:
    {
        // Only the value 2 raises the note; any other flag value, zero or not, clears it.
        m_fFuritenNote = m_E.GetWinTileFlag(seat) == 2 ? 1 : 0;
        // The slot can be negative, so it is tested before GetControl uses it. Waits are fetched
        // only for a seat that the computer does not control.
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        if (slot >= 0 && m_E.Seats().GetControl(slot) != kControlComputer)
            m_E.FetchWaits(seat);
        m_nKeptParam = seat;
        m_E.SetSeqPhase(kPhaseDiscardChecks);
        return kSeqNothing;
    }
    case kEvReachDeclared:
        m_fHoldTableData = 1;
        if (IsHost())
        {
            // The upper half holds the call kind and the lower half the low 16 bits of tparam: a
            // riichi with tparam 1 sends 0x30001. Without the mask, upper bits of tparam would
            // change the kind.
            Send(nmsg::kCallAction, -1, (kCallReach << 16) | (tparam & 0xFFFF));
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqReachDeclared;
    case kEvReachPaid:
        m_fHoldTableData = 0;
        if (IsHost())
        {
            Send(nmsg::kAfterReachCall, -1, tparam);
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqReachAccepted;
    case kEvKanDeclared:
        // Only the host sends the declaration and sets up the wait; the other side returns the
        // same code and leaves its phase as it is.
        if (IsHost())
        {
            Send(nmsg::kCallAction, -1, (kCallKan << 16) | (tparam & 0xFFFF));
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqKanDeclared;
    case kEvKanMade:
        Send(nmsg::kAfterMenKan, -1, tparam);
        return kSeqAfterHandKan;
    case kEvKanDora:
        if (IsHost())
        {
            Send(nmsg::kOpenKanDora, -1, tparam);
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqKanDora;
    case kEvKanDrawn:
        Send(nmsg::kAfterMenKanRinshan, -1, tparam);
        return kSeqKanReplacement;
    case kEvClaimsOffered:
        m_nKeptParam = tparam;
        m_E.SetSeqPhase(kPhaseClaims);
        return kSeqNothing;
    case kEvCallChosen:
        // Here the seat is only the low byte, while the message takes the full parameter.
        m_E.RefreshAdviceNote(tparam & 0xFF);
        Send(nmsg::kNakiActDecided, -1, tparam);
        return kSeqCallNote;
    case kEvCall:
        m_nKeptParam = tparam;
        m_E.SetSeqPhase(kPhaseCallComing);
        return kSeqNothing;
    case kEvCallMade:
        Send(nmsg::kAfterNaki, -1, tparam);
        return kSeqAfterCall;
    case kEvOpenKanDrawn:
        Send(nmsg::kAfterNakiKanRinshan, -1, tparam);
        return kSeqOpenKanReplacement;
    case kEvRon:
        // The parameter is a mask with one bit per seat, since several seats can win on one
        // discard: 5 (binary 101) refreshes seats 0 and 2.
        for (int s = 0; s < table.GetSeatCount(); ++s)
            if ((tparam & (1 << s)) != 0)
                m_E.RefreshAdviceNote(s);
        return kSeqRonWinners;
    default:
        return kSeqNothing;
    }
}

// The end of a hand: its result, the records, the payments and the end of the match.
int CGameSequence::TableResultEvent(int event, int tparam)
{
    CTakuGame& table = Table();
    switch (event)
    {
    case kEvSettleBegins:
        // The result and the win flags are copied before the phase moves to the win display.
        m_E.CopyWinResult();
        m_E.KeepWinTileFlags();
        m_nResultKind = 0;
        m_E.SetSeqPhase(kPhaseWin);
        return kSeqNothing;
    case kEvExhaustiveDraw:
        m_nResultKind = 1;
        m_E.SetSeqPhase(kPhaseExhaustiveDraw);
        return kSeqNothing;
    case kEvAbortiveDraw:
        m_nResultKind = 2;
        m_E.SetSeqPhase(kPhaseAbortiveDraw);
        return kSeqNothing;
    case kEvHandEndAgain:
    {
        const EngineDebugState debug = Host().Debug().GetDebugState();
        // A hand that is being replayed is not written out again as a debug record.
        if (debug.loaded && debug.record && !m_E.IsReplaying())
            Host().Dialogs().WriteRecordHand(MakeRecordHand(m_E));
        const int type = m_E.GetGameType();
        // Research games, level 1 games and demos leave the characters untouched. Otherwise the
        // statistics are handed over first, so that the save that follows includes this hand.
        if (type != kGameResearch && type != kGameLevel1 && !m_E.IsDemo())
        {
            m_E.StatsToCharacters();
            m_E.SaveCharacters();
        }
        m_E.SetSeqPhase(kPhaseHandEnd);
        return kSeqNothing;
    }
    case kEvExtensionQuestion:
        // The extension is always played.
        table.SetEngineAnswer(1);
        return kSeqNothing;
    case kEvFinalResult:
        m_E.SetSeqPhase(kPhaseMatchResult);
        return kSeqNothing;
    case kEvMatchOver:
        return kSeqGameEnds;
    case kEvPaymentBegins:
        Send(nmsg::kTenbouBegin, -1, tparam);
        return kSeqPaymentBegins;
    // The single payment steps share one code and send nothing; only the beginning and the end of
    // the payments are announced.
    case kSettleEventTransfer:
    case kSettleEventBreak:
    case kSettleEventSpare:
    case kSettleEventDebt:
        return kSeqPayment;
    case kSettleEventFinished:
        Send(nmsg::kTenbouEnd);
        return kSeqPaymentEnds;
    default:
        return kSeqNothing;
    }
}

int CGameSequence::TableEvent(int event, int tparam, int& param, uint32_t& layerFlags)
{
    (void)layerFlags;
    // The parameter is passed back before the dispatch, so the caller receives it even when the
    // answer is kSeqNothing.
    param = tparam;
    // The table numbers its events in the order of a hand.
    if (event <= kLastDealEvent)
        return TableDealEvent(event, tparam);
    if (event <= kLastTurnEvent)
        return TableTurnEvent(event, tparam);
    return TableResultEvent(event, tparam);
}

// Exactly one of the two calls runs: a replay checks the start of the hand, and a live game
// records it.
void CGameSequence::ReplayCheck()
{
    if (m_E.IsReplaying())
        m_E.CheckHandStart();
    else
        m_E.RecordHandStart();
}
