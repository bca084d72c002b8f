#include "rules/ShupaiPart.h"

#include "rules/PartScratch.h"
#include "rules/RankMask.h"

#include <array>
#include <string_view>
#include <utility>

namespace
{
// The ways of taking sequences out of a rest whose runs mask is one of the 43
// connected patterns (in the order of FindRunPattern). Each token is one way,
// its digits the tile numbers (1-9) where its sequences start; they are tried
// in this order. Rows 18-27 continue with the ways of their extra entry.
constexpr std::array<std::string_view, kRunPatternCount> kRunSplits = {
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7", // one run of three
    "1 2",
    "2 3",
    "3 4",
    "4 5",
    "5 6",
    "6 7", // four
    "1 2 3",
    "2 3 4",
    "3 4 5",
    "4 5 6",
    "5 6 7", // five
    "14 2 3",
    "25 3 4",
    "36 4 5",
    "47 5 6", // six
    "14 15 25 3 4 2",
    "25 26 36 3 4 5",
    "36 37 47 5 6 4", // seven
    "14 15 16 25 26 36 4 5",
    "25 26 27 36 37 47 5 6",       // eight
    "147 15 16 17 25 26 27 36 37", // nine
    "15",
    "16",
    "17",
    "26",
    "27",
    "37",          // two runs of three
    "16 17 26 27", // 1-4 and 6-9
    "15 16",
    "16 17",
    "26 27",
    "27 37",
    "17 27",
    "16 26", // three and four
    "15 16 17",
    "17 27 37", // three and five
};

struct RunSplitWay
{
    int count = 0;
    int start[3] = {};
};

struct RunSplitRow
{
    int count = 0;
    RunSplitWay way[9];
};

// The table above as ranks, built once.
const std::array<RunSplitRow, kRunPatternCount>& RunSplitTable()
{
    static const std::array<RunSplitRow, kRunPatternCount> table = []
    {
        std::array<RunSplitRow, kRunPatternCount> rows{};
        for (std::size_t key = 0; key < rows.size(); ++key)
        {
            RunSplitRow& row = rows[key];
            RunSplitWay* way = nullptr;
            for (const char c : kRunSplits[key])
            {
                if (c == ' ')
                {
                    way = nullptr;
                    continue;
                }
                if (way == nullptr)
                    way = &row.way[row.count++];
                way->start[way->count++] = c - '1';
            }
        }
        return rows;
    }();
    return table;
}
} // namespace

namespace
{
// A run list as one number, independent of the order of its starts (at most
// four runs, starts 0-6).
uint32_t RunKey(const CPaiList& runs)
{
    uint32_t key = 0;
    for (int i = 0; i < runs.GetCount(); ++i)
        key += 1u << (3 * runs.GetAt(i));
    return key;
}
} // namespace

void CShupaiPart::AddSplitsWithOneRunLeft(CRunSplitList& out)
{
    // The table takes every run it finds, but a run left whole in the rest
    // can be worth more as a head and partial shapes (245568 read as 55,
    // 24 and 68 rather than 456 and three loose tiles): every way with one
    // of its runs left in joins the list. Such a way has one set less than
    // the way it comes from, so it stays a candidate only beside a pair. The
    // table's own ways keep their places; the added ones come after them,
    // once each, while there is room.
    uint32_t known[kPartCandCapacity];
    int knownCount = 0;
    for (int i = 0; i < out.GetCount(); ++i)
        known[knownCount++] = RunKey(out.GetAt(i));
    const int ways = out.GetCount();
    for (int i = 0; i < ways && knownCount < kPartCandCapacity; ++i)
    {
        CPaiList way = out.GetAt(i);
        way.Sort();
        for (int k = 0; k < way.GetCount() && knownCount < kPartCandCapacity; ++k)
        {
            if (k > 0 && way.GetAt(k) == way.GetAt(k - 1))
                continue;
            const uint32_t key = known[i] - (1u << (3 * way.GetAt(k)));
            bool seen = false;
            for (int j = 0; j < knownCount && !seen; ++j)
                seen = known[j] == key;
            if (seen)
                continue;
            CPaiList fewer = way;
            fewer.Remove(way.GetAt(k), 1);
            out.Append(fewer);
            known[knownCount++] = key;
        }
    }
}

