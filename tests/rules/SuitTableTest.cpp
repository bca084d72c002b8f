/*
 * Checks the lookup tables that give the set readings of a suit of nine ranks and of the seven
 * honours. A vector of tile counts is turned into an index, and the index into a pointer to a
 * summary; a vector outside the table gives a negative index, and an index outside it gives a null
 * pointer. The tests compare the index with an enumeration of all patterns, the stored summaries
 * with the direct analysis, and finally the folding of single readings into one summary.
 */
#include "rules/SuitTable.h"

#include "rules/TehaiEval.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Every tabled count vector in lexicographic order, the first count most significant.
std::vector<std::array<uint8_t, 9>> AllPatterns()
{
    std::vector<std::array<uint8_t, 9>> out;
    std::array<uint8_t, 9> c{};
    // The lambda receives itself as its first argument because it has no name of its own to call.
    // The parameter left holds how many tiles may still be placed.
    const auto visit = [&](auto&& self, int pos, int left) -> void
    {
        if (pos == 9)
        {
            out.push_back(c);
            return;
        }
        // Each count stops at four copies or at the tiles still allowed, whichever is lower.
        // Trying the values upwards is what gives the lexicographic order the index test depends
        // on.
        for (int v = 0; v <= 4 && v <= left; ++v)
        {
            c[static_cast<std::size_t>(pos)] = static_cast<uint8_t>(v);
            self(self, pos + 1, left - v);
        }
        c[static_cast<std::size_t>(pos)] = 0;
    };
    visit(visit, 0, kSuitTableTiles);
    return out;
}
} // namespace

TEST(SuitTable, IndexRanksEveryPatternInOrderAndRefusesTheRest)
{
    const auto patterns = AllPatterns();
    // The sizes must match before the index is compared with the position; otherwise the table and
    // the enumeration would not cover the same patterns.
    ASSERT_EQ(patterns.size(), static_cast<std::size_t>(kSuitPatternCount));
    for (std::size_t i = 0; i < patterns.size(); ++i)
        ASSERT_EQ(SuitPatternIndex(patterns[i]), static_cast<int>(i));
    // The refused rows break one of two limits: four copies of a rank, or fourteen tiles in all.
    // In the row 4 4 3 with a 4 at the far end no group passes fourteen alone; only the sum of 15
    // does. The last row, 2 + 4 + 4 + 4 = 14, sits exactly on the limit and is accepted.
    const struct
    {
        std::array<uint8_t, 9> counts;
        bool tabled;
        const char* why;
    } rows[] = {
        {{5, 0, 0, 0, 0, 0, 0, 0, 0}, false, "a fifth copy"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 5}, false, "a fifth copy of the last rank"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 200}, false, "a count far out of range"},
        {{4, 4, 4, 3, 0, 0, 0, 0, 0}, false, "fifteen tiles"},
        {{4, 4, 3, 0, 0, 0, 0, 0, 4}, false, "fifteen tiles on both sides of the split"},
        {{0, 0, 0, 0, 0, 2, 4, 4, 4}, true, "fourteen tiles at the top"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(SuitPatternIndex(row.counts) >= 0, row.tabled);
    }
    // The nearest invalid index on either side of the table.
    EXPECT_EQ(LookUpSuitSummary(-1), nullptr);
    EXPECT_EQ(LookUpSuitSummary(kSuitPatternCount), nullptr);
}

