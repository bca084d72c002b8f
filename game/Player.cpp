/*
 * Keeps one seat's state through a hand and moves it from step to step: dealing, drawing,
 * discarding, calling, riichi and winning. The hand lives in one owned controller whose type
 * follows the phase: CSeatCtrlTurn while the seat has a tile to discard, CSeatCtrlWait otherwise.
 * A draw or a chi or pon installs a turn controller, Discard blanks a slot, and AfterDiscard
 * installs a waiting one. The mutating steps come in pairs, such as Draw then AfterDraw, where the
 * second runs the analysis, the discard candidates and the thinking. That analysis reads the seat
 * back through CPlayerCtrlView, so riichi flags have to be set before it runs.
 */
#include "game/Player.h"

#include "game/CandWait.h"
#include "game/Taku.h"
#include "rules/Mentsu.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/Yaku.h"
#include "rules/YakuIds.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr int kSuitAll = CSeatCtrl::kAllSuits;
} // namespace

// ---- the seat as its hand model reads it

int CPlayerCtrlView::GetSeatWind() const { return m_Player.GetSeatWind(); }

int CPlayerCtrlView::GetRiichiState() const { return m_Player.GetReachState(); }

bool CPlayerCtrlView::IsIppatsuChance() const { return m_Player.IsIppatsu(); }

bool CPlayerCtrlView::IsOpenRiichi() const { return m_Player.IsOpenReach(); }

int CPlayerCtrlView::GetStyle() const { return m_Player.GetFavouriteYaku(); }

bool CPlayerCtrlView::IsOwnTurn() const
{
    // A seat that has not been attached to a table has no turn, so the null test answers false.
    const CTaku* taku = m_Player.GetTaku();
    return taku != nullptr && taku->GetTurnSeat() == m_Player.GetSeatIndex();
}

int CPlayerCtrlView::GetKawaCount() const { return m_Player.GetKawaCount(); }

CPai CPlayerCtrlView::GetKawaPai(int i) const { return m_Player.GetKawaAt(i).GetPai(); }

bool CPlayerCtrlView::IsKawaCalled(int i) const { return m_Player.GetKawaAt(i).IsCalled(); }

int CPlayerCtrlView::GetRiichiPosition() const { return m_Player.GetKawa().GetReachIndex(); }

const IYakuHandAnalysis* CPlayerCtrlView::GetController() const
{
    // There is no analysis to read before the first controller is installed or after Reset, which
    // callers see as null.
    const CSeatCtrl* ctrl = m_Player.GetController();
    return ctrl != nullptr ? &ctrl->GetYakuView() : nullptr;
}

int CPlayerCtrlView::GetYakuVsTenpai() const { return m_Player.GetYakuVsTenpai(); }

int CPlayerCtrlView::GetTenpaiDiscardCount() const { return m_Player.GetTenpaiDiscardCount(); }

// ---- the seat

CPlayer::CPlayer() : m_pCand(std::make_unique<CSeatCandList>())
{
    m_Params.Reset();
    m_Kawa.Reset();
    m_Plan.Reset();
    m_HandStats.Reset();
    m_Settings.Reset();
}

CPlayer::~CPlayer() = default;

void CPlayer::Attach(CTaku* taku, int seat)
{
    // The table is not owned. The accessors that take no table argument, such as GetRoundWind and
    // HandHasYaku, use this pointer and fall back to 0 or false while it is null.
    m_pTaku = taku;
    m_nSeatIndex = seat;
}

bool CPlayer::Install(std::unique_ptr<CSeatCtrl> ctrl)
{
    // Replacing the controller destroys the old one, so a successor has to be built from *m_pCtrl
    // before this call, and pointers obtained earlier from GetTurnCtrl or GetWaitCtrl are dead
    // after it. A null argument leaves the seat without a controller and answers false.
    m_pCtrl = std::move(ctrl);
    return m_pCtrl != nullptr;
}

CSeatCtrlTurn* CPlayer::GetTurnCtrl() const
{
    // IsWaiting tells the concrete type apart, which is what makes the static cast valid. Null
    // means no controller or the other phase, so callers use this as the test for having a tile to
    // discard.
    return m_pCtrl && !m_pCtrl->IsWaiting() ? static_cast<CSeatCtrlTurn*>(m_pCtrl.get()) : nullptr;
}

CSeatCtrlWait* CPlayer::GetWaitCtrl() const
{
    return m_pCtrl && m_pCtrl->IsWaiting() ? static_cast<CSeatCtrlWait*>(m_pCtrl.get()) : nullptr;
}

void CPlayer::Evaluate(CTaku* taku)
{
    if (m_pCtrl && taku != nullptr)
        m_pCtrl->Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
}

void CPlayer::UpdateCandidates(CTaku* taku)
{
    // Candidates exist only for a hand at exactly tenpai: a complete hand (-1) clears them just as
    // one further away does. Under an established riichi the discard is no longer a choice, while
    // a riichi that is merely declared still needs the list. The shanten is read from the
    // controller, so Evaluate must have run first.
    if (!m_pCtrl || m_nReach == kReachInForce || m_pCtrl->m_nShanten != 0)
        ClearDiscardCandidates();
    else
        ComputeDiscardCandidates(taku->IsKaraten() ? 1 : 0, taku);
}

// ---- life cycle

void CPlayer::Reset()
{
    // Leaves the seat without a hand, so the methods that test m_pCtrl do nothing until StartHand
    // installs a controller. The seat index, the wallet and the settings keep their values.
    m_pCtrl.reset();
    m_nReach = kReachNone;
    m_bIppatsu = 0;
    m_bStakeAsStick = 0;
    m_bRonBarred = 0;
    m_nDrawCount = 0;
    m_wFuriten = {};
    m_bDiscardCalled = 0;
    m_bReserved = 0;
    m_bOpenReach = 0;
    m_bCandReady = 0;
    m_nLiabilityCount = 0;
    m_TenpaiDiscards.Clear();
    m_OpenRiichiTiles.Clear();
    m_pCand->Clear();
    m_Kawa.Reset();
    m_HandStats.Reset();
}

bool CPlayer::StartHand(bool dealer, int seat, CTaku* taku, bool top, int gapToTop, int leadOverSecond)
{
    m_nSeatIndex = seat;
    m_pCtrl.reset();
    std::unique_ptr<CSeatCtrl> ctrl;
    // The dealer acts first and so begins with a turn controller; the other seats begin waiting.
    // Both are empty here, and DealPai fills them afterwards.
    if (dealer)
        ctrl = std::make_unique<CSeatCtrlTurn>();
    else
        ctrl = std::make_unique<CSeatCtrlWait>();
    const bool created = Install(std::move(ctrl));

    m_Kawa.Reset();
    m_nReach = kReachNone;
    m_bIppatsu = 0;
    m_bOpenReach = 0;
    m_bStakeAsStick = 0;
    m_bRonBarred = 0;
    m_nDrawCount = 0;
    m_wFuriten = {};
    m_bDiscardCalled = 0;
    m_bReserved = 0;
    m_nLiabilityCount = 0;
    m_bFirstTurnDone = 0;
    m_LastDiscard = CPai();
    m_nKanCount = 0;
    m_nPonOption = 0;
    m_nChiCount = 0;
    m_bCandReady = 0;
    m_TenpaiDiscards.Clear();
    m_pCand->Clear();

    // The levels live inside the controller, so they can be set only after Install, and must be
    // set again for each new hand.
    if (m_pCtrl)
        InitYakuLevels(m_pCtrl->m_Levels, taku->GetYakuTable());
    m_Forbidden.Clear();
    m_CallTiles.Clear();
    m_Plan.Reset();

    m_pThink->Reset();
    m_pThink->SetOwnSeat(seat);
    m_pThink->InitYakuEstimates(taku->GetYakuTable());
    m_pThink->EvaluateStanding(taku);

    m_bLimitYaku = 0;
    m_nWinYakuCount = 0;
    m_bWinYaku = {};
    m_nDrawYakuCount = 0;
    m_Settings.thinkFlags = 0;
    m_nKeptTarget = kNoRemarkSeat;

    // The category is fixed from the standings at the start of the hand. AccumulateHandStats files
    // the finished hand under it, whatever the scores have become by then.
    m_nCategory =
        SelectStatsCategory(taku->GetHandCount(), dealer, top, m_Wallet.GetTotal(), gapToTop, leadOverSecond);
    DeriveSwitches();
    return created;
}

