/*
 * Adapts the game's table and one of its seats to the IThinkTable interface, so that the thinking
 * reads both through one object. Queries are forwarded to the table, to a seat given by index or
 * to the thinking seat, and the view stores no results, so an answer reflects the moment of the
 * call. The CThink functions at the end take raw pointers: each one turns away null, builds a view
 * on the stack and passes it to the overload that does the work. The constructor chosen decides
 * whether CheckRiichi can run through that view.
 */
#include "characters/ThinkTakuView.h"

#include "characters/Think.h"
#include "characters/ThinkPlayView.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "game/TakuScoring.h"
#include "rules/SeatCtrl.h"
#include "rules/SutehaiList.h"
#include "rules/Yaku.h"

#include <algorithm>

CThinkTakuView::CThinkTakuView(const CTaku& taku, const CPlayer& own) : m_Taku(taku), m_Own(own) {}

// Overload resolution picks this one only when both arguments are mutable; a const table or a
// const seat falls back to the query constructor, which leaves both pointers null.
CThinkTakuView::CThinkTakuView(CTaku& taku, CPlayer& own)
    : m_Taku(taku), m_Own(own), m_pMutableTaku(&taku), m_pMutableOwn(&own)
{
}

// The queries about a given seat's state go through here. The index is handed on as it comes, so
// keeping it in range is up to the caller.
const CPlayer& CThinkTakuView::Seat(int seat) const { return m_Taku.GetPlayer(seat); }

// ---- the table

int CThinkTakuView::GetSeatCount() const { return m_Taku.GetSeatCount(); }
int CThinkTakuView::GetOwnSeat() const { return m_Own.GetSeatIndex(); }
int CThinkTakuView::GetDealer() const { return m_Taku.GetDealer(); }
int CThinkTakuView::GetTurnSeat() const { return m_Taku.GetTurnSeat(); }
int CThinkTakuView::GetRoundWind() const { return m_Taku.GetRoundWind(); }
int CThinkTakuView::GetStage() const { return m_Taku.GetStage(); }
const CYakuTable& CThinkTakuView::GetYakuTable() const { return m_Taku.GetYakuTable(); }

std::span<const uint8_t> CThinkTakuView::GetYakuOrder() const
{
    // The span is a window and not a copy. Taking the first kYakuSlots elements requires the
    // table's order to hold at least that many.
    return std::span<const uint8_t>(m_Taku.GetYakuOrder()).first(static_cast<std::size_t>(kYakuSlots));
}

int CThinkTakuView::GetUnseenCount(int kind) const { return m_Taku.GetUnseenCount(CPai::FromKind(kind)); }
CPai CThinkTakuView::GetLatestDiscard() const { return m_Taku.GetLastDiscard(); }

bool CThinkTakuView::IsDiscardedSinceLastOf(int seat, int kind) const
{
    // The scan starts one past the seat's own last discard, so that discard is not examined. With
    // its last discard at index 7 of a log of 10, indices 8 and 9 are compared.
    const CSutehaiList& log = m_Taku.GetDiscardLog();
    for (int i = log.FindLastBySeat(seat) + 1; i < log.GetCount(); ++i)
        if (log.GetAt(i).GetKind() == kind)
            return true;
    return false;
}

int CThinkTakuView::GetHonba() const { return m_Taku.GetHonba(); }
// The points added per honba; CThink::CheckWinGoal multiplies this by GetHonba for the whole
// bonus.
int CThinkTakuView::GetHonbaUnit() const { return m_Taku.GetTsumiTen(); }
int CThinkTakuView::GetReachStickCount() const { return m_Taku.GetReachStickCount(); }
int CThinkTakuView::GetHandCount() const { return m_Taku.GetHandCount(); }
bool CThinkTakuView::IsManganKiriage() const { return m_Taku.IsManganKiriage(); }
int CThinkTakuView::GetRankOfSeat(int seat) const { return m_Taku.GetRankOfSeat(seat); }
int CThinkTakuView::GetSeatOfRank(int rank) const { return m_Taku.GetSeatOfRank(rank); }

