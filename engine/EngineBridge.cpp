/*
 * Carries state from the rules table into the engine's display copies and carries decisions back
 * to it. StepTable advances the table and fills m_pIncoming with the changed layers;
 * PublishTableState later moves layers into m_pShown, which the discard checks and highlights
 * read. For a turn or a claim the views are built from the table, decisions wait in m_CurAction,
 * and ApplyClaimDecisions hands the claims over. A network host holds an event back until its
 * guests have the data, and a guest sends its decisions to the host. The replay functions record
 * or compare the same actions, and the result functions pack a hand's or match's outcome.
 */
#include "characters/Think.h"
#include "engine/GameEngine.h"
#include "game/Player.h"
#include "game/TakuGame.h"
#include "game/TakuSnapshot.h"
#include "rules/SeatCtrl.h"
#include "rules/Tehai.h"
#include "rules/Tenbou.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kSeats = 4;

bool IsSeatIndex(int seat) { return seat >= 0 && seat < kSeats; }

// The replay log's tile code (0x80 red) of a display tile code (0x40 red).
uint8_t LogCodeOf(int code) { return CReplayLog::LogCode(static_cast<uint8_t>(code)); }

// The log code of the tile shown at a place of the hand; no tile for a place
// outside it.
uint8_t LogCodeAtPlace(const HandCopy& hand, int place)
{
    // The order array maps a place on screen to an entry of the hand; the tile data is stored by
    // entry.
    const int entry = place >= 0 && place < hand.count && place < HandCopy::kTiles
                          ? hand.order[static_cast<std::size_t>(place)]
                          : -1;
    return LogCodeOf(hand.CodeAt(entry));
}

// The reading class of a seat's reading value of a tile kind.
uint8_t ReadingClass(int value)
{
    // The limits are inclusive at the lower end: 10 gives class 3 and 9 gives 2, -8 gives 2 and -9
    // gives 1, and -99 or less gives 0.
    if (value >= 100)
        return 4;
    if (value >= 10)
        return 3;
    if (value >= -8)
        return 2;
    if (value >= -98)
        return 1;
    return 0;
}
} // namespace

// ---- the table and its display copy

void CGameEngine::FillMatchParts(MatchDisplayParts& parts) const
{
    // Without a table the parts stay as the caller made them.
    if (!m_pTakuGame)
        return;
    parts.pot = CopyStickRecord(m_pTakuGame->GetSettlement().GetPot());
    for (int s = 0; s < kSeats; ++s)
        parts.yakitori[static_cast<std::size_t>(s)] = m_pTakuGame->HasYakitoriFlag(s) ? 1 : 0;
}

// Advances the table by one step and answers its event, with the parameter and the changed layers.
// On a network host a step that changed something answers 0 at first; its event comes out of a
// later call, once the guests have been sent the data.
int CGameEngine::StepTable(int& param, uint32_t& flags)
{
    param = 0;
    flags = 0;
    if (!m_pTakuGame)
        return 0;
    // A host sends the guests what changed before it presents the event.
    if (m_nGameType == kGameNetHost && m_fTableDataOwed)
    {
        // While the send has not succeeded the table is not stepped, so at most one event is held
        // at a time.
        if (!m_Host.Net().NetSendTableData())
            return 0;
        m_fTableDataOwed = 0;
        param = m_nHeldParam;
        flags = m_nHeldFlags;
        return m_nHeldEvent;
    }
    int value = 0;
    uint32_t changes = 0;
    int stateChanged = 0;
    const int event = m_pTakuGame->Step(&value, &changes, &stateChanged);
    if (event != 0 || stateChanged)
        NoteProgress();
    // The moment of the match the table is at: which hand, whether it is
    // played or was won or drawn, and the match's own state (a hand's start,
    // its play, its end, the result).
    const std::array<int, 3> moment = {m_pTakuGame->GetHandsPlayed(), m_pTakuGame->GetMatchState(),
                                       m_pTakuGame->GetRoundState() >= kRoundTsumo ? 1 : 0};
    // The milestone counter rises once per call even if several parts of the moment changed
    // together, and stays when the table merely moves on inside the same moment.
    if (moment != m_TableMoment)
    {
        m_TableMoment = moment;
        ++m_nTableMilestones;
    }
    // The new hand's wall shows nothing of the last one's marks; they are
    // cleared before the hand's start is kept, so that a game resumed in this
    // hand does not bring them back either.
    if (event == kEvHandStarts)
        ClearWallMarks();
    if (stateChanged)
        KeepDiceRecords();
    // The copy must be filled before AfterTableEvent runs, because that sorts the hands in
    // m_pIncoming.
    CopyTableState(changes);
    // A hand the bridge sorted and wrote back has changed too.
    changes |= AfterTableEvent(event, value);
    param = value;
    flags = changes;
    // Any change is held, even with event 0; an event without changes has nothing to send and is
    // answered at once. The held flags include the hands sorted just above, so the guests get the
    // sorted order as well.
    if (m_nGameType == kGameNetHost && changes != 0)
    {
        m_nHeldEvent = event;
        m_nHeldParam = value;
        m_nHeldFlags = changes;
        m_fTableDataOwed = 1;
        m_Host.Net().NetHoldTableData(changes);
        param = 0;
        flags = 0;
        return 0;
    }
    return event;
}

// Sorts the hands an event touched, first in the incoming copy and then, through WriteHandOrder,
// in the table. Answers the layers of those hands so that StepTable can add them to the changes.
uint32_t CGameEngine::AfterTableEvent(int event, int param)
{
    uint32_t sorted = 0;
    // The low byte of the parameter is taken as the seat; the cases below check it, and a value of
    // 4 or more touches no hand.
    const int seat = param & 0xFF;
    const auto riichiState = [this](int s)
    { return m_pIncoming->seat[static_cast<std::size_t>(s)].riichi.state; };
    switch (event)
    {
    case kEvHandStarts:
        // Nothing of the new hand shows before its start is presented.
        m_nDeferralEvent = 12;
        break;
    case kEvDealSkipDone:
        for (int s = 0; s < kSeats; ++s)
        {
            SortSeatHand(s, kSortOn | kSortKeepDrawn);
            WriteHandOrder(s);
            // The hand layers of the seats are neighbouring bits, so seat s has the first one
            // shifted by s.
            sorted |= kLayerHand << s;
        }
        break;
    case kEvDrawn:
        if (IsSeatIndex(seat))
        {
            // Only riichi state 4 adds the open riichi mode on a draw, while after a discard state
            // 2 does so too. The drawn tile is kept apart here and no longer after the discard.
            SortSeatHand(seat, riichiState(seat) == 4 ? kSortOn | kSortKeepDrawn | kSortOpenRiichi
                                                      : kSortOn | kSortKeepDrawn);
            WriteHandOrder(seat);
            sorted |= kLayerHand << seat;
        }
        break;
    case kEvDiscarded:
        if (IsSeatIndex(seat))
        {
            const int state = riichiState(seat);
            SortSeatHand(seat, state == 2 || state == 4 ? kSortOn | kSortOpenRiichi : kSortOn);
            WriteHandOrder(seat);
            sorted |= kLayerHand << seat;
        }
        break;
    case kEvAfterDiscard:
        if (IsSeatIndex(seat) && riichiState(seat) == 2)
        {
            SortSeatHand(seat, kSortOn | kSortOpenRiichi);
            // The shown hand takes the sorted tiles at once instead of waiting for
            // PublishTableState. The assignment stands before WriteHandOrder, which fills the
            // incoming hand again from the table.
            m_pShown->seat[static_cast<std::size_t>(seat)].hand =
                m_pIncoming->seat[static_cast<std::size_t>(seat)].hand;
            WriteHandOrder(seat);
            sorted |= kLayerHand << seat;
        }
        break;
    case kEvCallMade:
        if (IsSeatIndex(seat))
        {
            // Mode 0 sets none of the sort bits, yet the hand is still written back and reported
            // as changed.
            SortSeatHand(seat, 0);
            WriteHandOrder(seat);
            sorted |= kLayerHand << seat;
        }
        break;
    default:
        break;
    }
    return sorted;
}