void CPlayer::SetWallet(const int counts[8])
{
    // The array holds two runs: the counts by unit first, then the change counts in the same unit
    // order, so unit u is read from u and from kTenbouUnits + u.
    for (int u = 0; u < kTenbouUnits; ++u)
    {
        m_Wallet.SetCount(u, counts[u]);
        m_Wallet.SetChangeCount(u, counts[kTenbouUnits + u]);
    }
}

// ---- dealing, drawing and sorting

void CPlayer::DealPai(const CPai& tile, bool asDrawn)
{
    if (!m_pCtrl)
        return;
    // Only a turn controller can mark a tile as drawn. On a waiting controller the request falls
    // through and the tile is added like the others.
    if (asDrawn)
    {
        if (CSeatCtrlTurn* turn = GetTurnCtrl())
        {
            turn->AddDrawnPai(tile);
            return;
        }
    }
    m_pCtrl->AddPai(tile);
}

void CPlayer::SortHand(bool keepDrawnLast)
{
    if (!m_pCtrl)
        return;
    CSeatCtrlTurn* turn = GetTurnCtrl();
    const int added = turn != nullptr ? turn->m_bAddedIndex : CSeatCtrl::kNoIndex;
    // An added index at or past the tile count means that no tile is marked as drawn, and the
    // whole hand is sorted.
    if (keepDrawnLast && turn != nullptr && added < turn->GetPaiCount())
    {
        // The drawn tile stays last: it is taken out, the rest sorted, and it
        // goes back at the end.
        const CPai drawn = turn->GetPaiAt(added);
        turn->SetPaiAt(added, CPai());
        turn->RemoveBlanks();
        turn->SortTehai(m_RipaiOrder);
        turn->AddPai(drawn);
        // The index has to follow the tile: Discard compares against it to recognise a tsumogiri,
        // and RebuildController splits the hand there. With 14 tiles and the drawn one at 5, the
        // other 13 are sorted and the index becomes 13.
        turn->m_bAddedIndex = static_cast<uint8_t>(turn->GetPaiCount() - 1);
        return;
    }
    m_pCtrl->SortTehai(m_RipaiOrder);
}

void CPlayer::PrepareFirstTurn(CTaku* taku)
{
    // The dealer's tiles were added one by one, so the controller is first rebuilt around the
    // added tile to give it the waits of the other thirteen. The statistics are begun before
    // OnDraw records that tile, and the target yaku are selected before the action is decided.
    if (!RebuildController(taku, false))
        return;
    CountDraw();
    Evaluate(taku);
    m_HandStats.Begin(*this);
    if (const CSeatCtrlTurn* turn = GetTurnCtrl())
        m_HandStats.OnDraw(*this, turn->GetAddedPai());
    UpdateCandidates(taku);
    m_pThink->SelectTargetYaku(m_pCtrl->m_Levels, m_pCtrl.get(), this, taku);
    m_pThink->DecideTurnAction(m_pCtrl.get(), this, taku);
    RunTurnThinking(taku, false, 0);
    const int chosen = m_pThink->GetChosenAction();
    if (chosen != kThinkTsumo && chosen != kThinkAbort)
    {
        // The plan shown is the one of the hand left after the chosen discard.
        const int index = m_pCtrl->m_Tehai.Find(m_pThink->GetResultPai());
        if (index >= 0)
        {
            // A scratch copy without the chosen tile is analysed and handed to the thinking; the
            // seat's own controller still holds the full hand. After a tsumo or an abort there is
            // no discard, so the plan already decided stands.
            CSeatCtrlWait after(*m_pCtrl, index);
            after.Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
            m_pThink->DecideTurnAction(&after, this, taku);
        }
    }
    m_bFirstTurnDone = 1;
}

void CPlayer::PrepareOtherFirstTurn(CTaku* taku)
{
    if (!m_pCtrl)
        return;
    // These seats hold no extra tile yet, so no draw is counted, no candidates are sought and no
    // turn action is run; only the plan for the waiting hand is made.
    Evaluate(taku);
    m_HandStats.Begin(*this);
    m_pThink->SelectTargetYaku(m_pCtrl->m_Levels, m_pCtrl.get(), this, taku);
    m_pThink->DecideTurnAction(m_pCtrl.get(), this, taku);
}

bool CPlayer::Draw(const CPai& tile, CTaku* /*taku*/, bool rinshan)
{
    if (!m_pCtrl)
        return false;
    // The new controller is constructed from the old one while that is still alive, and only then
    // replaces it. The false marks the tile as not coming from a discard, unlike in TakeRonPai.
    // Nothing is evaluated here; AfterDraw does that.
    if (!Install(std::make_unique<CSeatCtrlTurn>(*m_pCtrl, tile, false, rinshan)))
        return false;
    CountDraw();
    // Outside riichi a bar on ron lasts only until the seat's next draw, and AfterDiscard sets it
    // again if a wait lies in the river. Once riichi has been declared, a missed win keeps the bar
    // for the rest of the hand.
    if (m_nReach == kReachNone)
        m_bRonBarred = 0;
    return true;
}

void CPlayer::AddRinshanPai(const CPai& tile, CTaku* /*taku*/)
{
    // Serves a kan made on the seat's own turn, where the turn controller is still in place. After
    // an open kan the controller is a waiting one, and Draw with rinshan set builds the turn
    // controller instead.
    if (CSeatCtrlTurn* turn = GetTurnCtrl())
    {
        turn->AddRinshanPai(tile);
        CountDraw();
    }
}

void CPlayer::AfterDraw(CTaku* taku)
{
    if (!m_pCtrl)
        return;
    // The order matters: UpdateCandidates tests the shanten that Evaluate computes, and the
    // thinking then works on the refreshed hand and candidates.
    Evaluate(taku);
    UpdateCandidates(taku);
    RunTurnThinking(taku, false, 0);
    if (const CSeatCtrlTurn* turn = GetTurnCtrl())
        m_HandStats.OnDraw(*this, turn->GetAddedPai());
}

void CPlayer::AfterRinshanDraw(CTaku* taku) { AfterDraw(taku); }

