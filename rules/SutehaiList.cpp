/*
 * Keeps discards in a preallocated block of slots and turns them into bytes and back. Append fills
 * the slot after the last, so slot order is discard order, which the backward search relies on.
 * Loading parses into temporaries and replaces the object only after every check has passed.
 */
#include "rules/SutehaiList.h"

#include <utility>

void CSutehai::SaveFlat(platform::CByteWriter& w) const
{
    w.U8(GetCode());
    w.U8(m_bSeat);
}

bool CSutehai::LoadFlat(platform::CByteReader& r)
{
    const uint8_t code = r.U8();
    const uint8_t seat = r.U8();
    if (!r.Ok())
        return false;
    // The seat indexes per-seat tables of its readers.
    if (!IsValidPaiCode(code) || seat > 3)
    {
        r.Fail();
        return false;
    }
    SetCode(code, false);
    m_bSeat = seat;
    return true;
}

void CSutehaiList::Reset()
{
    // Append writes by index and never grows the vector, so the slots must all exist beforehand.
    m_Sutehai.assign(kCapacity, CSutehai());
    m_nCount = 0;
    m_nMax = kCapacity;
}

const CSutehai& CSutehaiList::GetAt(int i) const
{
    static const CSutehai none;
    // The bound is the capacity, not the count: with 5 discards, index 7 reads a slot still
    // holding the default from Reset.
    return i >= 0 && i < m_nMax ? m_Sutehai[static_cast<std::size_t>(i)] : none;
}

int CSutehaiList::Append(const CSutehai& discard)
{
    if (m_nCount < m_nMax)
        m_Sutehai[static_cast<std::size_t>(m_nCount++)] = discard;
    return m_nCount;
}

int CSutehaiList::FindLastBySeat(int seat) const
{
    for (int i = m_nCount - 1; i >= 0; --i)
        if (m_Sutehai[static_cast<std::size_t>(i)].GetSeat() == seat)
            return i;
    return -1;
}

void CSutehaiList::SaveFlat(platform::CByteWriter& w) const
{
    w.U32(static_cast<uint32_t>(m_nCount));
    for (int i = 0; i < m_nCount; ++i)
        m_Sutehai[static_cast<std::size_t>(i)].SaveFlat(w);
}

bool CSutehaiList::LoadFlat(platform::CByteReader& r)
{
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count is checked
    // before anything is read into the list.
    if (count > static_cast<uint32_t>(kCapacity))
    {
        r.Fail();
        return false;
    }
    CSutehaiList loaded;
    for (uint32_t i = 0; i < count; ++i)
    {
        CSutehai s;
        if (!s.LoadFlat(r))
            return false;
        // Cannot drop an entry, since count is at most the capacity.
        loaded.Append(s);
    }
    *this = std::move(loaded);
    return true;
}