void CGameEngine::CopyTableState(uint32_t flags)
{
    // With no flags nothing has changed, so the copy is left alone. The pot and the yakitori flags
    // are gathered separately and handed to Fill beside the table.
    if (!m_pTakuGame || flags == 0)
        return;
    MatchDisplayParts parts;
    FillMatchParts(parts);
    m_pIncoming->Fill(*m_pTakuGame, parts, flags);
}

void CGameEngine::PublishTableState(uint32_t flags)
{
    // The parts are copied first because the round wind below is worked out from the shown round:
    // a round index of 5 gives 1 before AdjustByRule.
    m_pShown->CopyParts(*m_pIncoming, flags);
    if (flags & kLayerRoundRefresh)
        m_pShown->windRound = AdjustByRule(m_pShown->round.roundIndex / 4);
    if (flags & kLayerDeposit)
        m_pShown->reachSticks = m_pIncoming->reachSticks;
    // The round strip follows the hand, its riichi sticks, honba and the
    // tiles left in the wall; before the first deal there is nothing to show.
    if ((flags & (kLayerRound | kLayerDeposit | kLayerWall)) != 0 && m_pShown->wall.present)
        DrawRoundInfo();
}

void CGameEngine::ResetTableState()
{
    m_pIncoming->ResetSeats();
    m_pShown->ResetSeats();
    ClearWallMarks();
    for (auto& waits : m_Waits)
        waits = SeatWaits{};
    // A resumed game keeps its seat-draw display, its first-advice flag and the marks of discards
    // seen; a fresh one starts without them.
    if (!m_fResume)
    {
        m_TableDisplay.field[TableDisplayState::kSekigime] = 0;
        m_fFirstAdvice = 0;
        m_fDiscardSeen = {};
    }
}

// Loads the kept snapshot into the table and rebuilds what the engine derives from it. False when
// there is no table, the size is wrong or the table refuses the snapshot; the display copies are
// untouched in these cases.
bool CGameEngine::RestoreTableFromResume()
{
    if (!m_pTakuGame || m_ResumeSnapshot.size() != CTakuSnapshot::kSize)
        return false;
    auto snapshot = std::make_unique<CTakuSnapshot>();
    std::memcpy(snapshot->Bytes().data(), m_ResumeSnapshot.data(), m_ResumeSnapshot.size());
    if (!m_pTakuGame->LoadSnapshot(*snapshot))
        return false;
    // The hand goes on with the parameters it was started with: the ranks
    // come from the points at the hand's start, the last entry of the score
    // history.
    const int last = m_ScoreHistory.GetCount() - 1;
    // An empty score history gives -1 here, and the sticks then stay as they are.
    if (last >= 0)
    {
        for (int seat = 0; seat < kSeats; ++seat)
        {
            CTenbou wallet;
            // The history holds only totals, so a wallet is made up for each total and its stick
            // record goes into both copies.
            wallet.InitForTotal(m_ScoreHistory.GetPoints(seat, last));
            const auto record = CopyStickRecord(wallet);
            m_pIncoming->seat[Slot(seat)].sticks.value = record;
            m_pShown->seat[Slot(seat)].sticks.value = record;
        }
    }
    // These refreshes need the sticks set above. The whole table is copied and published after
    // them, so that both copies end with what the loaded table holds.
    StatsToSeats();
    RefreshSeatParams();
    RestoreDiceRecords();
    CopyTableState(kLayerWholeTable);
    PublishTableState(kLayerWholeTable);
    return true;
}

