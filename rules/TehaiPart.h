#pragma once

#include "platform/ByteIO.h"
#include "rules/HandPlan.h"
#include "rules/Pai.h"
#include "rules/PaiCount.h"
#include "rules/PaiList.h"
#include "rules/RankMask.h"
#include "rules/SuitPaiList.h"

#include <cstdint>
#include <span>
#include <utility>

template <typename Part> class CPartCandList;
class CTehaiPart;
using CTehaiPartCandList = CPartCandList<CTehaiPart>;

// Candidate containers hold at most this many entries; a further one is
// dropped.
constexpr int kPartCandCapacity = 100;

// Part states: the decomposition is sets only, sets plus exactly one pair, or
// neither.
constexpr int kPartSetsOnly = 0;
constexpr int kPartSetsAndPair = 1;
constexpr int kPartIncomplete = 2;

// Up to 100 lists of ranks: the triplet subsets of a part, or the sequence
// starts of each way of taking sequences out of its rest.
class CRunSplitList
{
public:
    int GetCount() const { return m_nCount; }
    const CPaiList& GetAt(int i) const { return m_List[i]; }
    void Clear() { m_nCount = 0; }
    // Appends a copy and answers the new count; a 101st list is dropped.
    int Append(const CPaiList& list);
    void Swap(int i, int j);
    // The exchange sort on the list length, longest first.
    void SortByLength();
    // The exchange sort by CPaiList::Compare, greatest first.
    void Sort();

private:
    CPaiList m_List[kPartCandCapacity];
    int m_nCount = 0;
};

// One part of a hand: the ranks of one suit (0-8) or of the honours (0-6,
// east, south, west, north, white, green, red), with one decomposition of them
// into triplets (and, for a number suit, sequences) and a classified rest. The
// fields are read directly by the hand model, the seat controllers and the
// thinking of the computer players.
class CTehaiPart
{
public:
    static constexpr std::size_t kFlatSize = 504;

    // The part's tiles given as ranks: both the tile list and the rest, counts
    // rebuilt.
    void SetTiles(const CPaiList& ranks);
    // Bit s for every sequence starting at rank s; the honours have none.
    uint32_t GetRunStarts() const { return 0; }
    // State, set count, seven-pairs flag, the first two masks, the tile list,
    // the triplets and the rest emptied; the working count cleared.
    void Clear();
    void Copy(const CTehaiPart& other) { *this = other; }

    // Rebuilds the pair, wait and isolated lists from the rest.
    void ClassifyRest();
    // The subsets of the ranks held three or more times, longest first.
    int EnumKoutsuSets(CRunSplitList& out) const;
    // More sets first, then the pair list.
    int Compare(const CTehaiPart& other) const;
    // The honour part's candidates, best first: one per triplet subset that
    // keeps the most sets, then the seven-pairs reading. Also sorts the tile
    // list, rebuilds the working count, clears the seven-pairs flag and the set
    // count and stores the part-wide masks.
    void MakePartCandidates(CTehaiPartCandList& out);

    // Keep weights of the rest: a kokushi hand form leaves them; otherwise
    // 15 on two copies of every rest tile.
    void RebuildWeights(int form, int unused = 0);
    // The honour part's keep weights: value pairs the computer players can
    // still complete weigh most, lone non-value honours least. `counts` holds
    // one value per tile kind.
    void RebuildHonourWeights(int roundWind, int seatWind, std::span<const int, kPaiKinds> counts, int kind,
                              int mode);

    // 504 bytes: state and the four masks, the working count, the seven-pairs
    // flag, the set count, 2 bytes untouched, the tile list, the triplets, the
    // rest with its weights, then the pair, wait and isolated lists.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses counts above the capacities, ranks outside the honours (0-6)
    // or a number suit (0-8), a state other than 0-2 and a set count above 4;
    // the part is then left as it was.
    bool LoadFlat(platform::CByteReader& r) { return LoadFlatChecked(r, kHonourRed); }

