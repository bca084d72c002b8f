/*
 * Plays one hand as a state machine, from the deal through draws, decisions, discards and claims
 * to the payments and the end. Each Step call runs the handler of the current state, which works
 * through its sub-steps, reports an event with a packed value and change flags, and moves on with
 * GoTo. Decisions come from outside: the turn and claims states return 0 until an answer is
 * recorded. The turn seat stays with the discarder until the claims are over, and the turn context
 * tells the later states whether a discard or a kind of kan is on offer. Payments run through the
 * shared settlement object.
 */
#include "game/TakuRound.h"

#include "rules/Mentsu.h"
#include "rules/SeatCtrl.h"

#include <algorithm>

namespace
{
// The base constant is seat 0's bit and the other seats use the bits just above it, so a per-seat
// change flag needs one free bit for each seat.
constexpr uint32_t Bit(uint32_t base, int seat) { return base << seat; }

// Turn options by the turn context: a draw or a kan from the hand offer the
// full set, an open kan's replacement tile kan and tsumo, a chi or pon only a
// kan.
constexpr int kModeOwnTurn = CPlayer::kAskOwnTurn;
constexpr int kModeAfterCall = CPlayer::kAskAfterCall;
constexpr int kModeAfterOpenKan = CPlayer::kAskAfterOpenKan;

// The sub-steps of each state, in the order Next() walks them; a state ends
// at the first sub-step past its last.
enum DealSubStep : int
{
    kDealBegin,
    kDealWall,
    kDealDeadWall,
    kDealTiles,
    kDealSkip,
    kDealSort,
    kDealDora,
    kDealDone,
};
enum DrawSubStep : int
{
    kDrawBegin,
    kDrawTile,
    kDrawAfter,
    kDrawEnd,
};
enum TurnSubStep : int
{
    kTurnAsk,
    kTurnAct,
};
enum DiscardSubStep : int
{
    kDiscardBegin,
    kDiscardTile,
    kDiscardAfter,
};
enum ClaimsSubStep : int
{
    kClaimsOffer,
    kClaimsAnswered,
    kClaimsNone,
};
enum ReachSubStep : int
{
    kReachFindStake,
    kReachBreakStick,
    kReachSwapHundreds,
    kReachDeclare,
    kReachPay,
};
enum KanSubStep : int
{
    kKanDeclare,
    kKanMake,
};
enum KanDrawSubStep : int
{
    kKanDrawDora,
    kKanDrawBegin,
    kKanDrawTile,
};
enum CallSubStep : int
{
    kCallChoose,
    kCallAnnounce,
    kCallMake,
};
enum OpenKanDrawSubStep : int
{
    kOpenKanDrawBegin,
    kOpenKanDrawTile,
};
// Settlement after a win and after an exhaustive draw: the opening, each
// row's payments armed, then paid stick by stick until none is left.
enum SettleSubStep : int
{
    kSettleBegin,
    kSettleArm,
    kSettlePay,
    kSettleEnd,
};
// Used by the states that have one named step and then leave or repeat: tsumo, ron, abortive draw
// and the end of the hand.
constexpr int kFirstSubStep = 0;
} // namespace

CTakuRound::CTakuRound(const SeatThinkMaker& makeThink) : CTaku(makeThink) {}

CTakuRound::~CTakuRound() = default;

// Returns 0, not kEvContinue, so a state change ends the current Step call. The caller sees
// stateChanged set, and the new state first runs on the next call.
int CTakuRound::GoTo(int state, int* stateChanged)
{
    SetState(state);
    *stateChanged = 1;
    return 0;
}

// Runs the current state until a handler returns something other than kEvContinue. Each output
// pointer may be null and is then replaced by a local, so the handlers write without checks. The
// value and the state flag are cleared on entry but the change bits are not: handlers only OR into
// them, so a caller can gather them over several calls and must clear them itself.
int CTakuRound::Step(int* value, uint32_t* changes, int* stateChanged)
{
    int dummyValue = 0;
    uint32_t dummyChanges = 0;
    int dummyChanged = 0;
    if (!value)
        value = &dummyValue;
    if (!changes)
        changes = &dummyChanges;
    if (!stateChanged)
        stateChanged = &dummyChanged;
    *value = 0;
    *stateChanged = 0;
    // kEvContinue has to differ from 0: the waiting states return 0 to hand control back, and
    // would otherwise spin here for ever.
    for (;;)
    {
        int event = 0;
        switch (m_nState)
        {
        case kRoundStart:
            event = StepStart(value, changes, stateChanged);
            break;
        case kRoundDeal:
            event = StepDeal(value, changes, stateChanged);
            break;
        case kRoundDraw:
            event = StepDraw(value, changes, stateChanged);
            break;
        case kRoundTurn:
            event = StepTurn(value, changes, stateChanged);
            break;
        case kRoundDiscard:
            event = StepDiscard(value, changes, stateChanged);
            break;
        case kRoundClaims:
            event = StepClaims(value, changes, stateChanged);
            break;
        case kRoundAfterDiscard:
            event = StepAfterDiscard(value, changes, stateChanged);
            break;
        case kRoundReach:
            event = StepReach(value, changes, stateChanged);
            break;
        case kRoundKan:
            event = StepKan(value, changes, stateChanged);
            break;
        case kRoundKanDraw:
            event = StepKanDraw(value, changes, stateChanged);
            break;
        case kRoundCall:
            event = StepCall(value, changes, stateChanged);
            break;
        case kRoundOpenKanDraw:
            event = StepOpenKanDraw(value, changes, stateChanged);
            break;
        case kRoundTsumo:
            event = StepTsumo(value, changes, stateChanged);
            break;
        case kRoundRon:
            event = StepRon(value, changes, stateChanged);
            break;
        case kRoundSettle:
            event = StepSettle(value, changes, stateChanged);
            break;
        case kRoundExhaustiveDraw:
            event = StepExhaustiveDraw(value, changes, stateChanged);
            break;
        case kRoundAbortiveDraw:
            event = StepAbortiveDraw(value, changes, stateChanged);
            break;
        case kRoundEnd:
            event = StepEnd(value, changes, stateChanged);
            break;
        default:
            return 0;
        }
        if (event != kEvContinue)
            return event;
    }
}

// ---- helpers