uint32_t CShupaiPart::GetRunStarts() const { return RankMaskOfList(m_lstShuntsu); }

void CShupaiPart::ClassifyRest()
{
    CTehaiPart::ClassifyRest();
    m_lstMachi.Init();
    m_lstUki.Init();
    m_lstRyanmen.Init();
    m_lstKanchan.Init();
    const uint32_t p = m_Rest.GetRankCount().GetLayer(0);
    uint32_t used = RankMaskOfList(m_lstToitsu);
    for (int i = 0; i <= 5; ++i)
    {
        const uint32_t shape = RankBit(i + 1) | RankBit(i + 2);
        if ((p & shape) == shape)
        {
            m_lstRyanmen.Append(i + 1);
            used |= shape;
        }
    }
    for (int i = 0; i <= 4; ++i)
    {
        const uint32_t shape = RankBit(i) | RankBit(i + 2) | RankBit(i + 4);
        if ((p & shape) == shape)
        {
            m_lstKanchan.Append(i);
            used |= shape;
        }
    }
    for (int r = 0; r <= 8; ++r)
        if ((p & RankBit(r)) && !(used & RankBit(r)))
            m_lstUki.Append(r);
    // The ranks that make a run with the rest: when the rest already holds a
    // run, every rank; otherwise the missing rank of every window of three
    // that holds two.
    uint32_t waits = 0;
    if (GetRunCover(p) != 0)
    {
        waits = kRankMaskNumbers;
    }
    else
    {
        for (int w = 0; w <= 6; ++w)
        {
            // Two of the window's three ranks held: the third is a wait.
            const uint32_t window = 7u << w;
            const uint32_t inside = p & window;
            if (inside != window && (inside & (inside - 1)) != 0)
                waits |= window & ~p;
        }
    }
    for (int r = 0; r <= 8; ++r)
        if (waits & RankBit(r))
            m_lstMachi.Append(r);
}

int CShupaiPart::Compare(const CShupaiPart& other) const
{
    if (m_nMentsu != other.m_nMentsu)
        return m_nMentsu - other.m_nMentsu;
    if (const int c = m_lstToitsu.Compare(other.m_lstToitsu); c != 0)
        return c;
    if (const int c = m_lstKoutsu.Compare(other.m_lstKoutsu); c != 0)
        return c;
    return m_lstShuntsu.Compare(other.m_lstShuntsu);
}

void CShupaiPart::SplitShuntsu(const CPaiList& tiles, const CPaiList& starts, CRunSplitList& out)
{
    m_Count.Clear();
    m_Count.AddList(tiles);
    const uint32_t runs = GetRunCover(m_Count.GetLayer(0));
    if (runs == 0)
    {
        out.Append(starts);
        return;
    }
    const int key = FindRunPattern(runs);
    if (key < 0)
        return;
    const RunSplitRow& row = RunSplitTable()[static_cast<std::size_t>(key)];
    for (int w = 0; w < row.count; ++w)
    {
        const RunSplitWay& way = row.way[w];
        CPaiList nextTiles = tiles;
        CPaiList nextStarts = starts;
        for (int i = 0; i < way.count; ++i)
        {
            const int s = way.start[i];
            nextStarts.Append(s);
            nextTiles.Remove(s, 1);
            nextTiles.Remove(s + 1, 1);
            nextTiles.Remove(s + 2, 1);
        }
        SplitShuntsu(nextTiles, nextStarts, out);
    }
}