// ---- discards and furiten

CPai CPlayer::Discard(int index, CTaku* /*taku*/)
{
    // A none tile is the failure answer, given for a missing controller, an index out of range or
    // a slot that is already blank.
    if (!m_pCtrl || index < 0 || index >= m_pCtrl->GetPaiCount())
        return CPai();
    const CPai tile = m_pCtrl->GetPaiAt(index);
    if (tile.IsNone())
        return CPai();
    const CSeatCtrlTurn* turn = GetTurnCtrl();
    const bool tsumogiri = turn != nullptr && index == turn->m_bAddedIndex;
    // The slot is blanked and not removed, so the other indices stay valid until AfterDiscard
    // closes the gap.
    m_pCtrl->SetPaiAt(index, CPai());
    m_Kawa.AddDiscard(tile, tsumogiri);
    m_LastDiscard = tile;
    // The mark is set after the tile has joined the river, and only in the declared state, so it
    // belongs to the declaring discard and not to the later ones.
    if (m_nReach == kReachDeclared)
        m_Kawa.SetReachIndex();
    return tile;
}

bool CPlayer::AfterDiscard(CTaku* taku)
{
    if (!m_pCtrl)
        return false;
    m_pCtrl->RemoveBlanks();
    // The -1 means that no further tile is to be left out, since Discard has already blanked it
    // and RemoveBlanks has closed the gap.
    if (!Install(std::make_unique<CSeatCtrlWait>(*m_pCtrl, -1)))
        return false;
    // The declaring discard is made while the state is still kReachDeclared, so it does not end
    // ippatsu. The first discard after EstablishReach does.
    if (m_nReach == kReachInForce)
        m_bIppatsu = 0;

    const int cand = m_pCand->FindPai(m_LastDiscard, true);
    if (cand < 0)
        Evaluate(taku);
    else
    {
        // The candidate was evaluated on this very hand: its analysis is
        // taken over with the hand's own tile order.
        const CTehai own = m_pCtrl->m_Tehai;
        // CopyFrom would also bring the candidate's tiles, hence the copy of the hand taken before
        // it and put back after it. When the special form is still short of tenpai, only the yaku
        // states are renewed; at tenpai or better the hand gets the full evaluation.
        m_pCtrl->CopyFrom(*m_pCand->GetCtrl(cand));
        m_pCtrl->m_Tehai = own;
        if (m_pCtrl->m_nSpecialShanten > 0)
            m_pCtrl->EvaluateYakuStates(m_CtrlView, taku->CtrlView(), false);
        else
            Evaluate(taku);
        m_pCtrl->SortTehai(m_RipaiOrder);
    }
    // These levels are derived from the waits, so they are applied after the analysis above and
    // before the target yaku are chosen from them.
    if (m_nReach == kReachDeclared)
        ApplyRiichiLevels(m_pCtrl->m_Levels, taku->GetYakuTable(), true);
    m_pThink->SelectTargetYaku(m_pCtrl->m_Levels, m_pCtrl.get(), this, taku);
    // The candidates describe the hand before the discard. They have been used by now, and keeping
    // them would offer discards from a hand that no longer exists.
    m_pCand->Clear();
    m_bCandReady = 0;
    if (m_bRonBarred == 0 && IsKawaFuriten(*m_pCtrl))
        m_bRonBarred = 1;
    m_Forbidden.Clear();
    m_CallTiles.Clear();
    if (m_nReach != kReachNone && m_bOpenReach != 0)
        BuildOpenRiichiTiles(taku);
    m_HandStats.OnDiscard(*this, m_LastDiscard);
    return true;
}

void CPlayer::AddFuritenPai(const CPai& tile)
{
    if (tile.IsNone())
        return;
    // One word per suit with one bit per zero-based number: a five has number 4 and sets 0x10.
    // Adding the same tile twice changes nothing.
    m_wFuriten[static_cast<std::size_t>(tile.GetSuit())] |= static_cast<uint16_t>(1u << tile.GetNumber());
}

bool CPlayer::IsFuritenPai(const CPai& tile) const
{
    return !tile.IsNone() && IsFuritenRank(tile.GetSuit(), tile.GetNumber());
}

bool CPlayer::IsFuritenRank(int suit, int rank0) const
{
    if (suit < 0 || suit >= kSuitCount || rank0 < 0 || rank0 >= 9)
        return false;
    return (m_wFuriten[static_cast<std::size_t>(suit)] >> rank0 & 1u) != 0;
}

bool CPlayer::IsKawaFuriten(const CSeatCtrl& ctrl) const
{
    // One wait found in the river is enough to answer true, since furiten bars ron on the whole
    // wait and not just on that tile.
    const CTehaiInfoArray& waits = ctrl.GetWaits();
    for (int i = 0; i < waits.GetCount(); ++i)
        if (m_Kawa.Find(waits.GetAt(i)) >= 0)
            return true;
    return false;
}

bool CPlayer::IsLastDiscardTsumogiri() const
{
    const int n = m_Kawa.GetCount();
    return n > 0 && m_Kawa.GetAt(n - 1).IsTsumogiri();
}

void CPlayer::MarkDiscardCalled()
{
    m_Kawa.SetLastCalled(true);
    m_bDiscardCalled = 1;
}

// ---- riichi

void CPlayer::DeclareReach(CTaku* taku, bool open)
{
    m_nReach = kReachDeclared;
    m_bOpenReach = open ? 1 : 0;
    // The stick count must be read before the payment changes it. CancelReach passes the
    // remembered value back so that the stake returns in the form it was paid.
    m_bStakeAsStick = m_Wallet.GetCount(kTenbou1000) > 0 ? 1 : 0;
    m_Wallet.PaySticks(taku->GetReachDeposit(), kTenbou1000, 1, true);
    // The riichi flags are already set at this point, so the analysis made during the rebuild sees
    // the declared riichi through CPlayerCtrlView.
    RebuildController(taku, false);
}

void CPlayer::CancelReach(CTaku* taku)
{
    m_nReach = kReachNone;
    m_bOpenReach = 0;
    taku->GetReachDeposit().PaySticks(m_Wallet, kTenbou1000, 1, m_bStakeAsStick != 0);
    RebuildController(taku, false);
}

void CPlayer::EstablishReach()
{
    // Moving from declared to in force is a separate step, because the declaring tile has to pass
    // first. From here on UpdateCandidates offers no discards, and the next discard of this seat
    // ends ippatsu.
    m_nReach = kReachInForce;
    m_bIppatsu = 1;
    m_HandStats.OnRiichi();
}

void CPlayer::BuildOpenRiichiTiles(CTaku* taku)
{
    m_OpenRiichiTiles.Clear();
    if (!m_pCtrl)
        return;
    // Depending on the table's rule, either the whole hand is shown or only the tiles that form
    // the wait. AfterDiscard calls this once the waiting hand has been analysed, so the waits read
    // below are those left after the discard.
    if (taku->IsOpenRiichiShowAll())
    {
        m_OpenRiichiTiles.Copy(m_pCtrl->m_Tehai);
        return;
    }
    const CTehaiInfoArray& waits = m_pCtrl->GetWaits();
    m_pCtrl->GetWaitShapePai(m_OpenRiichiTiles, m_pCtrl->m_nFormShanten, m_pCtrl->m_nChiitoiShanten,
                             waits.GetCount() > 0 ? CPai(waits.GetAt(0)) : CPai());
}

