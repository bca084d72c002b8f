#pragma once

#include "rules/Pai.h"

#include <cstdint>
#include <span>

// A dense array of up to N tiles: slots 0 to count-1 are in use, the others
// keep whatever they last held. The common base of the concealed hand (14
// slots) and the longer tile list (18 slots).
template <int N> class CPaiArray
{
public:
    static constexpr int kCapacity = N;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    bool IsEmpty() const { return m_nCount == 0; }
    // Slot i; a default (no-tile) value outside the slots.
    CPai GetAt(int i) const { return i >= 0 && i < N ? m_Pai[i] : CPai(); }
    void SetAt(int i, const CPai& tile)
    {
        if (i >= 0 && i < N)
            m_Pai[i] = tile;
    }
    std::span<const CPai> Tiles() const { return {m_Pai, static_cast<std::size_t>(Used())}; }
    std::span<CPai> Tiles() { return {m_Pai, static_cast<std::size_t>(Used())}; }

    // Empties the array; the slots keep their codes.
    void Clear() { m_nCount = 0; }

    // Stores the tile at slot count and answers the new count. A full array
    // takes nothing: callers never hold more than N tiles, and writing past the
    // slots would corrupt the owner.
    int Append(const CPai& tile)
    {
        if (m_nCount < N)
            m_Pai[m_nCount++] = tile;
        return m_nCount;
    }

    // The first used slot after index `after` whose kind equals the tile's;
    // -1 when none. Pass -1 to search from slot 0.
    int Find(const CPai& tile, int after = -1) const
    {
        for (int i = after < 0 ? 0 : after + 1; i < Used(); ++i)
            if (m_Pai[i].IsSame(tile))
                return i;
        return -1;
    }

    // As Find, but the red flag must match too.
    int FindExact(const CPai& tile, int after = -1) const
    {
        for (int i = after < 0 ? 0 : after + 1; i < Used(); ++i)
            if (m_Pai[i].IsExact(tile))
                return i;
        return -1;
    }

    // Copies of the tile's kind in use.
    int Count(const CPai& tile) const
    {
        int n = 0;
        for (int i = 0; i < Used(); ++i)
            if (m_Pai[i].IsSame(tile))
                ++n;
        return n;
    }

protected:
    // The count, never beyond the slots (the count only grows through Append).
    int Used() const { return m_nCount < N ? m_nCount : N; }

    CPai m_Pai[N];
    int32_t m_nCount = 0;
    int32_t m_nMax = N;
};
