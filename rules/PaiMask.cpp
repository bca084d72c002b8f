/*
 * Stores a set of tile kinds as one word of rank bits per suit and does set operations word by
 * word. The number suits share one full pattern and the honours have a shorter one, so the honours
 * word is often handled apart from the loop. The Apply methods change a mask that is already
 * filled in, so their result depends on what it held before.
 */
#include "rules/PaiMask.h"

#include "rules/RankMask.h"

void CPaiMask::Clear()
{
    for (uint32_t& w : m_Mask)
        w = 0;
}

void CPaiMask::SetAll()
{
    for (int s = 0; s < kSuitJihai; ++s)
        m_Mask[s] = kRankMaskNumbers;
    m_Mask[kSuitJihai] = kRankMaskHonours;
}

void CPaiMask::Fill()
{
    for (uint32_t& w : m_Mask)
        w = kRankMaskNumbers;
}

void CPaiMask::Invert()
{
    // Exclusive-or with the full pattern flips just the bits that stand for tiles, and a second
    // call restores the mask.
    for (int s = 0; s < kSuitJihai; ++s)
        m_Mask[s] ^= kRankMaskNumbers;
    m_Mask[kSuitJihai] ^= kRankMaskHonours;
}

void CPaiMask::And(const CPaiMask& other)
{
    for (int s = 0; s < kSuitCount; ++s)
        m_Mask[s] &= other.m_Mask[s];
}

void CPaiMask::AddTerminals()
{
    for (int s = 0; s < kSuitJihai; ++s)
        m_Mask[s] |= kRankMaskTerminals;
}

void CPaiMask::SetSimples()
{
    // The honours word keeps its bits; a caller that wants no honours has to clear them itself.
    for (int s = 0; s < kSuitJihai; ++s)
        m_Mask[s] = kRankMaskSimples;
}

void CPaiMask::SetChantaRanks()
{
    for (int s = 0; s < kSuitJihai; ++s)
        m_Mask[s] = kRankMaskChanta;
}

int CPaiMask::CountBits() const
{
    int n = 0;
    for (uint32_t w : m_Mask)
        n += CountRankBits(w);
    return n;
}

int CPaiMask::CountCommon(const CPaiMask& other) const
{
    int n = 0;
    for (int s = 0; s < kSuitCount; ++s)
        n += CountRankBits(m_Mask[s] & other.m_Mask[s]);
    return n;
}

bool CPaiMask::TestBit(int rank, int suit) const
{
    // Only the rank needs a check here, before a bit is made from it; GetWord answers 0 for a suit
    // outside the four words.
    if (rank < 0)
        return false;
    return (GetWord(suit) & RankBit(rank)) != 0;
}

void CPaiMask::SetPai(const CPai& tile)
{
    const int suit = tile.GetSuit();
    if (suit < kSuitCount)
        m_Mask[suit] |= RankBit(tile.GetNumber());
}

bool CPaiMask::HasRun(const CPai& tile) const
{
    // Numbers count from 0, so 6 is the 7, the last start of a run: 7-8-9 tests bits 6, 7 and 8.
    if (!tile.IsNumberTile() || tile.GetNumber() > 6)
        return false;
    const int s = tile.GetSuit();
    const int n = tile.GetNumber();
    return TestBit(n, s) && TestBit(n + 1, s) && TestBit(n + 2, s);
}

void CPaiMask::ApplyTileCond(int condition)
{
    switch (condition)
    {
    case kTileCondNumber:
        m_Mask[kSuitJihai] = 0;
        break;
    case kTileCondHonour:
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] = 0;
        break;
    case kTileCondSimple:
        // Flipping the 1 and the 9 leaves 2-8 on a full mask.
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] ^= kRankMaskTerminals;
        m_Mask[kSuitJihai] = 0;
        break;
    case kTileCondTerminal:
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] &= kRankMaskTerminals;
        m_Mask[kSuitJihai] = 0;
        break;
    case kTileCondYaochu:
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] &= kRankMaskTerminals;
        m_Mask[kSuitJihai] &= kRankMaskHonours;
        break;
    // An unknown condition restricts nothing.
    default:
        break;
    }
}

void CPaiMask::ApplyRunCond(int condition)
{
    if (condition == kRunCondTerminal)
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] &= kRankMaskChanta;
    else if (condition == kRunCondSimple)
        for (int s = 0; s < kSuitJihai; ++s)
            m_Mask[s] &= kRankMaskSimples;
    // Runs exist in the number suits alone, so the honours go even when the condition matches
    // neither branch above.
    m_Mask[kSuitJihai] = 0;
}
