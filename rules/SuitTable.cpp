#include "rules/SuitTable.h"

#include <algorithm>

namespace
{
struct RankTables
{
    // tail[i][r]: the count vectors of positions i-8 holding at most r tiles.
    int tail[10][kSuitTableTiles + 1] = {};
    // below[i][r][c]: the vectors of positions i-8 with at most r tiles that hold fewer than c
    // at position i (they come before those holding c).
    int below[9][kSuitTableTiles + 1][5] = {};
};

constexpr RankTables MakeRankTables()
{
    RankTables t;
    for (int r = 0; r <= kSuitTableTiles; ++r)
        t.tail[9][r] = 1;
    for (int i = 8; i >= 0; --i)
    {
        for (int r = 0; r <= kSuitTableTiles; ++r)
        {
            int sum = 0;
            for (int v = 0; v <= 4; ++v)
            {
                t.below[i][r][v] = sum;
                if (v <= r)
                    sum += t.tail[i + 1][r - v];
            }
            t.tail[i][r] = sum;
        }
    }
    return t;
}

constexpr RankTables kRank = MakeRankTables();
static_assert(kRank.tail[0][kSuitTableTiles] == kSuitPatternCount);

constexpr int kHeadPositions = 5;

// The part of the index of positions from..to-1 holding the counts of `key` (base 5, the first
// most significant) with `left` tiles to share; -1 when they hold more.
constexpr int PartIndex(int from, int to, int key, int& left)
{
    int divisor = 1;
    for (int i = from + 1; i < to; ++i)
        divisor *= 5;
    int index = 0;
    for (int i = from; i < to; ++i, divisor /= 5)
    {
        const int c = key / divisor % 5;
        if (c > left)
            return -1;
        index += kRank.below[i][left][c];
        left -= c;
    }
    return index;
}

constexpr SuitIndexTables MakeIndexTables()
{
    SuitIndexTables t{};
    for (int key = 0; key < t.kHeadKeys; ++key)
    {
        int left = kSuitTableTiles;
        const int index = PartIndex(0, kHeadPositions, key, left);
        t.head[key] = index < 0 ? -1 : index + (kSuitTableTiles - left) * t.kTilesUnit;
    }
    for (int r = 0; r <= kSuitTableTiles; ++r)
    {
        for (int key = 0; key < t.kTailKeys; ++key)
        {
            int left = r;
            t.tail[r][key] = PartIndex(kHeadPositions, 9, key, left);
        }
    }
    return t;
}
} // namespace

constexpr SuitIndexTables kSuitIndexTables = MakeIndexTables();

SuitSummary SummariseSuitReadings(std::span<const SuitReading> readings)
{
    SuitSummary s{};
    std::fill(std::begin(s.free), std::end(s.free), int8_t{-1});
    std::fill(std::begin(s.withHead), std::end(s.withHead), int8_t{-1});
    for (const SuitReading& r : readings)
    {
        s.pairsAndTriplets = std::max<uint8_t>(s.pairsAndTriplets, static_cast<uint8_t>(r.toitsu + r.koutsu));
        if (r.mentsu >= SuitSummary::kSets)
        {
            s.moreSets = 1;
            continue;
        }
        const int m = r.mentsu;
        s.sets = static_cast<uint8_t>(s.sets | 1u << m);
        s.free[m] = std::max(s.free[m], static_cast<int8_t>(r.free));
        s.withHead[m] = std::max(s.withHead[m], r.withHead);
        if (r.toitsu == 0)
            s.noPair = static_cast<uint8_t>(s.noPair | 1u << m);
        if (r.toitsu == 1)
            s.onePair = static_cast<uint8_t>(s.onePair | 1u << m);
    }
    return s;
}