TEST(SuitTable, HonourIndexReadsBaseFiveAndRefusesTheRest)
{
    // The first honour is the most significant digit, so a single tile there is 5 to the sixth
    // power, 15625. The row 4 4 4 2 comes to 62500 + 12500 + 2500 + 250 = 77750.
    const struct
    {
        std::array<uint8_t, 7> counts;
        int index;
    } rows[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 0, 0, 0, 1}, 1},
        {{1, 0, 0, 0, 0, 0, 0}, 15625},
        {{4, 4, 4, 2, 0, 0, 0}, ((4 * 5 + 4) * 5 + 4) * 5 * 5 * 5 * 5 + 2 * 5 * 5 * 5},
        {{4, 4, 4, 3, 0, 0, 0}, -1}, // fifteen tiles
        {{0, 5, 0, 0, 0, 0, 0}, -1}, // a fifth copy
    };
    for (const auto& row : rows)
        EXPECT_EQ(HonourPatternIndex(row.counts), row.index);
    EXPECT_EQ(LookUpHonourSummary(-1), nullptr);
    EXPECT_EQ(LookUpHonourSummary(kHonourPatternCount), nullptr);
}

TEST(SuitTable, LookupGivesTheSummaryOfTheDirectAnalysis)
{
    // The table is written from the direct analysis; a spread of patterns (every 23rd, the
    // densest included) checks that it is read back as written.
    const auto patterns = AllPatterns();
    // When another step of 23 would pass the end, the loop goes on one by one, so the final
    // patterns are all checked, the very last included.
    for (std::size_t i = 0; i < patterns.size(); i += i + 23 < patterns.size() ? 23 : 1)
    {
        const SuitSummary* looked = LookUpSuitSummary(static_cast<int>(i));
        ASSERT_NE(looked, nullptr) << "pattern " << i;
        ASSERT_EQ(*looked, CTehaiEval::SummariseSuit(patterns[i])) << "pattern " << i;
    }
    // A step of 7 shares no factor with 5, so the last digit runs through all five counts instead
    // of repeating a few.
    for (int key = 0; key < kHonourPatternCount; key += 7)
    {
        std::array<uint8_t, 7> counts{};
        int tiles = 0;
        // Undoes the index: the last honour is the lowest base-five digit, so the digits are
        // peeled off from r = 6 down to 0.
        for (int r = 6, k = key; r >= 0; --r, k /= 5)
        {
            counts[static_cast<std::size_t>(r)] = static_cast<uint8_t>(k % 5);
            tiles += k % 5;
        }
        const SuitSummary* looked = LookUpHonourSummary(key);
        // Base five also has numbers for vectors of more than fourteen tiles. Those keys lie
        // inside the index range but have no summary, so callers have to expect null even there.
        if (tiles > kSuitTableTiles)
        {
            ASSERT_EQ(looked, nullptr) << "honours " << key;
            continue;
        }
        ASSERT_NE(looked, nullptr) << "honours " << key;
        ASSERT_EQ(*looked, CTehaiEval::SummariseHonours(counts)) << "honours " << key;
    }
}

TEST(SuitTable, SummaryKeepsTheBestOfEachNumberOfSets)
{
    // Readings with one set: free shapes 2 and 1, a head in the second only; with none: 3 free
    // shapes, no pair. A reading of five sets only marks the summary.
    const SuitReading readings[] = {
        {1, 0, 0, 2, -1},
        {1, 1, 1, 1, 3},
        {0, 0, 0, 3, -1},
        {5, 0, 0, 0, -1},
    };
    const SuitSummary s = SummariseSuitReadings(readings);
    // One bit for each number of sets that some reading reaches: bit 0 and bit 1. The reading of
    // five sets adds no bit and is seen only in moreSets.
    EXPECT_EQ(s.sets, 0b11);
    EXPECT_EQ(s.free[0], 3);
    // The two readings with one set have 2 and 1 free shapes; the larger is kept. An entry of -1,
    // as for two sets, means no reading qualifies.
    EXPECT_EQ(s.free[1], 2);
    EXPECT_EQ(s.free[2], -1);
    EXPECT_EQ(s.withHead[0], -1);
    EXPECT_EQ(s.withHead[1], 3);
    EXPECT_EQ(s.noPair, 0b11);
    EXPECT_EQ(s.onePair, 0b10);
    // The highest sum of pairs and triplets in one reading, here 1 + 1 from the second.
    EXPECT_EQ(s.pairsAndTriplets, 2);
    EXPECT_EQ(s.moreSets, 1);
}
