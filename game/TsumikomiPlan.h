#pragma once

#include "rules/Pai.h"
#include "rules/Tehai.h"

#include <cstdint>

// A seat's stacked-deal plan: the tiles the seat still lacks for its stacked
// hand and the draws at which each of them is to arrive. The wall asks the
// plan at every draw of that seat.
class CTsumikomiPlan
{
public:
    // The highest draw turn a plan can mark (ChooseTurns may go one past 20).
    static constexpr int kMaxTurn = 31;

    CTsumikomiPlan() = default;

    void Reset();
    // The wanted tiles in the order they are to be drawn; no turn is marked
    // yet.
    void SetWanted(const CTehai& tiles);

    // Marks one draw turn for every tile left: one late turn, then random ones
    // before it. Draws from the shared generator.
    void ChooseTurns(int firstMin, int firstPercent, int lastMin, int lastPercent);
    // Marks turn hi, then n - 1 further distinct random turns in lo..hi-1.
    void AddRandomTurns(int lo, int hi, int n);

    bool HasTilesLeft() const { return m_nNext < m_Wanted.GetCount(); }
    // The seat's draw number `drawCount` (draws made in this hand, the dealer's
    // first turn counting as one) is to bring the next wanted tile.
    bool IsTurnDue(int drawCount) const;
    // The tile occurs in the wanted list at or after the next index; the first
    // occurrence of its exact code is the one that counts.
    bool IsWanted(const CPai& tile) const;
    // Advances the next index (never past the count) and answers the wanted
    // tile before it.
    CPai NextPai();

    const CTehai& GetWanted() const { return m_Wanted; }
    uint32_t GetTurnMask() const { return m_dwTurnMask; }
    int GetNextIndex() const { return m_nNext; }

private:
    void SetTurn(int turn);

    CTehai m_Wanted;
    uint32_t m_dwTurnMask = 0;
    int m_nNext = 0;
};
