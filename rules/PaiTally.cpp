/*
 * Counts tiles by kind and, in the same byte array, by suit. Additions and removals from tiles,
 * hands, melds and forms all end in AddKind, which moves the kind's slot and its suit's slot by
 * the same amount. That lets the suit queries read a total instead of adding up kinds. Only Clear
 * and LoadFlat write slots directly.
 */
#include "rules/PaiTally.h"

#include "rules/Mentsu.h"
#include "rules/MentsuForm.h"
#include "rules/PaiMask.h"
#include "rules/Tehai.h"
#include "rules/Tehai18.h"

#include <algorithm>

void CPaiTally::Clear()
{
    for (int8_t& c : m_nCount)
        c = 0;
}

int CPaiTally::GetTotal() const
{
    int total = 0;
    for (int s = 0; s < kSuitCount; ++s)
        total += static_cast<uint8_t>(m_nCount[34 + s]);
    return total;
}

int CPaiTally::GetNumberCount(int number) const
{
    if (number < 0 || number > 8)
        return 0;
    return m_nCount[number] + m_nCount[9 + number] + m_nCount[18 + number];
}

int CPaiTally::CountUsedSuits(bool withHonours) const
{
    int n = 0;
    for (int s = 0; s < kSuitJihai; ++s)
        if (m_nCount[34 + s] != 0)
            ++n;
    if (withHonours && m_nCount[34 + kSuitJihai] != 0)
        ++n;
    return n;
}

int CPaiTally::GetMainSuitOfNumber(int number) const
{
    // 0 is also a real suit, so the answer does not reveal a bad number.
    if (number < 0 || number > 8)
        return 0;
    int best = 0;
    for (int s = 1; s < kSuitJihai; ++s)
        if (m_nCount[s * 9 + number] > m_nCount[best * 9 + number])
            best = s;
    return best;
}

void CPaiTally::AddKind(int kind, int n)
{
    // Kind 34 (no tile) lands on slot 34 and the honours total, as the record
    // layout has it; anything beyond is not a tile and is ignored.
    if (kind < 0 || kind > kNoPaiKind)
        return;
    m_nCount[kind] = static_cast<int8_t>(m_nCount[kind] + n);
    // Dividing by nine gives the suit: kind 13 moves slot 35, and honour kinds 27-33 move slot 37.
    const int total = 34 + kind / 9;
    m_nCount[total] = static_cast<int8_t>(m_nCount[total] + n);
}

void CPaiTally::AddPai(const CPai& tile, const CPaiMask* mask)
{
    // Without a mask each tile counts; with one, tiles outside it are passed over silently.
    if (mask == nullptr || mask->HasPai(tile))
        AddKind(tile.GetKind(), 1);
}

void CPaiTally::AddTehai(const CTehai& tehai, const CPaiMask* mask)
{
    for (const CPai& p : tehai.Tiles())
        AddPai(p, mask);
}

void CPaiTally::AddPaiList(const CTehai18& tiles, const CPaiMask* mask)
{
    for (const CPai& p : tiles.Tiles())
        AddPai(p, mask);
}

int CPaiTally::RemovePai(const CPai& tile, int n)
{
    const int kind = tile.GetKind();
    if (kind > kNoPaiKind)
        return 0;
    // Asking for 3 when 2 are held removes 2, and the answer lets the caller notice the shortfall.
    const int removed = std::min<int>(n, m_nCount[kind]);
    AddKind(kind, -removed);
    return removed;
}

void CPaiTally::AddFormTiles(const CPai& tile, int blockKind)
{
    const int x = tile.GetKind();
    switch (blockKind)
    {
    // The tile given is the lowest of the sequence, so kind 9 adds 9, 10 and 11. It must be a
    // number 1-7: nothing here stops x + 2 from reaching into the next suit.
    case kFormShuntsu: // sequence
        AddKind(x, 1);
        AddKind(x + 1, 1);
        AddKind(x + 2, 1);
        break;
    case kFormKoutsu: // triplet
        AddKind(x, 3);
        break;
    case kFormKantsu: // quad
        AddKind(x, 4);
        break;
    case kFormToitsu: // pair
    case kFormAtama:  // pair of a complete hand
        AddKind(x, 2);
        break;
    default:
        break;
    }
}

// Melds and forms share the same block kind codes, so one switch serves both.
void CPaiTally::AddMentsu(const CMentsu& meld) { AddFormTiles(meld.GetPai(), meld.GetKind()); }

void CPaiTally::AddForm(const CMentsuForm& form) { AddFormTiles(form.GetPai(), form.GetKind()); }

int CPaiTally::CountSuitKindsAtLeast(int suit, int n) const
{
    if (suit < 0 || suit >= kSuitCount)
        return 0;
    // The honours stop at seven because the next index, 3 * 9 + 7 = 34, is already the first suit
    // total and would be counted as a kind.
    const int kinds = suit == kSuitJihai ? 7 : 9;
    int found = 0;
    for (int i = 0; i < kinds; ++i)
        if (m_nCount[suit * 9 + i] >= n)
            ++found;
    return found;
}

int CPaiTally::CountKindsAtLeast(int n) const
{
    int found = 0;
    for (int s = 0; s < kSuitCount; ++s)
        found += CountSuitKindsAtLeast(s, n);
    return found;
}

void CPaiTally::SaveFlat(platform::CByteWriter& w) const
{
    for (int8_t c : m_nCount)
        w.I8(c);
}

bool CPaiTally::LoadFlat(platform::CByteReader& r)
{
    int8_t loaded[kSlots];
    for (int8_t& c : loaded)
        c = r.I8();
    if (!r.Ok())
        return false;
    // Copied only after the whole record was read, so a short one leaves the tally as it was.
    for (int i = 0; i < kSlots; ++i)
        m_nCount[i] = loaded[i];
    return true;
}
