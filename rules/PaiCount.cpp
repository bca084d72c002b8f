/*
 * Counts tiles per suit in stacked bit layers, so that questions about many ranks become mask and
 * popcount operations. Tiles, hands and blocks all enter through AddRank, which fills the lowest
 * free layer, and RemoveRank takes copies off the top again. GetCopies relies on that order, as it
 * stops at the first layer without the rank. The free functions apply the same operations across
 * the four suits of a hand.
 */
#include "rules/PaiCount.h"

#include "rules/MentsuForm.h"
#include "rules/PaiList.h"
#include "rules/PaiMask.h"
#include "rules/RankMask.h"
#include "rules/Tehai.h"
#include "rules/Tehai18.h"

#include <algorithm>
#include <bit>

void CPaiCount::Clear()
{
    for (uint32_t& w : m_Layer)
        w = 0;
}

void CPaiCount::RemoveRank(int rank, int n)
{
    const uint32_t bit = RankBit(rank);
    // Going from the top down keeps the layers nested. With 3 copies held, removing 1 clears layer
    // 2 and leaves layers 0 and 1, so GetCopies answers 2; clearing layer 0 first would make it
    // answer 0. Removing more than is held ends at none.
    for (int k = kLayers - 1; k >= 0 && n > 0; --k)
    {
        if ((m_Layer[k] & bit) != 0)
        {
            m_Layer[k] &= ~bit;
            --n;
        }
    }
}

int CPaiCount::CountInLayer(uint32_t mask, int layer) const { return std::popcount(GetLayer(layer) & mask); }

void CPaiCount::Restrict(uint32_t mask)
{
    // One mask for all layers keeps them nested: a rank keeps all its copies or loses them all.
    for (uint32_t& w : m_Layer)
        w &= mask;
}

void CPaiCount::AddList(const CPaiList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        AddRank(list.GetAt(i), 1);
}

int CPaiCount::FindBestRank(int count, int step, int* rank) const
{
    int best = 0;
    int bestRank = 0;
    // With step 0 the count argument is not used.
    if (step == 0)
    {
        for (int r = 0; r < 9; ++r)
        {
            const int copies = GetCopies(r);
            // The strict comparison keeps the lowest rank on a tie.
            if (copies > best)
            {
                best = copies;
                bestRank = r;
            }
        }
    }
    else
    {
        // Placement of `count` melds spaced `step` apart (a run of triplets,
        // say): how many of the window's ranks are already held.
        for (int start = 0; start <= 7; ++start)
        {
            int held = 0;
            for (int i = 0; i < count; ++i)
            {
                const int r = start + i * step;
                // A window may run off the suit; the ranks that fit still count. Start 7 with
                // count 3 and step 1 looks at ranks 7 and 8 only. Later ranks lie further out, so
                // the loop can stop.
                if (r < 0 || r > 8)
                    break;
                // Layer 0 is enough, since a position counts once however many copies are held.
                // With ranks 0, 3 and 6 held, count 3 and step 3, start 0 gives 3.
                if ((m_Layer[0] & RankBit(r)) != 0)
                    ++held;
            }
            if (held > best)
            {
                best = held;
                bestRank = start;
            }
        }
    }
    if (rank != nullptr)
        *rank = bestRank;
    return best;
}

void CPaiCount::SaveFlat(platform::CByteWriter& w) const
{
    for (uint32_t layer : m_Layer)
        w.U32(layer);
}

bool CPaiCount::LoadFlat(platform::CByteReader& r)
{
    // The words are read into a local array first, so a short record leaves the current counts
    // unchanged.
    uint32_t layers[kLayers];
    for (uint32_t& layer : layers)
        layer = r.U32();
    if (!r.Ok())
        return false;
    for (int k = 0; k < kLayers; ++k)
        m_Layer[k] = layers[k];
    return true;
}

void ClearPaiCounts(CPaiCounts& counts)
{
    for (CPaiCount& c : counts)
        c.Clear();
}

void SavePaiCounts(platform::CByteWriter& w, const CPaiCounts& counts)
{
    for (const CPaiCount& c : counts)
        c.SaveFlat(w);
}

