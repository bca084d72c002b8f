/*
 * Passes each question of the thinking about its own seat on to the player, and each question
 * about rules or table state on to the table. The class keeps no copy of an answer, so a call
 * shows the game as it stands at that moment. The two discard statistics do a little more: they
 * first pick the player's statistics for its current category, and the dora one turns stored
 * totals into an average.
 */
#include "characters/ThinkPlayView.h"

#include "game/Player.h"
#include "game/Taku.h"

// The reading view gets the same table and player, so both views describe one seat.
CThinkPlayView::CThinkPlayView(CTaku& taku, CPlayer& own) : m_Taku(taku), m_Own(own), m_View(taku, own) {}

int CThinkPlayView::GetRiichiPreference() const { return m_Own.GetRiichiPreference(); }
int CThinkPlayView::GetNakiTendency() const { return m_Own.GetNakiTendency(); }
int CThinkPlayView::GetKanPreference() const { return m_Own.GetKanPreference(); }
int CThinkPlayView::GetDefenceLevel() const { return m_Own.GetDefenceLevel(); }
int CThinkPlayView::GetDoraCallBonus() const { return m_Own.GetDoraCallBonus(); }
int CThinkPlayView::GetYakuhaiFirstCopyBonus(int tendency) const
{
    return m_Own.GetYakuhaiFirstCopyBonus(tendency);
}
int CThinkPlayView::GetYakuhaiLastCopyBonus(int tendency) const
{
    return m_Own.GetYakuhaiLastCopyBonus(tendency);
}
bool CThinkPlayView::UsesOwnSettings() const { return m_Own.UsesOwnSettings(); }

int CThinkPlayView::GetFirstDiscardRate(int tileClass) const
{
    return m_Own.GetThinkingStats(m_Own.GetCategory()).GetFirstDiscardRate(tileClass);
}

int CThinkPlayView::GetDoraDiscardStat(int tileClass) const
{
    // The average discard turn of a dora of the class, in hundredths; far off with no record.
    const CPlayStats& stats = m_Own.GetThinkingStats(m_Own.GetCategory());
    // A class outside the arrays gets the same answer as a class without records: 100000 reads as
    // turn 1000, later than any real average.
    if (tileClass < 0 || tileClass >= kStatPaiClasses)
        return 100000;
    const std::size_t c = static_cast<std::size_t>(tileClass);
    if (stats.m_wDoraDiscard[c] == 0)
        return 100000;
    // Multiplied in 64 bits before the division, so a large turn total cannot overflow and the
    // fraction survives: 45 turns over 6 discards give 750, which is turn 7.5.
    return static_cast<int>(static_cast<long long>(stats.m_dwDoraDiscardTurn[c]) * 100 /
                            stats.m_wDoraDiscard[c]);
}

int CThinkPlayView::GetDefenceMode() const { return m_Own.GetDefenceMode(); }
void CThinkPlayView::UpdateDefenceMode() { m_Own.UpdateDefenceMode(&m_Taku); }
bool CThinkPlayView::IsRonBarred() const { return m_Own.IsRonBarred(); }
const CTehai& CThinkPlayView::GetForbiddenDiscards() const { return m_Own.GetForbiddenDiscards(); }
const CTehai& CThinkPlayView::GetTenpaiDiscards() const { return m_Own.GetTenpaiDiscards(); }
CSeatCtrlWait* CThinkPlayView::GetPreparedCandidate(const CPai& tile) const
{
    return m_Own.GetCandidateFor(tile);
}

bool CThinkPlayView::IsRiichiAt1000Allowed() const { return m_Taku.IsRiichiAt1000Allowed(); }
bool CThinkPlayView::IsRiichiBelow1000Allowed() const { return m_Taku.IsRiichiBelow1000Allowed(); }
int CThinkPlayView::GetMinHan() const { return m_Taku.GetMinHan(); }
bool CThinkPlayView::IsNotenBappu() const { return m_Taku.IsNotenBappu(); }
int CThinkPlayView::GetLiveTilesLeft() const { return m_Taku.GetLiveTilesLeft(); }
int CThinkPlayView::GetWaremeSeat() const { return m_Taku.GetWaremeSeat(); }
int CThinkPlayView::CountReach() const { return m_Taku.CountReach(); }
bool CThinkPlayView::IsFourWindsPossible() const { return m_Taku.IsFourWindsPossible(); }
CPai CThinkPlayView::GetFirstDiscard() const { return m_Taku.GetFirstDiscard(); }
