/*
 * Feeds one suit's concealed tiles, written as digit strings, to the suit reader and checks the
 * shapes, waits, pair ratings, weights and saved record that come out. The usual path is Expand,
 * which fills a part, lists its candidate readings and returns both; tests that need a single step
 * fill a part with PartOf and call that step themselves. Ranks are zero-based, so rank 4 is the
 * tile 5, while masks are turned back into digits before they are compared. Tests that read
 * candidate 0 rely on the order of the list as well as on its content.
 */
#include "rules/ShupaiPart.h"

#include "rules/RankMask.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/rules/RulesTestUtil.h"

namespace
{
// Ranks of a mask as tile numbers: bit 0 and 3 give "14".
std::string Numbers(uint32_t mask)
{
    std::string out;
    // The loop goes one bit past the nine ranks on purpose of the comparison: bit 9 would print as
    // ':', so a stray wait beyond the 9 makes the strings differ instead of going unnoticed.
    for (int r = 0; r <= 9; ++r)
        if (mask & RankBit(r))
            out += static_cast<char>('1' + r);
    return out;
}

// Only sets the tiles. The shape lists and wait masks are not worked out here, so a test calls
// ClassifyRest or ExpandPartCandidates before it reads them.
CShupaiPart PartOf(const std::string& numbers)
{
    CShupaiPart part;
    part.SetTiles(testutil::Ranks(numbers));
    return part;
}

// The candidates of a part; the list is large, so it lives on the heap.
struct Expanded
{
    // Kept beside the candidates because the expansion also writes wait masks into the part it is
    // called on, and one test compares the two.
    CShupaiPart part;
    std::unique_ptr<CShupaiPartCandList> cands = std::make_unique<CShupaiPartCandList>();
};

Expanded Expand(const std::string& numbers)
{
    Expanded e;
    e.part = PartOf(numbers);
    e.part.ExpandPartCandidates(*e.cands);
    return e;
}
} // namespace

// The expected lists hold zero-based ranks, and a shape is named by its lower tile: 23 is the
// two-sided shape {1} with waits {0, 3}, the tiles 1 and 4. In 135 the 3 serves two gaps, so both
// waits 2 and 4 are listed while the closed list names only the shape at 1. The pair in 1559 is
// listed as a pair, not as lone tiles, and adds no wait.
TEST(ShupaiPart, ClassifyRestFindsShapesWaitsAndLoneTiles)
{
    struct Row
    {
        const char* rest;
        std::vector<int> ryanmen;
        std::vector<int> kanchan;
        std::vector<int> machi;
        std::vector<int> uki;
        std::vector<int> toitsu;
    };
    const Row rows[] = {
        {"23", {1}, {}, {0, 3}, {}, {}},
        {"12", {}, {}, {2}, {0, 1}, {}}, // an edge shape is no two-sided
                                         // shape
        {"135", {}, {0}, {1, 3}, {}, {}},
        {"1559", {}, {}, {}, {0, 8}, {4}},
        {"5", {}, {}, {}, {4}, {}},
        {"", {}, {}, {}, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rest);
        CShupaiPart part = PartOf(row.rest);
        part.ClassifyRest();
        EXPECT_EQ(testutil::Values(part.m_lstRyanmen), row.ryanmen);
        EXPECT_EQ(testutil::Values(part.m_lstKanchan), row.kanchan);
        EXPECT_EQ(testutil::Values(part.m_lstMachi), row.machi);
        EXPECT_EQ(testutil::Values(part.m_lstUki), row.uki);
        EXPECT_EQ(testutil::Values(part.m_lstToitsu), row.toitsu);
    }
}

