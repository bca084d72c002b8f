#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstdint>
#include <span>

// The order in which a seat's hand is sorted: the suits in a chosen order,
// optionally dragons before winds, or no sorting at all.
class CRipaiOrder
{
public:
    static constexpr std::size_t kFlatSize = 24;

    // The position 0-3 of the suit in the suit order; 4 when absent.
    int GetSuitRank(int suit) const;
    // True when a may stay before b.
    bool IsBefore(const CPai& a, const CPai& b) const;
    // The hand sort: an in-place exchange selection, not stable.
    void Sort(std::span<CPai> tiles) const;

    void SetSuitOrder(int first, int second, int third, int fourth);
    int GetSuitAt(int position) const { return m_nSuit[position & 3]; }
    void SetDragonsFirst(bool on) { m_nDragonsFirst = on ? 1 : 0; }
    bool IsDragonsFirst() const { return m_nDragonsFirst != 0; }
    void SetNoSort(bool on) { m_nNoSort = on ? 1 : 0; }
    // Only the low byte of the option counts.
    bool IsNoSort() const { return (m_nNoSort & 0xff) != 0; }

    // 24 bytes: the four suit indices, the dragons-first option, the no-sort
    // option, each signed 32-bit.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    int32_t m_nSuit[4] = {0, 1, 2, 3};
    int32_t m_nDragonsFirst = 0;
    int32_t m_nNoSort = 0;
};
