#include "rules/RipaiOrder.h"

namespace
{
// Same-suit order by number: the smaller first; on equal numbers the red
// copy first, and unflagged copies keep their places.
bool NumberBefore(const CPai& a, const CPai& b)
{
    if (a.GetNumber() < b.GetNumber())
        return true;
    if (a.GetNumber() > b.GetNumber())
        return false;
    if (a.IsFlagged())
        return true;
    return !b.IsFlagged();
}
} // namespace

int CRipaiOrder::GetSuitRank(int suit) const
{
    for (int i = 0; i < 4; ++i)
        if (m_nSuit[i] == suit)
            return i;
    return 4;
}

bool CRipaiOrder::IsBefore(const CPai& a, const CPai& b) const
{
    const int ra = GetSuitRank(a.GetSuit());
    const int rb = GetSuitRank(b.GetSuit());
    if (ra == 4 && rb != 4)
        return false;
    if (IsNoSort())
        return true;
    if (ra < rb)
        return true;
    if (ra > rb)
        return false;
    if (a.GetSuit() == 4)
        return true; // a code outside the 35 kinds
    if (a.GetSuit() < kSuitJihai)
        return NumberBefore(a, b);

    // Honours: 0-3 winds, 4-6 dragons; the no-tile code (index 7) sorts as a
    // dragon after red.
    const bool aWind = a.GetNumber() <= kHonourNorth;
    const bool bWind = b.GetNumber() <= kHonourNorth;
    if (aWind && bWind)
        return a.GetNumber() <= b.GetNumber();
    if (aWind)
        return !IsDragonsFirst();
    if (bWind)
        return IsDragonsFirst();
    return NumberBefore(a, b);
}

void CRipaiOrder::Sort(std::span<CPai> tiles) const
{
    const std::size_t n = tiles.size();
    for (std::size_t p = 0; p + 1 < n; ++p)
    {
        CPai cur = tiles[p];
        for (std::size_t j = p + 1; j < n; ++j)
        {
            if (!IsBefore(cur, tiles[j]))
            {
                const CPai t = tiles[j];
                tiles[j] = cur;
                cur = t;
            }
        }
        tiles[p] = cur;
    }
}

void CRipaiOrder::SetSuitOrder(int first, int second, int third, int fourth)
{
    m_nSuit[0] = first;
    m_nSuit[1] = second;
    m_nSuit[2] = third;
    m_nSuit[3] = fourth;
}

void CRipaiOrder::SaveFlat(platform::CByteWriter& w) const
{
    for (int32_t s : m_nSuit)
        w.I32(s);
    w.I32(m_nDragonsFirst);
    w.I32(m_nNoSort);
}

bool CRipaiOrder::LoadFlat(platform::CByteReader& r)
{
    int32_t values[6];
    for (int32_t& v : values)
        v = r.I32();
    if (!r.Ok())
        return false;
    // Any suit index is harmless: one outside 0-3 is simply never found.
    for (int i = 0; i < 4; ++i)
        m_nSuit[i] = values[i];
    m_nDragonsFirst = values[4];
    m_nNoSort = values[5];
    return true;
}
