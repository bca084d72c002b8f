/*
 * Answers questions about which ranks of a suit are held, with each suit packed into the bits of
 * one word so that a shape test is a few bit operations. Runs and gaps are found by sliding small
 * windows over bits 0-8, and the ranks that complete a run come from a table worked out at compile
 * time. ClassifyRankShape goes further: it mirrors high ranks onto low ones and then walks an
 * ordered chain of tests in which each step relies on the earlier ones having failed.
 */
#include "rules/RankMask.h"

#include "rules/PaiList.h"

#include <algorithm>
#include <array>
#include <bit>

namespace
{
constexpr uint32_t kPresets[] = {7, 257, 455, 448, 127, 254, 127, 6, 21, 65, 62};

// Runs of three to nine consecutive ranks, then two runs of at least three
// with a gap between them.
constexpr uint32_t kRunPatterns[kRunPatternCount] = {
    7,   14,  28,  56,  112, 224, 448,                                         // three
    15,  30,  60,  120, 240, 480,                                              // four
    31,  62,  124, 248, 496,                                                   // five
    63,  126, 252, 504,                                                        // six
    127, 254, 508,                                                             // seven
    255, 510,                                                                  // eight
    511,                                                                       // nine
    119, 231, 455, 238, 462, 476, 495, 247, 487, 494, 478, 463, 239, 503, 479, // split
};

bool Has(uint32_t word, int rank) { return (word & RankBit(rank)) != 0; }
} // namespace

void SetRankMaskPreset(uint32_t& word, int preset)
{
    // Small masks cannot be stored as themselves: 5 picks preset 5 and gives 254, while 11 is past
    // the table and is stored as 11.
    if (preset >= 0 && preset < static_cast<int>(std::size(kPresets)))
        word = kPresets[preset];
    else
        word = static_cast<uint32_t>(preset);
}

void SetRankMaskRange(uint32_t& word, int rank, int distance)
{
    const int lo = std::max(0, rank - distance);
    const int hi = std::min(8, rank + distance);
    for (int r = lo; r <= hi; ++r)
        word |= RankBit(r);
}

int CountRankBits(uint32_t word) { return std::popcount(word & kRankMaskNumbers); }

int FindNthRank(uint32_t word, int n)
{
    // With word 22 (ranks 1, 2 and 4) and n = 2 the answer is 2. An n of 0 or less never matches
    // the count and gives kNoRank.
    int seen = 0;
    for (int r = 0; r < 9; ++r)
        if (Has(word, r) && ++seen == n)
            return r;
    return kNoRank;
}

uint32_t MirrorRankMask(uint32_t word)
{
    uint32_t out = 0;
    for (int r = 0; r < 9; ++r)
        if (Has(word, r))
            out |= RankBit(8 - r);
    return out;
}

namespace
{
constexpr uint32_t RunCoverOf(uint32_t word)
{
    uint32_t cover = 0;
    // Start 6 is the last that fits (6-8). Overlapping runs merge: word 15 holds 7 and 14, so its
    // cover is 15, while word 27 holds no run and gives 0.
    for (int i = 0; i <= 6; ++i)
    {
        const uint32_t run = 7u << i;
        if ((word & run) == run)
            cover |= run;
    }
    return cover;
}

constexpr uint32_t RunWaitsOf(uint32_t word)
{
    uint32_t waits = 0;
    // The window is shifted left by r + 6 and back by 8, a net r - 2 without a negative shift
    // count: r = 0 gives ranks 0-2, r = 8 gives 6-8.
    for (int r = 0; r < 9; ++r)
    {
        if ((word & RankBit(r)) != 0)
            continue;
        // The ranks within two of r, clamped to 1-9.
        const uint32_t near = ((0x1fu << (r + 6)) >> 8) & kRankMaskNumbers;
        // No run fits in the five-rank window without r, so a non-empty cover means that r
        // completes one. Word 6 (ranks 1 and 2) gives waits at 0 and 3, mask 9.
        if (std::popcount(RunCoverOf((word & near) | RankBit(r))) > 2)
            waits |= RankBit(r);
    }
    return waits;
}

// The answer depends only on ranks 1-9, so every word of them is worked out at compile time.
constexpr std::array<uint16_t, 512> MakeRunWaitsTable()
{
    std::array<uint16_t, 512> table{};
    for (uint32_t word = 0; word < 512; ++word)
        table[word] = static_cast<uint16_t>(RunWaitsOf(word));
    return table;
}

constexpr std::array<uint16_t, 512> kRunWaits = MakeRunWaitsTable();
} // namespace

uint32_t GetRunCover(uint32_t word) { return RunCoverOf(word); }

