#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <array>
#include <cstdint>

class CTehai;

// The copies of each kind still unseen; a new pool holds four of every kind.
class CPaiPool
{
public:
    static constexpr std::size_t kFlatSize = 136;
    using Counts = std::array<int32_t, kPaiKinds>;

    CPaiPool() { Reset(); }
    void Reset();
    bool operator==(const CPaiPool& other) const = default;

    int GetCount(const CPai& tile) const { return GetKindCount(tile.GetKind()); }
    int GetKindCount(int kind) const
    {
        return kind >= 0 && kind < kPaiKinds ? m_nCount[static_cast<std::size_t>(kind)] : 0;
    }
    void SetKindCount(int kind, int count)
    {
        if (kind >= 0 && kind < kPaiKinds)
            m_nCount[static_cast<std::size_t>(kind)] = count;
    }

    void CopyTo(Counts& out) const { out = m_nCount; }
    void CopyFrom(const Counts& in) { m_nCount = in; }

    // One copy less for every tile of the hand; counts may go below zero.
    void RemoveTehai(const CTehai& tehai);
    // The three number suits' counts of a number index added up.
    int CountNumberInSuits(int number) const;
    // True when the tile is a number 1-7 and it and the next two kinds each
    // have at least n copies left.
    bool CanMakeRun(const CPai& tile, int n) const;

    // 136 bytes: the 34 counts as signed 32-bit values in kind order.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    Counts m_nCount{};
};