    int32_t m_nState = kPartSetsOnly;
    uint32_t m_dwMachiMentsu = 0; // ranks whose addition leaves sets only
    uint32_t m_dwMachiToitsu = 0; // ranks whose addition leaves sets and one pair
    uint32_t m_dwTanki = 0;       // single tiles waiting for their own pair
    uint32_t m_dwDrop = 0;        // ranks whose removal leaves sets and one pair
    CPaiCount m_Count;            // working count, rebuilt where needed
    uint8_t m_bChiitoi = 0;       // 1 on the seven-pairs reading
    int8_t m_nMentsu = 0;         // complete sets of this decomposition
    CSuitPaiList m_Pai;           // every tile of the part
    CPaiList m_lstKoutsu;         // triplet ranks
    CSuitPaiWeightList m_Rest;    // tiles outside the sets, with keep weights
    CPaiList m_lstToitsu;         // ranks of the rest held twice or more
    CPaiList m_lstMachi;          // ranks that would complete a set with the rest
    CPaiList m_lstUki;            // isolated ranks of the rest

protected:
    // The first step of listing candidates, shared by both kinds of part:
    // sorts the tile list, rebuilds the working count, clears the
    // seven-pairs flag and the set count; answers the sorted tiles and, in
    // `subsets`, the subsets of ranks that can be triplets.
    CPaiList StartCandidates(CRunSplitList& subsets);
    // Makes this part the reading with the given triplet ranks taken from
    // the sorted tiles; the tiles left are its rest, also answered.
    CPaiList TakeTriplets(const CPaiList& sorted, const CPaiList& triplets);
    // Step shared by both kinds of part once their candidates are listed:
    // every candidate's rest is classified again and its state set, the waits
    // of all candidates are gathered into this part's four masks, and every
    // candidate takes the masks (and, when any candidate is sets only or sets
    // plus a pair, the state of the last such candidate).
    template <typename Part, typename List> void MarkCandidates(List& list);
    // Adds one classified candidate's waits to this part's masks; answers its
    // state. `runStarts` holds bit s for every sequence starting at rank s.
    template <typename Part> int AddCandidateWaits(const Part& cand, uint32_t runStarts);
    bool LoadFlatChecked(platform::CByteReader& r, int maxRank);
    void SaveFlatBase(platform::CByteWriter& w) const;
};

// Up to 100 candidate parts of one kind: the honour part's candidates, or
// (ShupaiPart.h) a number suit's.
template <typename Part> class CPartCandList
{
public:
    int GetCount() const { return m_nCount; }
    const Part& GetAt(int i) const { return m_Cand[i]; }
    Part& GetAt(int i) { return m_Cand[i]; }
    void Clear() { m_nCount = 0; }
    // Appends a copy and answers the new count; a 101st candidate is dropped.
    int Append(const Part& part)
    {
        if (m_nCount < kPartCandCapacity)
            m_Cand[m_nCount++] = part;
        return m_nCount;
    }
    void SetCount(int n) { m_nCount = n; }
    void Swap(int i, int j) { std::swap(m_Cand[i], m_Cand[j]); }
    // The exchange sort by Part::Compare, greatest first.
    void Sort()
    {
        for (int i = 0; i + 1 < m_nCount; ++i)
            for (int j = i + 1; j < m_nCount; ++j)
                if (m_Cand[i].Compare(m_Cand[j]) < 0)
                    Swap(i, j);
    }

private:
    Part m_Cand[kPartCandCapacity];
    int m_nCount = 0;
};

// A mask of the ranks of a list (values outside 0-8 add nothing).
uint32_t RankMaskOfList(const CPaiList& list);

