#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of bits over 32-bit words with an exact count of the set bits. The
// thinking keeps one of 115 bits per seat reading for the reasons its last
// decisions found.
class CBitSet
{
public:
    CBitSet() = default;

    // Room for n bits, all clear.
    void SetSize(int n);
    int GetLength() const { return m_nLength; }
    int GetCount() const { return m_nCount; }

    // Sets or clears bit i (0 <= i < length); a bit already in the requested
    // state changes nothing, so the count stays exact. Out of range: nothing.
    void SetBit(int i, bool on)
    {
        if (i < 0 || i >= m_nLength)
            return;
        uint32_t& word = m_Words[static_cast<std::size_t>(i / 32)];
        const uint32_t mask = 1u << (i % 32);
        if (((word & mask) != 0) == on)
            return;
        word ^= mask;
        m_nCount += on ? 1 : -1;
    }
    // False for a negative or out-of-range i.
    bool TestBit(int i) const
    {
        if (i < 0 || i >= m_nLength)
            return false;
        return (m_Words[static_cast<std::size_t>(i / 32)] >> (i % 32) & 1u) != 0;
    }
    void ClearAll();

    bool operator==(const CBitSet& other) const = default;

private:
    std::vector<uint32_t> m_Words;
    int32_t m_nCount = 0;
    int16_t m_nLength = 0;
};

// Single-word forms; a negative or too large n is ignored (FALSE).
void SetBit(uint32_t& word, int n, bool on);
bool TestBit(uint32_t word, int n);
