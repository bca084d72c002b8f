/*
 * Exercises the single tile, a code made of a kind from 0 to 33, or 34 for no tile, plus the flag
 * 0x40 for a red five. The kind is suit * 9 + number, with both counted from 0 and honours as suit
 * 3. Most predicates look at the kind alone, so a flagged tile answers like a plain one; IsExact
 * is where the flag matters. The later tests cover scoring weight, dora succession and the
 * conditions on tiles, runs and melds.
 */
#include "rules/Pai.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

TEST(Pai, DefaultTileIsTheNoTileCode)
{
    const CPai p;
    EXPECT_EQ(p.GetCode(), 34);
    EXPECT_TRUE(p.IsNone());
    EXPECT_EQ(p.GetSuit(), 3);
    // 34 splits into suit 3 and number 7 (3 * 9 + 7), one past the last dragon at 6. A dragon test
    // therefore needs an upper bound as well as a lower one.
    EXPECT_EQ(p.GetNumber(), 7);
    EXPECT_FALSE(p.IsDragon());
}

TEST(Pai, ConstructionKeepsOrAddsTheRedFlag)
{
    EXPECT_EQ(CPai(13, true).GetCode(), 13 | 0x40);
    // Suit 1, number 4 gives 1 * 9 + 4 = 13, the same code as the line before.
    EXPECT_EQ(CPai(1, 4, true).GetCode(), 13 | 0x40);
    EXPECT_EQ(CPai(4, 8, false).GetCode(), 34) << "suit 4 is the no-tile code whatever the number";

    CPai p;
    // The false argument means that no flag is added; it does not clear one already in the code.
    EXPECT_EQ(p.SetCode(0x44, false), 0x44) << "a code that carries the flag keeps it";
    EXPECT_TRUE(p.IsFlagged());
    EXPECT_EQ(p.GetKind(), 4);

    const CPai copy = p;
    EXPECT_EQ(copy.GetCode(), 0x44);
    // IsSame compares kinds only, while IsExact also compares the flag.
    EXPECT_TRUE(copy.IsSame(Tile("5m")));
    EXPECT_FALSE(copy.IsExact(Tile("5m")));
    EXPECT_TRUE(copy.IsExact(Tile("0m")));
}

TEST(Pai, PredicatesLookAtTheKindOnly)
{
    struct Row
    {
        const char* tile;
        bool yaochu, chanta, anyWind, dragon;
    };
    // The chanta column is wider than yaochu: it also takes 2, 3, 7 and 8, the other ranks of the
    // runs 123 and 789.
    const Row rows[] = {
        {"1m", true, true, false, false},   {"9s", true, true, false, false},
        {"3p", false, true, false, false},  {"7m", false, true, false, false},
        {"4s", false, false, false, false}, {"0p", false, false, false, false},
        {"1z", true, true, true, false},    {"4z", true, true, true, false},
        {"5z", true, true, false, true},    {"7z", true, true, false, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.tile);
        const CPai p = Tile(r.tile);
        EXPECT_EQ(p.IsYaochu(), r.yaochu);
        EXPECT_EQ(p.IsChantaPai(), r.chanta);
        EXPECT_EQ(p.IsAnyWind(), r.anyWind);
        EXPECT_EQ(p.IsDragon(), r.dragon);
    }
}

TEST(Pai, ValueTilesAreDragonsAndTheTwoGivenWinds)
{
    EXPECT_TRUE(Tile("2z").IsWind(1));
    EXPECT_FALSE(Tile("2m").IsWind(1)) << "a number tile with index 1 is no wind";
    EXPECT_TRUE(Tile("6z").IsYakuhai(0, 0));
    // The winds are given as indexes from 0, so 3z is wind 2. A match with either argument is
    // enough.
    EXPECT_TRUE(Tile("3z").IsYakuhai(2, 0));
    EXPECT_TRUE(Tile("3z").IsYakuhai(0, 2));
    EXPECT_FALSE(Tile("4z").IsYakuhai(0, 1));
}