TEST(ShupaiPart, TripletsAndSequencesOfTheSameTilesAreBothCandidates)
{
    const Expanded e = Expand("111222333");
    // Stops the test here if the second reading is absent, since GetAt(1) is used right after.
    ASSERT_GE(e.cands->GetCount(), 2);
    const CShupaiPart& first = e.cands->GetAt(0);
    const CShupaiPart& second = e.cands->GetAt(1);
    // Both read three sets; the triplet list decides the order.
    EXPECT_EQ(first.m_nMentsu, 3);
    EXPECT_EQ(testutil::Values(first.m_lstKoutsu), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(second.m_nMentsu, 3);
    // Three times the sequence 123, each entry being its start rank 0.
    EXPECT_EQ(testutil::Values(second.m_lstShuntsu), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(first.m_nState, kPartSetsOnly);
}

TEST(ShupaiPart, AnEmptyPartIsOneCandidateOfSetsOnly)
{
    const Expanded e = Expand("");
    ASSERT_EQ(e.cands->GetCount(), 1);
    const CShupaiPart& c = e.cands->GetAt(0);
    EXPECT_EQ(c.m_nState, kPartSetsOnly);
    // The masks are joined with OR, so a single bit in any of the four fails the check.
    EXPECT_EQ(c.m_dwMachiMentsu | c.m_dwMachiToitsu | c.m_dwTanki | c.m_dwDrop, 0u);
}

TEST(ShupaiPart, APairAloneWaitsForItsThirdCopy)
{
    const Expanded e = Expand("55");
    ASSERT_EQ(e.cands->GetCount(), 2);
    EXPECT_EQ(e.cands->GetAt(0).m_bChiitoi, 0);
    EXPECT_EQ(e.cands->GetAt(1).m_bChiitoi, 1); // the seven-pairs reading comes after
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(e.cands->GetAt(i).m_nState, kPartSetsAndPair);
        // Drawing the third 5 turns the pair into a triplet, which leaves sets only; that is why
        // the wait stands in the mask for sets and not in the one for sets and a pair.
        EXPECT_EQ(Numbers(e.cands->GetAt(i).m_dwMachiMentsu), "5");
    }
}

// A wait is filed by what the part becomes when the tile arrives. 11123 takes 1 as 111 123 or 4 as
// 111 234, sets only; 1123 takes the same tiles as 11 123 or 11 234, sets and a pair. The tanki
// mask holds the waits where one tile stands alone beside sets: 4567 reads as 4 567 or 456 7. The
// drop mask holds tiles whose removal leaves sets and a pair, so 111234 may drop 1 for 11 234 or 4
// for 11 123.
TEST(ShupaiPart, WaitMasksOfTheCandidates)
{
    struct Row
    {
        const char* tiles;
        const char* toSets;        // m_dwMachiMentsu
        const char* toSetsAndPair; // m_dwMachiToitsu
        const char* tanki;
        const char* drop;
        int state;
    };
    // In the nine-sided row each single tile leaves four sets behind: without the 2 there remain
    // 111 345 678 999, without the 5 there remain 111 234 678 999, and without the 8 there remain
    // 111 234 567 999.
    const Row rows[] = {
        {"1123", "", "14", "1", "", kPartIncomplete},
        {"1112345678999", "", "123456789", "258", "", kPartIncomplete}, // the nine-sided wait
        {"4567", "", "47", "47", "", kPartIncomplete},
        {"46", "5", "", "", "", kPartIncomplete},
        {"12", "3", "", "", "", kPartIncomplete},
        {"5566", "", "56", "", "", kPartIncomplete},
        {"556", "", "", "", "6", kPartIncomplete},
        {"111234", "", "", "", "14", kPartSetsOnly},
        {"789", "", "", "", "", kPartSetsOnly},
        {"11123", "14", "", "", "", kPartSetsAndPair},
        // A wait past the 9 is no tile: the lone 7 beside 789 waits on 7 only.
        {"7789", "", "7", "7", "", kPartIncomplete},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        const Expanded e = Expand(row.tiles);
        const CShupaiPart& c = e.cands->GetAt(0);
        EXPECT_EQ(Numbers(c.m_dwMachiMentsu), row.toSets);
        EXPECT_EQ(Numbers(c.m_dwMachiToitsu), row.toSetsAndPair);
        EXPECT_EQ(Numbers(c.m_dwTanki), row.tanki);
        EXPECT_EQ(Numbers(c.m_dwDrop), row.drop);
        EXPECT_EQ(c.m_nState, row.state);
        // The part itself keeps the part-wide masks.
        EXPECT_EQ(e.part.m_dwMachiToitsu, c.m_dwMachiToitsu);
    }
}

TEST(ShupaiPart, TheSevenPairsReadingGivesTheSameWaits)
{
    const Expanded e = Expand("1123");
    // The seven-pairs reading is listed after the others, so it is taken from the end. The
    // assertion below stops the test if another reading stands there.
    const CShupaiPart& pairs = e.cands->GetAt(e.cands->GetCount() - 1);
    ASSERT_EQ(pairs.m_bChiitoi, 1);
    EXPECT_EQ(Numbers(pairs.m_dwMachiToitsu), "14");
    EXPECT_EQ(Numbers(pairs.m_dwTanki), "1");
}

TEST(ShupaiPart, ARunLeftWholeIsAReadingBesideAPair)
{
    // 111 245568: taking 456 leaves 2 5 8; leaving it gives the head 55 and
    // the shapes 24 and 68, worth more with one set less.
    const Expanded e = Expand("111245568");
    bool found = false;
    for (int i = 0; i < e.cands->GetCount(); ++i)
    {
        const CShupaiPart& c = e.cands->GetAt(i);
        // The one set must be the triplet 111 and no sequence may have been taken; testing the set
        // count alone would also accept a reading whose only set is a sequence.
        if (c.m_nMentsu == 1 && testutil::Values(c.m_lstKoutsu) == std::vector<int>{0} &&
            c.m_lstShuntsu.GetCount() == 0)
            found = true;
    }
    EXPECT_TRUE(found);
    // The reading that takes a sequence beside 111 still ranks first; the position of the other
    // one is left open, which is why the loop searches the whole list.
    EXPECT_EQ(e.cands->GetAt(0).m_nMentsu, 2);
}

TEST(ShupaiPart, DuplicateReadingsAppearOnce)
{
    const Expanded e = Expand("11223344");
    // Comparing neighbours is enough as long as the list stands in Compare order, where equal
    // readings end up side by side. These tiles can be read as 123 123 44 or as 11 234 234, among
    // others.
    for (int i = 1; i < e.cands->GetCount(); ++i)
        EXPECT_NE(e.cands->GetAt(i - 1).Compare(e.cands->GetAt(i)), 0) << "candidate " << i;
}

TEST(ShupaiPart, ListsHoldAtMostAHundredEntries)
{
    auto cands = std::make_unique<CShupaiPartCandList>();
    const CShupaiPart part = PartOf("123");
    // Append answers with the count after the call, so it climbs by one each time.
    for (int i = 0; i < kPartCandCapacity; ++i)
        EXPECT_EQ(cands->Append(part), i + 1);
    // A full list ignores the new entry and answers with its unchanged count. The last entry that
    // fitted gave the same number, so the return value alone does not tell a stored entry from a
    // dropped one.
    EXPECT_EQ(cands->Append(part), kPartCandCapacity);
    EXPECT_EQ(cands->GetCount(), kPartCandCapacity);

    auto splits = std::make_unique<CRunSplitList>();
    for (int i = 0; i < kPartCandCapacity + 1; ++i)
        splits->Append(testutil::Ranks("1"));
    EXPECT_EQ(splits->GetCount(), kPartCandCapacity);
}

TEST(ShupaiPart, SequenceWaysFollowTheRunTable)
{
    // Ranks 1-7 held once: the table's ways 123+456, 123+567, 234+567, then
    // 345, 456 and 234 (the last two run on into a second sequence, found
    // later: 456 then 123); sorted longest first, then by the starts in the
    // order they were taken, greatest first.
    CShupaiPart part = PartOf("1234567");
    auto splits = std::make_unique<CRunSplitList>();
    part.ListShuntsuSplits(*splits);
    // Each way lists its start ranks in the order taken: {3, 0} is 456 then 123, and {0, 3} is the
    // same two sequences the other way round. Ways are not merged here: {1, 4} appears twice, once
    // from the table and once from 234 running on into 567.
    const std::vector<std::vector<int>> expected = {{3, 0}, {1, 4}, {1, 4}, {0, 4}, {0, 3}, {4}, {3}, {2}};
    // More ways may follow the ones listed; the assertion also keeps the GetAt calls below within
    // the list.
    ASSERT_GE(splits->GetCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(testutil::Values(splits->GetAt(static_cast<int>(i))), expected[i]) << "way " << i;
}

TEST(ShupaiPart, RatePairByItsNeighbours)
{
    struct Row
    {
        const char* rest;
        int pairRank;
        int score;
        bool keep;
    };
    // Measured against the bare 55 at 10, the neighbours 4 and 6 take off 14 and the neighbours 3
    // and 7 take off 12, while a 6 with an 8 behind it takes off only 3. In these rows a score
    // below zero goes with a pair that is not kept.
    const Row rows[] = {
        {"4556", 4, -4, false}, // 4 and 6 beside the 5s, no 2 or 8
        {"55", 4, 10, true},    {"5568", 4, 7, true}, {"3557", 4, -2, false}, {"1135", 0, 8, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rest);
        const CShupaiPart part = PartOf(row.rest);
        int score = 0;
        // RatePair needs no ClassifyRest before it. It hands the score back through the pointer,
        // so the score is checked in a statement of its own after the call.
        EXPECT_EQ(part.RatePair(row.pairRank, &score), row.keep);
        EXPECT_EQ(score, row.score);
    }
}

TEST(ShupaiPart, CountTaatsuTakesShapesFromTheLowestWait)
{
    struct Row
    {
        const char* rest;
        int shapes;
    };
    // In 1357 the lowest wait is 2, so 13 is taken and 57 remains as a second shape; starting with
    // 35 would strand the 1 and the 7 and count one. In 134 the tiles overlap, so whichever shape
    // is taken leaves a single tile.
    const Row rows[] = {{"1357", 2}, {"2458", 1}, {"19", 0}, {"12", 1}, {"1245", 2}, {"134", 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rest);
        CShupaiPart part = PartOf(row.rest);
        // The count is asked for only after the shape and wait lists have been filled.
        part.ClassifyRest();
        EXPECT_EQ(part.CountTaatsu(), row.shapes);
    }
}

// The shape is what remains once the sets common to every winning reading are taken away. 34789
// wins on 2 as 234 789 and on 5 as 345 789, so 789 goes and 3 and 4 remain, written as ranks {2,
// 3}.
TEST(ShupaiPart, WaitingShapeLeavesOutTheSetsEveryWinReadsAlike)
{
    struct Row
    {
        const char* tiles;
        bool withPair;
        std::vector<int> shape;
    };
    const Row rows[] = {
        {"12", false, {1, 0}},    // edge: waits on 3
        {"46", false, {3, 5}},    // closed: waits on 5
        {"89", false, {7, 8}},    // edge: waits on 7
        {"55", false, {4}},       // the pair
        {"34", false, {2, 3}},    // two-sided
        {"34789", false, {2, 3}}, // 789 is read alike by both wins
        {"1789", false, {0}},     // a single 1 beside 789
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tiles);
        const Expanded e = Expand(row.tiles);
        CShupaiPart part = e.cands->GetAt(0);
        CPaiList shape;
        part.ListWaitShape(shape, row.withPair);
        EXPECT_EQ(testutil::Values(shape), row.shape);
    }
}

TEST(ShupaiPart, SuitWeightsFavourCentralTilesAndShapes)
{
    const Expanded e = Expand("1569");
    CShupaiPart part = e.cands->GetAt(0);
    CSuitWeightArgs args;
    args.mode = kValueModeNone;
    part.RebuildSuitWeights(args);
    const CPaiWeight& w = part.m_Rest.GetWeights();
    // Position value plus the shape value of a lone tile: a two-sided 56
    // outweighs the edge tiles, and the isolated 9 weighs least.
    EXPECT_GT(w.Get(0, 4), w.Get(0, 0));
    EXPECT_GT(w.Get(0, 5), w.Get(0, 8));
    // On whole numbers, less than the weight plus 1 means at most that weight, so the 1 and the 9
    // may weigh the same.
    EXPECT_LT(w.Get(0, 8), w.Get(0, 0) + 1);

    // A kokushi form leaves the weights alone; the one-suit mode adds 100 in
    // the target suit.
    CShupaiPart target = e.cands->GetAt(0);
    args.mode = kValueModeOneSuit;
    args.targetSuit = true;
    target.RebuildSuitWeights(args);
    // Copied from the same candidate as the target part, so the difference of 200 checked below
    // comes from the targetSuit flag alone.
    CShupaiPart other = e.cands->GetAt(0);
    args.targetSuit = false;
    other.RebuildSuitWeights(args);
    EXPECT_EQ(target.m_Rest.GetWeights().Get(0, 4) - other.m_Rest.GetWeights().Get(0, 4), 200);
    // Read after a rebuild in the one-suit mode, so a rebuild for the kokushi form that cleared or
    // recomputed the weights would show as a change.
    const int before = other.m_Rest.GetWeights().Get(0, 4);
    CSuitWeightArgs keep;
    keep.kind = kHandFormKokushi;
    other.RebuildSuitWeights(keep);
    EXPECT_EQ(other.m_Rest.GetWeights().Get(0, 4), before);
}

TEST(ShupaiPart, FlatRecordRoundTripsAndRefusesCorruptRecords)
{
    const Expanded e = Expand("1123789");
    const CShupaiPart part = e.cands->GetAt(0);
    const testutil::Bytes bytes = testutil::SaveBytes(part);
    ASSERT_EQ(bytes.size(), CShupaiPart::kFlatSize);
    CShupaiPart loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, bytes));
    // Saving the loaded part again compares all the saved fields at once, including those that
    // Compare might not look at.
    EXPECT_EQ(testutil::SaveBytes(loaded), bytes);
    EXPECT_EQ(loaded.Compare(part), 0);
    EXPECT_EQ(loaded.m_dwMachiToitsu, part.m_dwMachiToitsu);

    struct Fault
    {
        // The label for the trace; the two members after it give the byte offset in the record and
        // the 32-bit value written there.
        const char* why;
        std::size_t at;
        uint32_t value;
    };
    const Fault faults[] = {
        {"state outside 0-2", 0, 3},           {"a mask bit past the 9", 8, 1u << 9},
        {"tile list count above 14", 40, 15},  {"a triplet rank past the 9", 116 + 4, 9},
        {"rest count above 14", 176, 15},      {"sequence start past 7", 504 + 4, 7},
        {"two-sided shape below 2-3", 564, 1}, // count 1, slot 0 holds 0
    };
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.why);
        testutil::Bytes bad = bytes;
        // These two faults sit in slot 0 of a list, so the count four bytes earlier is set to 1 to
        // bring that slot into use.
        if (f.at == 116 + 4 || f.at == 504 + 4)
            testutil::PutU32(bad, f.at - 4, 1);
        testutil::PutU32(bad, f.at, f.value);
        // Here the faulted word is the count itself, so the slot after it needs the bad value:
        // start rank 0 would be the shape 12, which waits on one side only.
        if (f.at == 564)
            testutil::PutU32(bad, f.at + 4, 0);
        // The target already holds a valid part, so a load that wrote some fields before refusing
        // would leave bytes that differ from the saved ones.
        CShupaiPart target = part;
        EXPECT_FALSE(testutil::LoadBytes(target, bad));
        EXPECT_EQ(testutil::SaveBytes(target), bytes) << "a refused record changes nothing";
    }
    testutil::Bytes shortRecord(bytes.begin(), bytes.end() - 1);
    CShupaiPart target;
    EXPECT_FALSE(testutil::LoadBytes(target, shortRecord));
}

