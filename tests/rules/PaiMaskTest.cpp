/*
 * Exercises a set of tile kinds stored as four words, one per suit, with bit r standing for rank
 * r. Whole-mask operations are compared word by word through Words, and conditions are applied to
 * the mask that Full builds. The honour word matters throughout: it has only seven real ranks,
 * some operations leave it alone and others clear it.
 */
#include "rules/PaiMask.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

namespace
{
CPaiMask Full()
{
    CPaiMask m;
    m.SetAll();
    return m;
}

std::array<uint32_t, 4> Words(const CPaiMask& m)
{
    return {m.GetWord(0), m.GetWord(1), m.GetWord(2), m.GetWord(3)};
}
} // namespace

TEST(PaiMask, WholeMaskOperations)
{
    CPaiMask m = Full();
    EXPECT_EQ(Words(m), (std::array<uint32_t, 4>{511, 511, 511, 127}));
    EXPECT_EQ(m.CountBits(), 34);
    m.Invert();
    EXPECT_EQ(m.CountBits(), 0);
    // Unlike SetAll, Fill sets nine bits in the honour word too, 511 instead of 127.
    m.Fill();
    EXPECT_EQ(Words(m), (std::array<uint32_t, 4>{511, 511, 511, 511}));
    // 254 is bits 1 to 7, the tiles 2 to 8. The honour word keeps the 511 that Fill gave it.
    m.SetSimples();
    EXPECT_EQ(Words(m), (std::array<uint32_t, 4>{254, 254, 254, 511}));
    m.AddTerminals();
    EXPECT_EQ(m.GetWord(0), 511u);
    m.SetChantaRanks();
    // 455 is 7 + 448: bits 0 to 2 and 6 to 8, the tiles 1 to 3 and 7 to 9.
    EXPECT_EQ(m.GetWord(2), 455u);

    CPaiMask other;
    other.SetPai(Tile("1m"));
    other.SetPai(Tile("5m"));
    other.SetPai(Tile("7z"));
    EXPECT_EQ(m.CountCommon(other), 2); // 1m and red dragon; 5m is no chanta rank
    m.And(other);
    EXPECT_TRUE(m.HasPai(Tile("1m")));
    EXPECT_FALSE(m.HasPai(Tile("5m")));
    m.Clear();
    EXPECT_EQ(m.CountBits(), 0);
}

TEST(PaiMask, TestBitAndRuns)
{
    CPaiMask m;
    m.SetPai(Tile("8s"));
    m.SetPai(Tile("9s"));
    m.SetPai(Tile("1z"));
    m.SetPai(Tile("7s"));
    // The rank comes first and the suit second; a negative rank reads as not set.
    EXPECT_FALSE(m.TestBit(-1, 2));
    EXPECT_TRUE(m.TestBit(8, 2));
    EXPECT_TRUE(m.HasRun(Tile("7s")));
    // 8s, 9s and 1z have consecutive kind numbers, so a run test that ignored the suit boundary
    // would pass here.
    EXPECT_FALSE(m.HasRun(Tile("8s"))) << "8 and 9 start no run even with east set";
    EXPECT_FALSE(m.HasRun(Tile("9s")));

    CPaiMask honours;
    honours.SetWord(3, 127);
    EXPECT_FALSE(honours.HasRun(Tile("1z")));
}

TEST(PaiMask, TileAndRunConditionsOnAFullMask)
{
    struct Row
    {
        int condition;
        std::array<uint32_t, 4> words;
    };
    // 257 is 1 + 256, the ranks 1 and 9. Condition 6 leaves the mask as it was.
    const Row tileRows[] = {
        {0, {511, 511, 511, 127}}, {1, {511, 511, 511, 0}}, {2, {0, 0, 0, 127}},
        {3, {254, 254, 254, 0}},   {4, {257, 257, 257, 0}}, {5, {257, 257, 257, 127}},
        {6, {511, 511, 511, 127}},
    };
    for (const Row& r : tileRows)
    {
        SCOPED_TRACE(r.condition);
        CPaiMask m = Full();
        m.ApplyTileCond(r.condition);
        EXPECT_EQ(Words(m), r.words);
    }

    // Simples flip the 1 and the 9: on a mask holding 2-8 only they come back.
    CPaiMask simples;
    simples.SetSimples();
    simples.ApplyTileCond(3);
    EXPECT_EQ(simples.GetWord(0), 511u);

    // All three run conditions clear the honours, since no run starts there.
    const Row runRows[] = {{0, {511, 511, 511, 0}}, {1, {455, 455, 455, 0}}, {2, {254, 254, 254, 0}}};
    for (const Row& r : runRows)
    {
        SCOPED_TRACE(r.condition);
        CPaiMask m = Full();
        m.ApplyRunCond(r.condition);
        EXPECT_EQ(Words(m), r.words);
    }
}
