/*
 * Checks the list of discards, which keeps each tile with the seat that threw it, in order of play
 * and up to 136 entries. Searching for a seat gives the index of its latest discard or -1. The
 * saved record is a 4-byte count followed by two bytes per discard, the tile code and the seat.
 */
#include "rules/SutehaiList.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

TEST(SutehaiList, FindsTheSeatsLatestDiscard)
{
    CSutehaiList list;
    EXPECT_EQ(list.GetCapacity(), 136);
    EXPECT_EQ(list.FindLastBySeat(0), -1);
    list.Append(CSutehai(Tile("1m"), 0));
    list.Append(CSutehai(Tile("2m"), 1));
    list.Append(CSutehai(Tile("3m"), 0));
    list.Append(CSutehai(Tile("4m"), 2));
    EXPECT_EQ(list.FindLastBySeat(0), 2);
    EXPECT_EQ(list.FindLastBySeat(2), 3);
    EXPECT_EQ(list.FindLastBySeat(3), -1);

    // Four entries are already held, so the list fills up partway through; later calls leave it at
    // 136, which is four copies of 34 kinds.
    for (int i = 0; i < 200; ++i)
        list.Append(CSutehai(Tile("9s"), i % 4));
    EXPECT_EQ(list.GetCount(), 136);
}

TEST(SutehaiList, FlatRecordBothWays)
{
    CSutehaiList list;
    list.Append(CSutehai(Tile("1m"), 0));
    list.Append(CSutehai(Tile("0p"), 3));
    // The code 0x4d is 0x40 plus 13, the kind of the 5p, so the 0p keeps its difference from a
    // plain 5p in the record.
    const testutil::Bytes expected = {2, 0, 0, 0, 0, 0, 0x4d, 3};
    EXPECT_EQ(testutil::SaveBytes(list), expected);

    CSutehaiList loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(1).GetCode(), 0x4d);
    EXPECT_EQ(loaded.GetAt(1).GetSeat(), 3);
    EXPECT_EQ(loaded.GetCapacity(), 136);

    CSutehaiList full;
    for (int i = 0; i < 136; ++i)
        full.Append(CSutehai(CPai(i % 34, false), i % 4));
    const testutil::Bytes fullBytes = testutil::SaveBytes(full);
    // The list already holds two discards from the load above, so this also shows that loading
    // replaces the content and does not append.
    ASSERT_TRUE(testutil::LoadBytes(loaded, fullBytes));
    EXPECT_EQ(testutil::SaveBytes(loaded), fullBytes);
}

TEST(SutehaiList, LoadRefusesCorruptRecords)
{
    const testutil::Bytes good = {2, 0, 0, 0, 0, 0, 0x4d, 3};
    // The record has the full length for 137 entries, so it can be refused only for its count and
    // not for being short.
    testutil::Bytes tooMany(4 + 137 * 2, 0);
    testutil::PutU32(tooMany, 0, 137);
    testutil::Bytes badSeat = good;
    badSeat[7] = 4;
    testutil::Bytes badCode = good;
    badCode[6] = 0xc4;
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"137 discards", tooMany},
        {"seat 4", badSeat},
        {"bit 7 set", badCode},
        {"short", testutil::Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        CSutehaiList list;
        // One discard by seat 1 is held before each load and has to be there unchanged after the
        // refusal.
        list.Append(CSutehai(Tile("7z"), 1));
        EXPECT_FALSE(testutil::LoadBytes(list, record));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetAt(0).GetSeat(), 1);
    }
}