template <typename Part> int CTehaiPart::AddCandidateWaits(const Part& cand, uint32_t runStarts)
{
    const int left = cand.m_Rest.GetSize();
    const int pairs = cand.m_lstToitsu.GetCount();
    if (left == 0)
    {
        // Sets only: taking a triplet's tile away, or the tile that turns
        // the triplet and a neighbouring sequence into a sequence and a pair,
        // leaves sets and one pair.
        for (int i = 0; i < cand.m_lstKoutsu.GetCount(); ++i)
        {
            const int t = cand.m_lstKoutsu.GetAt(i);
            m_dwDrop |= RankBit(t);
            if (t > 2 && (runStarts & RankBit(t - 3)))
                m_dwDrop |= RankBit(t - 3);
            if (t > 5 && (runStarts & RankBit(t - 6)))
                m_dwDrop |= RankBit(t - 6);
            if (t < 6 && (runStarts & RankBit(t + 1)))
                m_dwDrop |= RankBit(t + 3);
            if (t < 3 && (runStarts & RankBit(t + 4)))
                m_dwDrop |= RankBit(t + 6);
        }
        return kPartSetsOnly;
    }
    if (left == 2 && pairs == 1)
    {
        m_dwMachiMentsu |= RankBit(cand.m_lstToitsu.GetAt(0));
        return kPartSetsAndPair;
    }
    if (left == 2)
    {
        m_dwMachiMentsu |= RankMaskOfList(cand.m_lstMachi);
    }
    else if (left == 1)
    {
        // A lone tile waits for its pair; beside a sequence it also waits on
        // the far side (the sequence and the tile read the other way round).
        // Only ranks 0-8 are waits: a wait past the 9 is no tile.
        const int g = cand.m_Rest.GetAt(0);
        m_dwMachiToitsu |= RankBit(g);
        m_dwTanki |= RankBit(g);
        for (int s = 0; s <= 6; ++s)
        {
            if ((runStarts & RankBit(s)) == 0)
                continue;
            if (g == s && g + 3 <= 8)
            {
                m_dwMachiToitsu |= RankBit(g + 3);
                if ((runStarts & RankBit(g + 3)) && g + 6 <= 8)
                    m_dwMachiToitsu |= RankBit(g + 6);
            }
            if (g == s + 2)
            {
                if (g > 2)
                    m_dwMachiToitsu |= RankBit(g - 3);
                if (g > 5 && (runStarts & RankBit(g - 5)))
                    m_dwMachiToitsu |= RankBit(g - 6);
            }
        }
    }
    else if (left == 4 && pairs >= 2)
    {
        m_dwMachiToitsu |= RankMaskOfList(cand.m_lstToitsu);
    }
    else if (left == 4 && pairs == 1)
    {
        Part copy = cand;
        copy.m_Rest.Remove(cand.m_lstToitsu.GetAt(0), 2);
        copy.ClassifyRest();
        m_dwMachiToitsu |= RankMaskOfList(copy.m_lstMachi);
    }
    else if (left == 3 && pairs == 1)
    {
        const int pair = cand.m_lstToitsu.GetAt(0);
        for (int i = 0; i < left; ++i)
        {
            if (cand.m_Rest.GetAt(i) != pair)
            {
                m_dwDrop |= RankBit(cand.m_Rest.GetAt(i));
                break;
            }
        }
    }
    return kPartIncomplete;
}

template <typename Part, typename List> void CTehaiPart::MarkCandidates(List& list)
{
    m_dwMachiMentsu = 0;
    m_dwMachiToitsu = 0;
    m_dwTanki = 0;
    m_dwDrop = 0;
    int lastComplete = -1;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        Part& cand = list.GetAt(i);
        cand.ClassifyRest();
        cand.m_nState = AddCandidateWaits(cand, cand.GetRunStarts());
        if (cand.m_nState != kPartIncomplete)
            lastComplete = cand.m_nState;
    }
    for (int i = 0; i < list.GetCount(); ++i)
    {
        Part& cand = list.GetAt(i);
        if (lastComplete >= 0)
            cand.m_nState = lastComplete;
        cand.m_dwMachiMentsu = m_dwMachiMentsu;
        cand.m_dwMachiToitsu = m_dwMachiToitsu;
        cand.m_dwTanki = m_dwTanki;
        cand.m_dwDrop = m_dwDrop;
    }
}
