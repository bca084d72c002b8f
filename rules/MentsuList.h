#pragma once

#include "platform/ByteIO.h"
#include "rules/Mentsu.h"

#include <cstdint>
#include <vector>

// The called melds of a hand (capacity 4 in a hand model), in call order.
class CMentsuList
{
public:
    static constexpr int kLoadCapacity = 4;
    // A seat's record reserves room for four melds.
    static constexpr std::size_t kReservedFlatSize = 4 + CMentsu::kFlatSize * 4; // 100

    explicit CMentsuList(int capacity = kLoadCapacity) { Reset(capacity); }

    // A new empty array of that capacity.
    void Reset(int capacity);
    // Copies the other's melds and count, as many as this capacity holds.
    void Copy(const CMentsuList& other);

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    // Meld i; a default meld outside the array.
    const CMentsu& GetAt(int i) const;
    // Replaces meld i (an added kan, say); false outside the used melds.
    bool SetAt(int i, const CMentsu& meld);
    // Appends and answers the new count; a full list takes nothing.
    int Append(const CMentsu& meld);
    // Appends a concealed meld (open flag, source and position 0) made from
    // a block.
    int AddFromForm(const CMentsuForm& form);

    // Sequences whose first tile passes the run condition.
    int CountShuntsu(int runCond) const;
    // Triplets and quads whose tile passes the tile condition.
    int CountKoutsu(int tileCond) const;
    int CountKantsu(int tileCond) const;
    // Quads whose open flag is not 1 (a kan added to a pon is open).
    int CountAnkan(int tileCond) const;
    // Triplets and quads whose open flag is not 1.
    int CountAnkou(int tileCond) const;
    int CountInSuit(int suit) const;
    // Different number suits among the melds.
    int CountSuits() const;
    // Index of the first meld with an open flag other than 0; -1 when none.
    int FindOpen() const;
    // True when a meld's open flag is 1.
    bool HasOpenMeld() const;
    // Sum of the melds' fu, each halved when open, as a byte.
    uint8_t SumFu() const;
    // Concealed (key 0) before open (key 1), quads always key 1; then by tile
    // kind.
    void SortMelds();

    // 4 + 24 x count bytes: the count, then the melds.
    void SaveFlat(platform::CByteWriter& w) const;
    // Rebuilds the list with capacity 4; refuses a count above 4.
    bool LoadFlat(platform::CByteReader& r);

private:
    std::vector<CMentsu> m_Mentsu;
    int32_t m_nCount = 0;
    int32_t m_nMax = 0;
};
