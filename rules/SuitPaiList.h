#pragma once

#include "platform/ByteIO.h"
#include "rules/PaiCount.h"
#include "rules/PaiList.h"

#include <cstdint>

// The ranks 0-8 of one suit as a list and as a layered count, kept in step
// by Add and Remove.
class CSuitPaiList
{
public:
    static constexpr std::size_t kFlatSize = CPaiList::kFlatSize + CPaiCount::kFlatSize; // 76

    const CPaiList& GetList() const { return m_List; }
    const CPaiCount& GetRankCount() const { return m_Count; }
    int GetSize() const { return m_List.GetCount(); }
    int GetAt(int i) const { return m_List.GetAt(i); }

    void Clear();
    // Appends the rank n times and adds n copies to the count.
    void Add(int rank, int n = 1);
    void Remove(int rank, int n = 1);
    // Empties both, then adds every value of the list once.
    void SetList(const CPaiList& list);

    // 76 bytes: the list record, then the count record.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a list count above 14 or a value outside the ranks 0-8.
    bool LoadFlat(platform::CByteReader& r);

protected:
    CPaiList m_List;
    CPaiCount m_Count;
};

// A weight for each copy of each rank: value [k][r] is the weight of the
// (k+1)-th copy of rank r.
class CPaiWeight
{
public:
    static constexpr int kLayers = 4;
    static constexpr int kRanks = 9;
    static constexpr std::size_t kFlatSize = 72;

    void Clear();
    void Add(int rank, int layer, int value);
    int Get(int layer, int rank) const;
    void Set(int layer, int rank, int value);

    // 36 signed 16-bit values, layer 0 ranks 0-8 first.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    int16_t m_Weight[kLayers][kRanks] = {};
};

// A one-suit rank list with a weight for every copy it holds.
class CSuitPaiWeightList : public CSuitPaiList
{
public:
    static constexpr std::size_t kFlatSize = CSuitPaiList::kFlatSize + CPaiWeight::kFlatSize; // 148

    const CPaiWeight& GetWeights() const { return m_Weight; }
    CPaiWeight& GetWeights() { return m_Weight; }

    // Adds the value to the weights of the rank's copies in layers 0 to
    // copies-1, stopping at the first layer that does not hold the rank.
    void AddWeight(int rank, int copies, int value);
    // The weight of the copy at a list position: its layer is the number of
    // equal ranks before it in the list.
    int GetWeightAt(int position) const;
    // Clears the weights of the n highest copies of the rank, then removes
    // them from the list and the count.
    void Remove(int rank, int n = 1);

    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    CPaiWeight m_Weight;
};