int CShupaiPart::ListShuntsuSplits(CRunSplitList& out)
{
    out.Clear();
    m_lstShuntsu.Init();
    SplitShuntsu(m_Rest.GetList(), CPaiList(), out);
    AddSplitsWithOneRunLeft(out);
    out.SortByLength();
    out.Sort();
    return out.GetCount();
}

void CShupaiPart::ExpandPartCandidates(CShupaiPartCandList& out)
{
    CRunSplitList subsets;
    const CPaiList sorted = StartCandidates(subsets);
    out.Clear();

    CScratch<CRunSplitList> splits;
    for (int i = 0; i < subsets.GetCount(); ++i)
    {
        CShupaiPart a = *this;
        const CPaiList afterTriplets = a.TakeTriplets(sorted, subsets.GetAt(i));
        a.ListShuntsuSplits(*splits);
        int afterCount[9] = {};
        for (int k = 0; k < afterTriplets.GetCount(); ++k)
            ++afterCount[afterTriplets.GetAt(k)];
        for (int e = 0; e < splits->GetCount(); ++e)
        {
            // A candidate past the hundredth is dropped; the others are built
            // in their slots.
            if (out.GetCount() >= kPartCandCapacity)
                break;
            const CPaiList& runs = splits->GetAt(e);
            CShupaiPart& b = out.GetAt(out.GetCount());
            b = a;
            // The rest is the tiles after the triplets less the runs, still
            // in ascending order.
            int left[9];
            for (int r = 0; r < 9; ++r)
                left[r] = afterCount[r];
            for (int k = 0; k < runs.GetCount(); ++k)
            {
                const int s = runs.GetAt(k);
                --left[s];
                --left[s + 1];
                --left[s + 2];
                ++b.m_nMentsu;
            }
            CPaiList rest;
            for (int r = 0; r < 9; ++r)
                for (int n = 0; n < left[r]; ++n)
                    rest.Append(r);
            b.m_lstShuntsu = runs;
            b.m_Rest.SetList(rest);
            b.ClassifyRest();
            b.m_lstShuntsu.Sort();
            out.SetCount(out.GetCount() + 1);
        }
    }
    out.Sort();

    // Only the readings with the most sets stay, and those with one set less
    // that hold a pair (the pair may be the head).
    const int most = out.GetCount() > 0 ? out.GetAt(0).m_nMentsu : 0;
    int keep = 0;
    while (keep < out.GetCount())
    {
        const CShupaiPart& c = out.GetAt(keep);
        if (c.m_nMentsu != most && !(c.m_nMentsu == most - 1 && c.m_lstToitsu.GetCount() > 0))
            break;
        ++keep;
    }

    // Equal neighbours are one decomposition read twice: the later one moves
    // to the end of the kept range and drops out.
    int last = keep - 1;
    for (int i = 1; i <= last; ++i)
    {
        if (out.GetAt(i - 1).Compare(out.GetAt(i)) == 0)
        {
            for (int k = i; k < last; ++k)
                out.Swap(k, k + 1);
            --last;
        }
    }
    out.SetCount(last + 1);

    if (m_Pai.GetRankCount().GetLayer(1) != 0)
    {
        CShupaiPart pairs = *this;
        pairs.m_nMentsu = 0;
        pairs.m_lstKoutsu.Init();
        pairs.m_lstShuntsu.Init();
        pairs.m_Rest.SetList(sorted);
        pairs.m_bChiitoi = 1;
        out.Append(pairs);
    }

    MarkCandidates<CShupaiPart>(out);
    out.Sort();
}

bool CShupaiPart::RatePair(int a, int* score) const
{
    const uint32_t p = m_Rest.GetRankCount().GetLayer(0);
    const auto held = [p](int r) { return r >= 0 && r <= 8 && (p & RankBit(r)) != 0; };
    int value = 10;
    bool keep = true;
    if (held(a + 1))
    {
        if (held(a + 3))
            value = 7;
        else
        {
            value = 3;
            keep = false;
        }
    }
    else if (held(a + 2))
    {
        if (held(a + 3) || held(a + 4))
            value = 8;
        else
        {
            value = 4;
            keep = false;
        }
    }
    if (held(a - 1))
    {
        if (held(a - 3))
            value -= 3;
        else
        {
            value -= 7;
            keep = false;
        }
    }
    else if (held(a - 2))
    {
        if (held(a - 3) || held(a - 4))
            value -= 2;
        else
        {
            value -= 6;
            keep = false;
        }
    }
    if (score != nullptr)
        *score = value;
    return keep;
}