std::vector<uint8_t> CGameEngine::CopyTableSnapshot() const
{
    // The empty vector answered without a table fails the size check of IsTableSnapshotValid and
    // of RestoreTableFromResume.
    if (!m_pTakuGame)
        return {};
    auto snapshot = std::make_unique<CTakuSnapshot>();
    m_pTakuGame->GetSnapshot(*snapshot);
    const auto bytes = snapshot->Bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool CGameEngine::IsTableSnapshotValid(const std::vector<uint8_t>& bytes) const
{
    // The size must match before the copy below, which writes as many bytes as it is given into a
    // record of fixed size.
    if (bytes.size() != CTakuSnapshot::kSize)
        return false;
    // A table of its own checks the record, so that a refused one changes
    // nothing of the running engine.
    auto snapshot = std::make_unique<CTakuSnapshot>();
    std::memcpy(snapshot->Bytes().data(), bytes.data(), bytes.size());
    auto scratch = std::make_unique<CTakuGame>(MakeSeatThink);
    return scratch->LoadSnapshot(*snapshot);
}

// ---- decided actions

void CGameEngine::TakeTurnDecision(const Decision& decision)
{
    // A turn decision goes into entry 0 whichever seat is on turn, whereas a claim goes into the
    // entry of its seat. Both share m_CurAction, so a turn decision overwrites a claim of seat 0.
    m_CurAction.kind[0] = decision.Code();
    m_CurAction.value[0] = decision.value;
    m_CurAction.decided[0] = 1;
}

void CGameEngine::TakeClaimDecision(int seat, const Decision& decision)
{
    if (!IsSeatIndex(seat))
        return;
    m_CurAction.kind[Slot(seat)] = decision.Code();
    m_CurAction.value[Slot(seat)] = decision.value;
    m_CurAction.decided[Slot(seat)] = 1;
}

// Only the decided marks are cleared; the old kinds and values stay behind and mean nothing until
// a mark is set again.
void CGameEngine::ClearCurAction() { m_CurAction.decided = {}; }

void CGameEngine::ClearClaimOptions(int seat)
{
    // A seat with option 0 counts as not asked, so ApplyClaimDecisions passes over it.
    if (IsSeatIndex(seat))
        m_ClaimView.option[Slot(seat)] = 0;
}

void CGameEngine::DecideSekigime(int tile)
{
    // A guest sends its pick to the host and leaves its own cursor as it is; otherwise the pick is
    // simply the cursor.
    if (m_nGameType == kGameNetGuest)
        m_Host.Net().NetSendReplySekigime(tile);
    else
        m_nSelectCursor = tile;
}

// Describes the selection now open from the fields StartSelection set. The number of options is
// filled in only for kan, chi and pon, from the current views.
PendingDecision CGameEngine::Pending() const
{
    PendingDecision pending;
    pending.mode = m_nSelectMode;
    pending.pos = m_nSelectPos;
    // A position outside the slots gives seat -1, which MayDiscard refuses.
    pending.seat = m_nSelectPos >= 0 && m_nSelectPos < kSlots ? m_Seats.GetSeatAtPos(m_nSelectPos) : -1;
    pending.cursor = m_nSelectCursor;
    switch (m_nSelectMode)
    {
    case kSelectKan:
        pending.options = static_cast<int>(m_TurnView.kan.size());
        break;
    case kSelectChi:
        pending.options = static_cast<int>(m_ClaimView.chi.size());
        break;
    case kSelectPon:
        pending.options = static_cast<int>(m_ClaimView.pon.size());
        break;
    default:
        break;
    }
    return pending;
}

// Judges a place of the shown hand. In riichi state 3 or 4 with no drawn tile, GetDrawnTilePlace
// answers -1, which no valid place equals, so nothing may be discarded; in the other states the
// turn view's forbidden kinds decide.
bool CGameEngine::MayDiscard(int seat, int place) const
{
    if (!IsSeatIndex(seat))
        return false;
    const SeatCopy& shown = m_pShown->seat[Slot(seat)];
    if (place < 0 || place >= shown.hand.count || place >= HandCopy::kTiles)
        return false;
    // While the riichi is in force only the drawn tile may go.
    if (shown.riichi.state == 3 || shown.riichi.state == 4)
        return place == GetDrawnTilePlace(seat);
    return !IsDiscardForbidden(seat, place);
}

bool CGameEngine::MayDecide(const Decision& decision) const
{
    const PendingDecision pending = Pending();
    // The value is checked only while a selection of the same mode is open: with three kan options
    // 0 to 2 pass. In another mode the option lists do not apply, and the value passes.
    const auto isOption = [&](int mode)
    { return pending.mode != mode || (decision.value >= 0 && decision.value < pending.options); };
    switch (decision.kind)
    {
    case DecisionKind::WindTile:
        return IsWindTileFree(decision.value);
    case DecisionKind::Discard:
        return MayDiscard(pending.seat, decision.value);
    case DecisionKind::Kan:
        return isOption(kSelectKan);
    case DecisionKind::Chi:
        return isOption(kSelectChi);
    case DecisionKind::Pon:
        return isOption(kSelectPon);
    case DecisionKind::HandOrder:
        return MayMoveHandTile(decision.MovedFrom(), decision.MovedTo());
    default:
        return true;
    }
}

bool CGameEngine::MayMoveHandTile(int from, int to) const
{
    // Only the hand at position 0 can be rearranged. A move to the same place is refused, so
    // MoveHandTile has something to do whenever it goes on.
    const int seat = m_Seats.GetSeatAtPos(0);
    if (!IsSeatIndex(seat))
        return false;
    const int count = std::clamp(m_pShown->seat[Slot(seat)].hand.count, 0, HandCopy::kTiles);
    return from >= 0 && from < count && to >= 0 && to < count && from != to;
}

void CGameEngine::MoveHandTile(int from, int to)
{
    if (!MayMoveHandTile(from, to))
        return;
    const int seat = m_Seats.GetSeatAtPos(0);
    HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    // The tile takes the new place; the tiles between close up.
    auto first = hand.order.begin();
    // With the order A B C D E, moving place 1 to 3 gives A C D B E, and moving place 3 to 1 gives
    // A D B C E. Only order changes here; the tile entries stay where they are.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // A character that keeps its hand unsorted keeps the new order in the
    // table's hand too.
    if (IsNoAutoSort(m_Seats.GetPlayerAtPos(0)))
        TakeHandOrder(seat, -1);
}

// Sends one decision to where it belongs: hand moves stay local, a wind tile moves the cursor, and
// the rest goes to the host or into m_CurAction. Apart from hand moves, values are not checked
// here; MayDecide is the separate check.
void CGameEngine::Decide(const Decision& decision)
{
    if (decision.kind == DecisionKind::HandOrder)
    {
        // The user's own order: nothing goes to the table's turn or to a host.
        MoveHandTile(decision.MovedFrom(), decision.MovedTo());
        return;
    }
    if (decision.kind == DecisionKind::WindTile)
    {
        // The pick is sent, or taken, when the seating step ends.
        m_nSelectCursor = decision.value;
        TakeTurnDecision(Decision::FromCode(0, decision.value));
        return;
    }
    // A guest's decision goes to the host only, and its own m_CurAction is not filled. Claims and
    // turn actions travel as different replies.
    if (m_nGameType == kGameNetGuest)
    {
        if (decision.IsClaim())
            m_Host.Net().NetSendReplyNakiAct(decision.Code(), decision.value);
        else
            m_Host.Net().NetSendReplyCurAct(decision.Code(), decision.value);
    }
    else if (decision.IsClaim())
        TakeClaimDecision(m_Seats.GetSeatAtPos(m_nSelectPos), decision);
    else
        TakeTurnDecision(decision);
}

// The answer travels as the decision's code with value 0 and lies in the turn entry of m_CurAction
// until it is read.
void CGameEngine::DecideVsRecord(int answer)
{
    if (m_nGameType == kGameNetGuest)
        m_Host.Net().NetSendReplyCheckSave(answer);
    else
        TakeTurnDecision(Decision::FromCode(answer, 0));
}

// Asks the network only about seats that still have an open claim and are played remotely. Replies
// that have come in are entered like local decisions, so ApplyClaimDecisions treats both alike.
void CGameEngine::TakeRemoteClaimReplies()
{
    NetClaimReplies replies;
    for (int seat = 0; seat < kSeats; ++seat)
    {
        if (m_ClaimView.option[Slot(seat)] == 0)
            continue;
        const int slot = m_Seats.GetSeatPlayer(seat);
        if (slot >= 0 && m_Seats.GetControl(slot) == kControlRemote)
            replies.slot[Slot(seat)] = slot;
    }
    m_Host.Net().NetTakeClaimReplies(replies);
    for (int seat = 0; seat < kSeats; ++seat)
        if (replies.answered[Slot(seat)])
            TakeClaimDecision(seat, Decision::FromCode(replies.kind[Slot(seat)], replies.value[Slot(seat)]));
}

// Hands the decided claims to the table and answers whether the round of claims is over. It is
// meant to be called repeatedly: while a seat is undecided or the table waits it answers false,
// and seats already accepted are not handed over again.
bool CGameEngine::ApplyClaimDecisions()
{
    if (!m_pTakuGame)
        return true;
    if (m_nGameType == kGameNetHost)
        TakeRemoteClaimReplies();
    bool pending = false;
    for (int seat = 0; seat < kSeats; ++seat)
    {
        const std::size_t s = Slot(seat);
        if (m_ClaimView.option[s] == 0)
            continue;
        if (!m_CurAction.decided[s])
        {
            pending = true;
            continue;
        }
        const int answer = m_pTakuGame->SetClaimDecision(seat, m_CurAction.kind[s], m_CurAction.value[s]);
        if (answer == kClaimRefused)
        {
            // Nothing was recorded: the seat is still to decide, and its
            // time-out still runs (a remote reply may come again).
            m_CurAction.decided[s] = 0;
            pending = true;
            continue;
        }
        // Clearing the option marks the seat as answered. The seats whose option is still set
        // after the loop are those that were asked and did not answer.
        m_ClaimView.option[s] = 0;
        // The table needs no more answers, so earlier undecided seats no longer count. If seat 1
        // is still thinking and seat 2's answer settles the round, pending goes back to false and
        // seat 1 keeps its option, which sends the cancel below if it is remote.
        if (answer == kClaimsReady)
        {
            pending = false;
            break;
        }
        pending = pending || answer == kClaimWait;
    }
    if (pending)
        return false;
    // The round is over: remote players still asked are told so.
    bool remoteAsked = false;
    for (int seat = 0; seat < kSeats; ++seat)
        if (m_ClaimView.option[Slot(seat)] != 0 &&
            m_Seats.GetControl(m_Seats.GetSeatPlayer(seat)) == kControlRemote)
            remoteAsked = true;
    if (remoteAsked)
        m_Host.Net().NetSendClaimCancel();
    return true;
}

bool CGameEngine::AreClaimsOver()
{
    // A guest has no claims to apply; it waits for the host's word that the round of claims is
    // over.
    if (m_nGameType == kGameNetGuest)
        return m_Host.Net().NetCheckClaimCancel();
    return ApplyClaimDecisions();
}

void CGameEngine::StartSelection(int seat, int inputKind)
{
    // Opens a selection: the seat's earlier decision is wiped and the cursor goes to the first
    // choice. Pending reads the mode and position set here, so they must be in place before a
    // decision is checked.
    m_nSelectMode = inputKind;
    if (IsSeatIndex(seat))
    {
        m_CurAction.kind[Slot(seat)] = 0;
        m_CurAction.value[Slot(seat)] = -1;
        m_CurAction.decided[Slot(seat)] = 0;
    }
    m_nSelectCursor = 0;
    m_fSelectFlag = 0;
    m_nSelectPos = m_Seats.SeatToPos(seat);
}

// ---- views of a turn and of a claim

void CGameEngine::PrepareTurnView(int offered)
{
    // The view starts empty, so nothing of the last turn remains even when the method leaves
    // early. The seat and the offered actions are filled in before the seat is checked.
    m_TurnView = TurnView{};
    if (!m_pTakuGame)
        return;
    const CTakuGame& table = *m_pTakuGame;
    const int seat = table.GetTurnSeat();
    m_TurnView.seat = seat;
    m_TurnView.offered = offered;
    if (!IsSeatIndex(seat))
        return;
    // The table's own forbidden tiles go in first; the riichi part below only adds kinds that are
    // not in the list yet.
    for (int i = 0; i < table.GetForbiddenCount(seat); ++i)
        m_TurnView.forbidden.push_back(table.GetForbiddenTile(seat, i).GetKind());

    const int shownState = m_pShown->seat[Slot(seat)].riichi.state;
    if (shownState == 1 || shownState == 2)
    {
        // A declared riichi discards only a tile that keeps the hand tenpai.
        const CTehai& candidates = table.GetTenpaiDiscards(seat);
        // The wait lists run parallel to the candidates: list i holds the waits left after
        // discarding candidate i.
        CWaitLists waits;
        table.CopyWaitLists(seat, waits);
        const auto isCandidate = [&](int kind)
        {
            for (int i = 0; i < candidates.GetCount(); ++i)
                if (candidates.GetAt(i).GetKind() == kind)
                    return true;
            return false;
        };
        const auto isForbidden = [&](int kind)
        {
            return std::find(m_TurnView.forbidden.begin(), m_TurnView.forbidden.end(), kind) !=
                   m_TurnView.forbidden.end();
        };
        const HandCopy& hand = m_pIncoming->seat[Slot(seat)].hand;
        // The remaining kinds of the hand are turned into forbidden ones. With a hand of 3, 3, 7
        // and only 7 a candidate, 3 is added once, as the second 3 is found in the list already.
        // The list stops growing at 14.
        for (int e = 0; e < hand.count && e < HandCopy::kTiles; ++e)
        {
            const int kind = hand.kind[static_cast<std::size_t>(e)];
            if (kind < kPaiKinds && !isCandidate(kind) && !isForbidden(kind) &&
                m_TurnView.forbidden.size() < 14)
                m_TurnView.forbidden.push_back(kind);
        }
        for (int i = 0; i < candidates.GetCount() && i < 14; ++i)
        {
            RiichiCandidate c;
            c.kind = static_cast<uint8_t>(candidates.GetAt(i).GetKind());
            // A candidate without a list of its own is still offered, with the wait count it was
            // created with. At most 13 waits are copied.
            if (i < waits.m_nCount)
            {
                const CTehai& list = waits.m_List[static_cast<std::size_t>(i)];
                const int n = std::min(list.GetCount(), 13);
                c.waitCount = static_cast<uint8_t>(n);
                for (int w = 0; w < n; ++w)
                    c.waits[static_cast<std::size_t>(w)] = static_cast<uint8_t>(list.GetAt(w).GetKind());
            }
            m_TurnView.riichi.push_back(c);
        }
    }
    // Each kan option is a pair of the concealed mark and the tile kind. Its index is the value a
    // kan decision carries, and the second number is what the highlight and the replay log read.
    for (int i = 0; i < table.GetKanCandidateCount(); ++i)
        m_TurnView.kan.push_back(
            {table.IsKanCandidateConcealed(i) ? 1 : 0, table.GetKanCandidateTile(i).GetKind()});
    FetchTurnChoice(seat);
    FetchReading(seat);
}

void CGameEngine::FetchTurnChoice(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat) || seat != m_pTakuGame->GetTurnSeat())
        return;
    ThinkChoice choice;
    auto& v = choice.value;
    // The values do not arrive in index order: the third argument fills entry 0. FetchClaimChoice
    // uses the same layout but leaves entries 5 and 6 as they were created.
    m_pTakuGame->GetTurnAdvice(&v[1], &v[2], &v[0], &v[3], &v[4], &v[5], &v[6], &v[7]);
    m_ThinkChoice[Slot(seat)] = choice;
}

