/*
 * Pairs up to fourteen tiles with 16-bit values and ranks or searches them. Entries come from a
 * hand with value 0, or from an evaluated hand's rest tiles with their weights. Sorting moves
 * entries, so an index from Find is good only until the next sort. The list's flat record is built
 * from the entries' own records.
 */
#include "rules/PaiScoreList.h"

#include "rules/Tehai.h"
#include "rules/TehaiEval.h"

#include <utility>

void CPaiScore::SaveFlat(platform::CByteWriter& w) const
{
    w.U8(GetCode());
    w.Skip(3);
    w.I32(m_nValue);
}

bool CPaiScore::LoadFlat(platform::CByteReader& r)
{
    const uint8_t code = r.U8();
    r.Skip(3);
    const int32_t value = r.I32();
    if (!r.Ok() || !IsValidPaiCode(code))
    {
        // A bad code also marks the reader as failed, so code that checks only the reader sees the
        // refusal.
        r.Fail();
        return false;
    }
    *this = CPaiScore(CPai::FromCode(code), static_cast<int16_t>(value & 0xffff));
    return true;
}

const CPaiScore& CPaiScoreList::GetAt(int i) const
{
    // One shared entry backs the out-of-range answer, so the returned reference stays valid after
    // the call.
    static const CPaiScore none;
    return i >= 0 && i < m_nCount ? m_Score[i] : none;
}

void CPaiScoreList::SetValueAt(int i, int value)
{
    if (i >= 0 && i < m_nCount)
        m_Score[i].SetValue(value);
}

int CPaiScoreList::Append(const CPai& tile, int value)
{
    if (m_nCount < kCapacity)
        m_Score[m_nCount++] = CPaiScore(tile, value);
    return m_nCount;
}

void CPaiScoreList::SortByScore(bool ascending)
{
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        for (int j = i + 1; j < m_nCount; ++j)
        {
            // Equal values are not exchanged with each other, yet their order can change: highest
            // first, A5 B5 C9 swaps A with C and ends as C9 B5 A5.
            const bool exchange = ascending ? m_Score[i].GetValue() > m_Score[j].GetValue()
                                            : m_Score[i].GetValue() < m_Score[j].GetValue();
            if (exchange)
                std::swap(m_Score[i], m_Score[j]);
        }
    }
}

int CPaiScoreList::Find(const CPai& tile) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Score[i].IsSame(tile))
            return i;
    return -1;
}

void CPaiScoreList::SetFromTehai(const CTehai& tehai)
{
    // Nothing is cleared first, so tiles are added after the present entries and Append drops
    // those beyond the fourteenth.
    for (const CPai& tile : tehai.Tiles())
        Append(tile, 0);
}

void CPaiScoreList::SetFromRest(const CTehaiEval& model)
{
    Clear();
    for (int suit = 0; suit < kSuitCount; ++suit)
    {
        const CSuitPaiWeightList& rest = model.GetPart(suit).m_Rest;
        // The rest list holds ranks within its suit, so the suit is put back to build the tile;
        // the red flag is not carried over.
        for (int i = 0; i < rest.GetSize(); ++i)
            Append(CPai(suit, rest.GetAt(i), false), rest.GetWeightAt(i));
    }
}

void CPaiScoreList::SaveFlat(platform::CByteWriter& w) const
{
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        m_Score[i].SaveFlat(w);
    w.Skip(static_cast<std::size_t>(kCapacity - m_nCount) * CPaiScore::kFlatSize);
}

bool CPaiScoreList::LoadFlat(platform::CByteReader& r)
{
    // The record comes from a game file: the count is checked before any
    // entry is taken, and the list changes only when the whole record holds.
    const uint32_t count = r.U32();
    if (!r.Ok() || count > static_cast<uint32_t>(kCapacity))
    {
        r.Fail();
        return false;
    }
    CPaiScoreList loaded;
    for (uint32_t i = 0; i < count; ++i)
    {
        CPaiScore entry;
        if (!entry.LoadFlat(r))
            return false;
        loaded.m_Score[i] = entry;
    }
    loaded.m_nCount = static_cast<int32_t>(count);
    // Steps over the unused entries: a count of 3 skips 88 bytes. The check that follows also
    // catches a record cut short in this part.
    r.Skip(static_cast<std::size_t>(kCapacity - loaded.m_nCount) * CPaiScore::kFlatSize);
    if (!r.Ok())
        return false;
    *this = loaded;
    return true;
}
