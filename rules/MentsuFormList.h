#pragma once

#include "platform/ByteIO.h"
#include "rules/MentsuForm.h"

#include <cstdint>
#include <vector>

class CPaiTally;
class CPaiPool;

// One decomposition of a hand into blocks, with the index of the block the
// winning tile completed and a counter of blocks per kind. The counters are
// kept by whoever lists the blocks (Append leaves them alone).
class CMentsuFormList
{
public:
    static constexpr int kLoadCapacity = 4;
    static constexpr std::size_t kHeaderFlatSize = 56;
    // A hand model's record reserves room for four blocks.
    static constexpr std::size_t kReservedFlatSize = kHeaderFlatSize + CMentsuForm::kFlatSize * 4; // 104

    explicit CMentsuFormList(int capacity = kLoadCapacity) { Reset(capacity); }

    // A new empty array of that capacity; the index and counters stay.
    void Alloc(int capacity);
    // Alloc, winning index -1, every counter 0.
    void Reset(int capacity);
    // Copies the other's blocks (as many as this capacity holds), count,
    // winning index and counters.
    void Copy(const CMentsuFormList& other);

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    // Block i; a default block outside the array.
    const CMentsuForm& GetAt(int i) const;
    bool SetAt(int i, const CMentsuForm& form);
    // Copies the block to index count and answers the new count; a full list
    // takes nothing.
    int Append(const CMentsuForm& form);
    void Swap(int i, int j);

    int GetWinningIndex() const { return m_nAgari; }
    void SetWinningIndex(int index) { m_nAgari = index; }
    int GetKindCount(int kind) const;
    void SetKindCount(int kind, int n);
    void AddKindCount(int kind, int n = 1) { SetKindCount(kind, GetKindCount(kind) + n); }

    // Index of the first block of that tile kind and block kind; -1 when none.
    int Find(const CPai& tile, int kind) const;
    // Sequences whose first tile passes the run condition.
    int CountShuntsu(int runCond) const;
    // Triplets (not quads) whose tile passes the tile condition.
    int CountKoutsu(int tileCond) const;
    // The blocks' concealed fu; with ron the block the discard completed
    // counts as open. A byte, as the caller adds it to the hand's other fu.
    uint8_t SumFu(int windA, int windB, bool ron) const;
    // Orders the blocks the computer players think about: pairs then
    // triplets first (group mode), or complete blocks first and the rest by
    // improvement value (improve mode 2: terminal shapes first).
    void SortShapes(const CPaiTally& tally, const CPaiPool& pool, bool groupMode, int improveMode);

    // 56 + 12 x count bytes: winning index, the twelve counters, the count,
    // then the blocks.
    void SaveFlat(platform::CByteWriter& w) const;
    // Rebuilds the list with capacity 4; refuses a count above 4 or a winning
    // index outside -1..3.
    bool LoadFlat(platform::CByteReader& r);

private:
    std::vector<CMentsuForm> m_Form;
    int32_t m_nCount = 0;
    int32_t m_nMax = 0;
    int32_t m_nAgari = -1;
    int32_t m_nKindCount[kFormKindSlots] = {};
};
