/*
 * Picks a seat's action on its own turn and answers the requests for calls and advice with fixed
 * or empty results. DecideTurnAction tries a self-drawn win first and passes on to ChooseDiscard
 * only if none is chosen. ChooseDiscard leaves its decision in the CThink members for the action,
 * the tile and the riichi marks, so callers read the outcome there and not from a return value.
 * Most advice methods answer kNoAdvice, and those with output parameters also reset them.
 */
#include "characters/Think.h"

#include "characters/SeatCtrl.h"
#include "characters/SeatCtrlTurn.h"
#include "game/Player.h"
#include "game/Taku.h"

// Stand-ins for the thinking's discard, call and riichi decisions and its
// advice, so that every seat can play: a tenpai hand stays tenpai (with riichi
// when the seat may), otherwise the least connected tile goes; nothing is
// called and no advice is given. The thinking proper replaces this file.

namespace
{
// How much a hand tile is worth keeping: copies held, neighbours within two
// ranks, and how central it is.
int KeepValue(const CSeatCtrl& ctrl, const CPai& tile, int roundWind, int seatWind)
{
    // A single tile starts at 0, a pair at 100 and a triplet at 200. An adjacent rank adds 40 and
    // one two away adds 20, so a single tile with neighbours at -1 and +2 has 60 before its centre
    // weight.
    int value = 100 * (ctrl.m_Tally.GetCount(tile) - 1);
    if (tile.IsNumberTile())
        for (int d = -2; d <= 2; ++d)
        {
            const int n = tile.GetNumber() + d;
            // The bounds on n keep the index inside the suit; without them rank nine would take
            // the next group of nine for its neighbours.
            if (d != 0 && n >= 0 && n < 9 && ctrl.m_Tally.GetKindCount(tile.GetSuit() * 9 + n) > 0)
                value += d == -1 || d == 1 ? 40 : 20;
        }
    return value + tile.GetCenterWeight(roundWind, seatWind);
}
} // namespace

// ---- decisions

void CThink::DecideTurnAction(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr || ctrl->IsWaiting())
        return;
    int whyNot = 0;
    if (ctrl->CanTsumo(taku->GetMinHan(), taku->CtrlView(), &whyNot))
    {
        DecideWin(ctrl, seat, taku, true);
        // ChooseDiscard begins by resetting the chosen action, so it must not run once a win has
        // been chosen.
        if (IsWinChosen())
            return;
    }
    ChooseDiscard(ctrl, seat, taku, false, 0);
}

void CThink::ChooseDiscard(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool /*declinedWin*/, int /*arg*/)
{
    // Reset ahead of the guard, so an early return leaves no action or riichi from an earlier turn
    // standing.
    m_nChosenAction = kThinkNone;
    m_bRiichiChosen = 0;
    m_bOpenRiichiChosen = 0;
    m_KanPai.Clear();
    if (ctrl == nullptr || seat == nullptr || taku == nullptr || ctrl->IsWaiting() || ctrl->GetPaiCount() == 0)
        return;
    m_nChosenAction = kThinkDiscard;
    // The cast is unchecked: for a seat in riichi, ctrl has to be a CSeatCtrlTurn, since the added
    // tile is read through it. Riichi fixes the hand, so that tile is the one discarded.
    const auto* turn = static_cast<const CSeatCtrlTurn*>(ctrl);
    if (seat->GetReachState() == kReachInForce)
    {
        m_ResultPai = turn->GetAddedPai();
        return;
    }
    const CTehai& tenpai = seat->GetTenpaiDiscards();
    if (!tenpai.IsEmpty())
    {
        // The first listed discard is taken without comparing the waits it leaves. Riichi is added
        // only with at least 1000 points and one live tile per seat, so four seats need four
        // tiles.
        m_ResultPai = tenpai.GetAt(0);
        if (seat->GetReachState() == kReachNone && ctrl->CanRiichi(seat->CtrlView()) &&
            taku->GetYakuTable().IsRiichiEnabled() && seat->GetWallet().GetTotal() >= 1000 &&
            taku->GetLiveTilesLeft() >= taku->GetSeatCount())
        {
            m_nChosenAction = kThinkRiichi;
            m_bRiichiChosen = 1;
        }
        return;
    }
    const CTehai& forbidden = seat->GetForbiddenDiscards();
    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < ctrl->GetPaiCount(); ++i)
    {
        const CPai tile = ctrl->GetPaiAt(i);
        if (forbidden.Find(tile) >= 0)
            continue;
        const int v = KeepValue(*ctrl, tile, taku->GetRoundWind(), seat->GetSeatWind());
        // The strict comparison keeps the earliest tile among equals.
        if (best < 0 || v < bestValue)
        {
            best = i;
            bestValue = v;
        }
    }
    // If each tile is forbidden, best stays -1 and the last tile goes; the guard at the top
    // ensures there is one.
    m_ResultPai = ctrl->GetPaiAt(best >= 0 ? best : ctrl->GetPaiCount() - 1);
}

