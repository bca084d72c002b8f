/*
 * Sizes and clears a set of bits kept in 32-bit words, and sets or tests single bits of a word.
 */
#include "characters/BitSet.h"

#include <algorithm>

void CBitSet::SetSize(int n)
{
    const int length = std::max(n, 0);
    // Rounds up to whole words: 32 bits take one, 33 take two.
    m_Words.assign(static_cast<std::size_t>(length == 0 ? 0 : (length - 1) / 32 + 1), 0u);
    m_nCount = 0;
    m_nLength = static_cast<int16_t>(length);
}

void CBitSet::ClearAll()
{
    std::fill(m_Words.begin(), m_Words.end(), 0u);
    m_nCount = 0;
}

void SetBit(uint32_t& word, int n, bool on)
{
    // Shifting by 32 or more would be undefined.
    if (n < 0 || n >= 32)
        return;
    if (on)
        word |= 1u << n;
    else
        word &= ~(1u << n);
}

bool TestBit(uint32_t word, int n) { return n >= 0 && n < 32 && (word >> n & 1u) != 0; }
