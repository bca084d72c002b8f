/*
 * Splits one part of a hand into triplets and leftover tiles and records which ranks would
 * complete it. MakePartCandidates drives the work: it lists the triplet subsets, turns a copy of
 * the part into one reading per subset, classifies the leftovers and gathers the waits of the kept
 * readings into shared masks. The pair, wait and isolated lists derive from the rest, so
 * ClassifyRest has to run again whenever the rest changes. The weight methods then value the
 * leftovers, and loading takes over a stored part only after range checks.
 */
#include "rules/TehaiPart.h"

#include "rules/Pai.h"

#include <utility>

uint32_t RankMaskOfList(const CPaiList& list)
{
    uint32_t mask = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const int v = list.GetAt(i);
        if (v >= 0 && v <= 8)
            mask |= RankBit(v);
    }
    return mask;
}

int CRunSplitList::Append(const CPaiList& list)
{
    if (m_nCount < kPartCandCapacity)
        m_List[m_nCount++] = list;
    return m_nCount;
}

void CRunSplitList::Swap(int i, int j) { std::swap(m_List[i], m_List[j]); }

// Not stable: lists of equal length aren't exchanged with each other, but a swap with a longer one
// can change their order.
void CRunSplitList::SortByLength()
{
    for (int i = 0; i + 1 < m_nCount; ++i)
        for (int j = i + 1; j < m_nCount; ++j)
            if (m_List[i].GetCount() < m_List[j].GetCount())
                Swap(i, j);
}

void CRunSplitList::Sort()
{
    for (int i = 0; i + 1 < m_nCount; ++i)
        for (int j = i + 1; j < m_nCount; ++j)
            if (m_List[i].Compare(m_List[j]) < 0)
                Swap(i, j);
}

// The triplets, the set count and the pair, wait and isolated lists keep their old values until
// the candidates are made again.
void CTehaiPart::SetTiles(const CPaiList& ranks)
{
    m_Pai.SetList(ranks);
    m_Rest.SetList(ranks);
}

void CTehaiPart::Clear()
{
    m_nState = kPartSetsOnly;
    m_nMentsu = 0;
    m_bChiitoi = 0;
    m_dwMachiMentsu = 0;
    m_dwMachiToitsu = 0;
    m_Pai.Clear();
    m_lstKoutsu.Init();
    m_Rest.Clear();
    m_Count.Clear();
}

void CTehaiPart::ClassifyRest()
{
    m_lstToitsu.Init();
    m_lstMachi.Init();
    m_lstUki.Init();
    const CPaiCount& count = m_Rest.GetRankCount();
    // Layer k has a bit for each rank held at least k + 1 times, so a rank in a higher layer is in
    // the lower ones too.
    const uint32_t held = count.GetLayer(0);
    const uint32_t twice = count.GetLayer(1);
    const uint32_t thrice = count.GetLayer(2);
    const uint32_t fourTimes = count.GetLayer(3);
    for (int r = 0; r <= 8; ++r)
    {
        const uint32_t bit = RankBit(r);
        // A rest of 1, 1, 1, 4 gives pair 1, wait 1 and isolated 4; the third 1 is listed nowhere.
        // On the seven-pairs reading it gives pair 1 and isolated 1 and 4, with no wait.
        if (twice & bit)
        {
            m_lstToitsu.Append(r);
            if (m_bChiitoi)
            {
                // On the seven-pairs reading a third and a fourth copy are
                // spare tiles.
                if (thrice & bit)
                    m_lstUki.Append(r);
                if (fourTimes & bit)
                    m_lstUki.Append(r);
            }
            else
            {
                m_lstMachi.Append(r);
            }
        }
        else if (held & bit)
        {
            m_lstUki.Append(r);
        }
    }
}

int CTehaiPart::EnumKoutsuSets(CRunSplitList& out) const
{
    out.Clear();
    int ranks[4];
    int n = 0;
    const uint32_t triples = m_Pai.GetRankCount().GetLayer(2);
    // Stopping at four ranks keeps the array in bounds and the subsets at 16 or fewer, well under
    // the list's capacity.
    for (int r = 0; r <= 8 && n < 4; ++r)
        if (triples & RankBit(r))
            ranks[n++] = r;
    // Bit j of i decides whether ranks[j] is taken. For ranks 2 and 5 the steps give the empty
    // subset, {2}, {5} and {2, 5}; the sort then puts {2, 5} first. The empty subset is there even
    // when no rank is held three times.
    for (int i = 0; i < (1 << n); ++i)
    {
        CPaiList subset;
        for (int j = 0; j < n; ++j)
            if (i & (1 << j))
                subset.Append(ranks[j]);
        out.Append(subset);
    }
    out.SortByLength();
    return out.GetCount();
}