int CTakuRound::HandCount(int seat) const
{
    const CSeatCtrl* ctrl = GetPlayer(seat).GetController();
    return ctrl ? ctrl->GetPaiCount() : 0;
}

// An index outside the hand gives a default tile, which also covers the -1 that DrawnIndex returns
// for a seat without tiles.
CPai CTakuRound::HandTile(int seat, int index) const
{
    const CSeatCtrl* ctrl = GetPlayer(seat).GetController();
    if (!ctrl || index < 0 || index >= ctrl->GetPaiCount())
        return CPai();
    return ctrl->GetPaiAt(index);
}

int CTakuRound::DrawnIndex(int seat) const
{
    const CSeatCtrl* ctrl = GetPlayer(seat).GetController();
    if (!ctrl || ctrl->GetPaiCount() == 0)
        return -1;
    // The stored index can lie past the end of the hand. The last tile is taken then: with 14
    // tiles and a stored index of 14 the result is 13.
    const int added = ctrl->m_bAddedIndex;
    return added < ctrl->GetPaiCount() ? added : ctrl->GetPaiCount() - 1;
}

// Takes tiles out of the per-kind counts once they are visible to the table. Each tile must be
// taken once: an unclaimed discard counts 1, a pon 1 + 2, a concealed kan 4, and a kan added to a
// pon only 1, because the pon's three are already gone.
void CTakuRound::RemoveFromPool(const CPai& tile, int copies)
{
    if (tile.IsNone())
        return;
    m_Pool.SetKindCount(tile.GetKind(), m_Pool.GetKindCount(tile.GetKind()) - copies);
}

// Opens at most one waiting kan dora for each call. Callers return its event without moving their
// sub-step, so the next Step comes back here until none is waiting.
bool CTakuRound::OpenPendingKanDora(int* value, uint32_t* changes)
{
    if (!m_Yama.HasPendingDora())
        return false;
    const int k = m_Yama.OpenPendingDora();
    if (k < 0)
        return false;
    // Slot 0 belongs to the first dora opened by the deal, so kan dora k goes to slot k + 1.
    OpenDora(k + 1);
    *value = k;
    *changes |= kChangeDora;
    return true;
}

// The hand's outcome is kept in one pointer for three event classes. This and the two getters
// below check the kind before the cast and return null for another outcome or for none, so callers
// must test the result.
const CTakuEventWin* CTakuRound::GetWinEvent() const
{
    return m_pEvent && m_pEvent->GetKind() == kTakuEventWin
               ? static_cast<const CTakuEventWin*>(m_pEvent.get())
               : nullptr;
}

const CTakuEventPlayers* CTakuRound::GetDrawEvent() const
{
    return m_pEvent && m_pEvent->GetKind() == kTakuEventPlayers
               ? static_cast<const CTakuEventPlayers*>(m_pEvent.get())
               : nullptr;
}

const CTakuEventPair* CTakuRound::GetAbortEvent() const
{
    return m_pEvent && m_pEvent->GetKind() == kTakuEventPair
               ? static_cast<const CTakuEventPair*>(m_pEvent.get())
               : nullptr;
}

// ---- state 1: start

int CTakuRound::StepStart(int*, uint32_t*, int* stateChanged)
{
    // Cleared for the new hand so that StepEnd adds its records to the seats once.
    m_bAccumulated = 0;
    return GoTo(kRoundDeal, stateChanged);
}

// ---- state 2: deal

int CTakuRound::StepDeal(int* value, uint32_t* changes, int* stateChanged)
{
    switch (m_nSubStep)
    {
    case kDealBegin:
        return Next(kEvDealBegins);
    case kDealWall:
        // A first value of 0 or more is a request for a stacked deal. It is reset to -1 after use,
        // so it shapes one deal and the next hand is dealt normally.
        if (m_nStackRequest[0] >= 0)
        {
            ApplyStackedDeal(m_nStackRequest[0], m_nStackRequest[1], m_nStackRequest[2]);
            m_nStackRequest = {-1, 0, 0};
        }
        *changes |= kChangeLiveWall;
        return Next(kEvWallReady);
    case kDealDeadWall:
        m_Yama.SetupDeadWall();
        m_nDealCounter = 0;
        *changes |= kChangeLiveWall;
        return Next(kEvDeadWall);
    case kDealTiles:
        // Each call serves one seat and stays on this sub-step, so the deal is reported seat by
        // seat. With four seats, counts 0 to 11 give four tiles each and counts 12 to 15 one more,
        // which makes 3 * 4 + 1 = 13 for everybody.
        if (m_nDealCounter < 4 * m_nSeatCount)
        {
            const int k = m_nDealCounter;
            const int seat = (m_nStartSeat + k) % m_nSeatCount;
            CPlayer& player = GetPlayer(seat);
            if (k < 3 * m_nSeatCount)
            {
                for (int i = 0; i < 4; ++i)
                    player.DealPai(m_Yama.TakeTile(0, false), false);
            }
            else
            {
                player.DealPai(m_Yama.TakeTile(0, false), false);
                // The dealer's fourteenth tile lies seat-count - 1 places
                // ahead; it arrives as the drawn tile.
                if (seat == m_nDealer)
                    player.DealPai(m_Yama.TakeTile(m_nSeatCount, true), true);
            }
            ++m_nDealCounter;
            *value = seat;
            *changes |= Bit(kChangeHand, seat) | kChangeLiveWall;
            return kEvDealt;
        }
        // Set by hand because control falls into the next case in the same call, and Next there
        // must count on from kDealSkip.
        m_nSubStep = kDealSkip;
        [[fallthrough]];
    case kDealSkip:
        m_Yama.AdvanceAfterTake();
        return Next(kEvDealSkipDone);
    case kDealSort:
        for (int s = 0; s < m_nSeatCount; ++s)
        {
            // Only the dealer holds a drawn tile at this point, which is what the argument tells
            // the sort.
            GetPlayer(s).SortHand(s == m_nDealer);
            *changes |= Bit(kChangeHand, s);
        }
        return Next(kEvSorted);
    case kDealDora:
        if (m_YakuTable.HasDora())
        {
            m_Yama.OpenFirstDora();
            OpenDora(0);
            *changes |= kChangeDora;
            return Next(kEvFirstDora);
        }
        return Next(0);
    case kDealDone:
        return Next(kEvDealComplete);
    default:
        return GoTo(kRoundDraw, stateChanged);
    }
}

// ---- state 3: draw

