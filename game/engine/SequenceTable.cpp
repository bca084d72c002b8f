/*
 * Turns numbered table events into messages, phase changes and kSeq codes. TableEvent picks the
 * deal, turn or result handler by number range, and the handler either returns a code that tells
 * the caller what happened or sets an engine phase and returns kSeqNothing. Where a phase change
 * needs the event's data, it is first kept in m_nKeptParam. On several events a host also sends a
 * message and calls ReplyWait with the phase to go on with. The handlers share m_fHoldTableData,
 * raised on events 12, 16 and 19 and cleared on 7, 17 and 20.
 */
#include "game/TakuGame.h"
#include "game/engine/GameEngine.h"
#include "game/engine/GameSequence.h"
#include "game/engine/RecordHand.h"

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
constexpr int kLastDealEvent = 12;
constexpr int kLastTurnEvent = 35;
} // namespace

// The start of a hand: the wall break, the deal, the sorting and the first dora.
int CGameSequence::TableDealEvent(int event, int tparam)
{
    CTakuGame& table = Table();
    switch (event)
    {
    case 2:
        m_nKeptNetCode = kNetCodeHandStart;
        // Both branches aim at phase 21: the host by way of ReplyWait after its message, everyone
        // else directly.
        if (IsHost())
        {
            Send(nmsg::kKyokuStart);
            ReplyWait(21);
        }
        else
        {
            m_E.SetSeqPhase(21);
        }
        return kSeqHandBegins;
    case 3:
        if (m_E.GetGameType() == kGameLevel1)
            m_E.AskStackedDeal();
        return kSeqNothing;
    case 4:
        m_E.SetSeqPhase(22);
        return kSeqNothing;
    case 5:
        m_E.SetSeqPhase(25);
        return kSeqNothing;
    case 6:
        Send(nmsg::kHaipaiProc, -1, tparam);
        return kSeqDealStep;
    case 7:
        m_fHoldTableData = 0;
        Send(nmsg::kAfterHaipai);
        m_nKeptNetCode = kNetCodeDealDone;
        return kSeqDealDone;
    case 8:
        Send(nmsg::kAfterSortPai);
        return kSeqSorted;
    case 9:
        Send(nmsg::kOpenDora);
        ReplyWait(kPhaseMainLoop);
        return kSeqFirstDora;
    case 10:
        // The debug resume point is saved outside network games only.
        if (!IsNet())
            m_E.SaveDebugResume();
        return kSeqNothing;
    case 11:
        // Runs before the advice is refreshed, once the deal, sorting and first dora events have
        // passed.
        ReplayCheck();
        for (int s = 0; s < table.GetSeatCount(); ++s)
            m_E.RefreshOwnAdvice(s);
        // The host returns kSeqNothing here and goes through phase 26; the others report the first
        // advice at once.
        if (IsHost())
        {
            Send(nmsg::kAdviceDirection, -1, 0);
            m_E.SetSeqPhase(26);
            return kSeqNothing;
        }
        return kSeqFirstAdvice;
    case 12:
    {
        // The drawn tiles can be edited only when the debug state is loaded and its draw editing
        // is on; the event's code is returned either way.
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
    // The low 16 bits are the seat, so 0x10002 gives seat 2. Cases that need the upper bits use
    // tparam itself.
    const int seat = tparam & 0xFFFF;
    switch (event)
    {
    case 13:
        LogAction(seat, CReplayLog::kDrawKind, 0);
        m_E.RefreshOwnAdvice(seat);
        // The message carries a table position, not the seat number, hence the conversion.
        if (IsHost())
            Send(nmsg::kAdviceDirection, -1, m_E.Seats().SeatToPos(seat));
        m_nKeptParam = seat;
        m_E.SetSeqPhase(29);
        return kSeqNothing;
    case 14:
        // The seat comes from the table rather than from tparam, and must be stored before
        // CopyMarkedTiles uses it.
        m_nTurnSeat = table.GetTurnSeat();
        m_E.PrepareTurnView(tparam);
        m_E.CopyMarkedTiles(m_nTurnSeat);
        m_E.SetSeqPhase(30);
        return kSeqNothing;
    case 15:
        m_E.RefreshAdviceNote(seat);
        Send(nmsg::kCurActDecided, -1, tparam);
        return kSeqTurnNote;
    case 16:
        m_fHoldTableData = 1;
        return kSeqNothing;
    case 17:
        m_fHoldTableData = 0;
        // Keeps the whole tparam, upper bits included, unlike events 13 and 18, which keep just
        // the seat.
        m_nKeptParam = tparam;
        if (IsHost())
        {
            Send(nmsg::kAfterSute, -1, tparam);
            m_nKeptNetCode = kNetCodeDiscard;
            ReplyWait(34);
        }
        else
        {
            m_E.SetSeqPhase(34);
        }
        return kSeqDiscard;
    case 18:
    {
        // Only a flag value of exactly 2 raises the note; any other value clears it.
        m_fFuritenNote = m_E.GetWinTileFlag(seat) == 2 ? 1 : 0;
        // A negative slot means no player to look up, so it is tested before GetControl. Waits are
        // fetched only for seats the computer does not control.
        const int slot = m_E.Seats().GetSeatPlayer(seat);
        if (slot >= 0 && m_E.Seats().GetControl(slot) != kControlComputer)
            m_E.FetchWaits(seat);
        m_nKeptParam = seat;
        m_E.SetSeqPhase(35);
        return kSeqNothing;
    }
    case 19:
        m_fHoldTableData = 1;
        if (IsHost())
        {
            // Packs the call kind above the seat: seat 2 declaring riichi sends 0x30002. Masking
            // tparam keeps its upper bits from altering the kind.
            Send(nmsg::kCallAction, -1, (kCallReach << 16) | (tparam & 0xFFFF));
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqReachDeclared;
    case 20:
        m_fHoldTableData = 0;
        if (IsHost())
        {
            Send(nmsg::kAfterReachCall, -1, tparam);
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqReachAccepted;
    case 21:
        if (IsHost())
        {
            // Packed the same way with the kan kind, so seat 1 sends 0x20001.
            Send(nmsg::kCallAction, -1, (kCallKan << 16) | (tparam & 0xFFFF));
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqKanDeclared;
    case 22:
        Send(nmsg::kAfterMenKan, -1, tparam);
        return kSeqAfterHandKan;
    case 23:
        if (IsHost())
        {
            Send(nmsg::kOpenKanDora, -1, tparam);
            ReplyWait(kPhaseMainLoop);
        }
        return kSeqKanDora;
    case 25:
        Send(nmsg::kAfterMenKanRinshan, -1, tparam);
        return kSeqKanReplacement;
    case 27:
        m_nKeptParam = tparam;
        m_E.SetSeqPhase(38);
        return kSeqNothing;
    case 29:
        // Here the seat is just the low byte, 0x0102 giving seat 2, while the message gets all of
        // tparam.
        m_E.RefreshAdviceNote(tparam & 0xFF);
        Send(nmsg::kNakiActDecided, -1, tparam);
        return kSeqCallNote;
    case 30:
        m_nKeptParam = tparam;
        m_E.SetSeqPhase(42);
        return kSeqNothing;
    case 31:
        Send(nmsg::kAfterNaki, -1, tparam);
        return kSeqAfterCall;
    case 33:
        Send(nmsg::kAfterNakiKanRinshan, -1, tparam);
        return kSeqOpenKanReplacement;
    case 34:
        // tparam is a bit mask of seats, not a seat number: 5 refreshes seats 0 and 2. Bits beyond
        // the seat count are ignored.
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
    case 36:
        // The win result and tile flags are copied before the phase moves on. The result kind then
        // tells the three endings apart: 0 goes to phase 44, 1 to 48 and 2 to 52.
        m_E.CopyWinResult();
        m_E.KeepWinTileFlags();
        m_nResultKind = 0;
        m_E.SetSeqPhase(44);
        return kSeqNothing;
    case 37:
        m_nResultKind = 1;
        m_E.SetSeqPhase(48);
        return kSeqNothing;
    case 38:
        m_nResultKind = 2;
        m_E.SetSeqPhase(52);
        return kSeqNothing;
    case 40:
    {
        // A hand is written out only with debug recording on and never during a replay, so
        // replaying does not record it again.
        const EngineDebugState debug = Host().Debug().GetDebugState();
        if (debug.loaded && debug.record && !m_E.IsReplaying())
            Host().Dialogs().WriteRecordHand(MakeRecordHand(m_E));
        const int type = m_E.GetGameType();
        // Research games, level 1 games and demos leave the characters' statistics untouched.
        // Elsewhere the statistics are moved into the characters first, so that the save includes
        // them.
        if (type != kGameResearch && type != kGameLevel1 && !m_E.IsDemo())
        {
            m_E.StatsToCharacters();
            m_E.SaveCharacters();
        }
        m_E.SetSeqPhase(54);
        return kSeqNothing;
    }
    case 41:
        // The extension is always played.
        table.SetEngineAnswer(1);
        return kSeqNothing;
    case 42:
        m_E.SetSeqPhase(58);
        return kSeqNothing;
    case 43:
        return kSeqGameEnds;
    case 44:
        Send(nmsg::kTenbouBegin, -1, tparam);
        return kSeqPaymentBegins;
    // These four settlement events share one code; the caller can still tell them apart by the
    // event number, and param holds their tparam.
    case 45:
    case 46:
    case 47:
    case 48:
        return kSeqPayment;
    case 49:
        Send(nmsg::kTenbouEnd);
        return kSeqPaymentEnds;
    default:
        return kSeqNothing;
    }
}

int CGameSequence::TableEvent(int event, int tparam, int& param, uint32_t& layerFlags)
{
    (void)layerFlags;
    // Set before dispatch, so the caller gets the raw value even when the handler returns
    // kSeqNothing.
    param = tparam;
    // The table numbers its events in the order of a hand.
    if (event <= kLastDealEvent)
        return TableDealEvent(event, tparam);
    // Events up to 12 have already returned, so 13 to 35 land here and 36 onwards fall through to
    // the results. A number without a case, such as 24, yields kSeqNothing.
    if (event <= kLastTurnEvent)
        return TableTurnEvent(event, tparam);
    return TableResultEvent(event, tparam);
}

// A replay compares the hand's start with its log through CheckHandStart; a live game records it
// instead, so the log is not written while it is being replayed.
void CGameSequence::ReplayCheck()
{
    if (m_E.IsReplaying())
        m_E.CheckHandStart();
    else
        m_E.RecordHandStart();
}
