#include "engine/DiceRoll.h"

#include <gtest/gtest.h>

namespace
{
DiceRecord SeededRecord(int seed)
{
    DiceRecord dice;
    dice.Reset();
    // A simple spread of values; the roll only needs the same values to give
    // the same dice.
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int32_t& v : dice.values)
    {
        state = state * 1103515245u + 12345u;
        v = static_cast<int32_t>((state >> 1) & 0x7FFFFFFF);
    }
    dice.nextValue = 0;
    return dice;
}

DiceRecord Roll(DiceRecord dice)
{
    CDiceRoll::Start(dice);
    for (int frame = 0; frame < CDiceRoll::kFrames; ++frame)
        CDiceRoll::Frame(dice, frame);
    return dice;
}
} // namespace

TEST(DiceRoll, HeadingsStepRoundTheCompass)
{
    struct Case
    {
        int heading;
        int dx;
        int dy;
    };
    const Case cases[] = {{0, 0, -7}, {4, 7, 0}, {8, 0, 7}, {12, -7, 0}, {2, 5, -5}, {16, 0, -7}, {-4, -7, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(CDiceRoll::StepX(c.heading), c.dx);
        EXPECT_EQ(CDiceRoll::StepY(c.heading), c.dy);
    }
}

TEST(DiceRoll, ABounceTurnsTheDieBackIntoTheTable)
{
    struct Case
    {
        int x;
        int y;
        int heading;
        int r5;
        int expected;
    };
    // Outward direction o from the target's place; k = (o - heading - 12)
    // mod 16 picks the bounce value; the new heading is heading + 13 +
    // bounce + r5 mod 5.
    const Case cases[] = {
        // Hitting the top wall (o = 0) heading straight up: k = 4, value 8.
        {0, -39, 0, 0, (0 + 13 + 8) % 16},
        // The right wall (o = 4) heading right: k = 4, value 8.
        {39, 0, 4, 3, (4 + 13 + 8 + 3) % 16},
        // The lower left (o = 10) heading down: k = (10 - 8 - 12) mod 16 = 6, value 12.
        {-20, 30, 8, 7, (8 + 13 + 12 + 2) % 16},
        // The bottom wall (o = 8) heading left: k = 0, value 2; heading up: k = 12, no bounce value.
        {0, 39, 12, 0, (12 + 13 + 2) % 16},
        {0, 39, 0, 0, (0 + 13 + 0) % 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y << " heading=" << c.heading);
        EXPECT_EQ(CDiceRoll::BounceHeading(c.x, c.y, c.heading, c.r5), c.expected);
    }
}

TEST(DiceRoll, TheSameValuesRollTheSameDice)
{
    for (int seed = 0; seed < 20; ++seed)
    {
        SCOPED_TRACE(seed);
        const DiceRecord a = Roll(SeededRecord(seed));
        const DiceRecord b = Roll(SeededRecord(seed));
        EXPECT_EQ(a, b);
    }
}

TEST(DiceRoll, DiceStayOnTheTableWithValidFacesAndPhases)
{
    for (int seed = 0; seed < 200; ++seed)
    {
        SCOPED_TRACE(seed);
        DiceRecord dice = SeededRecord(seed);
        CDiceRoll::Start(dice);
        for (int frame = 0; frame < CDiceRoll::kFrames; ++frame)
        {
            CDiceRoll::Frame(dice, frame);
            for (const DiceDie& die : dice.die)
            {
                ASSERT_LE(die.x * die.x + die.y * die.y, DiceRecord::kRadius * DiceRecord::kRadius);
                ASSERT_GE(die.face, 0);
                ASSERT_LE(die.face, 5);
                ASSERT_GE(die.phase, 0);
                ASSERT_LE(die.phase, 3);
                ASSERT_GE(die.heading, 0);
                ASSERT_LE(die.heading, 15);
                ASSERT_TRUE(die.turn == 1 || die.turn == -1);
            }
        }
        EXPECT_TRUE(dice.IsValid());
    }
}

TEST(DiceRoll, StoredValuesAreTakenInTurnAndWrapAfterSixteen)
{
    DiceRecord dice;
    for (int i = 0; i < DiceRecord::kValues; ++i)
        dice.values[static_cast<std::size_t>(i)] = i * 10;
    dice.nextValue = 14;
    EXPECT_EQ(CDiceRoll::NextValue(dice), 140);
    EXPECT_EQ(CDiceRoll::NextValue(dice), 150);
    EXPECT_EQ(CDiceRoll::NextValue(dice), 0);
    EXPECT_EQ(dice.nextValue, 1);
    // A damaged index from a peer starts again at the first value; a
    // negative value counts as a non-negative one.
    dice.nextValue = 99;
    dice.values[0] = -5;
    EXPECT_EQ(CDiceRoll::NextValue(dice), 4);
}
