/*
 * Analyses a hand of 13 tiles between turns and answers the claims on other seats' tiles. Analyze
 * runs the base analysis, lists the waits, then has a CSeatCtrlTurn trial judge each one and
 * stores the results as bytes in the wait records in m_Waits. CheckRon reads those records back,
 * so it relies on an earlier Analyze with `evaluateWaits`. The pon, chi and open kan tests need
 * only the tile tally.
 */
#include "rules/SeatCtrlWait.h"

#include "rules/SeatCtrlTurn.h"
#include "rules/TehaiWaits.h"
#include "rules/WinScore.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>

CSeatCtrlWait::CSeatCtrlWait(const CSeatCtrl& src, int index)
{
    // The copy brings src's added-tile index with it; a waiting hand has no added tile, so it is
    // reset.
    CopyFrom(src);
    m_bAddedIndex = kNoIndex;
    if (index != -1)
    {
        SetPaiAt(index, CPai());
        RemoveBlanks();
    }
}

std::unique_ptr<CSeatCtrl> CSeatCtrlWait::Clone() const
{
    auto copy = std::make_unique<CSeatCtrlWait>();
    copy->CopyFrom(*this);
    return copy;
}

void CSeatCtrlWait::ListWaits()
{
    // ListWaitsOf works on a copy of the five shanten values; only the normal-form and overall
    // values are written back.
    CWaitShanten sh{m_nShanten, m_nFormShanten, m_nChiitoiShanten, m_nKokushiShanten, m_nSpecialShanten};
    m_nWaitKind = ListWaitsOf(*this, sh, m_Waits);
    m_Waits.SetIndices(kNoIndex, kNoIndex);
    m_nFormShanten = static_cast<int8_t>(sh.normal);
    m_nShanten = static_cast<int8_t>(sh.shanten);
}

bool CSeatCtrlWait::IsWaitPai(const CPai& tile, int* shape) const
{
    return IsWaitPaiWith(*this, tile, m_nFormShanten, m_nChiitoiShanten, m_nKokushiShanten, shape);
}

int CSeatCtrlWait::CountLiveWaits(const ISeatCtrlTable& table) const
{
    if (m_nShanten > 0)
        return 0;
    int live = 0;
    for (int i = 0; i < m_Waits.GetCount(); ++i)
        live += CountUnseenPai(m_Waits.GetAt(i), table);
    return live;
}

void CSeatCtrlWait::Analyze(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table, int suit,
                            bool evaluateWaits, bool evalFlag)
{
    AnalyzeBase(seat, table, suit, evalFlag);
    ApplyDiscardedSpecial(seat);
    ListWaits();
    // Counted before the karaten test, so a hand demoted to shanten 1 below still reports its dead
    // waits here.
    m_nWaitCount = static_cast<int8_t>(m_Waits.GetCount());
    // Waiting on tiles that are all in sight is no wait unless the rules allow it.
    if (m_nShanten == 0 && !table.IsKaratenAllowed() && CountLiveWaits(table) < 1)
        m_nShanten = 1;
    if (m_nShanten != 0 && m_nSpecialShanten != 0)
    {
        m_nWaitKind = kWaitKindNone;
        return;
    }
    if (evaluateWaits && m_Waits.GetCount() > 0)
        EvaluateWaits(seat, table);
}

void CSeatCtrlWait::EvaluateWaits(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    // Record bytes: 1-3 are han, fu and limit by self-draw, 4-6 the same by ron, 7 the dora, 8
    // whether a concealed kan may be robbed. Values are capped at 255 to fit a byte.
    for (int w = 0; w < m_Waits.GetCount(); ++w)
    {
        CTehaiInfo record = m_Waits.GetAt(w);
        const CPai tile = CPai::FromKind(record.GetKind());
        auto trial = std::make_unique<CSeatCtrlTurn>(*this, tile, true, false);
        // Analysed without the win flag, because JudgeWin is called explicitly below, once for
        // each tile source.
        trial->Analyze(seat, table, kAllSuits, false, true);
        record.SetByte(7, std::min(trial->GetDoraHan(yakuTable), 255));

        // The win on a discard and the same tile drawn by the seat itself, each paid by its
        // highest-paying reading, with every yaku estimated as the seat's own turn will.
        const WinScore ron = trial->JudgeWin(seat, table, m_Levels, false);
        if (ron.finished)
        {
            record.SetByte(4, std::min(ron.han, 255));
            record.SetByte(5, std::clamp(ron.fu.fu, 0, 255));
            record.SetByte(6, std::min(ron.limit, 255));
            record.SetByte(8, ron.ankanChankan ? 1 : 0);
            record.GetYaku1() = ron.yaku;
            // Each finished wait overwrites this, so the last one in the list decides it; the
            // record keeps its own shapes.
            m_nWaitShape = ron.waitKind;

            // JudgeWin judges from the tile source, so switching it is enough to value the same
            // trial as a self-draw.
            trial->m_nTileSource = CSeatCtrlTurn::kSourceDrawn;
            const WinScore tsumo = trial->JudgeWin(seat, table, m_Levels, false);
            record.SetByte(1, std::min(tsumo.han, 255));
            record.SetByte(2, std::clamp(tsumo.fu.fu, 0, 255));
            record.SetByte(3, std::min(tsumo.limit, 255));
            record.GetYaku2() = tsumo.yaku;
            record.SetInts(tsumo.waitKind, ron.waitKind);
        }
        // GetAt was copied into `record`, so the changes must be stored back, even for an
        // unfinished win, which carries only its dora.
        m_Waits.SetAt(w, record);
    }
    m_Waits.SelectBest();
}

