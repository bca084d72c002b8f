#pragma once

#include <array>
#include <cstdint>
#include <span>

// The least-shanten search reads every number suit of a hand in all its ways. What it needs of
// one reading depends only on the suit's nine counts, so a generator run at build time reads
// every count vector of up to kSuitTableTiles tiles with the direct analysis and stores the
// distinct readings of each; the search looks them up.

// One reading of a suit: its sets, triplets and pairs, and the two-tile shapes its rest holds
// without a head (`free`) and with one of its pairs as the head (`withHead`, -1 none).
struct SuitReading
{
    uint8_t mentsu = 0;
    uint8_t koutsu = 0;
    uint8_t toitsu = 0;
    uint8_t free = 0;
    int8_t withHead = -1;

    auto operator<=>(const SuitReading&) const = default;
};

constexpr int kSuitTableTiles = 14;
// Count vectors of nine counts 0-4 with at most kSuitTableTiles tiles.
constexpr int kSuitPatternCount = 405350;

// The index of a count vector among all tabled ones in lexicographic order (the first count
// most significant); -1 when a count is out of 0-4 or the suit holds more than
// kSuitTableTiles tiles.
int SuitPatternIndex(const std::array<uint8_t, 9>& counts);

// The distinct readings of a pattern, in ascending order; empty when the program has no table
// (the generator itself) or the index is out of range.
std::span<const SuitReading> LookUpSuitReadings(int patternIndex);