void CGameEngine::PrepareClaims(uint32_t optionBytes)
{
    m_ClaimView = ClaimView{};
    if (!m_pTakuGame)
        return;
    const CTakuGame& table = *m_pTakuGame;
    // The options come packed as one byte per seat, seat 0 lowest: 0x0200 gives seat 1 the options
    // 2 and the others none.
    for (int seat = 0; seat < kSeats; ++seat)
        m_ClaimView.option[Slot(seat)] = static_cast<int32_t>((optionBytes >> (8 * seat)) & 0xFF);
    for (int seat = 0; seat < kSeats; ++seat)
        if (m_ClaimView.option[Slot(seat)] != 0)
            FetchClaimChoice(seat);
    const int context = table.GetTurnContext();
    // After a draw or a call the claim is for the last discard; in any other context it is for the
    // tile of a kan, and tile and owner are taken from there.
    const bool fromRiver = context == kTurnAfterDraw || context == kTurnAfterCall;
    const CPai tile = fromRiver ? table.GetLastDiscard() : table.GetKanTile();
    m_ClaimView.fromRiver = fromRiver ? 1 : 0;
    m_ClaimView.owner = fromRiver ? table.GetLastDiscardSeat() : table.GetKanTileSeat();
    m_ClaimView.tile = tile.GetKind() | (tile.IsFlagged() ? kPaiRedFlag : 0);
    const auto logCode = [](const CPai& p) { return static_cast<int32_t>(CReplayLog::LogCode(p.GetCode())); };
    for (int seat = 0; seat < kSeats; ++seat)
    {
        const int options = m_ClaimView.option[Slot(seat)];
        // Chi and pon options carry no seat. An option's index in the whole list is the value of
        // the decision, used again by MayDecide, the highlights and RecordAction. A chi entry
        // holds two tiles and then its shape, a pon entry two tiles.
        if (options & kClaimChi)
            for (int i = 0; i < table.GetChiOptionCount(); ++i)
                m_ClaimView.chi.push_back(
                    {logCode(table.GetChiTile(i, 0)), logCode(table.GetChiTile(i, 1)), table.GetChiShape(i)});
        if (options & kClaimPon)
            for (int way = 0; way < table.GetPonOption(seat); ++way)
                m_ClaimView.pon.push_back(
                    {logCode(table.GetPonTile(seat, way, 0)), logCode(table.GetPonTile(seat, way, 1))});
    }
}

