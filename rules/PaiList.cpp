/*
 * Keeps an ordered list of signed bytes in a fixed array, where the first m_nCount slots are the
 * list. Append and Remove hold those slots contiguous, Remove leans on Find, and Sort and Compare
 * walk the same range. SaveFlat and LoadFlat move the list to and from a record whose size does
 * not depend on the count.
 */
#include "rules/PaiList.h"

void CPaiList::CopyFrom(const CPaiList& other)
{
    for (int i = 0; i < other.m_nCount; ++i)
        m_Value[i] = other.m_Value[i];
    m_nCount = other.m_nCount;
}

void CPaiList::SetAt(int i, int value)
{
    // The bound is the 16 storage slots, not the count, so a write beyond the count is stored
    // without lengthening the list.
    if (i >= 0 && i < kStorage)
        m_Value[i] = static_cast<int8_t>(value);
}

int CPaiList::Append(int value)
{
    if (m_nCount < kCapacity)
        m_Value[m_nCount++] = static_cast<int8_t>(value);
    return m_nCount;
}

int CPaiList::Find(int value) const
{
    // Narrowed just as Append narrows: 200 is stored as -56, and a search for 200 still finds it.
    const int8_t v = static_cast<int8_t>(value);
    for (int i = 0; i < m_nCount; ++i)
        if (m_Value[i] == v)
            return i;
    return -1;
}

int CPaiList::Remove(int value, int n)
{
    int removed = 0;
    while (removed < n)
    {
        const int i = Find(value);
        if (i < 0)
            break;
        for (int j = i; j + 1 < m_nCount; ++j)
            m_Value[j] = m_Value[j + 1];
        --m_nCount;
        ++removed;
    }
    return removed;
}

void CPaiList::Sort(bool descending)
{
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        for (int j = i + 1; j < m_nCount; ++j)
        {
            const bool exchange = descending ? m_Value[j] > m_Value[i] : m_Value[j] < m_Value[i];
            if (exchange)
            {
                const int8_t t = m_Value[i];
                m_Value[i] = m_Value[j];
                m_Value[j] = t;
            }
        }
    }
}

int CPaiList::Compare(const CPaiList& other) const
{
    if (m_nCount != other.m_nCount)
        return m_nCount - other.m_nCount;
    for (int i = 0; i < m_nCount; ++i)
        if (m_Value[i] != other.m_Value[i])
            return m_Value[i] - other.m_Value[i];
    return 0;
}

void CPaiList::SaveFlat(platform::CByteWriter& w) const
{
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        w.I32(m_Value[i]);
    // The unused slots are stepped over so that the next record starts at the right place: 3
    // values give 4 + 12 + 44 = 60 bytes.
    w.Skip(static_cast<std::size_t>(kCapacity - m_nCount) * 4);
}

bool CPaiList::LoadFlat(platform::CByteReader& r)
{
    const uint32_t count = r.U32();
    int32_t slots[kCapacity];
    // All 14 slots are read whatever the count, which leaves the reader at the end of the record.
    for (int32_t& s : slots)
        s = r.I32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count is checked
    // before the list is filled.
    if (count > static_cast<uint32_t>(kCapacity))
    {
        r.Fail();
        return false;
    }
    Init();
    for (uint32_t i = 0; i < count; ++i)
        Append(static_cast<int8_t>(slots[i] & 0xff));
    return true;
}
