#include "rules/YakuSet.h"

void CYakuSet::SetAll()
{
    for (uint8_t& f : m_bFlag)
        f = 1;
    m_bCount = kIds;
}

void CYakuSet::ClearAll()
{
    for (uint8_t& f : m_bFlag)
        f = 0;
    m_bCount = 0;
}

void CYakuSet::SetAllTo(bool on)
{
    if (on)
        SetAll();
    else
        ClearAll();
}

void CYakuSet::Set(int id, bool on)
{
    if (id < 0 || id >= kIds)
        return;
    const uint8_t flag = on ? 1 : 0;
    if (m_bFlag[id] == flag)
        return;
    m_bFlag[id] = flag;
    if (on)
        ++m_bCount;
    else
        --m_bCount;
}

void CYakuSet::SaveFlat(platform::CByteWriter& w) const
{
    w.Bytes(m_bFlag, kIds);
    w.Skip(1);
    w.U32(m_bCount);
}

bool CYakuSet::LoadFlat(platform::CByteReader& r)
{
    uint8_t flags[kIds];
    r.Bytes(flags, kIds);
    r.Skip(1);
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    for (int i = 0; i < kIds; ++i)
        m_bFlag[i] = flags[i];
    m_bCount = static_cast<uint8_t>(count & 0xff);
    return true;
}
