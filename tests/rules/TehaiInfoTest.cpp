/*
 * Checks the per-tile record of hand values and the array of up to 14 such records that ranks
 * them. Records are appended, SelectBest then stores a best and a second index in the array, and
 * those indices travel with it through Copy and the flat record. Loading is all or nothing: a
 * refused record leaves the earlier contents in place.
 */
#include "rules/TehaiInfo.h"

#include <memory>

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

namespace
{
// A record from the values SelectBest looks at: limit class (byte 6), han
// (byte 4), dora (byte 7) and fu (byte 5).
CTehaiInfo Info(const char* tile, int limit, int han, int dora, int fu)
{
    CTehaiInfo info;
    info.SetCode(Tile(tile).GetCode(), false);
    info.SetByte(6, limit);
    info.SetByte(4, han);
    info.SetByte(7, dora);
    info.SetByte(5, fu);
    return info;
}

struct Pick
{
    int best, second;
    bool operator==(const Pick&) const = default;
};

Pick Select(std::initializer_list<CTehaiInfo> infos)
{
    // The array is large, with a flat record of 7568 bytes, so it is held on the heap here and in
    // the tests below.
    auto array = std::make_unique<CTehaiInfoArray>();
    for (const CTehaiInfo& i : infos)
        array->Append(i);
    array->SelectBest();
    return {array->GetBest(), array->GetSecond()};
}
} // namespace

TEST(TehaiInfo, NewRecord)
{
    const CTehaiInfo info;
    // Tile kinds run from 0 to 33, so 34 marks a record that has no tile yet.
    EXPECT_EQ(info.GetCode(), 34);
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(info.GetByte(n), 0);
    EXPECT_EQ(info.GetInt1(), 5);
    EXPECT_EQ(info.GetInt2(), 5);
    EXPECT_EQ(info.GetYaku1().GetCount(), 0);
    EXPECT_EQ(info.GetYaku2().GetCount(), 0);

    auto array = std::make_unique<CTehaiInfoArray>();
    EXPECT_EQ(array->GetCount(), 0);
    EXPECT_EQ(array->GetCapacity(), 14);
}