int CTakuRound::StepDraw(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kDrawBegin:
    {
        *value = seat;
        const CSeatCtrl* ctrl = player.GetController();
        // A draw count of 0 alone does not prove the opening turn. If the seat before the dealer
        // calls the dealer's first discard and then discards, the turn returns to the dealer with
        // nothing drawn yet; that hand is waiting for a tile, so it draws normally.
        if (seat == m_nDealer && m_Yama.GetDrawCount() == 0 && ctrl && !ctrl->IsWaiting())
        {
            // The dealer holds 14 tiles from the deal and starts without a draw.
            player.PrepareFirstTurn(this);
            for (int s = 0; s < m_nSeatCount; ++s)
                if (s != seat)
                    GetPlayer(s).PrepareOtherFirstTurn(this);
            // Jumps over the draw and its follow-up; the next call goes straight to the turn
            // decision.
            m_nSubStep = kDrawEnd;
            return kEvTurnWithoutDraw;
        }
        return Next(kEvDrawBegins);
    }
    case kDrawTile:
    {
        const CPai tile = m_Yama.Draw(&player);
        player.Draw(tile, this, false);
        *value = seat;
        *changes |= Bit(kChangeHand, seat) | kChangeLiveWall;
        return Next(kEvDrawn);
    }
    case kDrawAfter:
        player.AfterDraw(this);
        return Next(0);
    default:
        return GoTo(kRoundTurn, stateChanged);
    }
}

// ---- state 4: turn decision

int CTakuRound::StepTurn(int* value, uint32_t*, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kTurnAsk:
    {
        // An action left from an earlier decision must not answer this one. The state is also
        // entered again after riichi, a call and a kan, each time with a fresh question.
        ClearTurnAction();
        int mode = kModeOwnTurn;
        const CPai* tile = nullptr;
        int callKind = 0;
        // Only an open kan and a chi or pon change the mode. After a concealed or added kan the
        // seat keeps the full set of an ordinary turn.
        if (m_nTurnContext == kTurnAfterMinkan)
            mode = kModeAfterOpenKan;
        else if (m_nTurnContext == kTurnAfterCall)
        {
            mode = kModeAfterCall;
            tile = &m_LastDiscard;
            callKind = m_nCallKind;
        }
        m_nTurnOptions = player.GetTurnOptions(mode, m_nSeatCount, m_Yama.GetRemaining(), this, m_nMinHan,
                                               m_bKanAfterCall != 0, 0, tile, callKind);
        *value = m_nTurnOptions;
        return Next(kEvTurnDecision);
    }
    case kTurnAct:
    {
        // Nothing moves until an action is recorded, so the caller can ask again as often as it
        // likes.
        if (!m_bTurnActionSet)
            return 0;
        const int kind = m_nTurnActionKind;
        const int index = m_nTurnActionValue;
        // Kept because the next state is chosen only on the following call, in the default branch.
        m_nAcceptedKind = kind;
        CPai tile;
        int code = 1;
        switch (kind)
        {
        case kActionDiscard:
            tile = HandTile(seat, index);
            // Code 3 marks the discard that goes with a riichi just declared. It travels in the
            // upper half of the value: seat 2 reports 2 + 3 * 65536 = 196610.
            code = player.GetReachState() == kReachDeclared ? 3 : 1;
            break;
        case kActionKan:
            tile = player.GetKanCandidateTile(index);
            break;
        case kActionRiichi:
            // Riichi leaves at once, without the action event. StepReach collects the stake and
            // returns to this state, where the same seat is asked again and picks the tile to
            // discard.
            return GoTo(kRoundReach, stateChanged);
        case kActionTsumo:
            // The winning tile is always the drawn one; the index sent with the action is not
            // used.
            tile = HandTile(seat, DrawnIndex(seat));
            break;
        case kActionAbort:
            m_nAbortKind = kAbortNineTerminals;
            m_nAbortValue = seat;
            break;
        default:
            // Only offered kinds are ever recorded; anything else waits.
            m_bTurnActionSet = 0;
            return 0;
        }
        player.GetActionAdvice(code, &tile);
        *value = seat + code * 65536;
        return Next(kEvTurnAction);
    }
    default:
        switch (m_nAcceptedKind)
        {
        case kActionDiscard:
            return GoTo(kRoundDiscard, stateChanged);
        case kActionKan:
            return GoTo(kRoundKan, stateChanged);
        case kActionTsumo:
            return GoTo(kRoundTsumo, stateChanged);
        case kActionAbort:
            return GoTo(kRoundAbortiveDraw, stateChanged);
        default:
            return 0;
        }
    }
}

// ---- state 5: discard

int CTakuRound::StepDiscard(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kDiscardBegin:
        *value = seat + m_nTurnActionValue * 65536;
        return Next(kEvDiscardBegins);
    case kDiscardTile:
    {
        // The tile leaves the hand first and is then recorded as the last discard, which the
        // claims, the call and the ron all read later.
        const CPai tile = player.Discard(m_nTurnActionValue, this);
        m_Sutehai.Append(CSutehai(tile, seat));
        SetLastDiscard(tile, seat);
        for (int s = 0; s < m_nSeatCount; ++s)
        {
            CPlayer& other = GetPlayer(s);
            // A seat's own discards count for its furiten. Once a riichi is in force, every other
            // seat's discard counts as well, since that hand can no longer change.
            if (s == seat || other.GetReachState() == kReachInForce)
                other.AddFuritenPai(tile);
            if (s != seat)
                other.ReadDiscard(seat, tile, this);
        }
        *value = seat + m_nTurnActionValue * 65536;
        *changes |= Bit(kChangeHand, seat) | Bit(kChangeRiver, seat);
        return Next(kEvDiscarded);
    }
    case kDiscardAfter:
        player.SortHand(false);
        player.AfterDiscard(this);
        // Tenpai can only be judged once the riichi tile has left the hand. A declaration that
        // turns out not to be tenpai is undone here and the stake goes back, before any seat is
        // offered a claim.
        if (player.GetReachState() == kReachDeclared && !player.IsTenpai(this, false, false))
        {
            RevokeReach(seat);
            *changes |= Bit(kChangeReach, seat) | Bit(kChangeSticks, seat) | kChangeReachDeposit;
        }
        // The state is read again because the check above may have cancelled the riichi. An open
        // riichi shows its tiles, so they leave the pool of unseen ones.
        if (player.GetReachState() == kReachDeclared && player.IsOpenReach())
        {
            m_Pool.RemoveTehai(player.GetOpenRiichiTiles());
            *changes |= Bit(kChangeReach, seat);
        }
        // From here on the tile on offer is a discard. StepClaims and StepRon rely on this to tell
        // it from a kan tile, so it must be set before the claims begin.
        m_nTurnContext = kTurnAfterDraw;
        *value = seat;
        *changes |= Bit(kChangeHand, seat);
        return Next(kEvAfterDiscard);
    default:
        // Kan dora held back by an added or open kan are opened after the discard, one for each
        // call, and the claims start only when none is left.
        if (OpenPendingKanDora(value, changes))
            return kEvKanDora;
        return GoTo(kRoundClaims, stateChanged);
    }
}

