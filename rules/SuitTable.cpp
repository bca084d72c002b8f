#include "rules/SuitTable.h"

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
} // namespace

int SuitPatternIndex(const std::array<uint8_t, 9>& counts)
{
    int left = kSuitTableTiles;
    int index = 0;
    for (int i = 0; i < 9; ++i)
    {
        const int c = counts[static_cast<std::size_t>(i)];
        if (c > 4 || c > left)
            return -1;
        index += kRank.below[i][left][c];
        left -= c;
    }
    return index;
}
