#pragma once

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
    void SetBit(int i, bool on);
    // False for a negative or out-of-range i.
    bool TestBit(int i) const;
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