TEST(Pai, CenterWeight)
{
    struct Row
    {
        const char* tile;
        int windA, windB, weight;
    };
    // Number tiles gain one for each step from the edge to the middle, from 2 for a 1 or 9 up to 6
    // for a 5. Honours rank below them all, and those with value get 0, less than a wind without
    // value.
    const Row rows[] = {
        {"1m", 0, 0, 2}, {"9p", 0, 0, 2}, {"2s", 0, 0, 3}, {"8m", 0, 0, 3}, {"3p", 0, 0, 4}, {"7s", 0, 0, 4},
        {"4m", 0, 0, 5}, {"6p", 0, 0, 5}, {"5s", 0, 0, 6}, {"0m", 0, 0, 6}, {"2z", 1, 0, 0}, // the seat wind
        {"2z", 0, 0, 1}, // a wind of no value
        {"5z", 0, 0, 0}, // a dragon always has value
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.tile);
        EXPECT_EQ(Tile(r.tile).GetCenterWeight(r.windA, r.windB), r.weight);
    }
}

TEST(Pai, NextDoraWrapsWithinItsGroupAndDropsTheFlag)
{
    // Winds cycle among four tiles and dragons among three, so 4z goes back to 1z and 7z to 5z
    // rather than running on through the honours.
    const std::pair<const char*, const char*> rows[] = {
        {"9m", "1m"}, {"4m", "5m"}, {"9p", "1p"}, {"8s", "9s"}, {"4z", "1z"},
        {"1z", "2z"}, {"7z", "5z"}, {"5z", "6z"}, {"6z", "7z"}, {"0s", "6s"},
    };
    for (const auto& [indicator, dora] : rows)
    {
        SCOPED_TRACE(indicator);
        CPai p = Tile(indicator);
        p.SetNextDora();
        EXPECT_EQ(p.GetCode(), Tile(dora).GetCode());
    }
    CPai red(22, true); // a flagged 4 bamboos
    red.SetNextDora();
    EXPECT_EQ(red.GetCode(), 23) << "an unflagged 5 bamboos";
}

TEST(Pai, TileRunAndMeldConditions)
{
    struct Row
    {
        const char* tile;
        int condition;
        bool tileCond;
    };
    // Condition 0 takes every tile, 1 numbers, 2 honours, 3 simples, 4 terminals, and 5 terminals
    // and honours. Other values fail here, whereas CPaiMask::ApplyTileCond(6) leaves the mask
    // unchanged.
    const Row rows[] = {
        {"1p", 0, true},  {"1z", 0, true},   {"5m", 1, true}, {"5z", 1, false}, {"9s", 2, false},
        {"4z", 2, true},  {"1p", 3, false},  {"2p", 3, true}, {"1z", 3, false}, {"9m", 4, true},
        {"1z", 4, false}, {"5m", 4, false},  {"1z", 5, true}, {"9p", 5, true},  {"5p", 5, false},
        {"5p", 6, false}, {"1z", -1, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.tile) + " cond " + std::to_string(r.condition));
        EXPECT_EQ(Tile(r.tile).MatchTileCond(r.condition), r.tileCond);
    }

    // The tile is the lowest of its run. Condition 1 wants a run with a terminal, so it starts at
    // 1 or 7; condition 2 wants one without, so it starts at 2 to 6.
    EXPECT_TRUE(Tile("1m").MatchRunCond(1));
    EXPECT_TRUE(Tile("7m").MatchRunCond(1));
    EXPECT_FALSE(Tile("2m").MatchRunCond(1));
    EXPECT_TRUE(Tile("2m").MatchRunCond(2));
    EXPECT_TRUE(Tile("6m").MatchRunCond(2));
    EXPECT_FALSE(Tile("7m").MatchRunCond(2));
    EXPECT_TRUE(Tile("7m").MatchRunCond(0));
    EXPECT_TRUE(Tile("7m").MatchRunCond(9)) << "any other value passes";

    // Triplets, quads and pairs use the tile condition, everything else the
    // run condition.
    EXPECT_TRUE(Tile("1m").MatchMeldCond(2, 4));
    // Kind 1 is a run, and 123m contains a terminal, so the condition for runs without one fails.
    EXPECT_FALSE(Tile("1m").MatchMeldCond(1, 2));
    EXPECT_TRUE(Tile("1m").MatchMeldCond(1, 1));
    EXPECT_TRUE(Tile("1m").MatchMeldCond(9, 5));
    // This shows that a pair uses the tile condition: 2m is neither terminal nor honour, while the
    // run condition would let the value 5 pass.
    EXPECT_FALSE(Tile("2m").MatchMeldCond(4, 5));
}