void CSeatCtrlWait::EstimateValue(const ISeatCtrlSeat& seat, const ISeatCtrlTable& table)
{
    CSeatCtrl::EstimateValue(seat, table);
    if (m_nShanten == 0)
    {
        ListWaits();
        // Added in int and clamped, since the field holds 16 bits.
        m_nValueEstimate =
            static_cast<int16_t>(std::clamp(m_nValueEstimate + CountLiveWaits(table), -32768, 32767));
    }
}

bool CSeatCtrlWait::CanMinkan(const CPai& tile) const
{
    return tile.GetKind() < kPaiKinds && m_Tally.GetCount(tile) >= 3;
}

bool CSeatCtrlWait::CanPon(const CPai& tile) const
{
    return tile.GetKind() < kPaiKinds && m_Tally.GetCount(tile) >= 2;
}

bool CSeatCtrlWait::CanChi(const CPai& tile) const
{
    for (int i = 0; i < 3; ++i)
        if (CanChiShape(tile, i))
            return true;
    return false;
}

// Number 5 with i = 1 gives start 4, so 4 and 6 must be held. Number 1 with i = 1 gives start 0
// and is refused; starts 1 to 7 keep the run inside its suit.
bool CSeatCtrlWait::CanChiShape(const CPai& tile, int i) const
{
    if (tile.GetKind() >= kPaiKinds || tile.IsHonour() || i < 0 || i > 2)
        return false;
    const int n = tile.GetNumber() + 1;
    const int start = n - i;
    if (start < 1 || start > 7)
        return false;
    // Kind of the suit's number 1, from which the kinds of the run are counted.
    const int base = tile.GetKind() - (n - 1);
    for (int k = start; k < start + 3; ++k)
        if (k != n && m_Tally.GetKindCount(base + k - 1) < 1)
            return false;
    return true;
}

void CSeatCtrlWait::RemoveTriplet(const CPai& tile)
{
    int removed = 0;
    for (int i = 0; i < m_Tehai.GetCount() && removed < 3; ++i)
    {
        if (m_Tehai.GetAt(i).IsSame(tile))
        {
            // Blanked rather than erased, so the indices stay valid during the loop; RemoveBlanks
            // closes the gaps afterwards.
            SetPaiAt(i, CPai());
            ++removed;
        }
    }
    RemoveBlanks();
}

// Answers 0 when the win is allowed, 1 when the tile is no wait or cannot rob the concealed kan
// (`kind` 1), and 2 when AllowWin refuses it. *whyNot is passed only to AllowWin, so an answer of
// 1 leaves it untouched.
int CSeatCtrlWait::CheckRon(int kind, const CPai& tile, int minHan, const ISeatCtrlSeat& seat,
                            const ISeatCtrlTable& table, int* whyNot) const
{
    const int index = m_Waits.GetCount() > 0 ? m_Waits.Find(tile) : -1;
    if (index < 0)
        return 1;
    const CTehaiInfo& record = m_Waits.GetAt(index);
    // Only a thirteen-orphans win may rob a concealed kan.
    if (kind == 1 && record.GetByte(8) == 0)
        return 1;

    // The han are summed afresh on a trial holding the claimed tile, not taken from the record.
    auto trial = std::make_unique<CSeatCtrlTurn>(*this, tile, true, false);
    trial->Analyze(seat, table, kAllSuits, true, true);
    trial->EvaluateYakuStates(seat, table, true);
    const int dora = trial->GetDoraHan(table.GetYakuTable());
    int limit = 0;
    CYakuSet ronSet;
    const int han = trial->SumHan(seat, table, &limit, &ronSet, false, nullptr, false);
    // The record chosen by SelectBest, or the claimed tile's own when the best index is past the
    // end of the list.
    const int lowest = m_Waits.GetBest() < m_Waits.GetCount() ? m_Waits.GetBest() : index;
    return AllowWin(*trial, record, m_Waits.GetAt(lowest), true, han, limit, dora, minHan, seat, table,
                    whyNot)
               ? 0
               : 2;
}
