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
    const auto visit = [&](auto&& self, int pos, int left) -> void
    {
        if (pos == 9)
        {
            out.push_back(c);
            return;
        }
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
    ASSERT_EQ(patterns.size(), static_cast<std::size_t>(kSuitPatternCount));
    for (std::size_t i = 0; i < patterns.size(); ++i)
        ASSERT_EQ(SuitPatternIndex(patterns[i]), static_cast<int>(i));
    const struct
    {
        std::array<uint8_t, 9> counts;
        bool tabled;
        const char* why;
    } rows[] = {
        {{5, 0, 0, 0, 0, 0, 0, 0, 0}, false, "a fifth copy"},
        {{4, 4, 4, 3, 0, 0, 0, 0, 0}, false, "fifteen tiles"},
        {{0, 0, 0, 0, 0, 2, 4, 4, 4}, true, "fourteen tiles at the top"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(SuitPatternIndex(row.counts) >= 0, row.tabled);
    }
    EXPECT_TRUE(LookUpSuitReadings(-1).empty());
    EXPECT_TRUE(LookUpSuitReadings(kSuitPatternCount).empty());
}

TEST(SuitTable, LookupGivesTheReadingsOfTheDirectAnalysis)
{
    // The table is written by the direct analysis; a spread of patterns (every 23rd, the
    // densest included) checks that it is read back as written.
    const auto patterns = AllPatterns();
    std::vector<SuitReading> direct;
    for (std::size_t i = 0; i < patterns.size(); i += i + 23 < patterns.size() ? 23 : 1)
    {
        CTehaiEval::ListSuitReadings(patterns[i], direct);
        const std::span<const SuitReading> looked = LookUpSuitReadings(static_cast<int>(i));
        ASSERT_EQ(std::vector<SuitReading>(looked.begin(), looked.end()), direct) << "pattern " << i;
        ASSERT_FALSE(direct.empty()) << "pattern " << i;
    }
}
