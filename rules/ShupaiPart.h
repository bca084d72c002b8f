#pragma once

#include "platform/ByteIO.h"
#include "rules/PaiList.h"
#include "rules/TehaiPart.h"

#include <compare>
#include <cstdint>

class CShupaiPart;
using CShupaiPartCandList = CPartCandList<CShupaiPart>;

// The keep-weight request of a number-suit part: the hand form (kokushi
// leaves the weights, seven pairs gives the rest flat weights), the value
// mode (which tiles the player values), the head rank of this suit (9 when the head lies
// elsewhere) and whether this suit is the one the player collects.
struct CSuitWeightArgs
{
    int kind = 0;
    int mode = 0;
    int headRank = 9;
    bool targetSuit = false;
};

// A number-suit part: the base part plus its sequences and partial shapes.
class CShupaiPart : public CTehaiPart
{
public:
    static constexpr std::size_t kFlatSize = 684;

    void Copy(const CShupaiPart& other) { *this = other; }
    uint32_t GetRunStarts() const;

    // Rebuilds the pair, wait, isolated, two-sided and gap lists from the rest.
    void ClassifyRest();
    // More sets first, then the pair, triplet and sequence lists.
    int Compare(const CShupaiPart& other) const;
    // The same order as one number pair: a < b exactly when
    // a.Compare(b) < 0.
    struct CompareKey
    {
        uint64_t high = 0;
        uint64_t low = 0;
        auto operator<=>(const CompareKey&) const = default;
    };
    CompareKey GetCompareKey() const;

    // Every way of taking sequences out of the rest (their start ranks),
    // longest first, then by the starts, greatest first.
    int ListShuntsuSplits(CRunSplitList& out);
    // The suit's decomposition candidates, best first. Also sorts the tile
    // list, rebuilds the working count, clears the seven-pairs flag and the
    // set count and stores the part-wide masks.
    void ExpandPartCandidates(CShupaiPartCandList& out);

    // Whether a pair of rank `rank` is worth keeping as a pair, given its
    // neighbours in the rest; the score (higher is better) goes to *score.
    bool RatePair(int rank, int* score = nullptr) const;
    // The number of two-tile partial shapes the rest holds, taken greedily
    // from the lowest wait up.
    int CountTaatsu() const;
    // The ranks (with repetition) that form the part's waiting shape.
    void ListWaitShape(CPaiList& out, bool withPair) const;

    // The keep weights of the rest's tiles for the computer players' discard
    // choice.
    void RebuildSuitWeights(const CSuitWeightArgs& args);

    // 684 bytes: the base part's 504, then the sequence, two-sided and gap
    // lists.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

    CPaiList m_lstShuntsu; // start rank of every sequence
    CPaiList m_lstRyanmen; // lower rank of every two-sided shape (1-6)
    CPaiList m_lstKanchan; // lowest rank of every i, i+2, i+4 shape (0-4)

private:
    // Appends every way of taking sequences out of `tiles`, after `starts`.
    void SplitShuntsu(const CPaiList& tiles, const CPaiList& starts, CRunSplitList& out);
    static void AddSplitsWithOneRunLeft(CRunSplitList& out);
};

// A number suit's candidates sort on their packed compare keys: the order of
// the exchange sort by CShupaiPart::Compare, with fewer moves.
template <> void CPartCandList<CShupaiPart>::Sort();
