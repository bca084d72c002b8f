/*
 * Exercises tile counts held as bit layers: a layer is a word with one bit per rank, and a rank
 * held n times normally has its bit in layers 0 to n-1. The first tests drive a single CPaiCount;
 * the later ones drive CPaiCounts, which holds one such count for each suit, through free
 * functions. Expected values come from separately parsed tiles, hand-worked totals or literal
 * record bytes. Every CPaiCounts is passed to ClearPaiCounts before it is filled, loaded or
 * compared.
 */
#include "rules/PaiCount.h"

#include "rules/MentsuForm.h"
#include "rules/PaiList.h"
#include "rules/PaiMask.h"
#include "rules/Tehai18.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Hand;
using testutil::Tile;

TEST(PaiCount, LayersCountCopies)
{
    CPaiCount c;
    // The result is the rank's bit, 16 here, and not the number of copies now held.
    EXPECT_EQ(c.AddRank(4, 1), 1u << 4);
    c.AddRank(4, 1);
    EXPECT_EQ(c.GetCopies(4), 2);
    // Two copies occupy layers 0 and 1. Removing one must clear the higher layer, because
    // GetCopies stops at the first layer without the bit.
    c.RemoveRank(4, 1);
    EXPECT_EQ(c.GetLayer(0), 1u << 4);
    EXPECT_EQ(c.GetLayer(1), 0u);

    c.AddRank(2, 6);
    EXPECT_EQ(c.GetCopies(2), 4) << "never more than four copies";
    // Asking for nine when four are held removes the four and stops at zero.
    c.RemoveRank(2, 9);
    EXPECT_EQ(c.GetCopies(2), 0);

    // A gap in the layers: adding fills it first; GetCopies counts from
    // layer 0 up to the first layer without the rank.
    c.Clear();
    c.SetLayer(1, 1u << 7);
    EXPECT_EQ(c.GetCopies(7), 0);
    // Before this call layer 0 lacks rank 7, so the count is 0 although layer 1 has it. The add
    // sets layer 0, which joins up with layer 1, and one add moves the count from 0 to 2.
    c.AddRank(7, 1);
    EXPECT_EQ(c.GetCopies(7), 2);
}

TEST(PaiCount, LayerQueries)
{
    CPaiCount c;
    c.AddRank(0, 3);
    c.AddRank(1, 1);
    c.AddRank(8, 2);
    EXPECT_EQ(c.CountInLayer(0x1ff, 0), 3);
    // Layer 1 holds the ranks with a second copy, so mask 0x100 asks whether rank 8 is held at
    // least twice.
    EXPECT_EQ(c.CountInLayer(0x100, 1), 1);
    // Index 4 is one past the last of the four layers and counts as empty.
    EXPECT_EQ(c.CountInLayer(0x1ff, 4), 0);
    // The mask has no bit 8, so both copies of rank 8 go, while the three copies of rank 0 stay in
    // their layers.
    c.Restrict(0x0ff);
    EXPECT_EQ(c.GetCopies(8), 0);
    EXPECT_EQ(c.GetCopies(0), 3);

    CPaiList list;
    list.Append(5);
    list.Append(5);
    CPaiCount fromList;
    fromList.AddList(list);
    EXPECT_EQ(fromList.GetCopies(5), 2);
}

TEST(PaiCount, FindBestRank)
{
    CPaiCount c;
    int rank = -1;
    EXPECT_EQ(c.FindBestRank(0, 0, &rank), 0);
    EXPECT_EQ(rank, 0) << "nothing held gives rank 0";

    c.AddRank(6, 2);
    c.AddRank(3, 2);
    c.AddRank(8, 1);
    EXPECT_EQ(c.FindBestRank(0, 0, &rank), 2);
    EXPECT_EQ(rank, 3) << "ties go to the lowest rank";
    // The output pointer may be left out when only the best count matters.
    EXPECT_EQ(c.FindBestRank(0, 0), 2);

    // With a step: how many of `count` ranks spaced `step` apart are held.
    CPaiCount triplets;
    triplets.AddRank(2, 1);
    triplets.AddRank(4, 1);
    triplets.AddRank(7, 1);
    EXPECT_EQ(triplets.FindBestRank(3, 1, &rank), 2);
    EXPECT_EQ(rank, 2); // ranks 2, 3, 4 hold two; the windows below hold one
    // The windows starting at 0 (ranks 0, 2, 4) and at 2 (ranks 2, 4, 6) both hold two, and the
    // lower start wins.
    EXPECT_EQ(triplets.FindBestRank(3, 2, &rank), 2);
    EXPECT_EQ(rank, 0); // ranks 0, 2, 4
    EXPECT_EQ(triplets.FindBestRank(2, 3, &rank), 2);
    EXPECT_EQ(rank, 4); // ranks 4 and 7
}

TEST(PaiCount, FlatRecordBothWays)
{
    CPaiCount c;
    c.AddRank(4, 2);
    c.AddRank(8, 1);
    // Four little-endian 32-bit words, layer 0 first. Ranks 4 and 8 make layer 0 equal 0x110,
    // stored as 0x10, 1; the second copy of rank 4 makes layer 1 equal 0x10.
    const testutil::Bytes expected = {0x10, 1, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(testutil::SaveBytes(c), expected);
    CPaiCount loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded, c);
    // One byte short of the 16-byte record: the load fails and the count keeps its earlier
    // contents.
    EXPECT_FALSE(testutil::LoadBytes(loaded, testutil::Bytes(15, 0)));
    EXPECT_EQ(loaded, c);
}