bool CGameEngine::FetchClaimChoice(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return false;
    ThinkChoice choice;
    auto& v = choice.value;
    m_pTakuGame->GetClaimAdvice(seat, &v[1], &v[2], &v[0], &v[3], &v[4], &v[7]);
    m_ThinkChoice[Slot(seat)] = choice;
    // Entry 0 still tells whether advice came: false when it holds no tile kind. The choice is
    // stored in either case.
    return v[0] != kNoPaiKind;
}

int CGameEngine::FetchWaits(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return 0;
    SeatWaits& waits = m_Waits[Slot(seat)];
    // The old waits are dropped first, so a seat that is no longer waiting ends with an empty
    // list.
    waits = SeatWaits{};
    const CPlayer& player = m_pTakuGame->GetPlayer(seat);
    const CSeatCtrl* ctrl = player.GetController();
    if (ctrl && ctrl->IsWaiting())
    {
        const CTehaiInfoArray& records = ctrl->GetWaits();
        for (int i = 0; i < records.GetCount() && waits.entry.size() < 32; ++i)
        {
            const CPai tile = records.GetAt(i);
            if (tile.GetKind() >= kPaiKinds)
                continue;
            // The unseen count is raised to at least 0 before it is narrowed to a byte, since a
            // negative number would turn into a large one.
            const int unseen = ctrl->CountUnseenPai(tile, m_pTakuGame->CtrlView());
            waits.entry.push_back(
                {static_cast<uint8_t>(tile.GetKind()), static_cast<uint8_t>(std::max(0, unseen))});
        }
    }
    const int shanten = player.GetShanten();
    // A complete hand, shanten -1, is class 0; shanten 0 gives 1, 6 gives 7, and more than 6 gives
    // 9.
    waits.handClass = shanten == -1 ? 0 : (shanten > 6 ? 9 : shanten + 1);
    waits.waiting = player.IsTenpai() ? 1 : 0;
    return waits.handClass;
}

bool CGameEngine::IsSeatWaiting(int seat) const
{
    // Answers from the last FetchWaits of the seat without asking the table again.
    return IsSeatIndex(seat) && m_Waits[Slot(seat)].waiting != 0;
}

void CGameEngine::FetchReading(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return;
    auto& classes = m_Reading[Slot(seat)];
    // Towards the previous, the opposite and the next seat, in this order.
    const int others[3] = {(seat + 3) % kSeats, (seat + 2) % kSeats, (seat + 1) % kSeats};
    int values[kPaiKinds];
    for (std::size_t o = 0; o < 3; ++o)
    {
        // Seat 1, for example, has its columns for seats 0, 3 and 2. Each call gives one value per
        // tile kind, which is kept only as its class from 0 to 4.
        m_pTakuGame->GetDangerTable(values, others[o], seat);
        for (std::size_t k = 0; k < kPaiKinds; ++k)
            classes[k][o] = ReadingClass(values[k]);
    }
}

void CGameEngine::CopyMarkedTiles(int seat)
{
    // The list is emptied before the checks, so without a table or a valid seat IsMarkedTile finds
    // nothing.
    m_TurnView.marked.clear();
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return;
    for (int i = 0; i < m_pTakuGame->GetCallTileCount(seat) && i < 14; ++i)
        m_TurnView.marked.push_back(m_pTakuGame->GetCallTile(seat, i).GetKind());
}

bool CGameEngine::IsMarkedTile(int kind) const
{
    return std::find(m_TurnView.marked.begin(), m_TurnView.marked.end(), kind) != m_TurnView.marked.end();
}

bool CGameEngine::IsDiscardForbidden(int seat, int place) const
{
    if (!IsSeatIndex(seat) || place < 0 || place >= HandCopy::kTiles)
        return false;
    const HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    // A place leads to an entry and the entry to its kind. The forbidden list holds kinds without
    // the red mark, so a red tile is forbidden together with the plain ones. An emptied place is
    // not reported as forbidden.
    const int entry = hand.order[static_cast<std::size_t>(place)];
    if (entry < 0 || entry >= HandCopy::kTiles)
        return false;
    const int kind = hand.kind[static_cast<std::size_t>(entry)];
    return std::find(m_TurnView.forbidden.begin(), m_TurnView.forbidden.end(), kind) !=
           m_TurnView.forbidden.end();
}

int CGameEngine::GetDrawnTilePlace(int seat) const
{
    if (!IsSeatIndex(seat))
        return -1;
    const HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    // The drawn tile is kept as an entry, so its place has to be searched for. The negative case
    // must leave first, because an emptied place also holds a negative entry and could match it.
    if (hand.drawn < 0)
        return -1;
    for (int place = 0; place < HandCopy::kTiles; ++place)
        if (hand.order[static_cast<std::size_t>(place)] == hand.drawn)
            return place;
    return -1;
}

// ---- advice

void CGameEngine::RefreshOwnAdvice(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return;
    OwnAdvice& advice = m_OwnAdvice[Slot(seat)];
    // The table writes straight into the seat's stored advice, replacing the last one.
    m_pTakuGame->GetPlanAdvice(&advice.standing, &advice.plan, &advice.details, &advice.list, seat);
}

void CGameEngine::RefreshPairAdvice(int other, int viewer)
{
    // The reading is stored under the viewer and then the other seat's place relative to it, the
    // same index GetPairAdvice takes. A pair without such a place is skipped.
    const int relative = CSeatMap::GetRelativeSeat(other, viewer);
    if (!m_pTakuGame || !IsSeatIndex(viewer) || !IsSeatIndex(other) || relative < 0)
        return;
    PairAdvice& a = m_PairAdvice[Slot(viewer)][static_cast<std::size_t>(relative)];
    m_pTakuGame->GetSeatReading(&a.attitude, &a.tenpai, &a.likely, &a.suspected, &a.value, &a.discards,
                                &a.state, other, viewer);
}

void CGameEngine::RefreshAdviceNote(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return;
    AdviceNote& note = m_AdviceNote[Slot(seat)];
    bool aboutReading = false;
    note.code = m_pTakuGame->GetAdvice(seat, &note.seat, &aboutReading);
    note.arg = aboutReading ? 1 : 0;
}

const PairAdvice& CGameEngine::GetPairAdvice(int viewer, int relative) const
{
    // The relative seat is clamped to 0 to 2 so that there is always an entry to refer to; -1
    // gives entry 0.
    return m_PairAdvice[Slot(viewer)][static_cast<std::size_t>(std::clamp(relative, 0, 2))];
}

// Thinks again for one player in the middle of a hand and renews the advice that fits its
// situation. A seat that is neither on turn, nor asked for a claim, nor waiting is left alone.
void CGameEngine::RefreshSeat(int slot)
{
    if (m_nSeqPhase < kPhaseMainLoop || !m_pTakuGame)
        return;
    const int seat = m_Seats.PlayerToSeat(slot);
    if (!IsSeatIndex(seat))
        return;
    // 1 means the seat is on turn, 2 that it has a claim to answer, 3 that it is waiting. The
    // first match wins, so a waiting seat that is on turn gets its turn advice.
    int which = 0;
    if (seat == m_pTakuGame->GetTurnSeat() &&
        (m_nSeqPhase == kPhaseTurnRemoteReply || m_nSeqPhase == kPhaseTurnToTable))
        which = 1;
    else if (m_nSeqPhase == kPhaseClaimReplies && m_ClaimView.option[Slot(seat)] != 0)
        which = 2;
    else if (m_Waits[Slot(seat)].waiting)
        which = 3;
    else
        return;
    // The statistics and character parameters are set before RethinkSeat so that the new thinking
    // works with them. If it fails, the stored advice stays as it was.
    StatsToSeat(seat);
    ApplyCharaParams(seat);
    if (!m_pTakuGame->RethinkSeat(seat))
        return;
    RefreshOwnAdvice(seat);
    for (int other = 0; other < kSeats; ++other)
        if (other != seat && GetDiscardSeen(CSeatMap::GetRelativeSeat(other, seat)))
            RefreshPairAdvice(other, seat);
    if (which == 1)
    {
        FetchTurnChoice(seat);
        FetchReading(seat);
    }
    else if (which == 2)
    {
        FetchClaimChoice(seat);
    }
    else
    {
        FetchWaits(seat);
    }
}

