#pragma once

#include "rules/Pai.h"

#include <cstdint>

// A set of tile kinds as four rank masks indexed by suit: nine bits for each
// number suit, seven for the honours.
class CPaiMask
{
public:
    uint32_t GetWord(int suit) const { return suit >= 0 && suit < kSuitCount ? m_Mask[suit] : 0; }
    void SetWord(int suit, uint32_t word)
    {
        if (suit >= 0 && suit < kSuitCount)
            m_Mask[suit] = word;
    }
    bool operator==(const CPaiMask& other) const = default;

    void Clear();
    // Every tile: number suits 511, honours 127.
    void SetAll();
    // All four words 511.
    void Fill();
    // Each word exclusive-or the SetAll value.
    void Invert();
    void And(const CPaiMask& other);
    // Adds the 1 and the 9 of the three number suits.
    void AddTerminals();
    // The number suits become 2-8.
    void SetSimples();
    // The number suits become 1-3 and 7-9.
    void SetChantaRanks();
    // Set bits over the four words (nine per word at most).
    int CountBits() const;
    int CountCommon(const CPaiMask& other) const;
    bool TestBit(int rank, int suit) const;
    void SetPai(const CPai& tile);
    bool HasPai(const CPai& tile) const { return TestBit(tile.GetNumber(), tile.GetSuit()); }
    // True when the tile and the next two numbers of its suit are set; never
    // for honours or for the numbers 8 and 9.
    bool HasRun(const CPai& tile) const;
    // Restricts the mask to a tile condition of the yaku definitions.
    void ApplyTileCond(int condition);
    // Restricts the mask to a run condition; honours are always cleared.
    void ApplyRunCond(int condition);

private:
    uint32_t m_Mask[kSuitCount] = {};
};
