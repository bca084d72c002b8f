#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

// The least-shanten search reads every number suit of a hand in all its ways. What it needs of
// one suit depends only on the suit's nine counts, so a generator run at build time reads every
// count vector of up to kSuitTableTiles tiles with the direct analysis and stores what the
// search needs of its readings (a SuitSummary); the search looks it up. The honours, whose one
// reading depends only on their seven counts, are tabled the same way.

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

// What the least-shanten search needs of all the readings of a suit, and the winning-kinds search
// of its best reading. A hand's normal-form
// shanten depends on a combination of readings only through its sum of sets, its pairs (only
// whether exactly one, for a complete hand), the sum of the free shapes, and that sum with one
// part's free shapes replaced by its shapes with a head; the seven-pairs shanten only through
// the sum of pairs and triplets. So per number of sets only the most of each is kept.
struct SuitSummary
{
    static constexpr int kSets = 5;

    // The most free shapes of a reading with that many sets; -1 when no reading has as many.
    int8_t free[kSets];
    // The most shapes with a head of a reading with that many sets; -1 when none holds a pair.
    int8_t withHead[kSets];
    // Bit n: a reading with n sets holds no pair / exactly one pair.
    uint8_t noPair;
    uint8_t onePair;
    // The most pairs plus triplets of any reading.
    uint8_t pairsAndTriplets;
    // 1 when a reading holds kSets or more sets (only a suit of more than 14 tiles can).
    uint8_t moreSets;
    // Bit n: a reading has n sets (free[n] is not -1).
    uint8_t sets;
    // For the winning kinds: the state of the suit's best-first reading (sets only, sets and one
    // pair, or neither) and the ranks whose tile would make the suit sets only / sets and one
    // pair.
    uint8_t waitState;
    uint16_t toSets;
    uint16_t toSetsAndPair;

    bool operator==(const SuitSummary&) const = default;
};

// The summary of a suit's readings (at least one); the winning-kinds fields are left 0.
SuitSummary SummariseSuitReadings(std::span<const SuitReading> readings);

constexpr int kSuitTableTiles = 14;
// Count vectors of nine counts 0-4 with at most kSuitTableTiles tiles.
constexpr int kSuitPatternCount = 405350;
// Count vectors of the seven honours, each 0-4, in base 5 (the first count most significant).
constexpr int kHonourPatternCount = 78125;

// The index below is a sum over the nine positions, split after the fifth: head[key] is the
// part of the first five counts (key: the counts in base 5) plus their tiles times kTilesUnit,
// -1 over kSuitTableTiles tiles; tail[left][key] the part of the last four with `left` tiles to
// share, -1 when they hold more.
struct SuitIndexTables
{
    static constexpr int kHeadKeys = 3125;
    static constexpr int kTailKeys = 625;
    static constexpr int kTilesUnit = 1 << 24;

    int head[kHeadKeys];
    int tail[kSuitTableTiles + 1][kTailKeys];
};
extern const SuitIndexTables kSuitIndexTables;

// The index of a count vector among all tabled ones in lexicographic order (the first count
// most significant); -1 when a count is out of 0-4 or the suit holds more than
// kSuitTableTiles tiles.
inline int SuitPatternIndex(const std::array<uint8_t, 9>& c)
{
    // Eight counts at a time: a byte's top bit is set when it is 5 or more.
    uint64_t x = 0;
    std::memcpy(&x, c.data(), 8);
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kFiveUp = 0x7B7B7B7B7B7B7B7Bull;
    if (((((x & kLow7) + kFiveUp) | x) & ~kLow7) != 0 || c[8] > 4)
        return -1;
    const SuitIndexTables& t = kSuitIndexTables;
    const int head = t.head[(((c[0] * 5 + c[1]) * 5 + c[2]) * 5 + c[3]) * 5 + c[4]];
    if (head < 0)
        return -1;
    const int tail = t.tail[kSuitTableTiles - head / t.kTilesUnit][((c[5] * 5 + c[6]) * 5 + c[7]) * 5 + c[8]];
    return tail < 0 ? -1 : head % t.kTilesUnit + tail;
}
// The honours' counts in base 5; -1 when a count is out of 0-4 or there are more than
// kSuitTableTiles tiles.
inline int HonourPatternIndex(const std::array<uint8_t, 7>& counts)
{
    int key = 0;
    int tiles = 0;
    unsigned over = 0;
    for (const uint8_t c : counts)
    {
        over |= c > 4 ? 1u : 0u;
        key = key * 5 + c;
        tiles += c;
    }
    return over != 0 || tiles > kSuitTableTiles ? -1 : key;
}

// The table the generator writes: the distinct summaries, and per pattern and per honour
// pattern the number of its summary, 16 bits little-endian. A program without a table (the
// generator itself) has no summaries.
struct SuitTableData
{
    const SuitSummary* summaries;
    int summaryCount;
    const char* patternSummary; // kSuitPatternCount numbers
    const char* honourSummary;  // kHonourPatternCount numbers
};
extern const SuitTableData kSuitTableData;

// A tabled summary; null when the index is out of range or names none.
inline const SuitSummary* LookUpSummary(const char* numbers, int index, int count)
{
    const SuitTableData& t = kSuitTableData;
    if (index < 0 || index >= count || t.summaryCount == 0)
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(numbers) + 2 * index;
    const unsigned id = bytes[0] | static_cast<unsigned>(bytes[1]) << 8;
    return id < static_cast<unsigned>(t.summaryCount) ? &t.summaries[id] : nullptr;
}

// The tabled summaries; null when the index is out of range, or the program has no table.
inline const SuitSummary* LookUpSuitSummary(int patternIndex)
{
    return LookUpSummary(kSuitTableData.patternSummary, patternIndex, kSuitPatternCount);
}
inline const SuitSummary* LookUpHonourSummary(int honourIndex)
{
    return LookUpSummary(kSuitTableData.honourSummary, honourIndex, kHonourPatternCount);
}