int CShupaiPart::CountTaatsu() const
{
    CShupaiPart copy = *this;
    int count = 0;
    while (copy.m_lstMachi.GetCount() > 0)
    {
        const int w = copy.m_lstMachi.GetAt(0);
        const uint32_t runs = GetRunCover(copy.m_Rest.GetRankCount().GetLayer(0) | RankBit(w));
        int taken = 0;
        for (int r = 0; r <= 8 && taken < 2; ++r)
        {
            if (r != w && (runs & RankBit(r)))
            {
                copy.m_Rest.Remove(r, 1);
                ++taken;
            }
        }
        ++count;
        copy.ClassifyRest();
    }
    return count;
}

void CShupaiPart::ListWaitShape(CPaiList& out, bool withPair) const
{
    out.Init();
    const bool setsOnly = m_Pai.GetSize() % 3 == 2;
    const uint32_t m = (setsOnly ? m_dwMachiMentsu : m_dwMachiToitsu) & kRankMaskNumbers;
    const uint32_t rest = m_Rest.GetRankCount().GetLayer(0);
    const auto inRest = [rest](int r) { return r >= 0 && r <= 8 && (rest & RankBit(r)) != 0; };

    if (CountRankBits(m) == 1)
    {
        const int r = FindNthRank(m, 1);
        const int held = m_Pai.GetRankCount().GetCopies(r);
        if ((setsOnly && held >= 2) || (!setsOnly && held >= 1))
        {
            out.Append(r);
        }
        else if (inRest(r - 1))
        {
            if (r == 2 && inRest(0))
            {
                out.Append(1);
                out.Append(0);
            }
            else
            {
                out.Append(r - 1);
                out.Append(r + 1);
            }
        }
        else
        {
            out.Append(r + 1);
            out.Append(r + 2);
        }
        return;
    }

    // Several waits: the sets that every completion reads the same way are
    // not part of the waiting shape.
    CPaiList keptRuns;
    CPaiList keptTriplets;
    int keptPair = -1;
    bool samePair = true;
    CScratch<CShupaiPartCandList> cands;
    bool firstCompletion = true;
    // Keeps of the kept runs and triplets those that the best reading of
    // another hand holds too.
    const auto keepSetsOf = [&](const CShupaiPart& best)
    {
        const auto common = [](const CPaiList& kept, const CPaiList& found)
        {
            CPaiList both;
            for (int i = 0; i < kept.GetCount(); ++i)
                if (found.Find(kept.GetAt(i)) >= 0)
                    both.Append(kept.GetAt(i));
            return both;
        };
        keptRuns = common(keptRuns, best.m_lstShuntsu);
        keptTriplets = common(keptTriplets, best.m_lstKoutsu);
    };
    for (int r = 0; r <= 8; ++r)
    {
        if (!(m & RankBit(r)))
            continue;
        CShupaiPart completed;
        CPaiList tiles = m_Pai.GetList();
        tiles.Append(r);
        completed.SetTiles(tiles);
        completed.ExpandPartCandidates(*cands);
        const CShupaiPart& best = cands->GetAt(0);
        const int pair = best.m_lstToitsu.GetCount() > 0 ? best.m_lstToitsu.GetAt(0) : -1;
        if (firstCompletion)
        {
            keptRuns = best.m_lstShuntsu;
            keptTriplets = best.m_lstKoutsu;
            keptPair = pair;
            firstCompletion = false;
            continue;
        }
        keepSetsOf(best);
        if (pair != keptPair)
            samePair = false;
    }

    if (setsOnly && withPair)
    {
        for (int r = 0; r <= 8; ++r)
        {
            if (!(m & RankBit(r)) || (m_lstKoutsu.Find(r) < 0 && m_lstToitsu.Find(r) < 0))
                continue;
            CShupaiPart reduced;
            CPaiList tiles = m_Pai.GetList();
            tiles.Remove(r, 2);
            reduced.SetTiles(tiles);
            reduced.ExpandPartCandidates(*cands);
            const CShupaiPart& best = cands->GetAt(0);
            keepSetsOf(best);
            break;
        }
    }

    CPaiList shape = m_Pai.GetList();
    for (int i = 0; i < keptRuns.GetCount(); ++i)
    {
        const int s = keptRuns.GetAt(i);
        shape.Remove(s, 1);
        shape.Remove(s + 1, 1);
        shape.Remove(s + 2, 1);
    }
    for (int i = 0; i < keptTriplets.GetCount(); ++i)
        shape.Remove(keptTriplets.GetAt(i), 3);
    if (!setsOnly && samePair && keptPair >= 0)
        shape.Remove(keptPair, 2);
    out = shape;
}

