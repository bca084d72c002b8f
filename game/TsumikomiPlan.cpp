#include "game/TsumikomiPlan.h"

#include "platform/Random.h"

#include <algorithm>

namespace
{
// Each geometric walk and each random turn gives up after this many draws.
constexpr int kMaxDraws = 1000;
// Turns beyond this one are never marked by the walks.
constexpr int kLastTurn = 20;
} // namespace

void CTsumikomiPlan::Reset()
{
    m_Wanted.Clear();
    m_dwTurnMask = 0;
    m_nNext = 0;
}

void CTsumikomiPlan::SetWanted(const CTehai& tiles)
{
    m_Wanted.Copy(tiles);
    m_dwTurnMask = 0;
    m_nNext = 0;
}

void CTsumikomiPlan::SetTurn(int turn)
{
    if (turn >= 0 && turn <= kMaxTurn)
        m_dwTurnMask |= 1u << turn;
}

void CTsumikomiPlan::ChooseTurns(int firstMin, int firstPercent, int lastMin, int lastPercent)
{
    const int left = m_Wanted.GetCount() - m_nNext;
    if (left <= 0)
        return;
    // Walk forward from the earliest turn, stopping with the given chance per
    // step: i ends up as the turn of the second-last tile.
    int i = std::max(std::max(firstMin, 1), left);
    for (int draws = 0; i < kLastTurn && draws < kMaxDraws; ++draws)
    {
        if (RandomInt(100) < firstPercent)
            break;
        ++i;
    }
    int k = std::max(lastMin, 1);
    for (int draws = 0; k < kLastTurn && draws < kMaxDraws; ++draws)
    {
        if (RandomInt(100) < lastPercent)
            break;
        ++k;
    }
    // The last tile comes after i; when i reached 20 this is turn 21.
    SetTurn(std::max(i + 1, k));
    if (left > 1)
        AddRandomTurns(1, i, left - 1);
}

void CTsumikomiPlan::AddRandomTurns(int lo, int hi, int n)
{
    hi = std::min(hi, kLastTurn);
    lo = std::max(lo, 0);
    n = std::min(n, hi - lo + 1);
    if (n < 1)
        return;
    if (hi >= 0)
        SetTurn(hi);
    // hi > lo from here on: with hi == lo, n was cut to 1.
    for (int turn = 1; turn < n; ++turn)
    {
        for (int draws = 0; draws < kMaxDraws; ++draws)
        {
            const int d = lo + RandomInt(hi - lo);
            if (d < 0)
                break;
            if ((m_dwTurnMask & (1u << d)) == 0)
            {
                SetTurn(d);
                break;
            }
        }
    }
}

bool CTsumikomiPlan::IsTurnDue(int drawCount) const
{
    if (!HasTilesLeft() || drawCount < 0 || drawCount > kMaxTurn)
        return false;
    return (m_dwTurnMask & (1u << drawCount)) != 0;
}

bool CTsumikomiPlan::IsWanted(const CPai& tile) const
{
    const int first = m_Wanted.FindExact(tile, -1);
    return first >= 0 && first >= m_nNext;
}

CPai CTsumikomiPlan::NextPai()
{
    m_nNext = std::min(m_nNext + 1, m_Wanted.GetCount());
    return m_Wanted.GetAt(m_nNext - 1);
}
