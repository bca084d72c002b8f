/*
 * Checks the functions that treat one suit as a nine-bit word, where bit r stands for rank r and
 * so for tile number r + 1. Small masks with known answers pin down presets, counting, runs,
 * neighbour searches and shape classes. Where a rule can be stated simply, the tests go further:
 * waits are compared with a brute-force search over all 512 words, and shapes with their mirror
 * image.
 */
#include "rules/RankMask.h"

#include "rules/PaiList.h"

#include <bit>

#include "tests/rules/RulesTestUtil.h"

namespace
{
uint32_t Ranks(std::initializer_list<int> ranks)
{
    uint32_t w = 0;
    for (int r : ranks)
        w |= 1u << r;
    return w;
}

// A rank waits when some run of three through it has its other two ranks held.
uint32_t BruteRunWaits(uint32_t word)
{
    uint32_t waits = 0;
    for (int r = 0; r < 9; ++r)
    {
        if (word & (1u << r))
            continue;
        // A run through r starts at r - 2 at the earliest and at r at the latest, kept within 0 to
        // 6 so that it stays inside the nine ranks. For r = 8 only the start 6 is left.
        for (int start = std::max(0, r - 2); start <= std::min(6, r); ++start)
        {
            const uint32_t run = 7u << start;
            if (((word | (1u << r)) & run) == run)
                waits |= 1u << r;
        }
    }
    return waits;
}
} // namespace

TEST(RankMask, Presets)
{
    // Read as ranks, 7 is 0-2, 257 is 0 and 8, 455 is 0-2 with 6-8, and 21 is 0, 2 and 4.
    const uint32_t expected[] = {7, 257, 455, 448, 127, 254, 127, 6, 21, 65, 62};
    for (int preset = 0; preset <= 10; ++preset)
    {
        SCOPED_TRACE(preset);
        // The word starts with stray bits, so the comparison fails if a preset is merged into the
        // old value instead of replacing it.
        uint32_t w = 0xdead;
        SetRankMaskPreset(w, preset);
        EXPECT_EQ(w, expected[preset]);
    }
    uint32_t w = 0;
    SetRankMaskPreset(w, 300);
    EXPECT_EQ(w, 300u) << "any other preset is the mask itself";
}

TEST(RankMask, RangesAndBitCounts)
{
    uint32_t w = Ranks({8});
    // Centre 1 and reach 2 give -1 to 3, cut off at rank 0. Rank 8 was set before and stays,
    // because the range is added to the word.
    SetRankMaskRange(w, 1, 2);
    EXPECT_EQ(w, Ranks({0, 1, 2, 3, 8}));
    w = 0;
    SetRankMaskRange(w, 7, 3);
    EXPECT_EQ(w, Ranks({4, 5, 6, 7, 8}));

    // Bits above rank 8 are not counted, so a full 32-bit word still gives 9.
    EXPECT_EQ(CountRankBits(0xffffffff), 9);
    EXPECT_EQ(FindNthRank(Ranks({2, 5, 7}), 1), 2);
    EXPECT_EQ(FindNthRank(Ranks({2, 5, 7}), 3), 7);
    // The position counts from 1, and 9, one past the last rank, means there is no such rank.
    EXPECT_EQ(FindNthRank(Ranks({2, 5, 7}), 4), 9);
    // Rank r moves to 8 - r, so 0 and 3 become 8 and 5, and the stray bit 12 is dropped.
    EXPECT_EQ(MirrorRankMask(Ranks({0, 3}) | (1u << 12)), Ranks({8, 5}));
    EXPECT_EQ(CountTerminalRanks(Ranks({0, 8})), 2);
    EXPECT_EQ(CountTerminalRanks(Ranks({1, 7})), 0);
}

TEST(RankMask, RunCoverAndWaits)
{
    // Ranks 4, 5 and 7 are held but lie in no complete run, so they drop out. In the next case
    // 3-4-5 and 4-5-6 overlap and cover all four ranks.
    EXPECT_EQ(GetRunCover(Ranks({0, 1, 2, 4, 5, 7})), Ranks({0, 1, 2}));
    EXPECT_EQ(GetRunCover(Ranks({3, 4, 5, 6})), Ranks({3, 4, 5, 6}));

    EXPECT_EQ(GetRunWaits(Ranks({1, 2})), Ranks({0, 3}));
    EXPECT_EQ(GetRunWaits(Ranks({0})), 0u);
    EXPECT_EQ(GetRunWaits(Ranks({3, 5})), Ranks({4}));

    for (uint32_t word = 0; word < 512; ++word)
    {
        SCOPED_TRACE(word);
        ASSERT_EQ(GetRunWaits(word), BruteRunWaits(word));
    }
}

TEST(RankMask, RunPatterns)
{
    EXPECT_EQ(FindRunPattern(7), 0);
    EXPECT_EQ(FindRunPattern(448), 6);
    EXPECT_EQ(FindRunPattern(511), 27);
    EXPECT_EQ(FindRunPattern(455), 30);
    // 479 is ranks 0-4 and 6-8. The result is a position in the pattern table, and -1 marks a word
    // that is not in it, such as 5, which has a gap.
    EXPECT_EQ(FindRunPattern(479), 42);
    EXPECT_EQ(FindRunPattern(5), -1);
    EXPECT_EQ(FindRunPattern(0x10000 | 7), 0) << "only the low 16 bits are the key";

    // Every pattern is connected runs: each held rank lies in a run of three.
    for (int i = 0; i < kRunPatternCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetRunCover(GetRunPattern(i)), GetRunPattern(i));
        EXPECT_EQ(FindRunPattern(GetRunPattern(i)), i);
    }
}

