/*
 * Pins the number sequence of CGameRandom for fixed seeds, the state of a generator that was never
 * seeded, and the sign of its outputs. Each check works on its own generators, so no draw in one
 * can shift another.
 */
#include "game/GameRandom.h"

#include <gtest/gtest.h>
#include <vector>

TEST(GameRandom, SequenceForFixedSeeds)
{
    // Worked out by separate reference code of the seeding loop and the
    // generator step.
    const struct
    {
        int seed;
        std::vector<int> outputs; // the seeding's own output first
    } cases[] = {
        {0, {1984087575, 107641105, 2131797507, 154524937, 19352343, 116800675}},
        {1, {166823568, 59972399, 210030801, 2068402621, 160635246, 134151812}},
        {12345, {100625573, 2040944682, 210172508, 201426675, 5853173, 99886347}},
        {-1, {2089078665, 2056186955, 137291503, 123847901, 2103917215, 194708261}},
        {0x7FFFFFFF, {1932735284, 214748364, 1932735286, 214748358, 1932735302, 214748310}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        CGameRandom rng;
        // Seed itself returns a number, compared with outputs[0]; the calls to Next start at
        // outputs[1].
        std::vector<int> got = {rng.Seed(c.seed)};
        for (std::size_t i = 1; i < c.outputs.size(); ++i)
            got.push_back(rng.Next());
        EXPECT_EQ(got, c.outputs);
    }
}

TEST(GameRandom, NewGeneratorIsSeededWithZero)
{
    CGameRandom fresh;
    CGameRandom seeded;
    seeded.Seed(0);
    // Fifty equal draws, since a single match could hide states that part later.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(fresh.Next(), seeded.Next());
}

TEST(GameRandom, OutputsAreNeverNegative)
{
    for (const int seed : {0, 5, -123456, 0x1FFFFFFE, 0x40000000})
    {
        CGameRandom rng;
        rng.Seed(seed);
        // Many draws per seed, because a negative value might turn up only late in a sequence.
        for (int i = 0; i < 10000; ++i)
            ASSERT_GE(rng.Next(), 0) << "seed " << seed << " draw " << i;
    }
}
