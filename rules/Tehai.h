#pragma once

#include "platform/ByteIO.h"
#include "rules/PaiArray.h"

class CRipaiOrder;

// A concealed hand: up to 14 tiles (13 plus the drawn one), kept dense.
class CTehai : public CPaiArray<14>
{
public:
    static constexpr std::size_t kFlatSize = 20;

    CTehai() = default;
    CTehai(const CTehai& other) { Copy(other); }
    CTehai& operator=(const CTehai& other)
    {
        Copy(other);
        return *this;
    }

    // Copies the used slots and the count; the other slots keep their codes.
    void Copy(const CTehai& other);

    // Removes up to n copies of the kind, each time the first in slot order
    // (so after sorting the red copy goes first); answers how many went.
    int Remove(const CPai& tile, int n = 1);

    // Sum of the numbers 1-9 of the number tiles; honours add nothing.
    int SumNumbers() const;

    void Sort(const CRipaiOrder& order);

    // Swaps two random slots `swaps` times, drawing i then j from the shared
    // generator. With keepLast the last tile (normally the drawn one) stays
    // put, unless it is the only tile.
    void Shuffle(int swaps, bool keepLast);

    // Appends a block's tiles: the first tile as given (red flag kept), then
    // the rest of the block unflagged.
    void AddFormTiles(const CPai& tile, int blockKind);

    // 20 bytes: the codes of slots 0 to count-1 (later bytes of the first 14
    // and bytes 14-15 untouched), then the count as 32 bits.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a count above 14 or an invalid tile code; the hand is then left
    // as it was and the reader is marked failed.
    bool LoadFlat(platform::CByteReader& r);
};