uint32_t GetRunWaits(uint32_t word) { return kRunWaits[word & kRankMaskNumbers]; }

int FindRunPattern(uint32_t word)
{
    // The match is exact, so a stray bit among 9-15 makes the search fail, while bits from 16 up
    // are ignored.
    const uint32_t key = word & 0xffff;
    for (int i = 0; i < kRunPatternCount; ++i)
        if (kRunPatterns[i] == key)
            return i;
    return -1;
}

uint32_t GetRunPattern(int index) { return index >= 0 && index < kRunPatternCount ? kRunPatterns[index] : 0; }

void AddListToRankMask(uint32_t& word, const CPaiList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i) >= 0)
            word |= RankBit(list.GetAt(i));
}

bool HasRankAtDistance(uint32_t word, int rank, int distance)
{
    const int lo = rank - distance;
    const int hi = rank + distance;
    return (lo >= 0 && Has(word, lo)) || (hi < 9 && Has(word, hi));
}

bool IsRankIsolated(uint32_t word, int rank, int distance)
{
    const int lo = std::max(0, rank - distance);
    const int hi = std::min(8, rank + distance);
    for (int r = lo; r <= hi; ++r)
        if (r != rank && Has(word, r))
            return false;
    return true;
}

int FindRyanmenStart(uint32_t word)
{
    // Starts 0 and 7 are left out because those pairs touch an end of the suit and wait on one
    // side only; FindPenchanStart finds them.
    for (int i = 1; i <= 6; ++i)
        if (Has(word, i) && Has(word, i + 1))
            return i;
    return kNoRank;
}

int FindKanchanStart(uint32_t word)
{
    for (int i = 0; i <= 6; ++i)
        if (Has(word, i) && Has(word, i + 2))
            return i;
    return kNoRank;
}

int FindKanchan3Start(uint32_t word)
{
    for (int i = 0; i <= 4; ++i)
        if (Has(word, i) && Has(word, i + 2) && Has(word, i + 4))
            return i;
    return kNoRank;
}

int FindPenchanStart(uint32_t word)
{
    if (Has(word, 0) && Has(word, 1))
        return 0;
    if (Has(word, 7) && Has(word, 8))
        return 7;
    return kNoRank;
}

int CountTerminalRanks(uint32_t word) { return (Has(word, 0) ? 1 : 0) + (Has(word, 8) ? 1 : 0); }

int ClassifyRankShape(uint32_t d, int b, uint32_t c)
{
    if (b > 4)
    {
        // Mirror so that the rules below only see ranks 0-4; a run starting
        // at s then starts at 6 - s.
        d = MirrorRankMask(d);
        c = MirrorRankMask(c << 2);
        b = 8 - b;
    }
    const auto H = [d](int r) { return r >= 0 && Has(d, r); };
    const auto S = [c](int r) { return r >= 0 && Has(c, r); };

    if (H(b + 1))
    {
        if (b > 0)
            return 5;
        return H(3) && !H(4) ? 0 : 8;
    }
    if (b > 0 && S(b + 1))
        return 5;
    if (b > 1 && H(b - 1))
        return 5;
    // Rank 4 is its own mirror image, so its lower side needs a test of its own: start 1 (ranks
    // 1-3) is the mirror of start 5, tested above.
    if (b == 4 && S(1))
        return 5;
    // From here b + 1 is not held, nor is b - 1 when b is above 1; what remains depends on gaps.
    if (!H(b + 2))
    {
        if (b < 4 && S(b + 2) && H(b + 5))
            return 7;
        if (b >= 2 && H(b - 2))
        {
            // With word 21, rank 4 and no runs read, ranks 0, 2 and 4 form a double gap and the
            // class is 6.
            if (b == 4)
                return H(1) ? 0 : (H(0) ? 6 : 7);
            return 7;
        }
        if (H(b + 3))
        {
            if (b == 0)
                return 11;
            if (b == 1 && H(0))
                return 7;
            return 0;
        }
        if (b == 1 && H(0))
            return 8;
        if (b == 0)
            return 0;
        return S(b + 2) ? 7 : 0;
    }
    if (b > 1 && H(b - 2))
        return 6;
    if (H(b + 4))
        return b > 3 || !H(b + 5) ? 6 : 7;
    if (H(b + 3))
    {
        if (b < 4 && H(b + 5))
            return 7;
        if (b == 0)
            return 11;
        // Word 26 (ranks 1, 3 and 4) with rank 1 and no runs read gives 10; adding rank 0 gives 8.
        if (b == 1)
            return H(0) ? 8 : 10;
        return 0;
    }
    return 7;
}