// ---- kan, pon and chi candidates

void CPlayer::ComputeKanCandidates(int excludedKind)
{
    m_nKanCount = 0;
    const CSeatCtrlTurn* turn = GetTurnCtrl();
    if (turn == nullptr || !turn->HasKanCandidate())
        return;
    for (int i = 0; i < turn->GetKanCandidateCount() && m_nKanCount < kMaxKanCandidates; ++i)
    {
        const CPaiEx cand = turn->GetKanCandidate(i);
        if (cand.GetKind() == excludedKind)
            continue;
        const int index = turn->m_Tehai.Find(cand);
        m_bKanConcealed[m_nKanCount] = cand.GetType() == CSeatCtrlTurn::kKanConcealed ? 1 : 0;
        // The tile is taken from the hand where it can be found, so that the stored one is the
        // seat's own tile; otherwise it is made from the candidate record. DeclareKan takes its
        // index from this list.
        m_KanTile[m_nKanCount] = index >= 0 ? turn->GetPaiAt(index) : CPai(cand);
        ++m_nKanCount;
    }
}

bool CPlayer::IsKanCandidateConcealed(int i) const
{
    return i >= 0 && i < m_nKanCount && m_bKanConcealed[static_cast<std::size_t>(i)] != 0;
}

CPai CPlayer::GetKanCandidateTile(int i) const
{
    return i >= 0 && i < m_nKanCount ? m_KanTile[static_cast<std::size_t>(i)] : CPai();
}

void CPlayer::ComputePonOptions(const CPai& tile)
{
    m_nPonOption = 0;
    if (!m_pCtrl || !m_pCtrl->CanPon(tile))
        return;
    std::array<CPai, 4> copies{};
    int n = 0;
    int reds = 0;
    for (const CPai& p : m_pCtrl->m_Tehai.Tiles())
        if (p.IsSame(tile) && n < 4)
        {
            copies[static_cast<std::size_t>(n++)] = p;
            reds += p.IsFlagged() ? 1 : 0;
        }
    const CPai plain = CPai::FromKind(tile.GetKind(), false);
    const CPai red = CPai::FromKind(tile.GetKind(), true);
    // Only a mix of red and plain copies gives a choice. With two plain and one red the ways are
    // plain-plain and plain-red; with one plain and two red they are red-plain and red-red. Two
    // copies, or three alike, leave a single way, because the choice would make no difference.
    if (n == 3 && reds == 1)
    {
        m_nPonOption = 2;
        m_PonTile[0] = {plain, plain};
        m_PonTile[1] = {plain, red};
    }
    else if (n == 3 && reds == 2)
    {
        m_nPonOption = 2;
        m_PonTile[0] = {red, plain};
        m_PonTile[1] = {red, red};
    }
    else if (n >= 2)
    {
        m_nPonOption = 1;
        m_PonTile[0] = {copies[0], copies[1]};
    }
}

CPai CPlayer::GetPonTile(int way, int k) const
{
    if (way < 0 || way >= m_nPonOption || k < 0 || k > 1)
        return CPai();
    return m_PonTile[static_cast<std::size_t>(way)][static_cast<std::size_t>(k)];
}

void CPlayer::ComputeChiOptions(const CPai& tile)
{
    m_nChiCount = 0;
    const CSeatCtrlWait* wait = GetWaitCtrl();
    if (wait == nullptr || !wait->CanChi(tile))
        return;
    const int kind = tile.GetKind();
    // The two hand tiles for the called tile at the top, the middle and the
    // bottom of the run, in that order.
    const int shapes[3] = {2, 1, 0};
    const int offsets[3][2] = {{-2, -1}, {-1, 1}, {1, 2}};
    for (int s = 0; s < 3; ++s)
    {
        const int shape = shapes[s];
        if (!wait->CanChiShape(tile, shape))
            continue;
        for (int combo = 0; combo < 4 && m_nChiCount < kMaxChiOptions; ++combo)
        {
            // The two bits of combo ask for a red first and a red second tile. With a called 6 and
            // a hand of 4, 5 and red 5, shape 2 gives combo 0 (4, 5) and combo 2 (4, red 5).
            // Adding offsets to the kind does not check the ends of the suit, so this relies on
            // CanChiShape above.
            const CPai a = CPai::FromKind(kind + offsets[s][0], (combo & 1) != 0);
            const CPai b = CPai::FromKind(kind + offsets[s][1], (combo & 2) != 0);
            if (wait->m_Tehai.FindExact(a) < 0 || wait->m_Tehai.FindExact(b) < 0)
                continue;
            m_bChiShape[m_nChiCount] = static_cast<uint8_t>(shape);
            m_ChiTile[m_nChiCount] = {a, b};
            ++m_nChiCount;
        }
    }
}

int CPlayer::GetChiShape(int i) const
{
    return i >= 0 && i < m_nChiCount ? m_bChiShape[static_cast<std::size_t>(i)] : 0;
}

