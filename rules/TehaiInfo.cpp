/*
 * Keeps the scored candidate tiles and moves them to and from a fixed-size byte layout. A load
 * builds a separate object and assigns it last, so a failed load leaves the target as it was.
 * SelectBest ranks the used records and stores two indices; Append and SetAt don't update these,
 * so it has to run again after the records change.
 */
#include "rules/TehaiInfo.h"

#include <memory>

CTehaiInfo::CTehaiInfo()
{
    m_Yaku1.ClearAll();
    m_Yaku2.ClearAll();
}

void CTehaiInfo::SaveFlat(platform::CByteWriter& w) const
{
    // The fields ahead of the yaku sets take 1 + 9 + 2 + 4 + 4 = 20 of the 540 bytes, which leaves
    // 520 for the two sets.
    w.U8(GetCode());
    w.Bytes(m_bData, kBytes);
    w.Skip(2);
    w.I32(m_nInt1);
    w.I32(m_nInt2);
    m_Yaku1.SaveFlat(w);
    m_Yaku2.SaveFlat(w);
}

bool CTehaiInfo::LoadFlat(platform::CByteReader& r)
{
    CTehaiInfo loaded;
    const uint8_t code = r.U8();
    r.Bytes(loaded.m_bData, kBytes);
    r.Skip(2);
    loaded.m_nInt1 = r.I32();
    loaded.m_nInt2 = r.I32();
    if (!loaded.m_Yaku1.LoadFlat(r) || !loaded.m_Yaku2.LoadFlat(r))
        return false;
    if (!r.Ok())
        return false;
    if (!IsValidPaiCode(code))
    {
        // The bytes were read without trouble, so the reader is failed by hand for callers that
        // test Ok() later.
        r.Fail();
        return false;
    }
    loaded.SetCode(code, false);
    *this = loaded;
    return true;
}

const CTehaiInfo& CTehaiInfoArray::GetAt(int i) const
{
    static const CTehaiInfo none;
    // The bound is the capacity, not the count: an index past the count answers what its slot
    // still holds, and the unset index 255 answers the blank record.
    return i >= 0 && i < kCapacity ? m_Info[i] : none;
}

bool CTehaiInfoArray::SetAt(int i, const CTehaiInfo& info)
{
    // Replaces used records only; growing the array is left to Append.
    if (i < 0 || i >= m_nCount)
        return false;
    m_Info[i] = info;
    return true;
}

int CTehaiInfoArray::Append(const CTehaiInfo& info)
{
    if (m_nCount < kCapacity)
        m_Info[m_nCount++] = info;
    return m_nCount;
}

void CTehaiInfoArray::Copy(const CTehaiInfoArray& other)
{
    if (this == &other)
        return;
    for (int i = 0; i < other.m_nCount; ++i)
        m_Info[i] = other.m_Info[i];
    m_nCount = other.m_nCount;
    m_bBest = other.m_bBest;
    m_bSecond = other.m_bSecond;
}

int CTehaiInfoArray::Find(const CPai& tile) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Info[i].IsSame(tile))
            return i;
    return -1;
}

void CTehaiInfoArray::SelectBest()
{
    // With no record or a single one both indices end as 0, so check the count before using them.
    int best = 0;
    int second = 0;
    for (int i = 1; i < m_nCount; ++i)
    {
        // Both tests compare with the best record as it stood before this
        // step.
        const CTehaiInfo& b = m_Info[best];
        const CTehaiInfo& c = m_Info[i];
        bool newBest;
        if (c.GetByte(6) != b.GetByte(6))
            newBest = c.GetByte(6) < b.GetByte(6);
        else if (c.GetByte(4) - c.GetByte(7) != b.GetByte(4) - b.GetByte(7))
            newBest = c.GetByte(4) - c.GetByte(7) < b.GetByte(4) - b.GetByte(7);
        else if (c.GetByte(4) != b.GetByte(4))
            newBest = c.GetByte(4) < b.GetByte(4);
        else
            newBest = c.GetByte(5) < b.GetByte(5);

        bool newSecond;
        if (c.GetByte(6) != b.GetByte(6))
            newSecond = c.GetByte(6) > b.GetByte(6);
        else if (c.GetByte(4) != b.GetByte(4))
            newSecond = c.GetByte(4) > b.GetByte(4);
        else
            newSecond = c.GetByte(5) > b.GetByte(5);

        // One record can pass both tests. With equal limit classes, han 5 with dora 3 against a
        // best of han 3 with dora 0 wins on 2 < 3 and is also above it on 5 > 3, so it takes both
        // indices.
        if (newSecond)
            second = i;
        if (newBest)
            best = i;
    }
    m_bBest = static_cast<uint8_t>(best);
    m_bSecond = static_cast<uint8_t>(second);
}

void CTehaiInfoArray::SaveFlat(platform::CByteWriter& w) const
{
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        m_Info[i].SaveFlat(w);
    // Unused slots still take their room: with 3 records, 11 * 540 = 5,940 bytes are skipped, so
    // the index bytes keep a fixed offset.
    w.Skip(static_cast<std::size_t>(kCapacity - m_nCount) * CTehaiInfo::kFlatSize);
    w.U8(m_bBest);
    w.U8(m_bSecond);
    w.Skip(2);
}

bool CTehaiInfoArray::LoadFlat(platform::CByteReader& r)
{
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count is checked
    // before any record is read.
    if (count > static_cast<uint32_t>(kCapacity))
    {
        r.Fail();
        return false;
    }
    // Large (about 7.5 KB): built on the heap so that nested loaders keep
    // their frames small.
    auto loaded = std::make_unique<CTehaiInfoArray>();
    for (uint32_t i = 0; i < count; ++i)
    {
        CTehaiInfo info;
        if (!info.LoadFlat(r))
            return false;
        loaded->Append(info);
    }
    r.Skip(static_cast<std::size_t>(kCapacity - static_cast<int>(count)) * CTehaiInfo::kFlatSize);
    loaded->m_bBest = r.U8();
    loaded->m_bSecond = r.U8();
    r.Skip(2);
    if (!r.Ok())
        return false;
    *this = *loaded;
    return true;
}
