// The decisions the round machine waits for: the turn seat's action and the
// other seats' claims. Every decision is checked against what the table
// offered, whoever sends it.

#include "game/TakuRound.h"
#include "rules/SeatCtrl.h"

namespace
{
// Matches with IsSame, not by exact tile code, so a red tile and its plain twin count as the same
// here. An empty list gives false.
bool HoldsKind(const CTehai& list, const CPai& tile)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).IsSame(tile))
            return true;
    return false;
}
} // namespace

// The one gate for turn actions: SetTurnAction, DecideByComputer and FallbackDiscard all pass
// through it. It changes no table state but may rewrite the value, so a caller must store the
// value it gets back and not the one it sent.
bool CTakuRound::IsTurnActionAllowed(int kind, int* value) const
{
    const int seat = m_nTurnSeat;
    if (!IsSeat(seat))
        return false;
    const CPlayer& player = GetPlayer(seat);
    switch (kind)
    {
    case kActionDiscard:
    {
        // The rewrite comes before the range check, so in riichi even an out-of-range index is
        // accepted and turned into the drawn tile.
        if (player.GetReachState() == kReachInForce)
            *value = DrawnIndex(seat); // a seat in riichi discards what it drew
        if (*value < 0 || *value >= HandCount(seat))
            return false;
        const CPai tile = HandTile(seat, *value);
        if (tile.IsNone())
            return false;
        // Between the riichi declaration and its discard, only a tile from the tenpai discards may
        // go, unless m_nFreeRiichiDiscard lifts that limit.
        if (player.GetReachState() == kReachDeclared && !m_nFreeRiichiDiscard &&
            !HoldsKind(player.GetTenpaiDiscards(), tile))
            return false;
        // The forbidden list is applied last and binds every discard, including the drawn tile
        // forced by riichi.
        return !HoldsKind(player.GetForbiddenDiscards(), tile);
    }
    case kActionKan:
        if ((m_nTurnOptions & kOptionKan) == 0)
            return false;
        // With one candidate any index means that one. With none, the range check below refuses
        // every value.
        if (player.GetKanCandidateCount() == 1)
            *value = 0;
        return *value >= 0 && *value < player.GetKanCandidateCount();
    case kActionRiichi:
        if ((m_nTurnOptions & kOptionPonOrRiichi) == 0 || player.GetReachState() != kReachNone)
            return false;
        // The value is the open flag here, not an index: 0 is a closed riichi, and 1 passes only
        // when the yaku table enables open riichi.
        if (*value != 0 && *value != 1)
            return false;
        return *value == 0 || m_YakuTable.IsOpenRiichiEnabled();
    case kActionTsumo:
        return (m_nTurnOptions & kOptionWin) != 0;
    case kActionAbort:
        // Chi and abort share this option bit, so the bit alone is not enough: a turn that follows
        // a call or an open kan cannot abort the hand.
        return (m_nTurnOptions & kOptionChiOrAbort) != 0 && m_nTurnContext != kTurnAfterCall &&
               m_nTurnContext != kTurnAfterMinkan;
    default:
        return false;
    }
}

// Tries the thinking's pick, then the drawn tile, then the whole hand, and returns the first index
// the gate accepts. The result is -1 when every tile is refused.
int CTakuRound::FallbackDiscard(int seat) const
{
    const CPlayer& player = GetPlayer(seat);
    // The tile the seat's reading finds safest, when the table allows it.
    int value =
        player.GetController() != nullptr
            ? player.GetThink().PickFallbackDiscard(*player.GetController(), player.GetForbiddenDiscards())
            : -1;
    if (value >= 0 && IsTurnActionAllowed(kActionDiscard, &value))
        return value;
    const int drawn = DrawnIndex(seat);
    value = drawn;
    if (IsTurnActionAllowed(kActionDiscard, &value))
        return value;
    // Runs from the end of the hand: with 14 tiles it tries index 13 first and 0 last.
    for (int i = HandCount(seat) - 1; i >= 0; --i)
    {
        value = i;
        if (IsTurnActionAllowed(kActionDiscard, &value))
            return value;
    }
    return -1;
}

