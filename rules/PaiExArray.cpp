/*
 * Stores typed tiles in a growable array and reads and writes single elements as flat records.
 * Growth goes through SetSize, which reserves room in steps so that repeated Add calls do not
 * reallocate each time. The owner's count is separate from the size: only SetCount and copying
 * change it.
 */
#include "rules/PaiExArray.h"

#include <algorithm>

void CPaiEx::SaveFlat(platform::CByteWriter& w) const
{
    w.U8(GetCode());
    w.Skip(3);
    w.I32(m_nType);
}

bool CPaiEx::LoadFlat(platform::CByteReader& r)
{
    const uint8_t code = r.U8();
    r.Skip(3);
    const int32_t type = r.I32();
    // A bad code also marks the reader as failed, and the element keeps its old value.
    if (!r.Ok() || !IsValidPaiCode(code))
    {
        r.Fail();
        return false;
    }
    *this = CPaiEx(CPai::FromCode(code), type);
    return true;
}

void CPaiExArray::Grow(std::size_t size)
{
    if (size <= m_Data.capacity())
        return;
    std::size_t step = static_cast<std::size_t>(m_nGrowBy);
    // A full array of 80 elements asked for 81 takes step 10 and reserves 90.
    if (m_nGrowBy <= 0)
        step = std::clamp<std::size_t>(m_Data.size() / 8, 4, 1024);
    m_Data.reserve(std::max(size, m_Data.size() + step));
}

void CPaiExArray::SetSize(int size, int growBy)
{
    if (growBy >= 0)
        m_nGrowBy = growBy;
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
    // This must come before the resize, because the step is worked out from the old size.
    Grow(n);
    m_Data.resize(n);
}

const CPaiEx& CPaiExArray::GetAt(int i) const
{
    static const CPaiEx none;
    return i >= 0 && i < GetSize() ? m_Data[static_cast<std::size_t>(i)] : none;
}

void CPaiExArray::SetAt(int i, const CPaiEx& element)
{
    if (i >= 0 && i < GetSize())
        m_Data[static_cast<std::size_t>(i)] = element;
}

void CPaiExArray::SetAtGrow(int i, const CPaiEx& element)
{
    if (i < 0)
        return;
    // Elements between the old end and i become default ones.
    if (i >= GetSize())
        SetSize(i + 1);
    m_Data[static_cast<std::size_t>(i)] = element;
}

int CPaiExArray::Add(const CPaiEx& element)
{
    const int index = GetSize();
    SetAtGrow(index, element);
    return index;
}

void CPaiExArray::Copy(const CPaiExArray& other)
{
    m_Data = other.m_Data;
    m_nGrowBy = other.m_nGrowBy;
    m_nCount = other.m_nCount;
}