int CTehaiPart::Compare(const CTehaiPart& other) const
{
    if (m_nMentsu != other.m_nMentsu)
        return m_nMentsu - other.m_nMentsu;
    return m_lstToitsu.Compare(other.m_lstToitsu);
}

CPaiList CTehaiPart::StartCandidates(CRunSplitList& subsets)
{
    CPaiList sorted = m_Pai.GetList();
    sorted.Sort();
    m_Pai.SetList(sorted);
    m_Count = m_Pai.GetRankCount();
    EnumKoutsuSets(subsets);
    // Candidates are copies of this part, so a flag left from an earlier seven-pairs reading would
    // make ClassifyRest drop their waits.
    m_bChiitoi = 0;
    m_nMentsu = 0;
    return sorted;
}

CPaiList CTehaiPart::TakeTriplets(const CPaiList& sorted, const CPaiList& triplets)
{
    m_lstKoutsu.Init();
    m_nMentsu = 0;
    CPaiList rest = sorted;
    for (int k = 0; k < triplets.GetCount(); ++k)
    {
        // Needs three copies of the rank, which the subsets from EnumKoutsuSets ensure. A fourth
        // copy stays in the rest.
        rest.Remove(triplets.GetAt(k), 3);
        m_lstKoutsu.Append(triplets.GetAt(k));
        ++m_nMentsu;
    }
    m_Rest.SetList(rest);
    return rest;
}

void CTehaiPart::MakePartCandidates(CTehaiPartCandList& out)
{
    CRunSplitList subsets;
    const CPaiList sorted = StartCandidates(subsets);
    out.Clear();

    for (int i = 0; i < subsets.GetCount(); ++i)
    {
        // Copied from this part after StartCandidates, so each reading carries the full sorted
        // tile list and differs in its triplets and rest.
        CTehaiPart cand = *this;
        cand.TakeTriplets(sorted, subsets.GetAt(i));
        cand.ClassifyRest();
        out.Append(cand);
    }
    out.Sort();

    // Only the readings with the most sets stay: breaking a triplet of
    // honours never helps.
    int keep = 1;
    // Starting at 1 relies on the empty subset giving at least one candidate. With ranks 0 and 3
    // held three times, the set counts are 2, 1, 1, 0 and just the first reading stays.
    while (keep < out.GetCount() && out.GetAt(keep).m_nMentsu == out.GetAt(0).m_nMentsu)
        ++keep;
    out.SetCount(keep);

    if (m_Pai.GetRankCount().GetLayer(1) != 0)
    {
        CTehaiPart pairs = *this;
        pairs.m_nMentsu = 0;
        pairs.m_lstKoutsu.Init();
        pairs.m_Rest.SetList(sorted);
        // Has to be set before MarkCandidates, whose ClassifyRest call fills this reading's lists
        // according to the flag.
        pairs.m_bChiitoi = 1;
        out.Append(pairs);
    }

    MarkCandidates<CTehaiPart>(out);
    // Without a triplet both readings have 0 sets and the same pair list, so the ordinary one
    // stays ahead; with a triplet it leads on sets.
    out.Sort();
}

void CTehaiPart::RebuildWeights(int form, int /*unused*/)
{
    if (form == kHandFormKokushi)
        return;
    // Weights from an earlier call are dropped first, so the result depends on the present rest
    // alone.
    m_Rest.GetWeights().Clear();
    for (int i = 0; i < m_Rest.GetSize(); ++i)
        m_Rest.AddWeight(m_Rest.GetAt(i), 2, 15);
}

void CTehaiPart::RebuildHonourWeights(int roundWind, int seatWind, std::span<const int, kPaiKinds> counts,
                                      int kind, int mode)
{
    if (kind == kHandFormKokushi)
        return;
    m_Rest.GetWeights().Clear();
    for (int i = 0; i < m_lstToitsu.GetCount(); ++i)
    {
        const int e = m_lstToitsu.GetAt(i);
        m_Rest.AddWeight(e, 2, 15);
        // The range test comes first because it guards the index: honours 0 to 6 map to kinds 27
        // to 33.
        if (e < 0 || e > 6 || counts[static_cast<std::size_t>(27 + e)] < 3)
            continue;
        // A value pair that can still become a triplet.
        if (e == roundWind)
            m_Rest.AddWeight(e, 2, 55);
        // Separate tests, so the values add up: an east pair in the east round for the east seat
        // gets the 55 step twice on top of the 15.
        if (e == seatWind)
            m_Rest.AddWeight(e, 2, 55);
        if (e >= kHonourWhite)
            m_Rest.AddWeight(e, 2, 55);
    }
    for (int i = 0; i < m_lstUki.GetCount(); ++i)
    {
        const int e = m_lstUki.GetAt(i);
        if (e < 0 || e > 6)
            continue;
        // In the pinfu and tanyao mode, or with fewer than three counted, value tiles lose their
        // bonus: a lone white goes from 10 to -40, while the round and seat winds get no weight.
        // Outside that mode, a lone wind of no value with three or more counted gets none either.
        if (mode != kValueModePinfuTanyao && counts[static_cast<std::size_t>(27 + e)] >= 3)
        {
            if (e == roundWind)
                m_Rest.AddWeight(e, 1, 10);
            if (e == seatWind)
                m_Rest.AddWeight(e, 1, 10);
            if (e >= kHonourWhite)
                m_Rest.AddWeight(e, 1, 10);
            continue;
        }
        if (e == roundWind || e == seatWind)
            continue;
        m_Rest.AddWeight(e, 1, -40);
    }
}