CPai CPlayer::GetChiTile(int i, int k) const
{
    if (i < 0 || i >= m_nChiCount || k < 0 || k > 1)
        return CPai();
    return m_ChiTile[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
}

// ---- melds of calls

CMentsu CPlayer::MakeChiMeld(int option, const CPai& tile, int relation) const
{
    // The shape is also the called tile's place in the run. A called 6 with shape 2 starts the run
    // at 4: place 2 takes its red flag from the called tile, places 0 and 1 from the two hand
    // tiles in order. k advances only at places filled from the hand.
    const int shape = GetChiShape(option);
    const int start = tile.GetKind() - shape;
    CFormFlags flags{};
    int k = 0;
    for (int p = 0; p < 3; ++p)
        flags[static_cast<std::size_t>(p)] =
            p == shape ? (tile.IsFlagged() ? 1 : 0) : (GetChiTile(option, k++).IsFlagged() ? 1 : 0);
    CMentsu meld;
    meld.Set(CPai::FromKind(start, flags[0] != 0), kFormShuntsu, relation, 1, shape, flags);
    return meld;
}

CMentsu CPlayer::MakePonMeld(int way, const CPai& tile, int relation) const
{
    // The called tile lies at 0 from the previous seat, 1 from the one
    // opposite, 2 from the next.
    const int position = relation >= 1 && relation <= 3 ? 3 - relation : 1;
    CFormFlags flags{};
    int k = 0;
    for (int p = 0; p < 3; ++p)
        flags[static_cast<std::size_t>(p)] =
            p == position ? (tile.IsFlagged() ? 1 : 0) : (GetPonTile(way, k++).IsFlagged() ? 1 : 0);
    CMentsu meld;
    meld.Set(CPai::FromKind(tile.GetKind(), flags[0] != 0), kFormKoutsu, relation, 1, position, flags);
    return meld;
}

CMentsu CPlayer::MakeMinkanMeld(const CPai& tile, int relation) const
{
    // The flags of the three hand copies fill places 0 to 2 and the called tile takes place 3.
    // They are read from the hand, so the meld must be made before the triplet is removed.
    CFormFlags flags{};
    int k = 0;
    if (m_pCtrl)
        for (const CPai& p : m_pCtrl->m_Tehai.Tiles())
            if (p.IsSame(tile) && k < 3)
                flags[static_cast<std::size_t>(k++)] = p.IsFlagged() ? 1 : 0;
    flags[3] = tile.IsFlagged() ? 1 : 0;
    CMentsu meld;
    meld.Set(CPai::FromKind(tile.GetKind(), flags[0] != 0), kFormKantsu, relation, 1, 3, flags);
    return meld;
}

bool CPlayer::Call(CTaku* taku, const CPai& tile, int relation, int kind, int option, int rules)
{
    // Calls are possible only from a waiting hand. The option is an index into the list left by
    // the last ComputeChiOptions or ComputePonOptions, so that must have run for this same tile. A
    // rejected option or kind returns before the controller is changed.
    CSeatCtrlWait* wait = GetWaitCtrl();
    if (wait == nullptr)
        return false;
    std::unique_ptr<CSeatCtrl> next;
    m_CallTiles.Clear();
    m_CallTiles.Append(tile);
    if (kind == kActionChi)
    {
        if (option < 0 || option >= m_nChiCount)
            return false;
        const int shape = GetChiShape(option);
        next = std::make_unique<CSeatCtrlTurn>(*wait, MakeChiMeld(option, tile, relation));
        // Swap calls: the tile three ranks on from the called end of the run.
        const int rank = tile.GetNumber() + 1;
        // The limits keep the swap tile inside the suit. A called 3 below 4 and 5 adds the 6, and
        // a called 5 above 3 and 4 adds the 2. A called 7 below 8 and 9 has no tile three ranks
        // up, and a tile called into the middle has no swap tile.
        if (shape == 0 && rank <= 6)
            m_CallTiles.Append(CPai::FromKind(tile.GetKind() + 3));
        else if (shape == 2 && rank >= 4)
            m_CallTiles.Append(CPai::FromKind(tile.GetKind() - 3));
    }
    else if (kind == kActionPon)
    {
        if (option < 0 || option >= m_nPonOption)
            return false;
        next = std::make_unique<CSeatCtrlTurn>(*wait, MakePonMeld(option, tile, relation));
    }
    else if (kind == kActionMinkan)
    {
        const CMentsu meld = MakeMinkanMeld(tile, relation);
        // An open kan leads to a replacement draw and not to a discard, so the waiting controller
        // is edited in place and next stays null. The later draw builds the turn controller.
        wait->RemoveTriplet(tile);
        wait->AddMentsu(meld);
        wait->m_bOpen = 1;
    }
    else
        return false;
    // Installing next destroys the controller that wait points to, so wait must not be used below
    // this line.
    if (next && !Install(std::move(next)))
        return false;

    // Without swap calls the called tile (and its swap tile) may not be
    // discarded next, unless the hand holds nothing else.
    m_Forbidden.Clear();
    // Only the low byte of rules decides this. m_CallTiles keeps the call's tiles either way.
    if ((rules & 0xff) != 0)
    {
        m_Forbidden.Copy(m_CallTiles);
        bool anyOther = false;
        for (const CPai& p : m_pCtrl->m_Tehai.Tiles())
            if (m_Forbidden.Find(p) < 0)
                anyOther = true;
        if (!anyOther)
            m_Forbidden.Clear();
    }

    // After an open kan the seat has nothing to discard yet, so evaluating the hand is enough.
    // After a chi or pon it must discard at once, which needs the candidates and the turn
    // thinking.
    if (kind == kActionMinkan)
        Evaluate(taku);
    else
    {
        RebuildController(taku, false);
        Evaluate(taku);
        UpdateCandidates(taku);
        RunTurnThinking(taku, true, 0);
    }
    // Like a draw, a call gives the seat its turn and ends a temporary bar on ron. AfterDiscard
    // then checks the river against the new waits.
    m_bRonBarred = 0;
    return true;
}

bool CPlayer::IsConcealedKanCandidate(int i) const
{
    return GetTurnCtrl() != nullptr && IsKanCandidateConcealed(i);
}

void CPlayer::DeclareKan(int i)
{
    CSeatCtrlTurn* turn = GetTurnCtrl();
    if (turn == nullptr || i < 0 || i >= m_nKanCount)
        return;
    if (IsKanCandidateConcealed(i))
        turn->DeclareAnkan(m_KanTile[static_cast<std::size_t>(i)]);
    else
        turn->DeclareKakan(m_KanTile[static_cast<std::size_t>(i)]);
    // The kan has taken tiles out of the hand, so no drawn tile is kept apart and everything is
    // sorted. The analysis is left to AfterKan.
    SortHand(false);
}

void CPlayer::AfterKan(CTaku* taku)
{
    if (!RebuildController(taku, false))
        return;
    Evaluate(taku);
    UpdateCandidates(taku);
    RunTurnThinking(taku, false, 0);
}

int CPlayer::CountKan() const { return m_pCtrl ? m_pCtrl->m_Naki.CountKantsu(kTileCondAny) : 0; }

int CPlayer::FindMeldOfKind(const CPai& tile) const
{
    if (!m_pCtrl)
        return -1;
    for (int i = 0; i < m_pCtrl->m_Naki.GetCount(); ++i)
        if (m_pCtrl->m_Naki.GetAt(i).IsSame(tile))
            return i;
    return -1;
}

bool CPlayer::HasWaitRecordOf(const CPai& tile) const
{
    return m_pCtrl && m_pCtrl->GetWaits().Find(tile) >= 0;
}

bool CPlayer::TakeRonPai(const CPai& tile, CTaku* taku)
{
    // The true marks the winning tile as a discard, which WinYakuClass later relies on to tell ron
    // from tsumo. The completed hand stays installed whatever the answer, which is true when the
    // regular or the special form has reached -1.
    if (!m_pCtrl || !Install(std::make_unique<CSeatCtrlTurn>(*m_pCtrl, tile, true, false)))
        return false;
    Evaluate(taku);
    return m_pCtrl->m_nShanten == -1 || m_pCtrl->m_nSpecialShanten == -1;
}

void CPlayer::ReevaluateForWin(CTaku* taku, bool rebuild)
{
    if (rebuild)
        RebuildController(taku, true);
    Evaluate(taku);
}

// ---- winning yaku

int CPlayer::WinYakuClass(const CYaku& yaku, const CTaku* taku) const
{
    // A yaku may have a different limit class on ron, and that one is used only if the player
    // whose turn it is has no riichi in force. CollectWinYaku and GetYakuEntry both go through
    // here, so the yaku that are kept and the values reported for them agree.
    const CSeatCtrlTurn* turn = GetTurnCtrl();
    const bool ron = turn != nullptr && turn->GetTileSource() == CSeatCtrlTurn::kSourceDiscard;
    const int turnSeat = taku->GetTurnSeat();
    const bool discarderInRiichi =
        taku->IsSeat(turnSeat) && taku->GetPlayer(turnSeat).GetReachState() == kReachInForce;
    return ron && !discarderInRiichi ? yaku.GetRonManganCount() : yaku.m_bMangan;
}

void CPlayer::CollectWinYaku(CTaku* taku)
{
    m_bLimitYaku = 0;
    m_nWinYakuCount = 0;
    m_bWinYaku = {};
    if (!m_pCtrl)
        return;
    const CYakuTable& table = taku->GetYakuTable();
    std::array<int, 255> cls{};
    int largest = 0;
    // The first pass marks the established yaku and notes their classes. Those of the drawn-hand
    // kind are left to CountDrawYaku. A class above 3 sets m_bLimitYaku, which makes the second
    // pass drop the lesser yaku.
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        if (yaku == nullptr || yaku->GetKind() == kYakuKindNagashi ||
            m_pCtrl->m_Levels[static_cast<std::size_t>(id)].GetLevel() != kLevelEstablished)
            continue;
        const int c = WinYakuClass(*yaku, taku);
        if (c > 3)
            m_bLimitYaku = 1;
        m_bWinYaku[static_cast<std::size_t>(id)] = 1;
        cls[static_cast<std::size_t>(id)] = c;
        largest = std::max(largest, c);
    }
    bool limitApplies = true;
    if (largest >= 1 && largest <= 3)
    {
        int l = 0;
        CYakuSet set;
        const int h = m_pCtrl->SumHan(m_CtrlView, taku->CtrlView(), &l, &set, false, nullptr, false);
        // A fixed limit counts only while the ordinary han do not reach as far. With l at 1, 4 han
        // keep the limit and 5 han set it aside; with l at 3, 10 han keep it and 11 do not. An l
        // of 0 also sets it aside.
        limitApplies = (l == 1 && h < 5) || (l == 2 && h < 6) || (l == 3 && h <= 10);
    }
    int count = 0;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if (m_bWinYaku[static_cast<std::size_t>(id)] == 0)
            continue;
        const int c = cls[static_cast<std::size_t>(id)];
        // Three cases: with a class of 4 or more, only such yaku stay; if the limit was set aside,
        // only the ordinary ones of class 0 stay; otherwise those of the largest class do. In a
        // hand without limit yaku the largest class is 0, so all are kept.
        const bool keep = m_bLimitYaku != 0 ? c >= 4 : !limitApplies ? c == 0 : c == largest;
        m_bWinYaku[static_cast<std::size_t>(id)] = keep ? 1 : 0;
        count += keep ? 1 : 0;
    }
    m_nWinYakuCount = static_cast<int8_t>(count);
}