// On a self-draw the payer argument is replaced by kNoSeat, so a caller may pass a placeholder
// there, as DecideWin does with kAllPay.
int CThinkTakuView::CalcWinPoints(int han, int fu, int mangan, int winner, int payer, bool tsumo) const
{
    // Only the value of the win is asked (no rows, no liable seat): honba, deposit and bonus
    // leave it alone.
    return CalcWinPayment(m_Taku.PaymentRules(), han, fu, mangan, winner, CTaku::kNoSeat, nullptr,
                          tsumo ? CTaku::kNoSeat : payer, !tsumo, 1, 0, nullptr);
}

// ---- every seat

int CThinkTakuView::GetRiichiState(int seat) const { return Seat(seat).GetReachState(); }
bool CThinkTakuView::IsOpenRiichi(int seat) const { return Seat(seat).IsOpenReach(); }
bool CThinkTakuView::IsIppatsuChance(int seat) const { return Seat(seat).IsIppatsu(); }
int CThinkTakuView::GetSeatWind(int seat) const { return Seat(seat).GetSeatWind(); }
int CThinkTakuView::GetPoints(int seat) const { return Seat(seat).GetWallet().GetTotal(); }
const CSeatCtrl* CThinkTakuView::GetController(int seat) const { return Seat(seat).GetController(); }
const CKawa& CThinkTakuView::GetKawa(int seat) const { return Seat(seat).GetKawa(); }
bool CThinkTakuView::IsFuritenPai(int seat, const CPai& tile) const { return Seat(seat).IsFuritenPai(tile); }
int CThinkTakuView::GetFlushSuitGuess(int seat) const { return Seat(seat).GetFlushSuitGuess(); }
bool CThinkTakuView::IsYakuOutOfReach(int seat, int yakuId) const
{
    return Seat(seat).IsYakuOutOfReach(yakuId);
}

int CThinkTakuView::JudgeYakuPercent(const CYaku& yaku, int seat, const CTehai& tiles) const
{
    // The tiles come from the caller and need not be the seat's actual hand; the seat supplies
    // only the surroundings they are judged in.
    return yaku.JudgePercent(tiles, Seat(seat).CtrlView(), m_Taku.CtrlView());
}

const ISeatCtrlSeat& CThinkTakuView::GetCtrlSeat(int seat) const { return Seat(seat).CtrlView(); }
const ISeatCtrlTable& CThinkTakuView::GetCtrlTable() const { return m_Taku.CtrlView(); }

// ---- the character of the thinking seat

const ThinkSettings& CThinkTakuView::GetSettings() const { return m_Own.GetThinkSettings(); }
int CThinkTakuView::GetFlushReading(int level) const { return m_Own.GetFlushReading(level); }
int CThinkTakuView::GetTanyaoReading(int level) const { return m_Own.GetTanyaoReading(level); }
int CThinkTakuView::GetChantaReading(int level) const { return m_Own.GetChantaReading(level); }
int CThinkTakuView::GetYakumanReading(int level) const { return m_Own.GetYakumanReading(level); }
int CThinkTakuView::GetStrongYakumanReading(int level) const { return m_Own.GetStrongYakumanReading(level); }
int CThinkTakuView::GetGuessReading(int level) const { return m_Own.GetGuessReading(level); }
int CThinkTakuView::GetDoraReading() const { return m_Own.GetDoraReading(); }
int CThinkTakuView::GetWallReading() const { return m_Own.GetWallReading(); }

// Runs the thinking's own RiichiCheck through a play view on the mutable table and seat. The
// score, the open choice and the flags are locals that end with the call, so only the yes or no
// reaches the caller.
bool CThinkTakuView::CheckRiichi(const CSeatCtrl& waiting) const
{
    // Only a view made for a decision may run the seat's riichi judgement.
    if (m_pMutableTaku == nullptr || m_pMutableOwn == nullptr)
        return false;
    CThinkPlayView play(*m_pMutableTaku, *m_pMutableOwn);
    CBitSet flags;
    flags.SetSize(kSituationFlags);
    int score = 0;
    bool open = false;
    // The judgement is the computer players' own: a seat with another thinking has none.
    auto* think = dynamic_cast<CThink*>(&m_pMutableOwn->GetThink());
    // The null test must come first: the cast above gives null for a seat whose thinking is not a
    // CThink, and the answer is then false.
    return think != nullptr && think->RiichiCheck(&score, waiting, play, &open, flags);
}

