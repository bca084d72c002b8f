/*
 * Tests CMentsuList, the called melds of one seat, and the CMentsu entries in it, which add an
 * open flag, a source seat and a position to a block. Most tests start from the same four melds
 * built by SeatMelds and check counts, fu, sorting, copying or the saved record. The open flag
 * drives much of this: it decides whether a meld counts as concealed and whether its fu is halved.
 * Loading must either replace the whole list or leave it as it was.
 */
#include "rules/MentsuList.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

namespace
{
// Source comes before open here, while the saved record stores open first.
CMentsu Meld(const char* tile, int kind, int source, int open, int position, CFormFlags flags = {})
{
    CMentsu m;
    m.Set(Tile(tile), kind, source, open, position, flags);
    return m;
}

// A seat's typical melds: a pon of red from the opposite seat, a concealed
// kan of 1m, a chi of 2-3-4s, a pon of 6p later turned into a kan.
CMentsuList SeatMelds()
{
    CMentsuList list;
    list.Append(Meld("7z", kFormKoutsu, 2, 1, 1));
    list.Append(Meld("1m", kFormKantsu, 0, 0, 0));
    list.Append(Meld("2s", kFormShuntsu, 3, 1, 0));
    CMentsu added = Meld("6p", kFormKoutsu, 1, 1, 2);
    // The argument becomes the flag of the added fourth tile; the source, open flag and position
    // of the pon are not passed again.
    added.PromoteToKan(1);
    // The promoted kan must stay fourth, because tests reach it by index.
    list.Append(added);
    return list;
}
} // namespace

TEST(MentsuList, NewListAndCapacity)
{
    CMentsuList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 4);
    for (int i = 0; i < 5; ++i)
        list.Append(Meld("1m", kFormKoutsu, 1, 1, 0));
    EXPECT_EQ(list.GetCount(), 4) << "a full list takes nothing";
    list.Reset(2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 2);
}

TEST(MentsuList, AddedKanKeepsItsPositionAndIsOpen)
{
    // The meld is copied out because the list it comes from is a temporary that is gone after this
    // statement.
    const CMentsu kan = SeatMelds().GetAt(3);
    EXPECT_EQ(kan.GetKind(), kFormKantsu);
    EXPECT_EQ(kan.GetPosition(), 2);
    EXPECT_EQ(kan.GetFlag(3), 1);
    EXPECT_EQ(kan.GetOpen(), 1);
}

TEST(MentsuList, Counts)
{
    const CMentsuList list = SeatMelds();
    EXPECT_EQ(list.CountShuntsu(kRunCondAny), 1);
    EXPECT_EQ(list.CountShuntsu(kRunCondTerminal), 0);
    EXPECT_EQ(list.CountShuntsu(kRunCondSimple), 1);
    // Quads count as triplets here, so 7z, 1m and 6p give 3. CMentsuFormList::CountKoutsu leaves
    // quads out, so the two functions cannot be swapped for each other.
    EXPECT_EQ(list.CountKoutsu(kTileCondAny), 3);
    EXPECT_EQ(list.CountKoutsu(kTileCondYaochu), 2);
    EXPECT_EQ(list.CountKantsu(kTileCondAny), 2);
    EXPECT_EQ(list.CountAnkan(kTileCondAny), 1) << "a kan added to a pon is open";
    // The concealed 1m kan also counts as a concealed triplet. It is not a simple tile, and the 6p
    // kan is open, so the count limited to simple tiles is 0.
    EXPECT_EQ(list.CountAnkou(kTileCondAny), 1);
    EXPECT_EQ(list.CountAnkou(kTileCondSimple), 0);
    EXPECT_EQ(list.CountInSuit(kSuitPinzu), 1);
    // Only the three number suits count; the 7z pon does not add a fourth.
    EXPECT_EQ(list.CountSuits(), 3);
    EXPECT_EQ(list.FindOpen(), 0);
    EXPECT_TRUE(list.HasOpenMeld());
}

TEST(MentsuList, OpenFlagsOtherThanOne)
{
    CMentsuList list;
    list.Append(Meld("1m", kFormKantsu, 0, 0, 0));
    EXPECT_EQ(list.FindOpen(), -1);
    // An open flag of 2 separates the tests for being open: FindOpen accepts any value but 0,
    // while HasOpenMeld and CountAnkou look for exactly 1. The 5m triplet is therefore found as
    // open and still counted as concealed.
    list.Append(Meld("5m", kFormKoutsu, 0, 2, 0));
    EXPECT_EQ(list.FindOpen(), 1) << "any flag other than 0";
    EXPECT_FALSE(list.HasOpenMeld()) << "only a flag of 1";
    EXPECT_EQ(list.CountAnkou(kTileCondAny), 2);
}

TEST(MentsuList, SumFuHalvesOpenMelds)
{
    // Open red pon 4, concealed 1m kan 32, chi 0, open simple kan 8.
    EXPECT_EQ(SeatMelds().SumFu(), 4 + 32 + 0 + 8);
}