// ---- hand order

void CGameEngine::SortSeatHand(int seat, int mode)
{
    if (!IsSeatIndex(seat))
        return;
    // Sorting works on one display copy only, the incoming one unless the mode asks for the shown
    // one. The table's hand follows only when WriteHandOrder or TakeHandOrder is called.
    CTableCopy& copy = (mode & kSortShown) ? *m_pShown : *m_pIncoming;
    SeatCopy& s = copy.seat[Slot(seat)];
    const int slot = m_Seats.GetSeatPlayer(seat);
    SortHandOrder(s.hand, mode, IsNoAutoSort(slot) != 0, s.riichi);
}

namespace
{
// Puts the tiles into the seat's hand in the given order, each matched by
// its exact code to a tile the hand holds; the drawn tile's place goes with
// it. A hand that does not hold exactly these tiles is left as it is.
bool ReorderTableHand(CTaku& table, int seat, const std::vector<int>& codes, int drawnPlace)
{
    CSeatCtrl* ctrl = table.GetPlayer(seat).GetController();
    // Different counts mean the copy and the table do not show the same hand, and nothing is
    // changed.
    if (!ctrl || static_cast<int>(codes.size()) != ctrl->GetPaiCount())
        return false;
    const int count = ctrl->GetPaiCount();
    std::vector<CPai> tiles(static_cast<std::size_t>(count));
    std::vector<bool> used(static_cast<std::size_t>(count), false);
    for (int p = 0; p < count; ++p)
    {
        int found = -1;
        // A tile already used is passed over, so two equal codes take two different tiles of the
        // hand. The kind and the red mark must both match.
        for (int i = 0; i < count && found < 0; ++i)
            if (!used[static_cast<std::size_t>(i)] &&
                (ctrl->GetPaiAt(i).GetCode() & (kPaiKindMask | kPaiRedFlag)) ==
                    codes[static_cast<std::size_t>(p)])
                found = i;
        // Leaves before anything is written: the new order is built aside and stored only when all
        // tiles were found.
        if (found < 0)
            return false;
        used[static_cast<std::size_t>(found)] = true;
        tiles[static_cast<std::size_t>(p)] = ctrl->GetPaiAt(found);
    }
    // The same tiles in another order: the parts and counts stay as they are.
    for (int p = 0; p < count; ++p)
        ctrl->m_Tehai.SetAt(p, tiles[static_cast<std::size_t>(p)]);
    // The index of the added tile moves with it, or becomes no index when there is none. For a
    // waiting hand it is left alone.
    if (!ctrl->IsWaiting())
        ctrl->m_bAddedIndex =
            drawnPlace >= 0 && drawnPlace < count ? static_cast<uint8_t>(drawnPlace) : CSeatCtrl::kNoIndex;
    return true;
}

// The codes of a hand in its shown order, and the place of its drawn tile.
std::vector<int> CodesInOrder(const HandCopy& hand, int& drawnPlace)
{
    std::vector<int> codes;
    drawnPlace = -1;
    for (int place = 0; place < HandCopy::kTiles; ++place)
    {
        const int entry = hand.order[static_cast<std::size_t>(place)];
        // An emptied place (a discard not yet taken out of the hand) keeps
        // its blank: the hand's count includes it.
        if (entry < 0 || entry >= hand.count || entry >= HandCopy::kTiles)
            continue;
        // The place is counted in the list being built, not in the order array. With order 2, -1,
        // 0 and drawn entry 0 it is 1, because the blank is skipped.
        if (entry == hand.drawn)
            drawnPlace = static_cast<int>(codes.size());
        codes.push_back(hand.CodeAt(entry));
    }
    return codes;
}
} // namespace

void CGameEngine::WriteHandOrder(int seat)
{
    if (!m_pTakuGame || !IsSeatIndex(seat))
        return;
    int drawnPlace = -1;
    const std::vector<int> codes = CodesInOrder(m_pIncoming->seat[Slot(seat)].hand, drawnPlace);
    // If the table's hand holds other tiles the order is refused, and the copy below then brings
    // the table's own order back into m_pIncoming.
    ReorderTableHand(*m_pTakuGame, seat, codes, drawnPlace);
    // The table's hand now has the sorted order; the copy takes it back with
    // its order entries in sequence.
    CopyTableState(kLayerHand << seat);
}

// Works the other way from WriteHandOrder: the order on screen becomes the order of the shown
// copy, the incoming copy and the table's hand. Answers the given place if the rebuilt hand still
// has it, else -1.
int CGameEngine::TakeHandOrder(int seat, int place)
{
    if (!IsSeatIndex(seat))
        return -1;
    HandCopy& shown = m_pShown->seat[Slot(seat)].hand;
    int drawnPlace = -1;
    const std::vector<int> codes = CodesInOrder(shown, drawnPlace);
    HandCopy rebuilt;
    rebuilt.Reset();
    // Blank places are gone from the codes, so the rebuilt hand is closed up and its count is the
    // number of tiles really there.
    rebuilt.count = static_cast<int>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        rebuilt.kind[i] = codes[i] & kPaiKindMask;
        rebuilt.red[i] = (codes[i] & kPaiRedFlag) ? 1 : 0;
    }
    rebuilt.drawn = drawnPlace;
    shown = rebuilt;
    m_pIncoming->seat[Slot(seat)].hand = rebuilt;
    if (m_pTakuGame)
        ReorderTableHand(*m_pTakuGame, seat, codes, drawnPlace);
    return place >= 0 && place < rebuilt.count ? place : -1;
}

void CGameEngine::GetKanHighlight(int seat, HighlightMasks& masks) const
{
    masks = {};
    if (m_nSelectMode != kSelectKan || !IsSeatIndex(seat))
        return;
    const HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    // Option i sets bit i, so a place can belong to several options. Each shown tile of the
    // option's kind is marked, whichever option bits it has already. 32 options fit into a mask.
    for (std::size_t i = 0; i < m_TurnView.kan.size() && i < 32; ++i)
        for (std::size_t place = 0; place < HandCopy::kTiles; ++place)
        {
            const int entry = hand.order[place];
            if (entry >= 0 && entry < HandCopy::kTiles &&
                hand.kind[static_cast<std::size_t>(entry)] == m_TurnView.kan[i][1])
                masks[0][place] |= 1 << i;
        }
}

namespace
{
// Marks, for one option, the first unmarked place of each of its tiles.
void MarkOptionTiles(const HandCopy& hand, const std::vector<int>& logCodes, int bit,
                     CGameEngine::HighlightMasks& masks, bool rows)
{
    // The taken marks hold for one option: two equal tiles of it mark two different places, while
    // another option may mark the same place again with its own bit.
    std::array<bool, HandCopy::kTiles> taken{};
    for (std::size_t t = 0; t < logCodes.size(); ++t)
        for (std::size_t place = 0; place < HandCopy::kTiles; ++place)
        {
            const int entry = hand.order[place];
            if (taken[place] || entry < 0 || entry >= hand.count || entry >= HandCopy::kTiles ||
                LogCodeOf(hand.CodeAt(entry)) != logCodes[t])
                continue;
            taken[place] = true;
            masks[0][place] |= 1 << bit;
            // Row 0 joins all tiles of an option; with rows set, tile t is marked in row 1 + t as
            // well, so that the two tiles can be told apart.
            if (rows)
                masks[1 + t][place] |= 1 << bit;
            break;
        }
}
} // namespace