// ---- state 6: claims

int CTakuRound::StepClaims(int* value, uint32_t* changes, int* stateChanged)
{
    const int turn = m_nTurnSeat;
    switch (m_nSubStep)
    {
    case kClaimsOffer:
    {
        ClearClaims();
        bool any = false;
        for (int s = 0; s < m_nSeatCount; ++s)
        {
            m_bMayClaim[static_cast<std::size_t>(s)] = 0;
            if (s == turn)
                continue;
            const int options = GetClaimOptions(s, turn);
            m_nClaimOptions[static_cast<std::size_t>(s)] = options;
            m_bMayClaim[static_cast<std::size_t>(s)] = options != 0 ? 1 : 0;
            *value |= (options & 0xFF) << (8 * s);
            any = any || options != 0;
        }
        // With nobody able to claim, the loop in Step goes on at once to the unclaimed case and
        // the caller gets no question.
        if (!any)
        {
            m_nSubStep = kClaimsNone;
            return kEvContinue;
        }
        return Next(kEvClaimsOffered);
    }
    case kClaimsAnswered:
    {
        if (AreClaimsReady() != 1)
            return 0;
        // Only the strongest kind of claim is settled here: any ron beats every call. Which seat
        // gets the tile is decided in StepRon or StepCall from the same recorded answers.
        bool ron = false;
        bool call = false;
        for (int k = 1; k < m_nSeatCount; ++k)
        {
            const int kind = m_nClaimedKind[static_cast<std::size_t>(SeatAfter(turn, k))];
            ron = ron || kind == kActionRon;
            call = call || kind == kActionChi || kind == kActionPon || kind == kActionMinkan;
        }
        CPlayer& discarder = GetPlayer(turn);
        if (ron)
        {
            // A riichi whose tile is won on never comes into force, so the declarer takes the
            // stake back before the win is paid.
            if (discarder.GetReachState() == kReachDeclared)
            {
                RevokeReach(turn);
                *changes |= Bit(kChangeReach, turn) | Bit(kChangeSticks, turn) | kChangeReachDeposit;
            }
            return GoTo(kRoundRon, stateChanged);
        }
        if (call)
        {
            // A call does not stop the riichi: the tile was not won on, so the declaration stands.
            if (discarder.GetReachState() == kReachDeclared)
            {
                EstablishReach(turn);
                *changes |= Bit(kChangeReach, turn);
            }
            return GoTo(kRoundCall, stateChanged);
        }
        m_nSubStep = kClaimsNone;
        [[fallthrough]];
    }
    default:
    {
        // Nobody claimed the tile. A plain discard goes on to the after-discard checks, a
        // concealed or added kan to StepKanDraw. The default is the open kan, whose tiles StepCall
        // has already taken from the pool.
        int next = kRoundKanDraw;
        switch (m_nTurnContext)
        {
        case kTurnAfterDraw:
            RemoveFromPool(m_LastDiscard, 1);
            if (GetPlayer(turn).GetReachState() == kReachDeclared)
            {
                EstablishReach(turn);
                *changes |= Bit(kChangeReach, turn);
            }
            return GoTo(kRoundAfterDiscard, stateChanged);
        case kTurnAfterAnkan:
            RemoveFromPool(m_KanTile, 4);
            break;
        case kTurnAfterKakan:
            RemoveFromPool(m_KanTile, 1);
            break;
        default:
            next = kRoundOpenKanDraw;
            break;
        }
        // Tested only after the claims have passed, so a win on the kan tile comes before the
        // abort.
        if (IsFourKanAbort())
        {
            m_nAbortKind = kAbortFourKans;
            m_nAbortValue = 0;
            return GoTo(kRoundAbortiveDraw, stateChanged);
        }
        return GoTo(next, stateChanged);
    }
    }
}

// ---- state 7: after-discard checks

int CTakuRound::StepAfterDiscard(int*, uint32_t*, int* stateChanged)
{
    // Four equal winds count only in the first go-round without a call. Kinds 27 to 30 are the
    // winds, and each river must hold exactly one tile, so the test fails as soon as any seat has
    // discarded twice.
    if (!m_bCallMade && m_nSeatCount == 4)
    {
        const CPai first = GetFirstDiscard();
        const int kind = first.GetKind();
        if (kind >= 27 && kind <= 30)
        {
            int same = 0;
            for (int s = 0; s < m_nSeatCount; ++s)
            {
                const CPlayer& p = GetPlayer(s);
                if (p.GetKawaCount() == 1 && p.GetKawaAt(0).GetKind() == kind)
                    ++same;
            }
            if (same == 4)
            {
                m_nAbortKind = kAbortFourWinds;
                m_nAbortValue = 0;
                return GoTo(kRoundAbortiveDraw, stateChanged);
            }
        }
    }
    // StepClaims has already put the riichi of an unclaimed discard in force, so the fourth
    // declaration aborts the hand only after its tile has passed.
    if (CountReach() == 4)
    {
        m_nAbortKind = kAbortFourRiichi;
        m_nAbortValue = 0;
        return GoTo(kRoundAbortiveDraw, stateChanged);
    }
    // The empty wall is tested after the abortive draws, so a hand that meets both conditions on
    // its last discard is aborted rather than paid as an exhaustive draw.
    if (m_Yama.GetRemaining() <= 0)
        return GoTo(kRoundExhaustiveDraw, stateChanged);
    // A limit of 0 or less is switched off. Otherwise the hand ends when one seat has reached it
    // or, with the flag set, when all have: a limit of 6 without the flag ends the hand as soon as
    // any seat counts 6.
    auto limitReached = [this](int limit, bool all, auto count)
    {
        if (limit <= 0)
            return false;
        int reached = 0;
        for (int s = 0; s < m_nSeatCount; ++s)
            if (count(GetPlayer(s)) >= limit)
                ++reached;
        return all ? reached == m_nSeatCount : reached > 0;
    };
    if (limitReached(m_nDrawLimitDraws, m_bDrawLimitDrawsAll != 0,
                     [](const CPlayer& p) { return p.GetDrawCount(); }) ||
        limitReached(m_nDrawLimitDiscards, m_bDrawLimitDiscardsAll != 0,
                     [](const CPlayer& p) { return p.GetKawaCount(); }))
        return GoTo(kRoundExhaustiveDraw, stateChanged);
    m_nTurnSeat = (m_nTurnSeat + 1) % m_nSeatCount;
    return GoTo(kRoundDraw, stateChanged);
}