TEST(RankMask, NeighbourTests)
{
    const uint32_t w = Ranks({0, 3, 8});
    // Either side counts: 2 + 1 reaches the held 3 and 6 + 2 reaches the held 8, while 5 has
    // neither 4 nor 6 beside it.
    EXPECT_TRUE(HasRankAtDistance(w, 2, 1));
    EXPECT_TRUE(HasRankAtDistance(w, 6, 2));
    EXPECT_FALSE(HasRankAtDistance(w, 5, 1));
    // The rank itself does not count as its own neighbour. Around 3, a reach of 2 covers 1 to 5
    // and finds nothing, and a reach of 3 touches rank 0.
    EXPECT_TRUE(IsRankIsolated(w, 3, 2));
    EXPECT_FALSE(IsRankIsolated(w, 3, 3));
    EXPECT_TRUE(IsRankIsolated(w, 8, 4));

    EXPECT_EQ(FindRyanmenStart(Ranks({0, 1, 5, 6})), 5) << "1-2 is an edge, not two-sided";
    EXPECT_EQ(FindRyanmenStart(Ranks({7, 8})), 9);
    EXPECT_EQ(FindKanchanStart(Ranks({4, 6, 8})), 4);
    EXPECT_EQ(FindKanchanStart(Ranks({4, 5})), 9);
    EXPECT_EQ(FindKanchan3Start(Ranks({2, 4, 6})), 2);
    EXPECT_EQ(FindKanchan3Start(Ranks({0, 2, 5})), 9);
    // With both edges held the lower one is reported. As in the other start searches, 9 means none
    // was found.
    EXPECT_EQ(FindPenchanStart(Ranks({0, 1, 7, 8})), 0);
    EXPECT_EQ(FindPenchanStart(Ranks({7, 8})), 7);
    EXPECT_EQ(FindPenchanStart(Ranks({1, 2})), 9);
}

TEST(RankMask, AddListSetsNonNegativeValues)
{
    CPaiList list;
    list.Append(2);
    // A negative entry has to be skipped, since shifting by a negative count is undefined in C++.
    list.Append(-1);
    list.Append(8);
    uint32_t w = 0;
    AddListToRankMask(w, list);
    EXPECT_EQ(w, Ranks({2, 8}));
}

TEST(RankMask, ClassifyRankShape)
{
    struct Row
    {
        std::initializer_list<int> held;
        int rank;
        std::initializer_list<int> starts;
        int shape;
        const char* why;
    };
    // Each row gives the held ranks, the rank being judged, the starts of nearby runs and the
    // expected shape number. Rank 3 gets shape 5 both with a held 4 and with a run starting at 4,
    // so a run next to the rank acts like a held neighbour. One more tile can change the answer:
    // ranks 0 and 1 give 8, but adding rank 3 gives 0.
    const Row rows[] = {
        {{3, 4}, 3, {}, 5, "a two-sided neighbour"},
        {{0, 1, 3}, 0, {}, 0, "1-2 with a 4 and no 5"},
        {{0, 1}, 0, {}, 8, "edge 1-2"},
        {{3}, 3, {4}, 5, "a run starting next to it"},
        {{2, 4}, 4, {}, 7, "a gap below"},
        {{0, 2, 4}, 4, {}, 6, "double gap 1-3-5 read from the 5"},
        {{1, 2, 4}, 4, {}, 0, "5 beside 2-3 with a gap: left over"},
        {{0, 3}, 0, {}, 11, "1 and 4"},
        {{0}, 0, {}, 0, "alone"},
        {{1, 3, 5}, 1, {}, 6, "2-4-6 read from the 2"},
        {{0, 1, 3, 4}, 1, {}, 8, "2 with 1 below and 4-5 above"},
        {{1, 3, 4}, 1, {}, 10, "2 before 4-5 without a 1"},
        {{0, 2, 4}, 0, {}, 6, "1-3-5"},
        {{1, 3, 6}, 1, {}, 7, "2-4 with 7"},
        {{1, 3}, 1, {}, 7, "plain gap"},
        {{1, 4}, 1, {}, 0, "2 and 5"},
        {{0, 1, 4}, 1, {}, 7, "2 between 1 and 5"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        uint32_t starts = 0;
        for (int s : r.starts)
            starts |= 1u << s;
        EXPECT_EQ(ClassifyRankShape(Ranks(r.held), r.rank, starts), r.shape);
    }
}

TEST(RankMask, ClassifyRankShapeMirrorsHighRanks)
{
    // Rank b > 4 is read as 8 - b on the mirrored word; a run starting at s
    // becomes one starting at 6 - s.
    EXPECT_EQ(ClassifyRankShape(Ranks({4, 6}), 5, 0), ClassifyRankShape(Ranks({2, 4}), 3, 0));
    for (uint32_t word = 0; word < 512; word += 7)
    {
        // The start masks cover no run, one run and two pairs of runs. For instance 0x42 has
        // starts 1 and 6, which mirror to 5 and 0.
        for (uint32_t starts : {0u, 1u, 0x11u, 0x42u})
        {
            for (int b = 5; b <= 8; ++b)
            {
                uint32_t mirroredStarts = 0;
                for (int s = 0; s <= 6; ++s)
                    if (starts & (1u << s))
                        mirroredStarts |= 1u << (6 - s);
                ASSERT_EQ(ClassifyRankShape(word, b, starts),
                          ClassifyRankShape(MirrorRankMask(word), 8 - b, mirroredStarts))
                    << "word " << word << " rank " << b << " starts " << starts;
            }
        }
    }
}