bool LoadPaiCounts(platform::CByteReader& r, CPaiCounts& counts)
{
    // As in CPaiCount::LoadFlat, the target is assigned only once all suits have been read.
    CPaiCounts loaded;
    for (CPaiCount& c : loaded)
        if (!c.LoadFlat(r))
            return false;
    counts = loaded;
    return true;
}

void AddTehaiToPaiCounts(CPaiCounts& counts, const CTehai& tehai)
{
    // The tiles are added to what the counts already hold, so a fresh count needs ClearPaiCounts
    // first.
    for (const CPai& p : tehai.Tiles())
        AddPaiToPaiCounts(counts, p);
}

void AddTehai18ToPaiCounts(CPaiCounts& counts, const CTehai18& tiles)
{
    for (const CPai& p : tiles.Tiles())
        AddPaiToPaiCounts(counts, p);
}

void AddTehaiMaskedToPaiCounts(CPaiCounts& counts, const CTehai& tehai, const CPaiMask& mask)
{
    for (const CPai& p : tehai.Tiles())
        if (mask.HasPai(p))
            AddPaiToPaiCounts(counts, p);
}

void AddFormToPaiCounts(CPaiCounts& counts, const CMentsuForm& form)
{
    const int suit = form.GetSuit();
    if (suit >= kSuitCount)
        return;
    CPaiCount& c = counts[static_cast<std::size_t>(suit)];
    const int x = form.GetNumber();
    // x is the lowest rank of the block. Copies beyond four are dropped by AddRank: a triplet
    // added to 2 held copies gives 4.
    switch (form.GetKind())
    {
    case kFormNone:
        c.AddRank(x, 1);
        break;
    case kFormShuntsu:
        c.AddRank(x, 1);
        c.AddRank(x + 1, 1);
        c.AddRank(x + 2, 1);
        break;
    case kFormKoutsu:
        c.AddRank(x, 3);
        break;
    case kFormKantsu:
        c.AddRank(x, 4);
        break;
    case kFormRyanmen:
    case kFormPenchan:
        c.AddRank(x, 1);
        c.AddRank(x + 1, 1);
        break;
    // Three tiles with two gaps between them, such as 1-3-5.
    case kFormKanchan3:
        c.AddRank(x, 1);
        c.AddRank(x + 2, 1);
        c.AddRank(x + 4, 1);
        break;
    case kFormKanchan:
        c.AddRank(x, 1);
        c.AddRank(x + 2, 1);
        break;
    case kFormToitsu:
    case kFormAtama:
        c.AddRank(x, 2);
        break;
    default:
        break;
    }
}

int CountPaiCountsTiles(const CPaiCounts& counts)
{
    int n = 0;
    for (const CPaiCount& c : counts)
        for (int k = 0; k < CPaiCount::kLayers; ++k)
            n += std::popcount(c.GetLayer(k));
    return n;
}

int CountKindsOverLayer(const CPaiCounts& counts, int layer)
{
    int n = 0;
    for (const CPaiCount& c : counts)
        n += std::popcount(c.GetLayer(layer));
    return n;
}

void RestrictPaiCounts(CPaiCounts& counts, const CPaiMask& mask)
{
    for (int s = 0; s < kSuitCount; ++s)
        counts[static_cast<std::size_t>(s)].Restrict(mask.GetWord(s));
}

int CountYaochuKinds(const CPaiCounts& counts)
{
    int n = 0;
    for (int s = 0; s < kSuitJihai; ++s)
        n += CountTerminalRanks(counts[static_cast<std::size_t>(s)].GetLayer(0));
    // Honours need no terminal filter, so each rank held in that suit counts.
    return n + CountRankBits(counts[kSuitJihai].GetLayer(0));
}

int SumRunWaitLimits(const CPaiCounts& counts)
{
    int sum = 0;
    for (int s = 0; s < kSuitJihai; ++s)
    {
        const CPaiCount& c = counts[static_cast<std::size_t>(s)];
        const int waits = CountRankBits(GetRunWaits(c.GetLayer(0)));
        // Layers 0 and 1 together count at most two copies of a rank. With one 2 and two 3s held
        // this is (2 + 1) / 2 = 1, rounded down. Honours are left out because they form no runs.
        const int limit = (CountRankBits(c.GetLayer(0)) + CountRankBits(c.GetLayer(1))) / 2;
        sum += std::min(waits, limit);
    }
    return sum;
}