void CGameEngine::GetChiHighlight(int seat, HighlightMasks& masks) const
{
    masks = {};
    if (m_nSelectMode != kSelectChi || !IsSeatIndex(seat))
        return;
    const HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    // The option tiles are log codes, so a red tile and a plain one of the same kind are different
    // options. Chi fills the separate rows, pon only row 0.
    for (std::size_t i = 0; i < m_ClaimView.chi.size() && i < 32; ++i)
        MarkOptionTiles(hand, {m_ClaimView.chi[i][0], m_ClaimView.chi[i][1]}, static_cast<int>(i), masks,
                        true);
}

void CGameEngine::GetPonHighlight(int seat, HighlightMasks& masks) const
{
    masks = {};
    if (m_nSelectMode != kSelectPon || !IsSeatIndex(seat))
        return;
    const HandCopy& hand = m_pShown->seat[Slot(seat)].hand;
    for (std::size_t i = 0; i < m_ClaimView.pon.size() && i < 32; ++i)
        MarkOptionTiles(hand, {m_ClaimView.pon[i][0], m_ClaimView.pon[i][1]}, static_cast<int>(i), masks,
                        false);
}

// ---- replay

void CGameEngine::SetReplay(bool on) { m_Replay.SetReplay(on); }

bool CGameEngine::ReplayRestartHand()
{
    if (!m_pTakuGame || !m_Replay.IsReplaying())
        return false;
    m_pTakuGame->RestartHand();
    // The recorded actions are played again from the first.
    m_Replay.SetReplay(true);
    LeaveReplayedHand(kReplayChoiceRestart);
    return true;
}

bool CGameEngine::ReplayNextHand()
{
    if (!m_pTakuGame || !m_Replay.IsReplaying())
        return false;
    // The table goes to the end of the hand by itself, so a selection that was still open has
    // nothing left to decide and is closed.
    m_pTakuGame->SkipToHandEnd();
    m_nSelectMode = kSelectNone;
    LeaveReplayedHand(kReplayChoiceNext);
    return true;
}

void CGameEngine::LeaveReplayedHand(int choice)
{
    // The match moved to another state: its dice are kept as after every
    // such move, and the main loop takes the table's next event.
    KeepDiceRecords();
    m_nSeqPhase = kPhaseMainLoop;
    // The running play step and overlay belong to the hand just left, so they end before the
    // sequence learns of the choice.
    m_PlaySteps.EndPlayStep();
    m_PlaySteps.EndOverlay();
    m_Sequence.SetRepeatChoice(choice);
}

void CGameEngine::RecordHandStart()
{
    if (!m_pTakuGame)
        return;
    const CTakuGame& table = *m_pTakuGame;
    CReplayLog::RecordedHand hand;
    hand.reachSticks = table.GetReachStickCount();
    hand.honba = table.GetHonba();
    hand.handId = table.GetHandsPlayed();
    for (int seat = 0; seat < kSeats; ++seat)
    {
        hand.points[Slot(seat)] = table.GetSeatWalletConst(seat).GetTotal();
        auto& tiles = hand.tiles[Slot(seat)];
        // Places beyond the hand's tiles, or a seat without a controller, read as no tile.
        // CheckHandStart fills missing places the same way, so both sides compare equal.
        tiles.fill(CReplayLog::kNoTile);
        const CSeatCtrl* ctrl = table.GetPlayer(seat).GetController();
        for (int i = 0; ctrl && i < ctrl->GetPaiCount() && i < CReplayLog::kHandTiles; ++i)
            tiles[static_cast<std::size_t>(i)] = CReplayLog::LogCode(ctrl->GetPaiAt(i).GetCode());
    }
    m_Replay.RecordHand(hand);
}

bool CGameEngine::CheckHandStart()
{
    if (!m_pTakuGame || !m_Replay.IsReplaying())
        return false;
    const CTakuGame& table = *m_pTakuGame;
    const CReplayLog::RecordedHand& recorded = m_Replay.GetRecordedHand();
    // The hand number must match, and then each seat's tiles place by place, so the same tiles in
    // another order count as different. Points, sticks and honba are not compared.
    bool same = m_Replay.HasRecordedHand() && recorded.handId == table.GetHandsPlayed();
    for (int seat = 0; seat < kSeats && same; ++seat)
    {
        const CSeatCtrl* ctrl = table.GetPlayer(seat).GetController();
        const auto& tiles = recorded.tiles[Slot(seat)];
        for (int i = 0; i < CReplayLog::kHandTiles && same; ++i)
        {
            const uint8_t code = ctrl && i < ctrl->GetPaiCount()
                                     ? CReplayLog::LogCode(ctrl->GetPaiAt(i).GetCode())
                                     : CReplayLog::kNoTile;
            same = code == tiles[static_cast<std::size_t>(i)];
        }
    }
    // A hand that differs makes the recorded actions useless, and CheckAction will not accept
    // them.
    if (!same)
        m_Replay.InvalidateActions();
    return same;
}

void CGameEngine::RecordAction(int seat, int kind, int value)
{
    // While a replay runs the log is only read, so nothing is added to it.
    if (m_Replay.IsReplaying() || !IsSeatIndex(seat))
        return;
    CReplayLog::Entry e;
    e.seat = static_cast<uint8_t>(seat);
    e.kind = static_cast<uint8_t>(kind);
    const auto byteOf = [](int v) { return static_cast<uint8_t>(v); };
    const HandCopy& shown = m_pShown->seat[Slot(seat)].hand;
    switch (kind)
    {
    case kDecideDiscard:
    {
        // A place outside the hand names no tile, and nothing is recorded.
        const uint8_t code = LogCodeAtPlace(shown, value);
        // The tile's code is stored instead of its place, because the place can differ when the
        // hand is replayed; GetRecordedValue looks the tile up again.
        e.value = code;
        e.tile1 = code;
        break;
    }
    case CReplayLog::kDrawKind:
    {
        // The drawn tile is read from the incoming copy, whereas a discard is named by a place of
        // the shown one. CheckAction must use the same two copies, or the codes would not match.
        const HandCopy& hand = m_pIncoming->seat[Slot(seat)].hand;
        const uint8_t code = LogCodeOf(hand.CodeAt(hand.drawn));
        e.value = code;
        e.tile1 = code;
        break;
    }
    case kDecideKan:
        e.value = byteOf(value);
        e.tile1 = value >= 0 && value < static_cast<int>(m_TurnView.kan.size())
                      ? byteOf(m_TurnView.kan[static_cast<std::size_t>(value)][1])
                      : CReplayLog::kNoTile;
        break;
    case kDecideMinkan:
        e.value = byteOf(value);
        // The claimed tile is kept as a display code and has to be converted here. The chi and pon
        // tiles below are log codes already and go in unchanged.
        e.tile1 = LogCodeOf(m_ClaimView.tile);
        break;
    case kDecideChi:
    case kDecidePon:
    {
        const bool chi = kind == kDecideChi;
        const std::size_t n = chi ? m_ClaimView.chi.size() : m_ClaimView.pon.size();
        e.value = byteOf(value);
        // An index outside the options keeps only the value; the tiles stay as the entry was
        // created.
        if (value >= 0 && static_cast<std::size_t>(value) < n)
        {
            const auto i = static_cast<std::size_t>(value);
            e.tile1 = byteOf(chi ? m_ClaimView.chi[i][0] : m_ClaimView.pon[i][0]);
            e.tile2 = byteOf(chi ? m_ClaimView.chi[i][1] : m_ClaimView.pon[i][1]);
        }
        break;
    }
    default:
        e.value = byteOf(value);
        e.tile1 = byteOf(value);
        e.tile2 = byteOf(value);
        break;
    }
    m_Replay.Append(e);
}

