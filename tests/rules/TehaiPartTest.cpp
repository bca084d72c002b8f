/*
 * Checks how one suit or the honours are split into triplets, pairs and loose tiles. Tiles are set
 * first; from them the part builds its candidate readings, sorts out the rest, lists subsets of
 * triplets and rates the tiles to keep. The digits in the strings are tile numbers, while the
 * lists, masks and weights use zero-based ranks. The honour case, where no runs exist, is the one
 * expanded here.
 */
#include "rules/TehaiPart.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace
{
struct Expanded
{
    CTehaiPart part;
    std::unique_ptr<CTehaiPartCandList> cands = std::make_unique<CTehaiPartCandList>();
};

Expanded Expand(const std::string& numbers)
{
    Expanded e;
    e.part.SetTiles(testutil::Ranks(numbers));
    e.part.MakePartCandidates(*e.cands);
    return e;
}
} // namespace

TEST(TehaiPart, HonourCandidatesTakeEveryTriplet)
{
    struct Row
    {
        const char* tiles;
        std::vector<int> koutsu;
        std::vector<int> toitsu;
        int state;
        uint32_t toSets;
        uint32_t toSetsAndPair;
        int count; // the readings with the most sets, then seven pairs
    };
    // Bit n of a mask stands for rank n. 11122 has 0x2 because another 2 gives two triplets, and
    // 1155 has 0x11 because a 1 or a 5 gives a triplet and a pair. 1111 still shows bit 0, since
    // the mask asks only for shape and not whether a copy is left.
    const Row rows[] = {
        {"11122", {0}, {1}, kPartSetsAndPair, 0x2, 0, 2},     {"1111", {0}, {}, kPartIncomplete, 0, 0x1, 2},
        {"1155", {}, {0, 4}, kPartIncomplete, 0, 0x11, 2},    {"123", {}, {}, kPartIncomplete, 0, 0, 1},
        {"111555777", {0, 4, 6}, {}, kPartSetsOnly, 0, 0, 2}, {"", {}, {}, kPartSetsOnly, 0, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        const Expanded e = Expand(row.tiles);
        ASSERT_EQ(e.cands->GetCount(), row.count);
        const CTehaiPart& first = e.cands->GetAt(0);
        EXPECT_EQ(testutil::Values(first.m_lstKoutsu), row.koutsu);
        EXPECT_EQ(testutil::Values(first.m_lstToitsu), row.toitsu);
        EXPECT_EQ(first.m_nState, row.state);
        EXPECT_EQ(first.m_dwMachiMentsu, row.toSets);
        EXPECT_EQ(first.m_dwMachiToitsu, row.toSetsAndPair);
        EXPECT_EQ(first.m_bChiitoi, 0);
    }
}

TEST(TehaiPart, SevenPairsReadingCountsSpareCopiesAsLoose)
{
    CTehaiPart part;
    part.SetTiles(testutil::Ranks("11112"));
    part.ClassifyRest();
    EXPECT_EQ(testutil::Values(part.m_lstToitsu), (std::vector<int>{0}));
    EXPECT_EQ(testutil::Values(part.m_lstMachi), (std::vector<int>{0}));
    EXPECT_EQ(testutil::Values(part.m_lstUki), (std::vector<int>{1}));

    // Under seven pairs a kind yields one pair at most. The four 1s give a pair and two loose
    // tiles, and with the single 2 all five tiles are accounted for.
    part.m_bChiitoi = 1;
    part.ClassifyRest();
    EXPECT_EQ(testutil::Values(part.m_lstToitsu), (std::vector<int>{0}));
    EXPECT_EQ(testutil::Values(part.m_lstMachi), std::vector<int>{});
    EXPECT_EQ(testutil::Values(part.m_lstUki), (std::vector<int>{0, 0, 1}));
}

TEST(TehaiPart, TripletSubsetsLongestFirstInExchangeOrder)
{
    CTehaiPart part;
    part.SetTiles(testutil::Ranks("111222333"));
    auto subsets = std::make_unique<CRunSplitList>();
    EXPECT_EQ(part.EnumKoutsuSets(*subsets), 8);
    // Three triplets have 2 x 2 x 2 = 8 subsets, down to the empty one. Subsets of equal length
    // are not in ascending order, so replacing the sort with another that treats ties differently
    // would fail here.
    const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 2}, {1, 2}, {0, 1}, {1}, {0}, {2}, {}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(testutil::Values(subsets->GetAt(static_cast<int>(i))), expected[i]) << "subset " << i;
}

TEST(TehaiPart, RestWeights)
{
    CTehaiPart part;
    part.SetTiles(testutil::Ranks("1123"));
    part.RebuildWeights(kHandFormStandard);
    const CPaiWeight& w = part.m_Rest.GetWeights();
    // 15 on two copies for every rest tile: the pair's copies take 30 each.
    EXPECT_EQ(w.Get(0, 0), 30);
    EXPECT_EQ(w.Get(1, 0), 30);
    EXPECT_EQ(w.Get(0, 1), 15);
    // There is one 2 in the hand, so its second copy carries no weight.
    EXPECT_EQ(w.Get(1, 1), 0);
    // A planted mark: a rebuild would replace it, so finding 99 afterwards shows that the
    // thirteen-orphans form leaves the weights alone.
    part.m_Rest.GetWeights().Set(0, 2, 99);
    part.RebuildWeights(kHandFormKokushi);
    EXPECT_EQ(part.m_Rest.GetWeights().Get(0, 2), 99);
}

TEST(TehaiPart, FlatRecordRoundTripsAndRefusesRanksPastTheHonours)
{
    const Expanded e = Expand("1112256");
    const CTehaiPart part = e.cands->GetAt(0);
    const testutil::Bytes bytes = testutil::SaveBytes(part);
    ASSERT_EQ(bytes.size(), CTehaiPart::kFlatSize);
    CTehaiPart loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, bytes));
    EXPECT_EQ(testutil::SaveBytes(loaded), bytes);

    testutil::Bytes bad = bytes;
    // The count of the pair list is at 324 and its first rank at 328. Both are set so that the
    // list is well formed and just the rank is out of range.
    testutil::PutU32(bad, 324, 1); // the pair list holds rank 7: no honour
    testutil::PutU32(bad, 328, 7);
    CTehaiPart target = part;
    EXPECT_FALSE(testutil::LoadBytes(target, bad));
    EXPECT_EQ(testutil::SaveBytes(target), bytes);
}