void CShupaiPart::RebuildSuitWeights(const CSuitWeightArgs& args)
{
    if (args.kind == kHandFormKokushi)
        return;
    if (args.kind == kHandFormSevenPairs)
    {
        RebuildWeights(kHandFormSevenPairs);
        return;
    }
    m_Rest.GetWeights().Clear();
    const uint32_t runStarts = GetRunStarts();
    const int bonus = args.mode == kValueModeOneSuit ? (args.targetSuit ? 100 : -100) : 0;
    static constexpr int kEdgeValue[9] = {20, 10, 5, 0, 0, 0, 5, 10, 20};
    static constexpr int kCentreValue[9] = {0, 2, 10, 16, 20, 16, 10, 2, 0};
    static constexpr int kShapeA[12] = {-5, 110, 110, 110, 13, 60, 55, 30, 22, 50, -60, -90};
    static constexpr int kShapeB[12] = {-5, 110, 110, 110, 10, 10, 10, 30, 30, 50, -60, -90};
    const CPaiCount& count = m_Rest.GetRankCount();
    const uint32_t shapes = count.GetLayer(0) & ~RankBit(args.headRank);
    const auto present = [shapes](int r) { return (shapes & RankBit(r)) != 0; };
    for (int i = 0; i <= 8; ++i)
    {
        const int copies = count.GetCopies(i);
        if (copies == 0)
            continue;
        m_Rest.AddWeight(i, CPaiCount::kLayers,
                         (args.mode == kValueModeChanta ? kEdgeValue[i] : kCentreValue[i]) + bonus);
        if (copies >= 2)
        {
            if (args.mode == kValueModeNone || args.mode == kValueModeOneSuit ||
                args.mode == kValueModeTriplets || args.mode == kValueModePinfuTanyao)
                m_Rest.AddWeight(i, 2, 13);
            else if (args.mode == kValueModeChanta && (i == 0 || i == 8))
                m_Rest.AddWeight(i, 2, 10);
            continue;
        }
        const int h = ClassifyRankShape(shapes, i, runStarts);
        if (h < 0 || h > 11)
            continue;
        int add = 0;
        switch (args.mode)
        {
        case kValueModeNone:
        case kValueModeOneSuit:
        case kValueModePinfuTanyao:
            add = kShapeA[h];
            break;
        case kValueModeTriplets:
            add = kShapeA[h] / 3;
            break;
        case kValueModeChanta:
            if (h == 5 && (i == 1 || i == 7 || (i == 2 && present(1)) || (i == 6 && present(7))))
                add = kShapeB[5];
            else if (h == 6 && (i == 0 || i == 8 || (i == 2 && present(0)) || (i == 6 && present(8))))
                add = 30;
            else if (h == 7)
            {
                if (i == 0 || i == 8 || (i == 2 && present(0)) || (i == 6 && present(8)))
                    add = 30;
                else if (i == 1 || i == 7)
                    add = 15;
            }
            else if (h == 8)
                add = kShapeB[8];
            break;
        default:
            break;
        }
        if (add != 0)
            m_Rest.AddWeight(i, 1, add);
    }
}

