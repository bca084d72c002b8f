#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <array>
#include <cstdint>

class CPaiList;
class CPaiMask;
class CTehai;
class CTehai18;
class CMentsuForm;

// The ranks of one suit counted as four layers: layer k holds the bit of
// every rank held more than k times, so a rank held n times (0-4) has its bit
// in layers 0 to n-1.
class CPaiCount
{
public:
    static constexpr int kLayers = 4;
    static constexpr std::size_t kFlatSize = 16;

    void Clear();
    uint32_t GetLayer(int layer) const { return layer >= 0 && layer < kLayers ? m_Layer[layer] : 0; }
    void SetLayer(int layer, uint32_t word)
    {
        if (layer >= 0 && layer < kLayers)
            m_Layer[layer] = word;
    }
    bool operator==(const CPaiCount& other) const = default;

    // Adds n copies from layer 0 up, passing over layers that already hold
    // the rank; never more than four copies. Answers the rank's bit.
    uint32_t AddRank(int rank, int n = 1)
    {
        const uint32_t bit = BitOf(rank);
        for (int k = 0; k < kLayers && n > 0; ++k)
        {
            if ((m_Layer[k] & bit) == 0)
            {
                m_Layer[k] |= bit;
                --n;
            }
        }
        return bit;
    }
    // Removes n copies from layer 3 down.
    void RemoveRank(int rank, int n = 1);
    // The layers from layer 0 up that hold the rank (0-4).
    int GetCopies(int rank) const
    {
        const uint32_t bit = BitOf(rank);
        int k = 0;
        while (bit != 0 && k < kLayers && (m_Layer[k] & bit) != 0)
            ++k;
        return k;
    }
    // Set bits of (layer and mask).
    int CountInLayer(uint32_t mask, int layer) const;
    // Every layer and the mask.
    void Restrict(uint32_t mask);
    // One copy of every value of a list of ranks.
    void AddList(const CPaiList& list);
    // With step 0: the most copies of any rank, that rank (the lowest on a
    // tie, 0 when nothing is held) going to *rank. With a step: the most
    // positions held (layer 0) among `count` ranks spaced `step` apart, over
    // the start ranks 0-7, the start going to *rank (the lowest on a tie).
    int FindBestRank(int count, int step, int* rank = nullptr) const;

    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    static constexpr uint32_t BitOf(int rank) { return rank >= 0 && rank < 32 ? 1u << rank : 0u; }

    uint32_t m_Layer[kLayers] = {};
};

// The layered counts of a whole hand, one per suit in suit order.
using CPaiCounts = std::array<CPaiCount, kSuitCount>;
constexpr std::size_t kPaiCountsFlatSize = 64;

void ClearPaiCounts(CPaiCounts& counts);
void SavePaiCounts(platform::CByteWriter& w, const CPaiCounts& counts);
bool LoadPaiCounts(platform::CByteReader& r, CPaiCounts& counts);
// Copies of the tile's kind held.
inline int GetPaiCount(const CPaiCounts& counts, const CPai& tile)
{
    const int suit = tile.GetSuit();
    return suit < kSuitCount ? counts[static_cast<std::size_t>(suit)].GetCopies(tile.GetNumber()) : 0;
}
inline void AddPaiToPaiCounts(CPaiCounts& counts, const CPai& tile)
{
    const int suit = tile.GetSuit();
    if (suit < kSuitCount)
        counts[static_cast<std::size_t>(suit)].AddRank(tile.GetNumber(), 1);
}
void AddTehaiToPaiCounts(CPaiCounts& counts, const CTehai& tehai);
void AddTehai18ToPaiCounts(CPaiCounts& counts, const CTehai18& tiles);
// Only the tiles whose bit is set in the mask.
void AddTehaiMaskedToPaiCounts(CPaiCounts& counts, const CTehai& tehai, const CPaiMask& mask);
// The tiles of a block in its suit.
void AddFormToPaiCounts(CPaiCounts& counts, const CMentsuForm& form);
// Total copies held.
int CountPaiCountsTiles(const CPaiCounts& counts);
// Kinds held more than `layer` times.
int CountKindsOverLayer(const CPaiCounts& counts, int layer);
void RestrictPaiCounts(CPaiCounts& counts, const CPaiMask& mask);
// Distinct terminal and honour kinds held.
int CountYaochuKinds(const CPaiCounts& counts);
// Over the number suits, the sum of min(run waits, (ranks held + ranks held
// twice) / 2).
int SumRunWaitLimits(const CPaiCounts& counts);
