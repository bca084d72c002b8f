/*
 * Keeps the blocks of one hand decomposition in an array of fixed capacity, and counts, sums,
 * sorts and stores them. The slots below m_nCount are in use; those from there up to m_nMax hold
 * whatever was put there last, a default block at first. The counters per kind and the winning
 * index are set separately from the blocks, so whoever changes the blocks has to keep them in
 * step. Loading builds a separate list and replaces this one only when the whole record has been
 * read.
 */
#include "rules/MentsuFormList.h"

#include "rules/PaiPool.h"
#include "rules/PaiTally.h"

#include <utility>

namespace
{
bool IsPairKind(int kind) { return kind == kFormToitsu || kind == kFormAtama; }
} // namespace

void CMentsuFormList::Alloc(int capacity)
{
    // A negative capacity would turn into a huge size in the cast below.
    if (capacity < 0)
        capacity = 0;
    m_Form.assign(static_cast<std::size_t>(capacity), CMentsuForm());
    m_nCount = 0;
    m_nMax = capacity;
}

void CMentsuFormList::Reset(int capacity)
{
    Alloc(capacity);
    m_nAgari = -1;
    for (int32_t& c : m_nKindCount)
        c = 0;
}

void CMentsuFormList::Copy(const CMentsuFormList& other)
{
    if (this == &other)
        return;
    // This list keeps its own capacity: copying four blocks into a list of two takes the first
    // two.
    const int n = other.m_nCount < m_nMax ? other.m_nCount : m_nMax;
    for (int i = 0; i < n; ++i)
        m_Form[static_cast<std::size_t>(i)] = other.m_Form[static_cast<std::size_t>(i)];
    m_nCount = n;
    m_nAgari = other.m_nAgari;
    for (int k = 0; k < kFormKindSlots; ++k)
        m_nKindCount[k] = other.m_nKindCount[k];
}

const CMentsuForm& CMentsuFormList::GetAt(int i) const
{
    // A shared default block gives the returned reference something to refer to when the index is
    // outside the array.
    static const CMentsuForm none;
    return i >= 0 && i < m_nMax ? m_Form[static_cast<std::size_t>(i)] : none;
}

bool CMentsuFormList::SetAt(int i, const CMentsuForm& form)
{
    // The bound is the count, not the capacity as in GetAt: a block can be replaced here, but only
    // Append makes the list longer.
    if (i < 0 || i >= m_nCount)
        return false;
    m_Form[static_cast<std::size_t>(i)] = form;
    return true;
}

int CMentsuFormList::Append(const CMentsuForm& form)
{
    // On a full list the count comes back unchanged, which is how a caller can tell that the block
    // was not taken.
    if (m_nCount < m_nMax)
        m_Form[static_cast<std::size_t>(m_nCount++)] = form;
    return m_nCount;
}

void CMentsuFormList::Swap(int i, int j)
{
    // The winning index is a position and does not move with the blocks.
    if (i < 0 || j < 0 || i >= m_nMax || j >= m_nMax)
        return;
    std::swap(m_Form[static_cast<std::size_t>(i)], m_Form[static_cast<std::size_t>(j)]);
}

int CMentsuFormList::GetKindCount(int kind) const
{
    return kind >= 0 && kind < kFormKindSlots ? m_nKindCount[kind] : 0;
}

void CMentsuFormList::SetKindCount(int kind, int n)
{
    if (kind >= 0 && kind < kFormKindSlots)
        m_nKindCount[kind] = n;
}

int CMentsuFormList::Find(const CPai& tile, int kind) const
{
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsuForm& f = m_Form[static_cast<std::size_t>(i)];
        if (f.IsSame(tile) && f.GetKind() == kind)
            return i;
    }
    return -1;
}

int CMentsuFormList::CountShuntsu(int runCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsuForm& f = m_Form[static_cast<std::size_t>(i)];
        if (f.GetKind() == kFormShuntsu && f.MatchRunCond(runCond))
            ++n;
    }
    return n;
}

int CMentsuFormList::CountKoutsu(int tileCond) const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        const CMentsuForm& f = m_Form[static_cast<std::size_t>(i)];
        if (f.GetKind() == kFormKoutsu && f.MatchTileCond(tileCond))
            ++n;
    }
    return n;
}

