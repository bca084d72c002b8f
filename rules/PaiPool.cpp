/*
 * Counts the copies of each tile kind still unseen. Reset starts them at four, RemoveTehai takes a
 * hand's tiles off, and the run and number queries read what is left.
 */
#include "rules/PaiPool.h"

#include "rules/Tehai.h"

void CPaiPool::Reset() { m_nCount.fill(4); }

void CPaiPool::RemoveTehai(const CTehai& tehai)
{
    for (const CPai& p : tehai.Tiles())
        if (p.GetKind() < kPaiKinds)
            --m_nCount[static_cast<std::size_t>(p.GetKind())];
}

int CPaiPool::CountNumberInSuits(int number) const
{
    if (number < 0 || number > 8)
        return 0;
    // Each suit spans nine kinds, so number 4 adds kinds 4, 13 and 22.
    return GetKindCount(number) + GetKindCount(9 + number) + GetKindCount(18 + number);
}

bool CPaiPool::CanMakeRun(const CPai& tile, int n) const
{
    // Stopping at index 6 keeps k + 2 inside the suit.
    if (!tile.IsNumberTile() || tile.GetNumber() > 6)
        return false;
    const int k = tile.GetKind();
    return GetKindCount(k) >= n && GetKindCount(k + 1) >= n && GetKindCount(k + 2) >= n;
}

void CPaiPool::SaveFlat(platform::CByteWriter& w) const
{
    for (int32_t c : m_nCount)
        w.I32(c);
}

bool CPaiPool::LoadFlat(platform::CByteReader& r)
{
    Counts loaded{};
    for (int32_t& c : loaded)
        c = r.I32();
    // A short record leaves the pool unchanged.
    if (!r.Ok())
        return false;
    m_nCount = loaded;
    return true;
}