bool CPlayer::GetYakuEntry(const std::array<uint8_t, 255>& flags, int count, int i, int* id, uint8_t* isLimit,
                           int* value, const CTaku* taku) const
{
    if (i < 0 || i >= count || !m_pCtrl)
        return false;
    int n = 0;
    for (int y = 0; y < kYakuSlots; ++y)
    {
        // n advances only at set flags, because the first test short-circuits. With flags at 3, 7
        // and 9, an i of 1 passes over 3 and stops at 7.
        if (flags[static_cast<std::size_t>(y)] == 0 || n++ != i)
            continue;
        const CYaku* yaku = taku->GetYakuTable().GetYaku(static_cast<uint8_t>(y));
        if (yaku == nullptr)
            return false;
        const int c = WinYakuClass(*yaku, taku);
        if (id != nullptr)
            *id = y;
        if (isLimit != nullptr)
            *isLimit = c > 0 ? 1 : 0;
        // For a limit yaku the value is its class, otherwise a number of han, so callers need
        // isLimit to read it. The out pointers are optional.
        if (value != nullptr)
        {
            const CYakuHand hand{m_pCtrl->m_Tehai, m_pCtrl->m_Naki};
            if (c > 0)
                *value = c;
            else if (yaku->GetKind() == kYakuKindDora)
                *value = yaku->GetHanFor(&hand);
            else if (m_pCtrl->m_bOpen != 0)
                *value = yaku->GetOpenHan(&hand);
            else
                *value = yaku->GetHan();
        }
        return true;
    }
    return false;
}

bool CPlayer::GetWinYaku(int i, int* id, uint8_t* isLimit, int* value, const CTaku* taku) const
{
    return GetYakuEntry(m_bWinYaku, m_nWinYakuCount, i, id, isLimit, value, taku);
}

int CPlayer::CountDrawYaku(CTaku* taku)
{
    m_bDrawYaku = {};
    m_nDrawYakuCount = 0;
    if (!m_pCtrl)
        return 0;
    const CYakuTable& table = taku->GetYakuTable();
    bool limit = false;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        if (yaku != nullptr && yaku->GetKind() == kYakuKindNagashi &&
            m_pCtrl->m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
        {
            m_bDrawYaku[static_cast<std::size_t>(id)] = 1;
            limit = limit || yaku->m_bMangan > 3;
        }
    }
    // The count is made after the filter: once one of these yaku has a class above 3, those at 3
    // or below are dropped. GetDrawYaku uses the flags and count left here, so this must run
    // first.
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if (m_bDrawYaku[static_cast<std::size_t>(id)] == 0)
            continue;
        if (limit && table.GetYaku(static_cast<uint8_t>(id))->m_bMangan <= 3)
            m_bDrawYaku[static_cast<std::size_t>(id)] = 0;
        else
            ++m_nDrawYakuCount;
    }
    return m_nDrawYakuCount;
}

bool CPlayer::GetDrawYaku(int i, int* id, uint8_t* isLimit, int* value, const CTaku* taku) const
{
    return GetYakuEntry(m_bDrawYaku, m_nDrawYakuCount, i, id, isLimit, value, taku);
}

int CPlayer::GetDrawValue(int* out, CTaku* taku)
{
    const int v = m_pCtrl ? m_pCtrl->GetNagashiLimit(m_CtrlView, taku->CtrlView()) : 0;
    if (out != nullptr)
        *out = v;
    return v;
}

bool CPlayer::IsTenpai(const CTaku* taku, bool withTile, bool flag) const
{
    if (!m_pCtrl)
        return false;
    // Asked about a tile, the question becomes whether the table's last discard is one of the
    // waits. Without a tile, a shanten below 1 in either form suffices, so a complete hand counts
    // too.
    if (withTile && !flag)
    {
        const CSeatCtrlWait* wait = GetWaitCtrl();
        int shape = 0;
        return wait != nullptr && wait->IsWaitPai(taku->GetLastDiscard(), &shape);
    }
    return m_pCtrl->m_nShanten < 1 || m_pCtrl->m_nSpecialShanten < 1;
}

bool CPlayer::IsReadyAtDraw(const CTaku* taku, bool emptyWaitAllowed) const
{
    if (!m_pCtrl)
        return false;
    // Where an empty wait is not allowed, a regular hand needs at least one wait that the table
    // still counts as live. The special forms are exempt and only have to be tenpai.
    if (emptyWaitAllowed || m_pCtrl->m_nSpecialShanten < 1)
        return IsTenpai(taku, false, false);
    const CSeatCtrlWait* wait = GetWaitCtrl();
    return wait != nullptr && wait->CountLiveWaits(taku->CtrlView()) >= 1;
}

int CPlayer::SumHan(CTaku* taku, int* limit, CYakuSet* yaku, bool skipDora, bool alternative)
{
    if (!m_pCtrl)
        return 0;
    return m_pCtrl->SumHan(m_CtrlView, taku->CtrlView(), limit, yaku, skipDora, nullptr, alternative);
}

int CPlayer::CalcFu(const CTaku* taku) const
{
    return m_pCtrl ? m_pCtrl->CalcFu(taku->GetYakuTable(), taku->GetRoundWind(), m_nSeatWind) : 0;
}

