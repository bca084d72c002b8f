/*
 * Edits, shuffles and serialises a concealed hand held in a fixed array whose first Used() slots
 * are the tiles. Removal closes gaps at once, because the loops and the saved form cover those
 * slots alone. Loading checks the record before touching the hand, then rebuilds it through
 * Append.
 */
#include "rules/Tehai.h"

#include "platform/Random.h"
#include "rules/MentsuForm.h"
#include "rules/RipaiOrder.h"

void CTehai::Copy(const CTehai& other)
{
    if (this == &other)
        return;
    for (int i = 0; i < other.Used(); ++i)
        m_Pai[i] = other.m_Pai[i];
    m_nCount = other.Used();
    m_nMax = kCapacity;
}

int CTehai::Remove(const CPai& tile, int n)
{
    int removed = 0;
    while (removed < n)
    {
        const int i = Find(tile);
        if (i < 0)
            break;
        // Shifts later tiles down in order: with 5 tiles and i = 1, slots 2 to 4 move to 1 to 3,
        // and slot 4 drops out of the count.
        for (int j = i; j + 1 < Used(); ++j)
            m_Pai[j] = m_Pai[j + 1];
        --m_nCount;
        ++removed;
    }
    return removed;
}

int CTehai::SumNumbers() const
{
    int sum = 0;
    // GetNumber counts from 0, so a 1, a 5 and a 9 sum to 15.
    for (const CPai& p : Tiles())
        if (p.IsNumberTile())
            sum += p.GetNumber() + 1;
    return sum;
}

void CTehai::Sort(const CRipaiOrder& order) { order.Sort(Tiles()); }

void CTehai::Shuffle(int swaps, bool keepLast)
{
    int m = Used();
    if (keepLast && m > 1)
        --m;
    if (m <= 0)
        return; // an empty hand has nothing to draw from
    for (int k = 0; k < swaps; ++k)
    {
        // Separate statements fix the order of the draws; equal indices leave the hand unchanged
        // but still use two.
        const int i = RandomInt(m);
        const int j = RandomInt(m);
        const CPai t = m_Pai[i];
        m_Pai[i] = m_Pai[j];
        m_Pai[j] = t;
    }
}

void CTehai::AddFormTiles(const CPai& tile, int blockKind)
{
    const int x = tile.GetKind();
    Append(tile);
    switch (blockKind)
    {
    case kFormShuntsu: // sequence
        Append(CPai(x + 1, false));
        Append(CPai(x + 2, false));
        break;
    case kFormToitsu: // pair
    case kFormAtama:  // pair of a complete hand
        Append(CPai(x, false));
        break;
    case kFormRyanmen: // two-sided partial
    case kFormPenchan: // edge partial
        Append(CPai(x + 1, false));
        break;
    case kFormKanchan3: // double-gap partial
        // Kind 2 yields 2, 6, 4: the far tile precedes the middle one.
        Append(CPai(x + 4, false));
        Append(CPai(x + 2, false));
        break;
    case kFormKanchan: // gap partial
        Append(CPai(x + 2, false));
        break;
    case kFormKoutsu: // triplet
    case kFormKantsu: // quad: a hand holds three of its tiles
        Append(CPai(x, false));
        Append(CPai(x, false));
        break;
    default:
        break;
    }
}

void CTehai::SaveFlat(platform::CByteWriter& w) const
{
    for (const CPai& p : Tiles())
        w.U8(p.GetCode());
    // With 13 tiles this skips 1 + 2 bytes, and 13 + 3 + 4 makes 20.
    w.Skip(static_cast<std::size_t>(kCapacity - Used()) + 2);
    w.U32(static_cast<uint32_t>(Used()));
}

bool CTehai::LoadFlat(platform::CByteReader& r)
{
    uint8_t codes[kCapacity];
    // Takes all 14 codes whatever the count, so the record size stays fixed.
    r.Bytes(codes, sizeof codes);
    r.Skip(2);
    const uint32_t count = r.U32();
    if (!r.Ok())
        return false;
    // The record comes from a game file or a peer: the count is checked before
    // any slot is filled.
    if (count > static_cast<uint32_t>(kCapacity))
    {
        r.Fail();
        return false;
    }
    // Codes from count on go unchecked, as SaveFlat never writes them.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!IsValidPaiCode(codes[i]))
        {
            r.Fail();
            return false;
        }
    }
    m_nCount = 0;
    m_nMax = kCapacity;
    for (uint32_t i = 0; i < count; ++i)
        Append(CPai::FromCode(codes[i]));
    return true;
}