// Asks the seat's thinking for an action, translates the tile it names into the index the gate
// expects, and records the result. When not even a fallback discard exists it returns false with
// m_bTurnActionSet still clear, so the turn goes on waiting.
bool CTakuRound::DecideByComputer()
{
    const int seat = m_nTurnSeat;
    CPlayer& player = GetPlayer(seat);
    int kind = kActionNone;
    int open = 0;
    CPai tile;
    // DecideTurnAction fills these as well, but only the kind, the open flag and the tile are used
    // below.
    int advice = 0;
    int noAdvice = 0;
    int target = 7;
    int targetState = 4;
    int voice = 0;
    player.DecideTurnAction(&kind, &open, &tile, &advice, &noAdvice, &target, &targetState, &voice,
                            m_nTurnOptions, this);
    int value = 0;
    switch (kind)
    {
    case kActionDiscard:
        if (player.GetReachState() == kReachInForce)
            value = DrawnIndex(seat);
        else
        {
            // The value < 0 test in both loops keeps the first match and skips the second loop
            // once an exact tile is found.
            value = -1;
            // The exact tile (a red copy is not its plain twin), else one of its kind.
            for (int i = 0; i < HandCount(seat) && value < 0; ++i)
                if (HandTile(seat, i).GetCode() == tile.GetCode())
                    value = i;
            for (int i = 0; i < HandCount(seat) && value < 0; ++i)
                if (HandTile(seat, i).IsSame(tile))
                    value = i;
            if (value < 0)
                value = DrawnIndex(seat);
        }
        break;
    case kActionRiichi:
        // Riichi takes two decisions. The first declares it and remembers the kind of tile to
        // discard; if the thinking answers riichi again once the state has moved on, that answer
        // becomes the discard of the remembered kind.
        if (player.GetReachState() == kReachNone)
        {
            m_nRiichiDiscardKind = tile.GetKind();
            value = open != 0 ? 1 : 0;
        }
        else
        {
            kind = kActionDiscard;
            value = -1;
            for (int i = 0; i < HandCount(seat) && value < 0; ++i)
                if (HandTile(seat, i).GetKind() == m_nRiichiDiscardKind)
                    value = i;
        }
        break;
    case kActionKan:
        // The thinking names a tile while the table wants a candidate index. If nothing matches,
        // -1 is refused by the gate, except that a single candidate is rewritten to 0.
        value = -1;
        for (int i = 0; i < player.GetKanCandidateCount() && value < 0; ++i)
            if (player.GetKanCandidateTile(i).IsSame(tile))
                value = i;
        break;
    default:
        break;
    }
    // The thinking's choice is checked like anyone else's; a choice the table
    // did not offer becomes a plain discard, so the turn always goes on.
    if (!IsTurnActionAllowed(kind, &value))
    {
        ++m_nComputerFallbacks;
        kind = kActionDiscard;
        value = FallbackDiscard(seat);
        if (value < 0)
            return false;
    }
    m_nTurnActionKind = kind;
    m_nTurnActionValue = value;
    m_bTurnActionSet = 1;
    return true;
}

// Takes one decision per turn; a refused one records nothing, so the sender may try again.
bool CTakuRound::SetTurnAction(int kind, int value)
{
    // A decision is taken only while the turn decision waits for it.
    if (m_nState != kRoundTurn || m_nSubStep != 1 || m_bTurnActionSet)
        return false;
    if (kind == kTurnComputer)
        return DecideByComputer();
    if (!IsTurnActionAllowed(kind, &value))
        return false;
    m_nTurnActionKind = kind;
    m_nTurnActionValue = value;
    m_bTurnActionSet = 1;
    return true;
}

// The stored kind is returned whether or not a decision has been made, so check IsTurnActionSet
// first. A null pointer skips the value.
int CTakuRound::GetTurnAction(int* value) const
{
    if (value)
        *value = m_nTurnActionValue;
    return m_nTurnActionKind;
}

// Answers kClaimWait for an acceptable claim and kClaimRefused otherwise; it never reports
// readiness, which is left to AreClaimsReady. The seat must already be checked, as it indexes the
// array directly.
int CTakuRound::ValidateClaim(int seat, int kind, int* value) const
{
    const int options = m_nClaimOptions[static_cast<std::size_t>(seat)];
    const CPlayer& player = GetPlayer(seat);
    switch (kind)
    {
    case kActionNone:
        return kClaimWait;
    case kActionChi:
        if ((options & kClaimChi) == 0)
            return kClaimRefused;
        if (player.GetChiOptionCount() == 1)
            *value = 0;
        return *value >= 0 && *value < player.GetChiOptionCount() ? kClaimWait : kClaimRefused;
    case kActionPon:
        if ((options & kClaimPon) == 0)
            return kClaimRefused;
        // GetPonOption is used as a count: with 2, the values 0 and 1 are valid.
        if (player.GetPonOption() == 1)
            *value = 0;
        return *value >= 0 && *value < player.GetPonOption() ? kClaimWait : kClaimRefused;
    // An open kan leaves nothing to choose, so whatever value was sent is replaced by -1.
    case kActionMinkan:
        if ((options & kClaimKan) == 0)
            return kClaimRefused;
        *value = -1;
        return kClaimWait;
    case kActionRon:
        return (options & kClaimRon) != 0 ? kClaimWait : kClaimRefused;
    default:
        return kClaimRefused;
    }
}