// Compares an action with the next recorded one and moves past it, whether it matched or not. One
// mismatch invalidates the recorded actions, and the answer is true only while they are valid.
bool CGameEngine::CheckAction(int seat, int kind, int value)
{
    if (!m_Replay.IsReplaying())
        return false;
    const CReplayLog::Entry* next = m_Replay.GetNext();
    bool same = next != nullptr && next->seat == seat && next->kind == kind;
    if (same && IsSeatIndex(seat))
    {
        if (kind == kDecideDiscard)
        {
            // Discards and draws are compared by tile code, so the same tile at another place
            // still matches.
            same = LogCodeAtPlace(m_pShown->seat[Slot(seat)].hand, value) == next->tile1;
        }
        else if (kind == CReplayLog::kDrawKind)
        {
            const HandCopy& hand = m_pIncoming->seat[Slot(seat)].hand;
            same = LogCodeOf(hand.CodeAt(hand.drawn)) == next->tile1;
        }
        else
        {
            // Only the low byte was recorded, so the value is narrowed the same way before
            // comparing: -1 matches a stored 255.
            same = static_cast<uint8_t>(value) == next->value;
        }
    }
    if (!same)
        m_Replay.InvalidateActions();
    m_Replay.Advance();
    return same && m_Replay.AreActionsValid();
}

int CGameEngine::GetRecordedKind() const
{
    // Looks at the next entry without moving on; CheckAction or NextRecordedAction does that. -1
    // means nothing is left.
    const CReplayLog::Entry* next = m_Replay.GetNext();
    return next ? next->kind : -1;
}

int CGameEngine::GetRecordedValue(int seat) const
{
    const CReplayLog::Entry* next = m_Replay.GetNext();
    if (!next)
        return -1;
    if (next->kind == kDecideDiscard && IsSeatIndex(seat))
    {
        const HandCopy& shown = m_pShown->seat[Slot(seat)].hand;
        // The recorded tile is turned back into a place of the hand as shown now. With equal tiles
        // the first place is taken, which discards the same tile.
        for (int place = 0; place < HandCopy::kTiles; ++place)
        {
            const int entry = shown.order[static_cast<std::size_t>(place)];
            if (entry >= 0 && entry < shown.count && LogCodeOf(shown.CodeAt(entry)) == next->tile1)
                return place;
        }
    }
    return next->value;
}

void CGameEngine::NextRecordedAction() { m_Replay.Advance(); }

// ---- results

void CGameEngine::CopyWinResult()
{
    // When the table has no win to copy, the previous result stays untouched.
    if (!m_pTakuGame || !m_pTakuGame->CopyWinEvent(*m_pWinEvent))
        return;
    const CTakuGame& table = *m_pTakuGame;
    const CTakuEventWin& event = *m_pWinEvent;
    const int context = table.GetTurnContext();
    // The range test relies on the contexts from ankan to minkan being numbered without a gap. In
    // these the winning tile is the kan's tile and not the last discard.
    const bool robbing = context >= kTurnAfterAnkan && context <= kTurnAfterMinkan;
    std::array<resultcopy::WinRowContext, 3> rows;
    for (int row = 0; row < CTakuEventWin::kRows && row < event.GetWinnerCount(); ++row)
    {
        const int winner = event.GetWinnerSeat(row);
        resultcopy::WinRowContext& c = rows[static_cast<std::size_t>(row)];
        c.roundWind = table.GetRoundWind();
        c.seatWind = table.GetSeatWind(winner);
        c.byDiscard = event.IsByDiscard();
        c.winningTile = robbing ? table.GetKanTile() : table.GetLastDiscard();
        // The fu of a meld depends on the round wind and the winner's seat wind, so it is worked
        // out per winner after both are set.
        if (const CSeatCtrl* ctrl = table.GetPlayer(winner).GetController())
            for (int m = 0; m < ctrl->m_Naki.GetCount(); ++m)
                c.meldFu.push_back(ctrl->m_Naki.GetAt(m).GetFu(c.roundWind, c.seatWind));
    }
    m_WinResult = resultcopy::PackWin(event, rows);
    // Four lists are kept although the event may have fewer rows; the rest are blanked so that no
    // yaku of an earlier win remains.
    for (int row = 0; row < 4; ++row)
        m_WinYaku[static_cast<std::size_t>(row)] =
            row < CTakuEventWin::kRows ? resultcopy::PackYakuList(event, row) : resultcopy::YakuListBytes{};
}

void CGameEngine::CopyDrawResult()
{
    CTakuEventPlayers event;
    if (!m_pTakuGame || !m_pTakuGame->CopyDrawEvent(event))
        return;
    // The dealer is handed in beside the event. The yaku lists are then packed for all four seats.
    m_DrawResult = resultcopy::PackDraw(event, m_pTakuGame->GetDealer());
    for (int seat = 0; seat < kSeats; ++seat)
        m_DrawYaku[Slot(seat)] = resultcopy::PackDrawYakuList(event, seat);
}

void CGameEngine::CopyAbortResult()
{
    CTakuEventPair event;
    if (!m_pTakuGame || !m_pTakuGame->CopyAbortEvent(event))
        return;
    m_AbortResult = resultcopy::PackAbort(event);
}

void CGameEngine::CopyMatchResult()
{
    if (!m_pTakuGame)
        return;
    const CTakuResult& r = m_pTakuGame->GetResult();
    MatchResultCopy copy;
    // The numbers are told apart only by position, here and in the seven per seat below, so the
    // order must stay as the readers of the copy expect it.
    copy.flags = {r.m_bNoResult, r.m_bAgariYame, r.m_bYakitori, r.m_nYakibutaSeat, r.m_bUma};
    for (std::size_t s = 0; s < kSeats; ++s)
        copy.seat[s] = {r.m_nRank[s],        r.m_nPoints[s], r.m_nYakitori[s], r.m_nYakibuta[s],
                        r.m_nFinalPoints[s], r.m_nUma[s],    r.m_nScore[s]};
    m_MatchResult = copy;
}

void CGameEngine::KeepWinTileFlags()
{
    // Keeps the table's answer for the discard that is the last one now, since the same question
    // gets another answer once the table moves on. Without a table the flags are 0.
    for (int seat = 0; seat < kSeats; ++seat)
        m_nWinTileFlag[Slot(seat)] = m_pTakuGame ? m_pTakuGame->CanWinOnLastDiscard(seat) : 0;
}

bool CGameEngine::IsAutoPlay()
{
    // Proxy play counts only in a network game, while the debug switch works in any game.
    return (IsNetworkGame() && m_NetSeats.IsProxyPlay()) || m_Host.Debug().GetDebugState().autoPlay != 0;
}

std::array<int32_t, 4> CGameEngine::GetShownPoints() const
{
    std::array<int32_t, 4> points{};
    // The totals come from the shown sticks, so they change when a table state is published and
    // not already when the table settles the points.
    for (int seat = 0; seat < kSeats; ++seat)
        points[Slot(seat)] = m_pShown->seat[Slot(seat)].sticks.GetTotal();
    return points;
}