// ---- state 8: riichi

int CTakuRound::StepReach(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    CTenbou& wallet = GetSeatWallet(seat);
    // For a riichi the action value is not a tile index: anything but 0 declares it open.
    const bool open = m_nTurnActionValue != 0;
    switch (m_nSubStep)
    {
    case kReachFindStake:
        // A seat that already holds a 1000 stick goes straight to the declaration, and so does one
        // with nothing or less, whose stake becomes a balance. Only a positive wallet without that
        // stick starts an exchange.
        if (wallet.HasTotal(1000))
        {
            if (wallet.HasUnits(kTenbou1000, 1))
            {
                m_nSubStep = kReachDeclare;
                return kEvContinue;
            }
            m_nSubStep = kReachBreakStick;
            *value = 1 << seat;
            return kEvPaymentBegins;
        }
        if (wallet.GetTotal() > 0)
        {
            m_nSubStep = kReachBreakStick;
            *value = 1 << seat;
            return kEvPaymentBegins;
        }
        m_nSubStep = kReachDeclare;
        return kEvContinue;
    case kReachBreakStick:
    {
        // Every exchange comes back to this test, so sticks are changed one event at a time until
        // a 1000 stick is there.
        if (wallet.HasUnits(kTenbou1000, 1))
        {
            m_nSubStep = kReachDeclare;
            return kSettleEventFinished;
        }
        // Ten 100 sticks are swapped before anything is broken. A wallet of 1000 or more without
        // them must hold a larger stick, and the 5000 is preferred to the 10000.
        if (!wallet.HasTotal(1000) || wallet.HasUnits(kTenbou100, 10))
        {
            m_nSubStep = kReachSwapHundreds;
            return kEvContinue;
        }
        const int unit = wallet.HasUnits(kTenbou5000, 1) ? kTenbou5000 : kTenbou10000;
        for (int s = 0; s < m_nSeatCount; ++s)
        {
            if (s == seat || !GetSeatWallet(s).CanBreak(unit))
                continue;
            if (wallet.BreakStick(GetSeatWallet(s), unit))
            {
                *value = seat + s * 65536;
                *changes |= Bit(kChangeSticks, seat) | Bit(kChangeSticks, s);
                return kSettleEventBreak;
            }
        }
        // The deposit is the last place to find change. Naming the seat in both halves of the
        // value tells this apart from an exchange with another seat.
        if (wallet.BreakStick(m_ReachDeposit, unit))
        {
            *value = seat + seat * 65536;
            *changes |= Bit(kChangeSticks, seat) | kChangeReachDeposit;
            return kSettleEventBreak;
        }
        // Nobody can change the stick: the stake is paid as a balance, so the
        // exchange never repeats forever.
        m_nSubStep = kReachDeclare;
        return kEvContinue;
    }
    case kReachSwapHundreds:
        for (int s = 0; s < m_nSeatCount; ++s)
        {
            if (s == seat || !GetSeatWallet(s).HasUnits(kTenbou1000, 1))
                continue;
            CTenbou& other = GetSeatWallet(s);
            // Both payments go through temporary wallets and then cross over: ten hundreds one
            // way, one thousand the other. Neither seat's total changes.
            CTenbou hundreds;
            CTenbou thousand;
            wallet.PaySticks(hundreds, kTenbou100, 10, true);
            other.PaySticks(thousand, kTenbou1000, 1, true);
            other.Add(hundreds);
            wallet.Add(thousand);
            *value = seat + s * 65536;
            *changes |= Bit(kChangeSticks, seat) | Bit(kChangeSticks, s);
            m_nSubStep = kReachBreakStick;
            return kSettleEventBreak;
        }
        m_nSubStep = kReachDeclare;
        return kEvContinue;
    case kReachDeclare:
        *value = seat | (open ? static_cast<int>(0x80000000u) : 0);
        return Next(kEvReachDeclared);
    case kReachPay:
        // The seat pays its stake, a stick or a balance, into the deposit.
        player.DeclareReach(this, open);
        *value = seat | (open ? static_cast<int>(0x80000000u) : 0);
        *changes |= Bit(kChangeReach, seat) | Bit(kChangeSticks, seat) | kChangeReachDeposit;
        if (open)
            *changes |= Bit(kChangeHand, seat);
        return Next(kEvReachPaid);
    default:
        return GoTo(kRoundTurn, stateChanged);
    }
}

void CTakuRound::RevokeReach(int seat)
{
    // The seat takes its stake back from the deposit as it paid it.
    if (GetPlayer(seat).GetReachState() != kReachNone)
        GetPlayer(seat).CancelReach(this);
}

void CTakuRound::EstablishReach(int seat) { GetPlayer(seat).EstablishReach(); }

// ---- state 9: kan

int CTakuRound::StepKan(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    const int candidate = m_nTurnActionValue;
    switch (m_nSubStep)
    {
    case kKanDeclare:
        *value = seat + candidate * 65536;
        return Next(kEvKanDeclared);
    case kKanMake:
    {
        // Both facts about the candidate are read before DeclareKan changes the hand.
        const bool concealed = player.IsKanCandidateConcealed(candidate);
        const CPai tile = player.GetKanCandidateTile(candidate);
        player.DeclareKan(candidate);
        SetKanTile(tile, seat);
        m_nTurnContext = concealed ? kTurnAfterAnkan : kTurnAfterKakan;
        if (concealed)
            player.GetHandStats().OnConcealedKan();
        else
            player.GetHandStats().OnOpenKan();
        *value = seat + candidate * 65536;
        *changes |= Bit(kChangeHand, seat);
        return Next(kEvKanMade);
    }
    default:
        // A kan is offered to the other seats first, since its tile may be won on. The replacement
        // tile is drawn only if nobody does.
        return GoTo(kRoundClaims, stateChanged);
    }
}