void CTehaiPart::SaveFlatBase(platform::CByteWriter& w) const
{
    // LoadFlatChecked reads the fields in this same order, so the two have to change together.
    w.I32(m_nState);
    w.U32(m_dwMachiMentsu);
    w.U32(m_dwMachiToitsu);
    w.U32(m_dwTanki);
    w.U32(m_dwDrop);
    m_Count.SaveFlat(w);
    w.U8(m_bChiitoi);
    w.I8(m_nMentsu);
    w.Skip(2);
    m_Pai.SaveFlat(w);
    m_lstKoutsu.SaveFlat(w);
    m_Rest.SaveFlat(w);
    m_lstToitsu.SaveFlat(w);
    m_lstMachi.SaveFlat(w);
    m_lstUki.SaveFlat(w);
}

void CTehaiPart::SaveFlat(platform::CByteWriter& w) const { SaveFlatBase(w); }

namespace
{
// An empty list passes.
bool ListInRange(const CPaiList& list, int maxValue)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i) < 0 || list.GetAt(i) > maxValue)
            return false;
    return true;
}
} // namespace

bool CTehaiPart::LoadFlatChecked(platform::CByteReader& r, int maxRank)
{
    // The record comes from a game file: it is read into a fresh part and
    // every count, rank and mask is checked before this part takes it.
    CTehaiPart loaded;
    loaded.m_nState = r.I32();
    loaded.m_dwMachiMentsu = r.U32();
    loaded.m_dwMachiToitsu = r.U32();
    loaded.m_dwTanki = r.U32();
    loaded.m_dwDrop = r.U32();
    bool ok = loaded.m_Count.LoadFlat(r);
    loaded.m_bChiitoi = r.U8();
    loaded.m_nMentsu = r.I8();
    r.Skip(2);
    // The chain stops at the first list that fails; the values after it stay at their defaults,
    // and ok keeps the part from being taken.
    ok = ok && loaded.m_Pai.LoadFlat(r) && loaded.m_lstKoutsu.LoadFlat(r) && loaded.m_Rest.LoadFlat(r) &&
         loaded.m_lstToitsu.LoadFlat(r) && loaded.m_lstMachi.LoadFlat(r) && loaded.m_lstUki.LoadFlat(r);
    // For maxRank 6 this is (1 << 7) - 1 = 127, bits 0 to 6; a mask or count layer with a higher
    // bit is refused.
    const uint32_t ranks = (1u << (maxRank + 1)) - 1;
    const uint32_t masks =
        loaded.m_dwMachiMentsu | loaded.m_dwMachiToitsu | loaded.m_dwTanki | loaded.m_dwDrop;
    uint32_t counted = 0;
    for (int k = 0; k < CPaiCount::kLayers; ++k)
        counted |= loaded.m_Count.GetLayer(k);
    ok = ok && r.Ok() && loaded.m_nState >= kPartSetsOnly && loaded.m_nState <= kPartIncomplete &&
         loaded.m_nMentsu >= 0 && loaded.m_nMentsu <= 4 && loaded.m_bChiitoi <= 1 && (masks & ~ranks) == 0 &&
         (counted & ~ranks) == 0 && ListInRange(loaded.m_Pai.GetList(), maxRank) &&
         ListInRange(loaded.m_lstKoutsu, maxRank) && ListInRange(loaded.m_Rest.GetList(), maxRank) &&
         ListInRange(loaded.m_lstToitsu, maxRank) && ListInRange(loaded.m_lstMachi, maxRank) &&
         ListInRange(loaded.m_lstUki, maxRank);
    if (!ok)
    {
        // Values out of range fail the reader as well, so callers see them the same way as a
        // record cut short.
        r.Fail();
        return false;
    }
    *this = loaded;
    return true;
}