// The best is the record of least value: lowest limit class, then lowest han less dora, then
// lowest han, then lowest fu. The second is a record ranking above the best by limit class, han or
// fu, and it equals the best when there is none.
TEST(TehaiInfoArray, SelectBest)
{
    struct Row
    {
        const char* why;
        std::vector<CTehaiInfo> infos;
        Pick pick;
    };
    // In the three-record row, han less dora gives 5 - 3 = 2, 4 - 0 = 4 and 6 - 5 = 1, so index 2
    // is the best. The second pick compares plain han, and neither 5 nor 4 exceeds 6, so it stays
    // at 2 as well.
    const Row rows[] = {
        {"a single record is both", {Info("1m", 1, 3, 0, 30)}, {0, 0}},
        {"lower limit class is best", {Info("1m", 1, 3, 0, 30), Info("4m", 0, 5, 0, 30)}, {1, 0}},
        {"han less dora decides on an equal limit",
         {Info("1m", 0, 5, 3, 30), Info("4m", 0, 4, 0, 30), Info("7m", 0, 6, 5, 30)},
         {2, 2}}, // 7m: the least han less dora, and more han than 1m
        {"then han", {Info("1m", 0, 5, 1, 30), Info("4m", 0, 4, 0, 30)}, {1, 0}},
        {"then fu", {Info("1m", 0, 4, 0, 40), Info("4m", 0, 4, 0, 30)}, {1, 0}},
        {"full ties keep the earlier record", {Info("1m", 0, 4, 0, 30), Info("4m", 0, 4, 0, 30)}, {0, 0}},
        {"second: higher han than the best", {Info("1m", 0, 2, 0, 30), Info("4m", 0, 3, 0, 30)}, {0, 1}},
        {"second: higher fu on equal han", {Info("1m", 0, 2, 0, 30), Info("4m", 0, 2, 0, 40)}, {0, 1}},
        // The second pick compares each record with the best so far, not with
        // the second so far: record 2 beats the best (1) and is taken even
        // though record 0 has the higher limit class.
        {"second compares with the best so far",
         {Info("1m", 3, 5, 0, 30), Info("4m", 1, 2, 0, 30), Info("7m", 2, 3, 0, 30)},
         {1, 2}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        auto array = std::make_unique<CTehaiInfoArray>();
        for (const CTehaiInfo& i : r.infos)
            array->Append(i);
        array->SelectBest();
        EXPECT_EQ((Pick{array->GetBest(), array->GetSecond()}), r.pick);
    }
    // An empty array also answers 0 and 0, so the indices mean something only when the count is
    // above zero.
    EXPECT_EQ(Select({}), (Pick{0, 0}));
}

TEST(TehaiInfoArray, FindCopyAndCapacity)
{
    auto array = std::make_unique<CTehaiInfoArray>();
    array->Append(Info("0p", 0, 1, 0, 30));
    array->Append(Info("7z", 0, 1, 0, 30));
    EXPECT_EQ(array->Find(Tile("5p")), 0) << "the flag is ignored";
    EXPECT_EQ(array->Find(Tile("7z")), 1);
    EXPECT_EQ(array->Find(Tile("1z")), -1);
    array->SetIndices(1, 0);

    auto target = std::make_unique<CTehaiInfoArray>();
    // Three records against a source of two leave one slot past the copied count, which shows that
    // Copy touches the used records only.
    for (int i = 0; i < 3; ++i)
        target->Append(Info("9s", 0, 9, 0, 30));
    target->Copy(*array);
    EXPECT_EQ(target->GetCount(), 2);
    EXPECT_EQ(target->GetBest(), 1);
    EXPECT_EQ(target->GetAt(1).GetCode(), Tile("7z").GetCode());
    EXPECT_EQ(target->GetAt(2).GetCode(), Tile("9s").GetCode()) << "records beyond the count stay";

    // Two records are there already, so 12 of the 20 fit and the remaining eight are dropped
    // without an error.
    for (int i = 0; i < 20; ++i)
        target->Append(Info("1m", 0, 1, 0, 30));
    EXPECT_EQ(target->GetCount(), 14);
}

TEST(TehaiInfoArray, FlatRecordBothWays)
{
    CTehaiInfo info;
    info.SetCode(Tile("5s").GetCode(), false);
    for (int n = 1; n <= 9; ++n)
        info.SetByte(n, n);
    info.SetInts(2, 3);
    info.GetYaku1().Set(8, true);
    info.GetYaku1().Set(9, true);

    auto array = std::make_unique<CTehaiInfoArray>();
    array->Append(info);
    // The second index is 7 although the array has one record. Saving and loading carry the value
    // as it is, without comparing it with the count.
    array->SetIndices(0, 7);

    // The size is a 4-byte count, 14 records of 540 bytes and 4 bytes at the end that begin with
    // the two indices: 4 + 7560 + 4 = 7568. A record is 20 bytes of values and two yaku sets of
    // 260, each made of 256 flags and a 4-byte count.
    testutil::Bytes expected(7568, 0);
    expected[0] = 1;
    const std::size_t rec = 4;
    // Bamboos start at kind 18, so 5s is 18 + 4 = 22.
    expected[rec] = 22;
    for (int n = 1; n <= 9; ++n)
        expected[rec + static_cast<std::size_t>(n)] = static_cast<uint8_t>(n);
    // The code and nine value bytes end at offset 10, and the first integer starts at the next
    // multiple of four.
    expected[rec + 12] = 2;
    expected[rec + 16] = 3;
    expected[rec + 20 + 8] = 1;   // yaku 8 in the first set
    expected[rec + 20 + 9] = 1;   // yaku 9
    expected[rec + 20 + 256] = 2; // its count
    expected[7564] = 0;
    expected[7565] = 7;
    EXPECT_EQ(testutil::SaveBytes(*array), expected);

    auto loaded = std::make_unique<CTehaiInfoArray>();
    ASSERT_TRUE(testutil::LoadBytes(*loaded, expected));
    EXPECT_EQ(loaded->GetCount(), 1);
    EXPECT_EQ(loaded->GetSecond(), 7);
    EXPECT_EQ(loaded->GetAt(0).GetByte(9), 9);
    EXPECT_EQ(loaded->GetAt(0).GetInt2(), 3);
    EXPECT_TRUE(loaded->GetAt(0).GetYaku1().Has(9));
    EXPECT_EQ(loaded->GetAt(0).GetYaku2().GetCount(), 0);
    EXPECT_EQ(testutil::SaveBytes(*loaded), expected);
}

TEST(TehaiInfoArray, LoadRefusesCorruptRecords)
{
    auto good = std::make_unique<CTehaiInfoArray>();
    good->Append(Info("1m", 0, 1, 0, 30));
    const testutil::Bytes bytes = testutil::SaveBytes(*good);
    testutil::Bytes fifteen = bytes;
    testutil::PutU32(fifteen, 0, 15);
    testutil::Bytes badCode = bytes;
    // Byte 4 is the tile code of the first record, right behind the count. 0x23 is 35, one past
    // the no-tile code 34, which is itself accepted.
    badCode[4] = 0x23;
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"count 15", fifteen},
        {"kind 35", badCode},
        {"short", testutil::Bytes(bytes.begin(), bytes.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        auto array = std::make_unique<CTehaiInfoArray>();
        array->Append(Info("7z", 0, 1, 0, 30));
        EXPECT_FALSE(testutil::LoadBytes(*array, record));
        ASSERT_EQ(array->GetCount(), 1);
        EXPECT_EQ(array->GetAt(0).GetCode(), Tile("7z").GetCode());
    }
}