// ---- state 10: kan dora and replacement draw

int CTakuRound::StepKanDraw(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kKanDrawDora:
        if (m_YakuTable.HasDora() && m_YakuTable.HasKanDora())
        {
            // A concealed kan opens its dora at once. An added kan only puts one on hold, to be
            // opened after the next discard or before a win is scored. A negative index means none
            // could be opened, and the draw goes on without an event.
            if (m_nTurnContext == kTurnAfterAnkan)
            {
                const int k = m_Yama.AddOpenKanDora();
                if (k >= 0)
                {
                    OpenDora(k + 1);
                    *value = k;
                    *changes |= kChangeDora;
                    return Next(kEvKanDora);
                }
                return Next(0);
            }
            m_Yama.AddPendingKanDora();
            return Next(kEvContinue);
        }
        return Next(0);
    case kKanDrawBegin:
        *value = seat;
        return Next(kEvKanDrawBegins);
    case kKanDrawTile:
    {
        const CPai tile = m_Yama.DrawRinshan();
        player.AddRinshanPai(tile, this);
        *value = seat;
        *changes |= Bit(kChangeHand, seat) | kChangeDeadWall;
        return Next(kEvKanDrawn);
    }
    default:
        player.AfterKan(this);
        return GoTo(kRoundTurn, stateChanged);
    }
}

// ---- state 11: call

int CTakuRound::StepCall(int* value, uint32_t* changes, int* stateChanged)
{
    const int discarder = m_nTurnSeat;
    switch (m_nSubStep)
    {
    case kCallChoose:
    {
        int caller = -1;
        // Pon and open kan go before chi, whatever the seating. Within each loop the first
        // claimant in turn order after the discarder wins, and the second loop runs only if the
        // first found nobody.
        for (int k = 1; k < m_nSeatCount && caller < 0; ++k)
        {
            const int s = SeatAfter(discarder, k);
            const int kind = m_nClaimedKind[static_cast<std::size_t>(s)];
            if (kind == kActionPon || kind == kActionMinkan)
                caller = s;
        }
        for (int k = 1; k < m_nSeatCount && caller < 0; ++k)
        {
            const int s = SeatAfter(discarder, k);
            if (m_nClaimedKind[static_cast<std::size_t>(s)] == kActionChi)
                caller = s;
        }
        if (caller < 0)
            return GoTo(kRoundAfterDiscard, stateChanged);
        m_nCaller = caller;
        m_nCallKind = m_nClaimedKind[static_cast<std::size_t>(caller)];
        // An open kan has no choice of tiles, so it is marked -1; the call below turns that back
        // into 0.
        m_nCallValue = m_nCallKind == kActionMinkan ? -1 : m_nClaimValue[static_cast<std::size_t>(caller)];
        CPlayer& player = GetPlayer(caller);
        CHandStats& stats = player.GetHandStats();
        CPai lowest;
        if (m_nCallKind == kActionChi)
        {
            stats.OnChi();
            // The chi shape is the place of the called tile in its run. For kind 5 with shape 2
            // the lowest tile is 5 - 2 = 3 and the run is 3, 4, 5.
            lowest = CPai(m_LastDiscard.GetKind() - player.GetChiShape(m_nCallValue), false);
        }
        else if (m_nCallKind == kActionPon)
            stats.OnPon(player, m_LastDiscard);
        else
            stats.OnOpenKan();
        player.GetCallAdvice(m_nCallKind, &m_LastDiscard, m_nCallKind == kActionChi ? &lowest : nullptr);
        *value = caller + m_nCallKind * 65536;
        return Next(kEvCallChosen);
    }
    case kCallAnnounce:
        *value = m_nCaller + discarder * 256 + m_nCallKind * 65536;
        return Next(kEvCall);
    case kCallMake:
    {
        const int caller = m_nCaller;
        CPlayer& player = GetPlayer(caller);
        const CPai tile = m_LastDiscard;
        // Counts how many seats after the caller the discarder sits. Caller 2 taking from seat 1
        // gives (1 - 2 + 4) % 4 = 3, the seat just before. With two seats the other one always
        // counts as opposite, 2.
        const int relation = m_nSeatCount == 2 ? 2 : (discarder - caller + m_nSeatCount) % m_nSeatCount;
        CMentsu meld;
        int shape = 0;
        if (m_nCallKind == kActionChi)
        {
            shape = player.GetChiShape(m_nCallValue);
            meld.Set(CPai(tile.GetKind() - shape, false), kFormShuntsu, relation, 1, shape);
        }
        else
            meld.Set(tile, m_nCallKind == kActionPon ? kFormKoutsu : kFormKantsu, relation, 1, 0);
        // Liability is judged on a meld built here for the purpose, before player.Call adds the
        // real one to the hand.
        CheckLiability(meld, caller);
        player.Call(this, tile, relation, m_nCallKind, std::max(m_nCallValue, 0), m_bKuikae ? 0 : 1);
        RemoveFromPool(tile, 1);
        if (m_nCallKind == kActionChi)
        {
            // The called tile is already out of the pool, so only the two tiles from the hand
            // follow. For kind 5 with shape 1 these are kinds 4 and 6.
            for (int i = 0; i < 3; ++i)
                if (i != shape)
                    RemoveFromPool(CPai(tile.GetKind() - shape + i, false), 1);
        }
        else
            RemoveFromPool(tile, m_nCallKind == kActionPon ? 2 : 3);
        GetPlayer(discarder).MarkDiscardCalled();
        // Any call ends ippatsu for every seat, the caller included.
        for (int s = 0; s < m_nSeatCount; ++s)
            GetPlayer(s).ClearIppatsu();
        if (m_nCallKind == kActionMinkan)
        {
            SetKanTile(tile, caller);
            m_nTurnContext = kTurnAfterMinkan;
        }
        else
            m_nTurnContext = kTurnAfterCall;
        m_bCallMade = 1;
        *value = caller + discarder * 256 + m_nCallKind * 65536;
        *changes |= Bit(kChangeHand, caller) | Bit(kChangeRiver, discarder);
        return Next(kEvCallMade);
    }
    default:
        // The turn moves to the caller only now, because the earlier sub-steps still read the
        // discarder from it. An open kan passes through the claims as well, and its context leads
        // from there to StepOpenKanDraw.
        m_nTurnSeat = m_nCaller;
        return GoTo(m_nCallKind == kActionMinkan ? kRoundClaims : kRoundTurn, stateChanged);
    }
}