uint8_t CMentsuFormList::SumFu(int windA, int windB, bool ron) const
{
    int sum = 0;
    for (int i = 0; i < m_nCount; ++i)
    {
        // A block completed by another player's discard counts as open.
        const bool halve = ron && i == m_nAgari;
        sum += m_Form[static_cast<std::size_t>(i)].GetFu(windA, windB, halve);
    }
    // Four terminal quads make 4 x 32 = 128, so a list of four blocks fits in the byte; a sum of
    // 256 or more would wrap.
    return static_cast<uint8_t>(sum);
}

void CMentsuFormList::SortShapes(const CPaiTally& tally, const CPaiPool& pool, bool groupMode,
                                 int improveMode)
{
    const auto at = [this](int i) -> const CMentsuForm& { return m_Form[static_cast<std::size_t>(i)]; };
    if (groupMode)
    {
        // Pairs first, then triplets.
        for (int c = 0; c + 1 < m_nCount; ++c)
        {
            if (IsPairKind(at(c).GetKind()))
                continue;
            for (int j = c + 1; j < m_nCount; ++j)
            {
                // A triplet takes slot c only for the time being, and the search goes on because a
                // later pair still displaces it. Sequence, triplet, pair becomes pair, sequence,
                // triplet in the first pass and pair, triplet, sequence in the second.
                if (at(j).GetKind() == kFormKoutsu && at(c).GetKind() != kFormKoutsu)
                {
                    Swap(c, j);
                    continue;
                }
                if (IsPairKind(at(j).GetKind()))
                {
                    Swap(c, j);
                    break;
                }
            }
        }
        return;
    }
    if (improveMode == 2)
    {
        for (int i = 0; i + 1 < m_nCount; ++i)
        {
            if (at(i).IsTerminalShape())
                continue;
            // In terminal mode a block that is no terminal shape scores 0, unless it is a 2-3-4 or
            // 6-7-8 sequence, so a later shape with useful tiles left overtakes it.
            int v = at(i).GetImproveValue(tally, pool, true);
            for (int j = i + 1; j < m_nCount; ++j)
            {
                // A finished terminal block takes the slot whatever the values are, and ends the
                // search for it.
                if (at(j).IsComplete() && at(j).IsTerminalShape())
                {
                    Swap(i, j);
                    break;
                }
                const int vj = at(j).GetImproveValue(tally, pool, true);
                if (vj > v)
                {
                    Swap(i, j);
                    v = vj;
                }
            }
        }
        return;
    }
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        // A complete block keeps its slot, so complete blocks are not ranked among themselves.
        if (at(i).IsComplete())
            continue;
        int v = at(i).GetImproveValue(tally, pool, false);
        for (int j = i + 1; j < m_nCount; ++j)
        {
            if (at(j).IsComplete())
            {
                Swap(i, j);
                break;
            }
            const int vj = at(j).GetImproveValue(tally, pool, false);
            if (vj > v)
            {
                Swap(i, j);
                // v has to follow the block now in slot i. With values 10, 39 and 26 the 39 moves
                // in, and the 26 is then compared with 39, not with 10. On a tie the earlier block
                // stays.
                v = vj;
            }
        }
    }
}

void CMentsuFormList::SaveFlat(platform::CByteWriter& w) const
{
    w.I32(m_nAgari);
    for (int32_t c : m_nKindCount)
        w.I32(c);
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        m_Form[static_cast<std::size_t>(i)].SaveFlat(w);
}

bool CMentsuFormList::LoadFlat(platform::CByteReader& r)
{
    CMentsuFormList loaded(kLoadCapacity);
    loaded.m_nAgari = r.I32();
    for (int32_t& c : loaded.m_nKindCount)
        c = r.I32();
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count and the index
    // are checked before any block is read.
    if (count > static_cast<uint32_t>(kLoadCapacity) || loaded.m_nAgari < -1 ||
        loaded.m_nAgari >= kLoadCapacity)
    {
        r.Fail();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        CMentsuForm f;
        // The block's own LoadFlat has already left the reader failed, so no Fail is needed here.
        if (!f.LoadFlat(r))
            return false;
        // The count was checked against the capacity, so no block is dropped, and Append leaves
        // the counters read above as they are.
        loaded.Append(f);
    }
    *this = std::move(loaded);
    return true;
}