// ---- the thinking's entry points as the seat and the table call them

void CThink::EvaluateStanding(CTaku* taku)
{
    if (taku == nullptr)
        return;
    // No player is passed in here, so the view is centred on the seat this thinking belongs to, by
    // m_nOwnSeat.
    CThinkTakuView view(*taku, taku->GetPlayer(m_nOwnSeat));
    EvaluateStanding(view);
}

void CThink::SelectTargetYaku(const CYakuLevels& levels, CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr)
        return;
    // Both objects are mutable, so this view can run CheckRiichi. The same holds for the other
    // entry points here that take both a CPlayer and a CTaku pointer.
    CThinkTakuView view(*taku, *seat);
    SelectTargetYaku(levels, *ctrl, view);
}

void CThink::SelectHandForm(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    SelectHandForm(*ctrl, view);
}

void CThink::SelectPlan(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    SelectPlan(*ctrl, view);
}

void CThink::DecideWin(CSeatCtrl* ctrl, CPlayer* seat, CTaku* taku, bool tsumo)
{
    if (ctrl == nullptr || seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    DecideWin(*ctrl, view, tsumo);
}

// Two seats are involved: player is the one whose view is built, while seat is an index handed on
// together with the tile.
void CThink::ReadDiscard(int seat, const CPai& tile, CPlayer* player, CTaku* taku)
{
    if (player == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *player);
    ReadDiscard(seat, tile, view);
}

void CThink::ReadAll(CPlayer* seat, CTaku* taku)
{
    if (seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    ReadAll(view);
}

void CThink::BuildSeatMasks(CPlayer* seat, CTaku* taku)
{
    if (seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    BuildSeatMasks(view);
}

void CThink::BuildWatchList(CPlayer* seat, CTaku* taku)
{
    if (seat == nullptr || taku == nullptr)
        return;
    CThinkTakuView view(*taku, *seat);
    BuildWatchList(view);
}

bool CThink::IsTableTense(const CTaku* taku) const
{
    if (taku == nullptr)
        return false;
    // The table is const, so this is a query view and CheckRiichi answers false through it. The
    // temporary lives until the inner call has returned, which is long enough because the view is
    // only passed down.
    return IsTableTense(CThinkTakuView(*taku, taku->GetPlayer(m_nOwnSeat)));
}

bool CThink::CheckWinGoal(int points, int winner, int payer, int goalKind, bool tsumo,
                          const CTaku* taku) const
{
    // Without a table the goal counts as met, the same answer the working overload gives for a
    // winner outside the seats.
    if (taku == nullptr)
        return true;
    return CheckWinGoal(points, winner, payer, goalKind, tsumo,
                        CThinkTakuView(*taku, taku->GetPlayer(m_nOwnSeat)));
}

// The short form tests the goal from the own seat's settings and treats the win as a ron, so the
// named payer alone bears the points and the honba.
bool CThink::CheckWinGoal(int points, int winner, int payer, const CTaku* taku) const
{
    if (taku == nullptr)
        return true;
    const CThinkTakuView view(*taku, taku->GetPlayer(m_nOwnSeat));
    return CheckWinGoal(points, winner, payer, view.GetSettings().goalKind, false, view);
}

int CThink::GetGoalRival(int goalKind, const CTaku* taku) const
{
    // Ranks can't be looked up without a table, so the own seat is returned in place of a rival.
    if (taku == nullptr)
        return m_nOwnSeat;
    return GetGoalRival(goalKind, CThinkTakuView(*taku, taku->GetPlayer(m_nOwnSeat)));
}
