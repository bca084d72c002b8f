#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstdint>
#include <vector>

// One discard: the tile and the seat (0-3) that discarded it.
class CSutehai : public CPai
{
public:
    static constexpr std::size_t kFlatSize = 2;

    CSutehai() = default;
    CSutehai(const CPai& tile, int seat) : CPai(tile), m_bSeat(static_cast<uint8_t>(seat)) {}

    int GetSeat() const { return m_bSeat; }

    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses an invalid tile code or a seat above 3.
    bool LoadFlat(platform::CByteReader& r);

private:
    uint8_t m_bSeat = 0;
};

// Every discard of a hand in order, across the table: at most 136.
class CSutehaiList
{
public:
    static constexpr int kCapacity = 136;

    CSutehaiList() { Reset(); }
    // An empty list of capacity 136.
    void Reset();

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    // Discard i; a default one outside the list.
    const CSutehai& GetAt(int i) const;
    // Appends and answers the new count; a full list takes nothing.
    int Append(const CSutehai& discard);
    // Index of the seat's latest discard, -1 when none.
    int FindLastBySeat(int seat) const;

    // 4 + 2 x count bytes: the count, then the discards.
    void SaveFlat(platform::CByteWriter& w) const;
    // Rebuilds the list with capacity 136; refuses a count above 136.
    bool LoadFlat(platform::CByteReader& r);

private:
    std::vector<CSutehai> m_Sutehai;
    int32_t m_nCount = 0;
    int32_t m_nMax = 0;
};