TEST(ShupaiPart, CompareKeyOrdersAsCompare)
{
    // Candidates of many seeded random parts, compared pairwise both ways.
    uint32_t seed = 12345;
    // A small generator written out here, so the same parts are drawn on every platform. The
    // product wraps at 32 bits by the rules of unsigned arithmetic, and the upper half is used
    // because the low bits of such a generator repeat after short periods.
    const auto next = [&seed](int n)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    auto cands = std::make_unique<CShupaiPartCandList>();
    int compared = 0;
    for (int round = 0; round < 300; ++round)
    {
        int held[9] = {};
        std::string numbers;
        // From 2 to 14 tiles, as next(13) gives 0 to 12.
        const int size = 2 + next(13);
        while (static_cast<int>(numbers.size()) < size)
        {
            const int r = next(9);
            // A rank already held four times is drawn again. The loop ends because nine ranks
            // offer 36 tiles and at most 14 are wanted.
            if (held[r] < 4)
            {
                ++held[r];
                numbers += static_cast<char>('1' + r);
            }
        }
        CShupaiPart part = PartOf(numbers);
        part.ExpandPartCandidates(*cands);
        for (int i = 0; i < cands->GetCount(); ++i)
        {
            // The inner loop starts at 0 again, so each pair is met in both orders and each
            // candidate is also compared with itself, where both comparisons must say equal.
            for (int j = 0; j < cands->GetCount(); ++j)
            {
                const int c = cands->GetAt(i).Compare(cands->GetAt(j));
                const auto k = cands->GetAt(i).GetCompareKey() <=> cands->GetAt(j).GetCompareKey();
                // Only the signs have to agree; the size of Compare's answer carries no meaning
                // here.
                ASSERT_EQ(c < 0, k < 0) << numbers << " " << i << " " << j;
                ASSERT_EQ(c == 0, k == 0) << numbers << " " << i << " " << j;
                ++compared;
            }
        }
    }
    // Guards against passing with hardly anything compared, for example if the expansion began to
    // return empty lists.
    EXPECT_GT(compared, 1000);
}
