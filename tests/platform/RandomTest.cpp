/*
 * Compares the seeded generator with known sequences. The seed is state shared by NextRandom and
 * RandomInt, so each test that draws must seed first.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace
{
struct SeedCase
{
    uint32_t seed;
    std::vector<int> first;
};

TEST(Random, MatchesTheClassicCLibrarySequence)
{
    const SeedCase cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {1, {41, 18467, 6334, 26500, 19169}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        platform::SeedRandom(c.seed);
        for (int expected : c.first)
            EXPECT_EQ(platform::NextRandom(), expected);
    }
}

TEST(Random, RandomIntReducesTheNextValueModuloN)
{
    platform::SeedRandom(1);
    EXPECT_EQ(RandomInt(136), 41 % 136);
    EXPECT_EQ(RandomInt(10), 18467 % 10);
    EXPECT_EQ(RandomInt(1), 0);
}

TEST(Random, TimeSeedWrapsIn32Bits)
{
    // 2026*31104000 overflows 32 bits; the seed is the wrapped sum.
    const uint64_t full = 5ull + 4ull * 60 + 3ull * 3600 + 2ull * 86400 + 1ull * 2592000 + 2026ull * 31104000;
    // Months count as 30 days and years as 360. The full sum is 63019479845; taking off 14 times
    // 2^32 leaves a seed of 2889937701.
    EXPECT_EQ(SeedFromDateTime(2026, 1, 2, 3, 4, 5), static_cast<uint32_t>(full));
}
} // namespace