TEST(MentsuList, SortMeldsPutsConcealedFirstThenByTile)
{
    // Room for five is needed, since the default capacity of 4 would drop the meld added after the
    // seat's own.
    CMentsuList list(5);
    const CMentsuForm form(Tile("9p"), kFormKoutsu);
    const CMentsuList seat = SeatMelds();
    for (int i = 0; i < seat.GetCount(); ++i)
        list.Append(seat.GetAt(i));
    list.AddFromForm(form);
    list.SortMelds();
    // Key 0 for the concealed triplet; quads always key 1.
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i)
        order += FormatPai(list.GetAt(i).GetPai());
    // The 9p triplet comes first by key although its tile is higher than 1m. The rest share key 1
    // and follow tile codes: 1m 0, 6p 14, 2s 19, 7z 33. Being concealed does not move the 1m kan
    // ahead.
    EXPECT_EQ(order, "9p1m6p2s7z");
    // A meld made from a block has no caller, so it is concealed and its source is 0.
    EXPECT_EQ(list.GetAt(0).GetOpen(), 0);
    EXPECT_EQ(list.GetAt(0).GetSource(), 0);
}

TEST(MentsuList, CopyAndSetAt)
{
    CMentsuList copy;
    copy.Copy(SeatMelds());
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_TRUE(copy.SetAt(0, Meld("3z", kFormKoutsu, 1, 1, 2)));
    // With four melds the last valid index is 3. SetAt replaces an existing meld and does not
    // extend the list.
    EXPECT_FALSE(copy.SetAt(4, Meld("3z", kFormKoutsu, 1, 1, 2)));
    EXPECT_EQ(copy.GetAt(0).GetCode(), Tile("3z").GetCode());

    CMentsuList small(2);
    small.Copy(SeatMelds());
    EXPECT_EQ(small.GetCount(), 2) << "never past the capacity";
}

TEST(MentsuList, FlatRecordsBothWays)
{
    const CMentsu pon = Meld("0p", kFormKoutsu, 2, 1, 1, {1, 0, 0, 0});
    // A meld takes 24 bytes: the 12 bytes of its block, then open, source and position as 4-byte
    // integers. The red 5p code is 13 + 64 = 0x4d.
    const testutil::Bytes meldBytes = {0x4d, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, // block
                                       1,    0, 0, 0,                         // open
                                       2,    0, 0, 0,                         // source
                                       1,    0, 0, 0};                        // position, 3 untouched
    EXPECT_EQ(testutil::SaveBytes(pon), meldBytes);
    CMentsu loadedMeld;
    ASSERT_TRUE(testutil::LoadBytes(loadedMeld, meldBytes));
    EXPECT_EQ(testutil::SaveBytes(loadedMeld), meldBytes);

    CMentsuList list;
    list.Append(pon);
    testutil::Bytes listBytes = {1, 0, 0, 0};
    listBytes.insert(listBytes.end(), meldBytes.begin(), meldBytes.end());
    EXPECT_EQ(testutil::SaveBytes(list), listBytes);

    CMentsuList loaded(1);
    ASSERT_TRUE(testutil::LoadBytes(loaded, listBytes));
    // Loading sets the capacity back to 4, even for a list built with room for one meld.
    EXPECT_EQ(loaded.GetCapacity(), 4);
    EXPECT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(0).GetSource(), 2);
    EXPECT_EQ(loaded.GetAt(0).GetPosition(), 1);

    const CMentsuList four = SeatMelds();
    const testutil::Bytes fourBytes = testutil::SaveBytes(four);
    // A full list takes 4 bytes for the count and 4 * 24 for the melds, 100 in all.
    EXPECT_EQ(fourBytes.size(), CMentsuList::kReservedFlatSize);
    // The target still holds the pon from the earlier load. Getting identical bytes back shows
    // that loading replaces the content and does not append to it.
    ASSERT_TRUE(testutil::LoadBytes(loaded, fourBytes));
    EXPECT_EQ(testutil::SaveBytes(loaded), fourBytes);
}

TEST(MentsuList, LoadRefusesCorruptRecords)
{
    const testutil::Bytes good = testutil::SaveBytes(SeatMelds());
    testutil::Bytes five = good;
    testutil::PutU32(five, 0, 5);
    // Lengthening the record to fit five melds leaves the count as the only reason to refuse it.
    five.resize(4 + 5 * 24, 0);
    testutil::Bytes huge = good;
    // Read as signed this count is -1, so a check against the upper limit alone would let it
    // through.
    testutil::PutU32(huge, 0, 0xffffffff);
    testutil::Bytes badCode = good;
    badCode[4] = 0x7f;
    testutil::Bytes badKind = good;
    // Skips the count and the first meld, then the tile code of the second, to land on its kind.
    // The first meld is valid, so the refusal comes after some data has already been read.
    testutil::PutU32(badKind, 4 + 24 + 4, 99);
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"five melds", five},
        {"count -1", huge},
        {"bad tile code", badCode},
        {"kind 99 in the second meld", badKind},
        {"short", testutil::Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        CMentsuList list;
        list.Append(Meld("5z", kFormKoutsu, 1, 1, 2));
        EXPECT_FALSE(testutil::LoadBytes(list, record));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetAt(0).GetCode(), Tile("5z").GetCode());
    }
}