// ---- state 12: replacement draw after an open kan

int CTakuRound::StepOpenKanDraw(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kOpenKanDrawBegin:
        // The dora of an open kan is only put on hold here; it opens after the seat's next discard
        // or before its win is scored.
        if (m_YakuTable.HasDora() && m_YakuTable.HasKanDora())
            m_Yama.AddPendingKanDora();
        *value = seat;
        return Next(kEvOpenKanDrawBegins);
    case kOpenKanDrawTile:
    {
        const CPai tile = m_Yama.DrawRinshan();
        player.DrawRinshan(tile, this);
        *value = seat;
        *changes |= Bit(kChangeHand, seat) | kChangeDeadWall;
        return Next(kEvOpenKanDrawn);
    }
    default:
        player.AfterRinshanDraw(this);
        return GoTo(kRoundTurn, stateChanged);
    }
}

// ---- state 13: self-drawn win

int CTakuRound::StepTsumo(int* value, uint32_t* changes, int* stateChanged)
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    switch (m_nSubStep)
    {
    case kFirstSubStep:
        *value = seat;
        return Next(kEvTsumo);
    default:
    {
        // Waiting kan dora count for this win, so all of them must be open before the dora are
        // rebuilt and the hand is evaluated.
        if (OpenPendingKanDora(value, changes))
            return kEvKanDora;
        const bool openKan = m_nTurnContext == kTurnAfterMinkan;
        RebuildDora(player.GetReachState() == kReachInForce);
        player.ReevaluateForWin(this, openKan);
        player.CollectWinYaku(this);
        auto event = std::make_unique<CTakuEventWin>();
        event->Init(false, 1, openKan);
        // The event is stored before the row is filled, because FillWinRow is not handed the event
        // itself.
        m_pEvent = std::move(event);
        FillWinRow(0, false, seat, 1, openKan);
        m_nWinByDiscard = 0;
        return GoTo(kRoundSettle, stateChanged);
    }
    }
}

// ---- state 14: ron

int CTakuRound::StepRon(int* value, uint32_t* changes, int* stateChanged)
{
    const int discarder = m_nTurnSeat;
    switch (m_nSubStep)
    {
    case kFirstSubStep:
    {
        // A pending kan dora is open before any winner's hand is scored.
        if (OpenPendingKanDora(value, changes))
            return kEvKanDora;
        // Counted before surplus claims are struck out below, and kept, because the next sub-step
        // needs the number to recognise the triple ron again.
        m_nRonClaims = CountRonClaims();
        int allowed = m_nSeatCount;
        // Rule 0 lets one seat win and rule 1 two; any other value lets all of them win. Three
        // claims abort the hand under every rule but 2, so with rule 0 two claims give one winner
        // but three give none.
        if (m_nRonRule == 0)
            allowed = 1;
        else if (m_nRonRule == 1)
            allowed = 2;
        if (m_nRonClaims == 3 && m_nRonRule != 2)
        {
            // The hand is aborted: nobody's hand changes and no win or deal-in
            // is recorded.
            for (int k = 1; k < m_nSeatCount; ++k)
            {
                const int s = SeatAfter(discarder, k);
                if (m_nClaimedKind[static_cast<std::size_t>(s)] == kActionRon)
                    *value |= 1 << s;
            }
            *value |= discarder * 65536;
            return Next(kEvTripleRon);
        }
        // Only the first claimants in turn order after the discarder keep their claims.
        int kept = 0;
        for (int k = 1; k < m_nSeatCount; ++k)
        {
            const std::size_t s = static_cast<std::size_t>(SeatAfter(discarder, k));
            if (m_nClaimedKind[s] != kActionRon)
                continue;
            // With one win allowed and seat 1 discarding, claims by seats 2 and 0 leave only seat
            // 2. The other claim is erased so that the scoring loop passes over it.
            if (kept < allowed)
                ++kept;
            else
                m_nClaimedKind[s] = kActionNone;
        }
        // Any context other than a plain discard means the tile on offer belongs to a kan. It then
        // comes from the kan, not from the river, so no river tile is marked as called.
        const bool robbing = m_nTurnContext != kTurnAfterDraw;
        const CPai tile = robbing ? m_KanTile : m_LastDiscard;
        if (!robbing)
        {
            GetPlayer(discarder).MarkDiscardCalled();
            *changes |= Bit(kChangeRiver, discarder);
        }
        auto event = std::make_unique<CTakuEventWin>();
        event->Init(true, kept, false);
        m_pEvent = std::move(event);
        int row = 0;
        for (int k = 1; k < m_nSeatCount; ++k)
        {
            const int s = SeatAfter(discarder, k);
            if (m_nClaimedKind[static_cast<std::size_t>(s)] != kActionRon)
                continue;
            CPlayer& winner = GetPlayer(s);
            winner.GetCallAdvice(kActionRon, &m_LastDiscard, nullptr);
            // Each winner's dora are its own: ura dora only for a riichi winner.
            RebuildDora(winner.GetReachState() == kReachInForce);
            // The dora are shared table state rebuilt for each winner, so the winning tile, the
            // yaku and the payment row must all be done before the loop moves on. Rows follow turn
            // order after the discarder.
            winner.TakeRonPai(tile, this);
            winner.CollectWinYaku(this);
            FillWinRow(row, true, s, kept, false);
            ++row;
            *value |= 1 << s;
            *changes |= Bit(kChangeHand, s);
        }
        *value |= discarder * 65536;
        return Next(kEvRon);
    }
    default:
        if (m_nRonClaims == 3 && m_nRonRule != 2)
        {
            // No claim was struck out on this path, so the recorded kinds still name all three
            // claimants. StepAbortiveDraw adds the discarder to these bits.
            int bits = 0;
            for (int s = 0; s < m_nSeatCount; ++s)
                if (m_nClaimedKind[static_cast<std::size_t>(s)] == kActionRon)
                    bits |= 1 << s;
            m_nAbortKind = kAbortTripleRon;
            m_nAbortValue = bits;
            return GoTo(kRoundAbortiveDraw, stateChanged);
        }
        m_nWinByDiscard = 1;
        return GoTo(kRoundSettle, stateChanged);
    }
}