void CThink::DecideClaim(CSeatCtrl* /*ctrl*/, CPlayer* /*seat*/, CTaku* /*taku*/, const CPai* /*tile*/,
                         bool /*laterStep*/)
{
    m_bChiChosen = 0;
    m_bPonChosen = 0;
    m_bMinkanChosen = 0;
    // Only actions from kThinkChi upwards are withdrawn; a lower one stays as it was.
    if (m_nChosenAction >= kThinkChi)
        m_nChosenAction = kThinkNone;
}

int CThink::GetRiichiRestraint() const { return 3; }

// ---- advice

int CThinkSeat::GetAttitudeAdvice() const { return kNoAdvice; }

int CThinkSeat::GetTenpaiAdvice() const { return kNoAdvice; }

void CThinkSeat::GetLikelyYaku(std::vector<int>& out) const
{
    // Emptied first, so the result holds only the ids of the current estimates, in their stored
    // order.
    out.clear();
    for (int i = 0; i < m_Estimates.GetCount(); ++i)
        out.push_back(m_Estimates.GetAt(i).m_bID);
}

void CThinkSeat::GetSuspectedYaku(std::vector<int>& out, const CYakuTable& /*table*/) const { out.clear(); }

int CThinkSeat::GetValueAdvice(const CYakuTable& /*table*/) const { return kNoAdvice; }

int CThink::GetWinAdvice() const { return kNoAdvice; }

int CThink::GetNoWinAdvice() const { return kNoAdvice; }

int CThink::GetKanAdvice() const { return kNoAdvice; }

int CThink::GetNoKanAdvice() const { return kNoAdvice; }

// Hands back a stored member, unlike its neighbours, which answer with a constant.
int CThink::GetRiichiAdvice() const { return m_nRiichiAdvice; }

int CThink::GetDamaAdvice() const { return kNoAdvice; }

int CThink::GetPonAdvice() const { return kNoAdvice; }

int CThink::GetNoPonAdvice() const { return kNoAdvice; }

int CThink::GetChiAdvice() const { return kNoAdvice; }

int CThink::GetNoChiAdvice() const { return kNoAdvice; }

int CThink::GetStandingAdvice() const { return kNoAdvice; }

int CThink::GetActionAdvice(int /*kind*/, const CPai* /*tile*/)
{
    // The answer is also stored, so the member matches what was last returned.
    m_nActionAdvice = kNoAdvice;
    return m_nActionAdvice;
}

int CThink::GetCallAdvice(int /*kind*/, const CPai* /*tile*/, const CPai* /*second*/) { return kNoAdvice; }

int CThink::GetPlanAdvice(std::vector<int>& details, int* list) const
{
    details.clear();
    // The list pointer is optional; when given, its first element is set to 0.
    if (list != nullptr)
        *list = 0;
    return kNoAdvice;
}

int CThink::GetAdvice(int* seat, const CThinkSeat** record, const CTaku* /*taku*/) const
{
    // Both outputs are optional, and each one given is set to its empty value, so a caller does
    // not read an old seat or record.
    if (seat != nullptr)
        *seat = kNoRemarkSeat;
    if (record != nullptr)
        *record = nullptr;
    return kNoAdvice;
}

int CThink::GetDiscardAdvice(int /*seat*/, const CTaku* /*taku*/) const { return kNoAdvice; }