void CShupaiPart::SaveFlat(platform::CByteWriter& w) const
{
    SaveFlatBase(w);
    m_lstShuntsu.SaveFlat(w);
    m_lstRyanmen.SaveFlat(w);
    m_lstKanchan.SaveFlat(w);
}

bool CShupaiPart::LoadFlat(platform::CByteReader& r)
{
    CShupaiPart loaded;
    if (!loaded.LoadFlatChecked(r, 8))
        return false;
    bool ok =
        loaded.m_lstShuntsu.LoadFlat(r) && loaded.m_lstRyanmen.LoadFlat(r) && loaded.m_lstKanchan.LoadFlat(r);
    const auto inRange = [](const CPaiList& list, int lo, int hi)
    {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetAt(i) < lo || list.GetAt(i) > hi)
                return false;
        return true;
    };
    ok = ok && inRange(loaded.m_lstShuntsu, 0, 6) && inRange(loaded.m_lstRyanmen, 1, 6) &&
         inRange(loaded.m_lstKanchan, 0, 4);
    if (!ok)
    {
        r.Fail();
        return false;
    }
    *this = loaded;
    return true;
}

CShupaiPart::CompareKey CShupaiPart::GetCompareKey() const
{
    // Each list as its count then its values, most significant first, four
    // bits each: the keys order as Compare does (values are ranks 0-8, a
    // suit part holds at most 7 pairs and 4 triplets or sequences).
    const auto pack = [](uint64_t& word, int& shift, const CPaiList& list, int slots)
    {
        shift -= 4;
        word |= static_cast<uint64_t>(list.GetCount() & 0xf) << shift;
        for (int i = 0; i < slots; ++i)
        {
            shift -= 4;
            if (i < list.GetCount())
                word |= static_cast<uint64_t>(list.GetAt(i) & 0xf) << shift;
        }
    };
    CompareKey key;
    int shift = 64;
    shift -= 4;
    key.high |= static_cast<uint64_t>(m_nMentsu & 0xf) << shift;
    pack(key.high, shift, m_lstToitsu, 7);
    pack(key.high, shift, m_lstKoutsu, 4);
    shift = 64;
    pack(key.low, shift, m_lstShuntsu, 4);
    return key;
}

template <> void CPartCandList<CShupaiPart>::Sort()
{
    // The exchange sort runs on an index, so that every candidate moves once
    // at the end instead of on every exchange; the order is the one the
    // exchanges on the candidates themselves would leave.
    int order[kPartCandCapacity];
    CShupaiPart::CompareKey keys[kPartCandCapacity];
    for (int i = 0; i < m_nCount; ++i)
    {
        order[i] = i;
        keys[i] = m_Cand[i].GetCompareKey();
    }
    bool moved = false;
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        for (int j = i + 1; j < m_nCount; ++j)
        {
            if (keys[order[i]] < keys[order[j]])
            {
                std::swap(order[i], order[j]);
                moved = true;
            }
        }
    }
    if (!moved)
        return;
    // Slot i takes candidate order[i]: each cycle of the permutation is
    // walked with one spare candidate.
    bool placed[kPartCandCapacity] = {};
    for (int start = 0; start < m_nCount; ++start)
    {
        if (placed[start] || order[start] == start)
            continue;
        CShupaiPart spare = m_Cand[start];
        int slot = start;
        while (order[slot] != start)
        {
            m_Cand[slot] = m_Cand[order[slot]];
            placed[slot] = true;
            slot = order[slot];
        }
        m_Cand[slot] = spare;
        placed[slot] = true;
    }
}