void CPlayer::AddLiability(int kind, int seat)
{
    if (kind < 0 || kind >= kMaxLiabilities || seat < 0 || seat > 3)
        return;
    // The newest entry goes to the front, and the older ones move back from the end so that none
    // is overwritten before it is copied. With A and B stored, B moves to 2, A to 1 and the new
    // one to 0. In a full list the oldest drops out.
    for (int i = std::min<int>(m_nLiabilityCount, kMaxLiabilities - 1); i > 0; --i)
    {
        m_bLiabilitySeat[static_cast<std::size_t>(i)] = m_bLiabilitySeat[static_cast<std::size_t>(i - 1)];
        m_nLiabilityKind[static_cast<std::size_t>(i)] = m_nLiabilityKind[static_cast<std::size_t>(i - 1)];
    }
    m_bLiabilitySeat[0] = static_cast<uint8_t>(seat);
    m_nLiabilityKind[0] = kind;
    m_nLiabilityCount = static_cast<uint8_t>(std::min<int>(m_nLiabilityCount + 1, kMaxLiabilities));
}

int CPlayer::GetLiabilitySeat(int i) const
{
    // 4 is one past the last seat and means that there is no entry; GetLiabilityKind answers -1
    // for the same case.
    return i >= 0 && i < m_nLiabilityCount ? m_bLiabilitySeat[static_cast<std::size_t>(i)] : 4;
}

int CPlayer::GetLiabilityKind(int i) const
{
    return i >= 0 && i < m_nLiabilityCount ? m_nLiabilityKind[static_cast<std::size_t>(i)] : -1;
}

// ---- tenpai analysis

bool CPlayer::RebuildController(CTaku* taku, bool fromDiscard)
{
    if (!m_pCtrl)
        return false;
    CSeatCtrlTurn* turn = GetTurnCtrl();
    // A waiting hand, or a turn without a marked tile, has nothing to split off and is just
    // evaluated in place.
    if (turn == nullptr)
    {
        Evaluate(taku);
        return true;
    }
    const int index = turn->m_bAddedIndex;
    if (index >= turn->GetPaiCount())
    {
        Evaluate(taku);
        return true;
    }
    // The hand is rebuilt around the tile at the added place, so that the
    // turn controller inherits the waits of the hand without it.
    const CPai tile = turn->GetPaiAt(index);
    // The tile and the rinshan mark are read before the slot is blanked, as both have to be handed
    // on. The new controller has only inherited the waits of the smaller hand; callers that need
    // the full hand analysed run Evaluate afterwards.
    const bool rinshan = turn->IsRinshan();
    turn->SetPaiAt(index, CPai());
    turn->RemoveBlanks();
    auto wait = std::make_unique<CSeatCtrlWait>(*turn, -1);
    wait->Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
    auto next = std::make_unique<CSeatCtrlTurn>(*wait, tile, fromDiscard, rinshan);
    return Install(std::move(next));
}

void CPlayer::ComputeDiscardCandidates(int rule, CTaku* taku)
{
    ClearDiscardCandidates();
    CSeatCtrlTurn* turn = GetTurnCtrl();
    if (turn == nullptr)
        return;
    uint32_t forms = 0;
    for (int i = 0; i < turn->GetPaiCount(); ++i)
    {
        const CPai tile = turn->GetPaiAt(i);
        // Find gives the first match, so later copies of a tile are skipped and each candidate is
        // listed once.
        if (turn->m_Tehai.Find(tile) != i)
            continue;
        auto wait = std::make_unique<CCandWait>(*turn, i);
        if (!turn->KeepsTenpaiAfterDiscard(tile, rule != 0, m_CtrlView, taku->CtrlView(), wait.get()))
            continue;
        wait->Analyze(m_CtrlView, taku->CtrlView(), kSuitAll, true, false);
        if (wait->m_nWaitShape >= 0 && wait->m_nWaitShape <= 4)
            forms |= 1u << wait->m_nWaitShape;
        m_TenpaiDiscards.Append(tile);
        // The tile list and the controllers grow together. The controller is already analysed,
        // which lets AfterDiscard take it over instead of starting again.
        m_pCand->Append(tile, std::move(wait));
    }
    // The turn gets a wait shape only if all candidates agree on one. Shape 2 alone gives forms 4
    // and so 2; shapes 1 and 2 give 6, with two bits set, and so kWaitNone, as does an empty list.
    turn->m_nWaitShape = std::popcount(forms) == 1 ? std::countr_zero(forms) : kWaitNone;
    m_bCandReady = 1;
}

void CPlayer::ClearDiscardCandidates()
{
    m_TenpaiDiscards.Clear();
    m_pCand->Clear();
    m_bCandReady = 0;
}

void CPlayer::BuildWaitLists(CTaku* /*taku*/)
{
    m_WaitLists = CWaitLists();
    m_WaitLists.m_nCount = m_TenpaiDiscards.GetCount();
    for (int i = 0; i < m_WaitLists.m_nCount; ++i)
    {
        // List i belongs to tenpai discard i. A discard without a candidate keeps its place with
        // an empty list, so the indices still match.
        CTehai& list = m_WaitLists.m_List[static_cast<std::size_t>(i)];
        const int cand = m_pCand->FindPai(m_TenpaiDiscards.GetAt(i), false);
        if (cand < 0)
            continue;
        const CTehaiInfoArray& waits = m_pCand->GetCtrl(cand)->GetWaits();
        for (int k = 0; k < waits.GetCount(); ++k)
            list.Append(waits.GetAt(k));
        m_WaitLists.m_nTotal += list.GetCount();
    }
}

void CPlayer::CopyWaitLists(CWaitLists& out) const { out = m_WaitLists; }

CSeatCtrlWait* CPlayer::GetCandidateFor(const CPai& tile)
{
    if (GetTurnCtrl() == nullptr)
        return nullptr;
    // The controller remains owned by the candidate list and is gone once that is cleared, which
    // AfterDiscard does.
    const int i = m_pCand->FindPai(tile, false);
    return i >= 0 ? m_pCand->GetCtrl(i) : nullptr;
}

int CPlayer::GetWaitCount() const { return m_pCtrl ? m_pCtrl->GetWaits().GetCount() : 0; }

bool CPlayer::IsKindOutsideWaits(int kind) const
{
    const CSeatCtrlWait* wait = GetWaitCtrl();
    // A hand that is not waiting at exactly tenpai answers false, so true always means that there
    // was a tenpai hand to look at. The number is looked up in the waits' yaku sets, as in
    // GetRiichiYakuLevel, and not among their tiles.
    if (wait == nullptr || wait->m_nShanten != 0)
        return false;
    const CTehaiInfoArray& waits = wait->GetWaits();
    for (int i = 0; i < waits.GetCount(); ++i)
        if (waits.GetAt(i).GetYaku1().Has(kind) || waits.GetAt(i).GetYaku2().Has(kind))
            return false;
    return true;
}

