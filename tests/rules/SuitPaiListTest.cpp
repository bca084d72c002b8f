/*
 * Checks two lists of suit ranks: a plain one that keeps a count of copies per rank, and one that
 * adds a weight for each copy. Weights are addressed by layer and rank, layer 0 being the first
 * copy of the rank, and they have to follow every addition and removal. The last tests fix the
 * saved layout, where the weighted record is the plain record with the weights behind it.
 */
#include "rules/SuitPaiList.h"

#include "tests/rules/RulesTestUtil.h"

namespace
{
std::vector<int> Values(const CSuitPaiList& l)
{
    std::vector<int> out;
    for (int i = 0; i < l.GetSize(); ++i)
        out.push_back(l.GetAt(i));
    return out;
}
} // namespace

TEST(SuitPaiList, ListAndCountStayInStep)
{
    CSuitPaiList l;
    l.Add(4, 2);
    l.Add(0, 1);
    l.Add(4, 1);
    EXPECT_EQ(Values(l), (std::vector<int>{4, 4, 0, 4}));
    EXPECT_EQ(l.GetRankCount().GetCopies(4), 3);
    // The copies nearest the front go first: 4 4 0 4 becomes 0 4, and the order of the rest is
    // kept.
    l.Remove(4, 2);
    EXPECT_EQ(Values(l), (std::vector<int>{0, 4}));
    EXPECT_EQ(l.GetRankCount().GetCopies(4), 1);

    CPaiList ranks;
    ranks.Append(8);
    ranks.Append(8);
    ranks.Append(2);
    // Replaces the old content and counts afresh, so rank 4, still held once before the call,
    // drops to zero copies.
    l.SetList(ranks);
    EXPECT_EQ(Values(l), (std::vector<int>{8, 8, 2}));
    EXPECT_EQ(l.GetRankCount().GetCopies(8), 2);
    EXPECT_EQ(l.GetRankCount().GetCopies(4), 0);
}

TEST(SuitPaiWeightList, WeightsFollowTheCopies)
{
    CSuitPaiWeightList l;
    l.Add(3, 3);
    l.Add(5, 1);
    l.AddWeight(3, 4, 10); // stops at layer 3, which lacks the rank
    l.AddWeight(3, 1, 5);
    // Two layers are asked for but only one 5 is held, so layer 1 keeps its zero.
    l.AddWeight(5, 2, 7);
    EXPECT_EQ(l.GetWeights().Get(0, 3), 15);
    EXPECT_EQ(l.GetWeights().Get(1, 3), 10);
    EXPECT_EQ(l.GetWeights().Get(2, 3), 10);
    EXPECT_EQ(l.GetWeights().Get(3, 3), 0);
    EXPECT_EQ(l.GetWeights().Get(1, 5), 0);

    // List 3 3 3 5: the copy's layer is the number of equal ranks before it.
    EXPECT_EQ(l.GetWeightAt(0), 15);
    EXPECT_EQ(l.GetWeightAt(2), 10);
    EXPECT_EQ(l.GetWeightAt(3), 7);
    // Index 4 lies just past the four tiles and gives 0.
    EXPECT_EQ(l.GetWeightAt(4), 0);

    // Removing two copies clears the weights of the two highest layers.
    l.Remove(3, 2);
    EXPECT_EQ(l.GetWeights().Get(0, 3), 15);
    EXPECT_EQ(l.GetWeights().Get(1, 3), 0);
    EXPECT_EQ(l.GetWeights().Get(2, 3), 0);
    EXPECT_EQ(Values(l), (std::vector<int>{3, 5}));

    l.Remove(8, 1); // nothing held: nothing changes
    EXPECT_EQ(Values(l), (std::vector<int>{3, 5}));
}

TEST(SuitPaiList, FlatRecordsBothWays)
{
    CSuitPaiWeightList l;
    l.Add(1, 2);
    l.AddWeight(1, 2, -3);
    // The size adds up from a 4-byte count, 14 rank slots of 4 bytes and four count layers of 4
    // bytes, which makes 76, and then 4 layers of 9 weights at 2 bytes, which makes 72.
    testutil::Bytes expected(148, 0);
    expected[0] = 2; // list count
    expected[4] = 1;
    expected[8] = 1;
    // A count layer is a bit mask of ranks, so rank 1 is the value 2; two copies set the bit in
    // two layers.
    expected[60] = 2;        // count layer 0: rank 1
    expected[64] = 2;        // count layer 1: rank 1
    // Weights are 16-bit, low byte first, so -3 is fd ff. Rank 1 starts at byte 2 of a layer, and
    // the next layer begins 18 bytes later.
    expected[76 + 2] = 0xfd; // weight [0][1] = -3
    expected[76 + 3] = 0xff;
    expected[76 + 18 + 2] = 0xfd; // weight [1][1]
    expected[76 + 18 + 3] = 0xff;
    EXPECT_EQ(testutil::SaveBytes(l), expected);

    CSuitPaiWeightList loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded.GetWeightAt(1), -3);
    EXPECT_EQ(testutil::SaveBytes(loaded), expected);

    // Seen through the base type, the same object is saved as the plain record, without its
    // weights.
    const CSuitPaiList& plain = l;
    const testutil::Bytes plainExpected(expected.begin(), expected.begin() + 76);
    EXPECT_EQ(testutil::SaveBytes(plain), plainExpected);
    CSuitPaiList plainLoaded;
    ASSERT_TRUE(testutil::LoadBytes(plainLoaded, plainExpected));
    EXPECT_EQ(Values(plainLoaded), (std::vector<int>{1, 1}));
}

TEST(SuitPaiList, LoadRefusesCorruptRecords)
{
    testutil::Bytes good(148, 0);
    good[0] = 1;
    good[4] = 8;
    testutil::Bytes badRank = good;
    badRank[4] = 9;
    testutil::Bytes negativeRank = good;
    negativeRank[4] = 0xff;
    testutil::Bytes badCount = good;
    badCount[0] = 15;
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"rank 9", badRank},
        {"rank -1", negativeRank},
        {"count 15", badCount},
        {"short", testutil::Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        CSuitPaiWeightList l;
        // A tile held beforehand shows whether a refused load leaves the old content in place.
        l.Add(2, 1);
        EXPECT_FALSE(testutil::LoadBytes(l, record));
        EXPECT_EQ(Values(l), (std::vector<int>{2}));
    }
    CSuitPaiWeightList l;
    // The record the bad ones were made from does load, so each refusal comes from the one thing
    // altered in it.
    EXPECT_TRUE(testutil::LoadBytes(l, good));
}