// Records a claim that has already been validated. A pass also has side effects, which run before
// the seat is marked as decided.
void CTakuRound::StoreClaim(int seat, int kind, int value)
{
    const std::size_t s = static_cast<std::size_t>(seat);
    CPlayer& player = GetPlayer(seat);
    if (kind == kActionNone)
    {
        const int options = m_nClaimOptions[s];
        if (options & kClaimRon)
        {
            // Passing a winning tile bars the seat from ron until its next draw.
            player.SetRonBarred(true);
            player.GetHandStats().OnPassRon(player, m_nTurnSeat);
        }
        if (options & kClaimPon)
            player.GetHandStats().OnPassPon();
        // The seat's thinking is asked what it would have done with the same offer. If it would
        // have called, the pass leaves the hand on another course, so its target yaku is chosen
        // again.
        int would = kActionNone;
        int option = 0;
        int advice = 0;
        int barred = 0;
        int reserved = 0;
        int four = 0;
        int voice = 0;
        // In any turn context other than after a draw or after a call, the claimed tile is the kan
        // tile and not the last discard.
        const bool kan = m_nTurnContext != kTurnAfterDraw && m_nTurnContext != kTurnAfterCall;
        player.DecideCall(&would, &option, &advice, &barred, &reserved, &four, &voice, options,
                          kan ? &m_KanTile : &m_LastDiscard, kan ? m_nKanTileSeat : m_nLastDiscardSeat,
                          m_nTurnSeat, m_nSeatCount, this);
        if (would != kActionNone)
            player.ReselectTargetYaku(this);
    }
    m_bClaimDecided[s] = 1;
    m_nClaimedKind[s] = kind;
    m_nClaimValue[s] = value;
}

// A seat with no offer is refused even when it passes. A refused reply leaves the seat undecided,
// so it can answer again, while an unusable computer choice is turned into a pass and cannot hold
// up the window.
int CTakuRound::SetClaimDecision(int seat, int kind, int value)
{
    // Claims are taken only while the claim window waits, once per seat.
    if (m_nState != kRoundClaims || m_nSubStep != 1 || !IsSeat(seat) || seat == m_nTurnSeat)
        return kClaimRefused;
    const std::size_t s = static_cast<std::size_t>(seat);
    if (m_nClaimOptions[s] == 0 || m_bClaimDecided[s])
        return kClaimRefused;
    if (kind == kTurnComputer)
    {
        CPlayer& player = GetPlayer(seat);
        const bool kan = m_nTurnContext != kTurnAfterDraw && m_nTurnContext != kTurnAfterCall;
        const CPai& tile = kan ? m_KanTile : m_LastDiscard;
        player.ThinkAboutDiscard(this, &tile);
        int decided = kActionNone;
        int option = 0;
        int advice = 0;
        int barred = 0;
        int reserved = 0;
        int four = 0;
        int voice = 0;
        player.DecideCall(&decided, &option, &advice, &barred, &reserved, &four, &voice, m_nClaimOptions[s],
                          &tile, kan ? m_nKanTileSeat : m_nLastDiscardSeat, m_nTurnSeat, m_nSeatCount, this);
        kind = decided;
        value = option;
        // A choice the seat was not offered is a pass.
        if (ValidateClaim(seat, kind, &value) == kClaimRefused)
        {
            kind = kActionNone;
            value = 0;
        }
    }
    else if (ValidateClaim(seat, kind, &value) == kClaimRefused)
        return kClaimRefused;
    StoreClaim(seat, kind, value);
    return AreClaimsReady();
}

// An undecided seat is not told apart from one that passed; use IsClaimDecided for that. For an
// invalid seat the value is left untouched.
int CTakuRound::GetClaimDecision(int seat, int* value) const
{
    if (!IsSeat(seat))
        return kActionNone;
    const std::size_t s = static_cast<std::size_t>(seat);
    if (value)
        *value = m_nClaimValue[s];
    return m_nClaimedKind[s];
}

// Tells whether the answers still missing could change the outcome. For example, if one seat chose
// pon and another still holds only a chi offer, the result is 1; if that other seat could still
// ron, it is 0.
int CTakuRound::AreClaimsReady() const
{
    int openRon = 0;
    int openPon = 0;
    int openChi = 0;
    int choseRon = 0;
    int chosePon = 0;
    for (int seat = 0; seat < m_nSeatCount; ++seat)
    {
        const std::size_t s = static_cast<std::size_t>(seat);
        const int options = m_nClaimOptions[s];
        // Seats without an offer stay undecided, but their options are 0 and add nothing, so they
        // never block the result.
        if (!m_bClaimDecided[s])
        {
            openRon += (options & kClaimRon) != 0;
            openPon += (options & (kClaimPon | kClaimKan)) != 0;
            openChi += (options & kClaimChi) != 0;
        }
        else
        {
            choseRon += m_nClaimedKind[s] == kActionRon;
            chosePon += m_nClaimedKind[s] == kActionPon || m_nClaimedKind[s] == kActionMinkan;
        }
    }
    // Ron goes before pon and kan, which go before chi: a decided lower claim
    // waits only for the higher ones.
    if (openRon > 0)
        return 0;
    // Reached only when no ron offer is open, so several seats can ron on the same tile before the
    // claims are resolved.
    if (choseRon > 0)
        return 1;
    if (openPon > 0)
        return 0;
    if (chosePon > 0)
        return 1;
    // A chosen chi still waits for another open chi offer. When everyone has passed, nothing is
    // open and the claims are ready.
    return openChi == 0 ? 1 : 0;
}
