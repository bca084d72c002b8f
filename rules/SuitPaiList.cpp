/*
 * Keeps one suit's ranks as an ordered list and as a layered count, and pairs each copy with a
 * weight. A copy's layer is the number of equal ranks below it, so the count tells which weights
 * are in use. Loading fills temporaries and assigns them only after every read succeeds, so a
 * failed load leaves the object as it was.
 */
#include "rules/SuitPaiList.h"

#include "rules/RankMask.h"

void CSuitPaiList::Clear()
{
    m_List.Init();
    m_Count.Clear();
}

void CSuitPaiList::Add(int rank, int n)
{
    for (int i = 0; i < n; ++i)
        m_List.Append(rank);
    m_Count.AddRank(rank, n);
}

void CSuitPaiList::Remove(int rank, int n)
{
    m_List.Remove(rank, n);
    m_Count.RemoveRank(rank, n);
}

void CSuitPaiList::SetList(const CPaiList& list)
{
    // The own list is emptied before `list` is read, so the argument must not be this object's
    // GetList().
    m_Count.Clear();
    m_List.Init();
    for (int i = 0; i < list.GetCount(); ++i)
        Add(list.GetAt(i), 1);
}

void CSuitPaiList::SaveFlat(platform::CByteWriter& w) const
{
    m_List.SaveFlat(w);
    m_Count.SaveFlat(w);
}

bool CSuitPaiList::LoadFlat(platform::CByteReader& r)
{
    CPaiList list;
    CPaiCount count;
    if (!list.LoadFlat(r) || !count.LoadFlat(r))
        return false;
    // The ranks index per-rank tables (the weights): anything but 0-8 is a
    // corrupt record.
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetAt(i) < 0 || list.GetAt(i) > 8)
        {
            r.Fail();
            return false;
        }
    }
    m_List = list;
    m_Count = count;
    return true;
}

void CPaiWeight::Clear()
{
    for (auto& layer : m_Weight)
        for (int16_t& v : layer)
            v = 0;
}

// Takes the rank before the layer, while Get and Set take the layer first. Out-of-range positions
// are ignored, and the sum is narrowed to 16 bits.
void CPaiWeight::Add(int rank, int layer, int value)
{
    if (layer >= 0 && layer < kLayers && rank >= 0 && rank < kRanks)
        m_Weight[layer][rank] = static_cast<int16_t>(m_Weight[layer][rank] + value);
}

int CPaiWeight::Get(int layer, int rank) const
{
    if (layer >= 0 && layer < kLayers && rank >= 0 && rank < kRanks)
        return m_Weight[layer][rank];
    return 0;
}

void CPaiWeight::Set(int layer, int rank, int value)
{
    if (layer >= 0 && layer < kLayers && rank >= 0 && rank < kRanks)
        m_Weight[layer][rank] = static_cast<int16_t>(value);
}

void CPaiWeight::SaveFlat(platform::CByteWriter& w) const
{
    for (const auto& layer : m_Weight)
        for (int16_t v : layer)
            w.I16(v);
}

bool CPaiWeight::LoadFlat(platform::CByteReader& r)
{
    CPaiWeight loaded;
    for (auto& layer : loaded.m_Weight)
        for (int16_t& v : layer)
            v = r.I16();
    // One check after all 36 reads is enough, because nothing has been stored in this object yet.
    if (!r.Ok())
        return false;
    *this = loaded;
    return true;
}

void CSuitPaiWeightList::AddWeight(int rank, int copies, int value)
{
    const uint32_t bit = RankBit(rank);
    for (int layer = 0; layer < copies && layer < CPaiCount::kLayers; ++layer)
    {
        // With two copies of rank 4 and `copies` 3, layers 0 and 1 gain the value and the missing
        // layer 2 ends the loop.
        if ((m_Count.GetLayer(layer) & bit) == 0)
            break;
        m_Weight.Add(rank, layer, value);
    }
}

int CSuitPaiWeightList::GetWeightAt(int position) const
{
    if (position < 0 || position >= m_List.GetCount())
        return 0;
    const int rank = m_List.GetAt(position);
    int layer = 0;
    // In the list 2, 4, 4, position 2 has one equal rank before it, so it reads layer 1 of rank 4.
    for (int i = 0; i < position; ++i)
        if (m_List.GetAt(i) == rank)
            ++layer;
    return m_Weight.Get(layer, rank);
}

void CSuitPaiWeightList::Remove(int rank, int n)
{
    const uint32_t bit = RankBit(rank);
    int top = CPaiCount::kLayers - 1;
    while (top >= 0 && (m_Count.GetLayer(top) & bit) == 0)
        --top;
    // Three copies and n = 2 give top 2, so layers 2 and 1 are cleared and layer 0 keeps its
    // weight.
    for (int layer = top; layer >= 0 && layer > top - n; --layer)
        m_Weight.Set(layer, rank, 0);
    // Must come last, since the search for the top layer reads the count that this call lowers.
    CSuitPaiList::Remove(rank, n);
}

void CSuitPaiWeightList::SaveFlat(platform::CByteWriter& w) const
{
    CSuitPaiList::SaveFlat(w);
    m_Weight.SaveFlat(w);
}

bool CSuitPaiWeightList::LoadFlat(platform::CByteReader& r)
{
    CSuitPaiWeightList loaded;
    if (!loaded.CSuitPaiList::LoadFlat(r) || !loaded.m_Weight.LoadFlat(r))
        return false;
    *this = loaded;
    return true;
}