// ---- states 15 and 16: settlement

void CTakuRound::ArmSettlement(const std::array<int, kMaxSeats>& amounts, bool clearPot, int* value,
                               uint32_t* changes)
{
    m_Settle.SetSeats(m_nSeatCount, m_nDealer < m_nSeatCount ? m_nDealer : 0);
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        m_Settle.GetWallet(s) = GetSeatWallet(s);
        const int amount = amounts[static_cast<std::size_t>(s)];
        m_Settle.SetAmount(s, amount);
        if (amount != 0)
        {
            *value |= 1 << s;
            *changes |= Bit(kChangeSticks, s);
        }
    }
    *value |= 16;
    *changes |= kChangeSettlePot;
    m_Settle.Start(clearPot);
}

// Moves one payment for each call and stays on the same sub-step until the settlement reports its
// end. It then goes back to arm the next row if there is one, or leaves.
int CTakuRound::StepSettlementCommon(int* value, uint32_t* changes, bool moreRows)
{
    const int event = StepStickSettlement(value, changes);
    if (event == kSettleEventFailed || event == kSettleEventInactive)
    {
        // The payments did not balance: the hand ends without completing them
        // rather than reporting the settlement as finished.
        m_nSubStep = kSettleEnd;
        return kSettleEventFailed;
    }
    if (event != kSettleEventFinished)
        return event;
    m_nSubStep = moreRows ? kSettleArm : kSettleEnd;
    return kSettleEventFinished;
}

int CTakuRound::StepSettle(int* value, uint32_t* changes, int* stateChanged)
{
    const CTakuEventWin* win = GetWinEvent();
    switch (m_nSubStep)
    {
    case kSettleBegin:
        m_Settle.SetSeats(m_nSeatCount, m_nDealer < m_nSeatCount ? m_nDealer : 0);
        m_Settle.GetPot().Clear();
        // The riichi sticks are moved, not copied: the deposit is emptied as the pot receives
        // them, so the points on the table stay the same. The pot is cleared first so that nothing
        // from an earlier settlement is paid out.
        if (m_ReachDeposit != CTenbou{})
        {
            m_Settle.GetPot().Add(m_ReachDeposit);
            m_ReachDeposit.Clear();
            *changes |= kChangeReachDeposit;
        }
        m_nWinnerRow = 0;
        *value = m_nWinByDiscard;
        return Next(kEvSettleBegins);
    case kSettleArm:
    {
        std::array<int, kMaxSeats> amounts{};
        if (win)
            for (int s = 0; s < m_nSeatCount; ++s)
                amounts[static_cast<std::size_t>(s)] = win->GetPaymentSum(m_nWinnerRow, s);
        ArmSettlement(amounts, false, value, changes);
        return Next(kEvPaymentBegins);
    }
    case kSettlePay:
    {
        // A ron has one row for each winner, a tsumo just one. The test uses the row before it is
        // counted up: with two winners, row 0 gives 1 < 2 and arms another, row 1 gives 2 < 2 and
        // ends.
        const int rows = win && win->IsByDiscard() ? win->GetWinnerCount() : 1;
        const int event = StepSettlementCommon(value, changes, m_nWinnerRow + 1 < rows);
        if (event == kSettleEventFinished)
            ++m_nWinnerRow;
        return event;
    }
    default:
        return GoTo(kRoundEnd, stateChanged);
    }
}

int CTakuRound::StepExhaustiveDraw(int* value, uint32_t* changes, int* stateChanged)
{
    switch (m_nSubStep)
    {
    case kSettleBegin:
    {
        BuildDrawResult();
        const CTakuEventPlayers* draw = GetDrawEvent();
        bool pays = false;
        for (int s = 0; s < m_nSeatCount && draw; ++s)
            pays = pays || draw->GetTotalPayment(s) != 0;
        // When no seat has anything to pay or receive, the payment steps are skipped. The riichi
        // deposit is not touched in this state and stays on the table.
        m_nSubStep = pays ? kSettleArm : kSettleEnd;
        return kEvExhaustiveDraw;
    }
    case kSettleArm:
    {
        std::array<int, kMaxSeats> amounts{};
        if (const CTakuEventPlayers* draw = GetDrawEvent())
            for (int s = 0; s < m_nSeatCount; ++s)
                amounts[static_cast<std::size_t>(s)] = draw->GetTotalPayment(s);
        // No opening step has emptied the pot on this path, so the settlement is told to clear it.
        ArmSettlement(amounts, true, value, changes);
        return Next(kEvPaymentBegins);
    }
    case kSettlePay:
        return StepSettlementCommon(value, changes, false);
    default:
        return GoTo(kRoundEnd, stateChanged);
    }
}

// ---- state 17: abortive draw

int CTakuRound::StepAbortiveDraw(int* value, uint32_t*, int* stateChanged)
{
    if (m_nSubStep == kFirstSubStep)
    {
        // Only the triple ron needs the discarder added, in the same layout StepRon reported:
        // claimant bits 11 and turn seat 2 give 131083. The other kinds keep the value they were
        // given.
        if (m_nAbortKind == kAbortTripleRon)
            m_nAbortValue = m_nTurnSeat * 65536 + (m_nAbortValue & 0xFFFF);
        m_pEvent = std::make_unique<CTakuEventPair>(m_nAbortKind, m_nAbortValue);
        *value = m_nAbortValue;
        return Next(kEvAbortiveDraw);
    }
    return GoTo(kRoundEnd, stateChanged);
}

// ---- state 18: end of hand

int CTakuRound::StepEnd(int*, uint32_t*, int*)
{
    // The first call only announces the end. The records are added on the second, and the state
    // then stays here, giving the same event until the state is changed from outside.
    if (m_nSubStep == kFirstSubStep)
        return Next(kEvHandEnd);
    // The hand records are added once, however often the end is asked again.
    if (!m_bAccumulated)
    {
        for (int s = 0; s < m_nSeatCount; ++s)
            GetPlayer(s).AccumulateHandStats();
        m_bAccumulated = 1;
    }
    return kEvHandEndAgain;
}