int CPlayer::GetRiichiYakuLevel(int yakuId) const
{
    if (!m_pCtrl)
        return 0;
    const CTehaiInfoArray& waits = m_pCtrl->GetWaits();
    // Without this return an empty list would leave both flags true and give the top level.
    if (waits.GetCount() == 0)
        return 0;
    bool allBoth = true;
    bool allOne = true;
    for (int i = 0; i < waits.GetCount(); ++i)
    {
        const bool a = waits.GetAt(i).GetYaku1().Has(yakuId);
        const bool b = waits.GetAt(i).GetYaku2().Has(yakuId);
        allBoth = allBoth && a && b;
        allOne = allOne && (a || b);
    }
    // 10 needs the yaku in both sets of every wait, 8 in at least one set of every wait. Two
    // waits, one with both sets and one with only the first, give 8; a single wait with neither
    // gives 0.
    return allBoth ? 10 : allOne ? 8 : 0;
}

void CPlayer::ApplyRiichiLevels(CYakuLevels& levels, const CYakuTable& table, bool patternOnly) const
{
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        CProbLevel& l = levels[static_cast<std::size_t>(id)];
        if (yaku == nullptr || l.GetLevel() == kLevelImpossible)
            continue;
        // patternOnly picks one of two halves: the pattern yaku when true, all others when false.
        // A level of kLevelImpossible has been skipped above and is never raised.
        if ((yaku->GetKind() == kYakuKindPattern) == patternOnly)
            l.SetLevel(GetRiichiYakuLevel(id));
    }
}

int CPlayer::GetBestCandidateValue(int arg) const
{
    if (!m_pCtrl || m_pCtrl->m_nShanten > 0)
        return 0;
    if (m_pCand->GetCount() == 0)
        return arg;
    // The subtraction below can make each value negative, so the search cannot start from 0. With
    // no candidates at all, the argument itself is the answer.
    int best = INT32_MIN;
    for (int i = 0; i < m_pCand->GetCount(); ++i)
    {
        const CTehaiInfoArray& waits = m_pCand->GetCtrl(i)->GetWaits();
        const CTehaiInfo& rec = waits.GetAt(waits.GetBest() < waits.GetCount() ? waits.GetBest() : 0);
        // A nonzero byte 3 takes precedence over byte 1 and counts fourfold. A byte 3 of 2 gives
        // 8, and with a nonzero arg and a byte 7 of 3 the result is 5.
        int v = rec.GetByte(3) != 0 ? 4 * rec.GetByte(3) : rec.GetByte(1);
        if (arg != 0)
            v -= rec.GetByte(7);
        best = std::max(best, v);
    }
    return best;
}

int CPlayer::GetFlushSuitGuess() const
{
    if (m_pCtrl && m_pCtrl->m_Naki.GetCount() > 0)
    {
        // 4 stands for no suit. It is the answer when the melds mix suits and also when they are
        // honours only, since honours fit a flush in any suit and are passed over.
        int suit = 4;
        for (int i = 0; i < m_pCtrl->m_Naki.GetCount(); ++i)
        {
            const CMentsu& m = m_pCtrl->m_Naki.GetAt(i);
            if (m.GetSuit() == kSuitJihai)
                continue;
            if (suit != 4 && suit != m.GetSuit())
                return 4;
            suit = m.GetSuit();
        }
        return suit;
    }
    // Without melds the guess is the suit discarded least. The strict comparison gives ties to the
    // lower suit: totals of 3, 1 and 1 answer 1.
    int best = 0;
    for (int s = 1; s < 3; ++s)
        if (m_Kawa.GetTally().GetSuitTotal(s) < m_Kawa.GetTally().GetSuitTotal(best))
            best = s;
    return best;
}

// ---- statistics of the hand

void CPlayer::AccumulateHandStats()
{
    // A category outside the table drops the hand, and so does a target that is neither of the two
    // below.
    if (m_nCategory < 0 || m_nCategory >= kStatsCategories)
        return;
    if (m_nStatsTarget == kStatsToThinking)
        m_ThinkStats[static_cast<std::size_t>(m_nCategory)].Accumulate(m_HandStats);
    else if (m_nStatsTarget == kStatsToUser)
        m_UserStats[static_cast<std::size_t>(m_nCategory)].Accumulate(m_HandStats);
}

// ---- the hand record's view of the seat

int CPlayer::GetShanten() const { return m_pCtrl ? m_pCtrl->m_nShanten : kUnknownShanten; }

bool CPlayer::IsTenpai() const
{
    return m_pCtrl && (m_pCtrl->m_nShanten < 1 || m_pCtrl->m_nSpecialShanten < 1);
}

int CPlayer::GetRoundWind() const { return m_pTaku != nullptr ? m_pTaku->GetRoundWind() : 0; }

bool CPlayer::IsDora(const CPai& tile) const
{
    return m_pTaku != nullptr && m_pTaku->GetYakuTable().IsDoraPai(tile);
}

int CPlayer::CountHeldCopies(const CPai& tile) const
{
    // Tiles in the concealed hand and tiles in melds are tallied apart, so both are needed for the
    // copies the seat holds.
    return m_pCtrl ? m_pCtrl->m_Tally.GetCount(tile) + m_pCtrl->m_TallyNaki.GetCount(tile) : 0;
}

bool CPlayer::AllowsRiichiKan(const CPai& drawn) const { return m_pCtrl && !m_pCtrl->KanChangesShape(drawn); }

int CPlayer::GetUnseenCount(const CPai& tile) const
{
    return m_pTaku != nullptr ? m_pTaku->GetUnseenCount(tile) : 0;
}

int CPlayer::GetWeightedDanger(const CPai& tile) const { return m_pThink->GetWeightedSafety(tile); }

int CPlayer::GetRiichiRestraint() const { return m_pThink->GetRiichiRestraint(); }

bool CPlayer::HandHasYaku() const
{
    if (!m_pCtrl || m_pTaku == nullptr)
        return false;
    const CYakuTable& table = m_pTaku->GetYakuTable();
    for (int id = 0; id < kYakuSlots; ++id)
    {
        // Riichi, double riichi and ippatsu come with the declaration, not
        // with the hand; the dora are no yaku.
        if (id == kYakuRiichi || id == kYakuDoubleRiichi || id == kYakuIppatsu)
            continue;
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        if (yaku != nullptr && yaku->GetKind() != kYakuKindDora &&
            m_pCtrl->m_Levels[static_cast<std::size_t>(id)].GetLevel() == kLevelEstablished)
            return true;
    }
    return false;
}

CHandStatsYaku CPlayer::GetWinYaku(int i) const
{
    CHandStatsYaku out;
    int id = 0;
    uint8_t isLimit = 0;
    int value = 0;
    // The entries exist only after CollectWinYaku; before that, or past the last one, the default
    // record is returned.
    if (m_pTaku == nullptr || !GetWinYaku(i, &id, &isLimit, &value, m_pTaku))
        return out;
    const CYaku* yaku = m_pTaku->GetYakuTable().GetYaku(static_cast<uint8_t>(id));
    out.m_nCategory = yaku->GetCategory();
    // The two fields can differ: this one reads the yaku's own class, while the limit class below
    // comes through WinYakuClass, which may use the ron class instead.
    out.m_bFixedLimit = yaku->m_bMangan > 0;
    out.m_nLimitClass = isLimit != 0 ? value : 0;
    return out;
}

bool CPlayer::IsIsolatedPai(const CPai& tile) const { return m_pCtrl && m_pCtrl->IsIsolatedPai(tile); }
