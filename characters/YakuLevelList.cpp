/*
 * Keeps a seat's yaku estimates in a fixed array, ranks them and stores them as a block of
 * constant size. Add only appends, so Sort must run before the first entry is the strongest.
 * LoadFlat reads the layout SaveFlat writes and replaces the list only once the whole block has
 * passed its checks.
 */
#include "characters/YakuLevelList.h"

#include "platform/ByteIO.h"
#include "rules/Yaku.h"
#include "rules/YakuTable.h"

#include <array>
#include <utility>

namespace
{
// An id the table does not know ranks as having no mangan.
int ManganOf(const CYakuTable& table, uint8_t id)
{
    const CYaku* yaku = table.GetYaku(id);
    return yaku != nullptr ? yaku->m_bMangan : 0;
}

// True when entry a sorts below entry b.
bool Below(const CYakuLevelEntry& a, const CYakuLevelEntry& b, const CYakuTable& table)
{
    if (a.m_nPercent != b.m_nPercent)
        return a.m_nPercent < b.m_nPercent;
    const int ma = ManganOf(table, a.m_bID);
    const int mb = ManganOf(table, b.m_bID);
    if (ma != mb)
        return ma < mb;
    const int va = table.GetYakuValue(a.m_bID, nullptr, false);
    const int vb = table.GetYakuValue(b.m_bID, nullptr, false);
    if (va != vb)
        return va < vb;
    // With all else equal, id 15 sorts below id 9, so 9 comes first.
    return a.m_bID > b.m_bID;
}
} // namespace

CYakuLevelEntry CYakuLevelList::GetAt(int i) const
{
    return i >= 0 && i < m_nCount ? m_Entry[static_cast<std::size_t>(i)] : CYakuLevelEntry();
}

int CYakuLevelList::Add(int id, int percent)
{
    if (m_nCount < kCapacity)
        m_Entry[static_cast<std::size_t>(m_nCount++)] = {static_cast<uint8_t>(id),
                                                         static_cast<int16_t>(percent)};
    return m_nCount;
}

void CYakuLevelList::Sort(const CYakuTable& table)
{
    // Pass i swaps the greatest remaining entry into place i, which is final afterwards.
    for (int i = 0; i < m_nCount; ++i)
        for (int j = i + 1; j < m_nCount; ++j)
            if (Below(m_Entry[static_cast<std::size_t>(i)], m_Entry[static_cast<std::size_t>(j)], table))
                std::swap(m_Entry[static_cast<std::size_t>(i)], m_Entry[static_cast<std::size_t>(j)]);
}

void CYakuLevelList::SaveFlat(platform::CByteWriter& out) const
{
    out.I32(m_nCount);
    // The entries are encoded into one block and written at once: the seat
    // readings hold sixteen of these lists, rewritten at every state change.
    std::array<uint8_t, kEntryFlatSize * kCapacity> block;
    uint8_t* p = block.data();
    // All 255 slots are written, also those past the count, which keeps the block's size constant.
    for (const CYakuLevelEntry& e : m_Entry)
    {
        // Widening through the signed type first keeps a negative percentage intact: -1 becomes
        // four bytes of 255.
        const auto percent = static_cast<uint32_t>(static_cast<int32_t>(e.m_nPercent));
        p[0] = e.m_bID;
        p[1] = 0;
        p[2] = 0;
        p[3] = 0;
        p[4] = static_cast<uint8_t>(percent);
        p[5] = static_cast<uint8_t>(percent >> 8);
        p[6] = static_cast<uint8_t>(percent >> 16);
        p[7] = static_cast<uint8_t>(percent >> 24);
        p += kEntryFlatSize;
    }
    out.Bytes(block.data(), block.size());
}

bool CYakuLevelList::LoadFlat(platform::CByteReader& in)
{
    const int32_t count = in.I32();
    std::array<CYakuLevelEntry, kCapacity> entries{};
    bool ok = in.Ok() && count >= 0 && count <= kCapacity;
    for (int i = 0; i < kCapacity; ++i)
    {
        CYakuLevelEntry& e = entries[static_cast<std::size_t>(i)];
        e.m_bID = in.U8();
        in.Skip(3);
        const int32_t percent = in.I32();
        // The id is checked only for listed entries, because an empty slot carries 255 and would
        // fail. The percentage must fit in every slot, since all of them are narrowed to 16 bits.
        if (percent < INT16_MIN || percent > INT16_MAX || (i < count && e.m_bID >= kCapacity))
            ok = false;
        e.m_nPercent = static_cast<int16_t>(percent);
    }
    if (!ok || !in.Ok())
    {
        // Marks the reader as failed even when the bytes were there but their values were refused.
        in.Fail();
        return false;
    }
    m_Entry = entries;
    m_nCount = count;
    return true;
}