namespace
{
// Per-suit counts written as an independent tally of kinds.
std::array<int, 34> KindCounts(const CPaiCounts& counts)
{
    std::array<int, 34> out{};
    for (int kind = 0; kind < 34; ++kind)
        out[static_cast<std::size_t>(kind)] = GetPaiCount(counts, CPai(kind, false));
    return out;
}
} // namespace

TEST(PaiCounts, HandTilesGoIntoTheirSuits)
{
    CPaiCounts counts;
    ClearPaiCounts(counts);
    AddTehaiToPaiCounts(counts, Hand("1190m055p789s7z"));
    std::array<int, 34> expected{};
    for (const CPai& p : testutil::Tiles("1190m055p789s7z"))
        ++expected[static_cast<std::size_t>(p.GetKind())];
    EXPECT_EQ(KindCounts(counts), expected);
    EXPECT_EQ(CountPaiCountsTiles(counts), 11);
    // Layer 0 has one bit per distinct kind: 1m, 5m, 9m, 5p, 7s, 8s, 9s and 7z. Layer 1 has only
    // the kinds held twice or more, 1m and 5p.
    EXPECT_EQ(CountKindsOverLayer(counts, 0), 8);
    EXPECT_EQ(CountKindsOverLayer(counts, 1), 2);
    EXPECT_EQ(CountYaochuKinds(counts), 4); // 1m, 9m, 9s, red

    CPaiMask manzu;
    // 511 sets all nine character ranks and the other words stay empty, so only the four tiles
    // 1190m pass.
    manzu.SetWord(0, 511);
    CPaiCounts masked;
    ClearPaiCounts(masked);
    AddTehaiMaskedToPaiCounts(masked, Hand("1190m055p789s7z"), manzu);
    EXPECT_EQ(CountPaiCountsTiles(masked), 4);

    CTehai18 list;
    for (const CPai& p : testutil::Tiles("11112222333344445z"))
        list.Append(p);
    CPaiCounts fromList;
    ClearPaiCounts(fromList);
    AddTehai18ToPaiCounts(fromList, list);
    EXPECT_EQ(CountPaiCountsTiles(fromList), 17);

    CPaiMask simples;
    // SetSimples leaves the honour word as it was, which is empty in a new mask. The restriction
    // therefore drops 7z along with 1m, 1m, 9m and 9s: 11 - 5 = 6.
    simples.SetSimples();
    RestrictPaiCounts(counts, simples);
    EXPECT_EQ(CountPaiCountsTiles(counts), 6); // 0m, 055p, 78s
}

TEST(PaiCounts, FormTilesGoIntoTheFormsSuit)
{
    struct Row
    {
        const char* first;
        int kind;
        const char* tiles;
    };
    // The first tile is the lowest of the form, and the kind decides which tiles follow it. A kind
    // outside the known ones, such as 10, adds nothing.
    const Row rows[] = {
        {"3m", kFormNone, "3m"},
        {"3m", kFormShuntsu, "345m"},
        {"3m", kFormKoutsu, "333m"},
        {"3m", kFormKantsu, "3333m"},
        {"3m", kFormToitsu, "33m"},
        {"3m", kFormAtama, "33m"},
        {"3m", kFormRyanmen, "34m"},
        {"1p", kFormKanchan3, "135p"},
        {"4s", kFormKanchan, "46s"},
        {"8s", kFormPenchan, "89s"},
        {"3m", 10, ""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.first) + " kind " + std::to_string(r.kind));
        CPaiCounts counts;
        ClearPaiCounts(counts);
        AddFormToPaiCounts(counts, CMentsuForm(Tile(r.first), r.kind));
        CPaiCounts expected;
        ClearPaiCounts(expected);
        for (const CPai& p : testutil::Tiles(r.tiles))
            AddPaiToPaiCounts(expected, p);
        EXPECT_EQ(counts, expected);
    }
}

TEST(PaiCounts, RunWaitLimits)
{
    // Characters 2-3 wait on 1 and 4 but two tiles make one block: limit 1.
    // Circles 1-1-2-2 wait on 3 (one wait), limit (2 + 2) / 2 = 2.
    // Honours never count.
    CPaiCounts counts;
    ClearPaiCounts(counts);
    AddTehaiToPaiCounts(counts, Hand("23m1122p1122z"));
    EXPECT_EQ(SumRunWaitLimits(counts), 1 + 1);
}

TEST(PaiCounts, FlatRecordBothWays)
{
    CPaiCounts counts;
    ClearPaiCounts(counts);
    AddTehaiToPaiCounts(counts, Hand("1m99p7z"));
    // Four suits of 16 bytes, each made of four 4-byte layers. Rank 8 is bit 8, which falls in the
    // second byte of its word: 16 + 1 = 17 for layer 0 and 16 + 4 + 1 = 21 for layer 1.
    testutil::Bytes expected(64, 0);
    expected[0] = 1;     // characters layer 0: rank 0
    expected[17] = 1;    // circles layer 0: rank 8
    expected[21] = 1;    // circles layer 1: rank 8
    expected[48] = 0x40; // honours layer 0: red dragon (rank 6)
    testutil::Bytes saved;
    platform::CByteWriter w(saved);
    SavePaiCounts(w, counts);
    EXPECT_EQ(saved, expected);

    CPaiCounts loaded;
    ClearPaiCounts(loaded);
    platform::CByteReader r(expected);
    ASSERT_TRUE(LoadPaiCounts(r, loaded));
    EXPECT_EQ(loaded, counts);
    platform::CByteReader shortReader(expected.data(), 63);
    EXPECT_FALSE(LoadPaiCounts(shortReader, loaded));
}
