/*
 * Tests CMentsuForm, a single block made of a first tile, a kind and four flags. Most tests are
 * tables that build a block from a tile name and a kind, then ask it one question: its fu, whether
 * a tile completes it by a given wait, whether it is complete or touches a terminal, or how much
 * drawing a tile would improve it. The improvement value also depends on a pool and a tally, which
 * together give the copies still unseen. The final test fixes the 12-byte record and checks that a
 * refused load leaves the block unchanged.
 */
#include "rules/MentsuForm.h"

#include "rules/PaiPool.h"
#include "rules/PaiTally.h"

#include "tests/rules/RulesTestUtil.h"

using testutil::Tile;

TEST(MentsuForm, NewBlockIsEmpty)
{
    const CMentsuForm f;
    // Tile kinds use codes 0 to 33, so 34 is the first code past them and stands for no tile.
    EXPECT_EQ(f.GetCode(), 34);
    EXPECT_EQ(f.GetKind(), kFormNone);
    EXPECT_EQ(f.CountRed(), 0);
}

TEST(MentsuForm, Fu)
{
    struct Row
    {
        const char* tile;
        int kind, windA, windB;
        bool halve;
        int fu;
        const char* why;
    };
    // A simple triplet is worth 4. A terminal or honour tile doubles that, a quad multiplies it by
    // four, and halve cuts the result in two: a 7z quad gives 4 * 2 * 4 = 32, an open 5p quad 4 *
    // 4 / 2 = 8. A pair earns 2 for each wind argument it matches, counted from 0 for east, so 1z
    // with 0 and 0 gives 4.
    const Row rows[] = {
        {"1m", kFormKoutsu, 0, 0, false, 8, "concealed terminal triplet"},
        {"1m", kFormKoutsu, 0, 0, true, 4, "open terminal triplet"},
        {"5m", kFormKoutsu, 0, 0, false, 4, "concealed simple triplet"},
        {"5m", kFormKoutsu, 0, 0, true, 2, "open simple triplet"},
        {"5p", kFormKantsu, 0, 0, false, 16, "concealed simple quad"},
        {"5p", kFormKantsu, 0, 0, true, 8, "open simple quad"},
        {"7z", kFormKantsu, 0, 0, false, 32, "concealed honour quad"},
        {"1z", kFormToitsu, 0, 0, false, 4, "east pair when east is both winds"},
        {"1z", kFormAtama, 0, 1, false, 2, "east pair, one wind"},
        {"2z", kFormAtama, 0, 1, false, 2, "south pair, the other wind"},
        {"3z", kFormAtama, 0, 1, false, 0, "a wind of no value"},
        {"7z", kFormAtama, 0, 0, false, 0, "red: dragons give nothing here"},
        {"1z", kFormAtama, 0, 0, true, 2, "halved double wind"},
        {"1m", kFormShuntsu, 0, 0, false, 0, "sequences give nothing"},
        {"1z", kFormRyanmen, 0, 0, false, 0, "partial shapes give nothing"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(CMentsuForm(Tile(r.tile), r.kind).GetFu(r.windA, r.windB, r.halve), r.fu);
    }
}

TEST(MentsuForm, WaitTypes)
{
    struct Row
    {
        const char* first;
        int kind;
        const char* winning;
        int waitType;
        bool result;
        const char* why;
    };
    // The block is the finished shape, with the winning tile already in it, and the wait is worked
    // out by taking that tile away. Removing the 7 from 7-8-9 leaves 8-9, which only a 7
    // completes, so it is an edge wait; removing the 1 from 1-2-3 leaves 2-3, which a 4 would
    // complete too.
    const Row rows[] = {
        {"7m", kFormShuntsu, "7m", kWaitRyanmen, false, "the 7 of 7-8-9 is no two-sided wait"},
        {"7m", kFormShuntsu, "7m", kWaitPenchan, true, "the 7 of 7-8-9 is an edge wait"},
        {"1m", kFormShuntsu, "3m", kWaitPenchan, true, "the 3 of 1-2-3"},
        {"1m", kFormShuntsu, "3m", kWaitRyanmen, false, "the 3 of 1-2-3 is no two-sided wait"},
        {"1m", kFormShuntsu, "1m", kWaitRyanmen, true, "the 1 of 1-2-3"},
        {"4p", kFormShuntsu, "5p", kWaitKanchan, true, "the 5 of 4-5-6"},
        {"4p", kFormShuntsu, "6p", kWaitRyanmen, true, "the 6 of 4-5-6"},
        {"4p", kFormShuntsu, "0p", kWaitKanchan, true, "the red 5 counts as a 5"},
        {"4p", kFormShuntsu, "5s", kWaitKanchan, false, "another suit"},
        {"4p", kFormToitsu, "5p", kWaitKanchan, false, "a 5 and a pair of 4s"},
        {"4p", kFormAtama, "4p", kWaitTanki, true, "single wait on the pair"},
        {"4p", kFormToitsu, "4p", kWaitTanki, true, "single wait on a pair"},
        {"4p", kFormKoutsu, "4p", kWaitShanpon, true, "dual pair: the triplet"},
        {"4p", kFormKoutsu, "4p", kWaitTanki, false, "a triplet is no single wait"},
        {"4p", kFormShuntsu, "4p", kWaitNone, false, "type 5"},
        {"1z", kFormKoutsu, "1z", kWaitShanpon, true, "honour triplet"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(CMentsuForm(Tile(r.first), r.kind).IsWaitOf(Tile(r.winning), r.waitType), r.result);
    }
}

TEST(MentsuForm, ShapeQueries)
{
    struct Row
    {
        const char* first;
        int kind;
        // For a partial shape, terminalShape asks whether one more tile can give a run with a 1 or
        // a 9. 2-3 can become 1-2-3, while 3-4 cannot.
        bool complete, terminalShape;
    };
    // kFormKanchan3 covers three tiles with two gaps. From 1s it is 1-3-5, which reaches 1-2-3,
    // and from 5s it is 5-7-9, which reaches 7-8-9; 2-4-6 reaches neither. The same two 5m tiles
    // are complete as kFormAtama but not as kFormToitsu.
    const Row rows[] = {
        {"1m", kFormShuntsu, true, true},    {"7m", kFormShuntsu, true, true},
        {"2m", kFormShuntsu, true, false},   {"2p", kFormRyanmen, false, true},
        {"7p", kFormRyanmen, false, true},   {"3p", kFormRyanmen, false, false},
        {"1s", kFormKanchan3, false, true},  {"5s", kFormKanchan3, false, true},
        {"2s", kFormKanchan3, false, false}, {"7s", kFormKanchan, false, true},
        {"3s", kFormKanchan, false, false},  {"1m", kFormPenchan, false, true},
        {"9m", kFormKoutsu, true, true},     {"5m", kFormKantsu, true, false},
        {"5m", kFormToitsu, false, false},   {"5m", kFormAtama, true, false},
        {"4z", kFormToitsu, false, true},    {"1m", kFormNone, false, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.first) + " kind " + std::to_string(r.kind));
        const CMentsuForm f(Tile(r.first), r.kind);
        EXPECT_EQ(f.IsComplete(), r.complete);
        EXPECT_EQ(f.IsTerminalShape(), r.terminalShape);
    }

    // The head is the lowest tile of the finished run, not always the first tile held. 8-9 can
    // only become 7-8-9, so its head is 7, while 1-2 already starts at its head.
    EXPECT_EQ(CMentsuForm(Tile("8s"), kFormPenchan).GetRunHead().GetCode(), Tile("7s").GetCode());
    EXPECT_EQ(CMentsuForm(Tile("1s"), kFormPenchan).GetRunHead().GetCode(), Tile("1s").GetCode());
    // A red five at the front keeps its red code as the head and is not turned into a plain 5s.
    EXPECT_EQ(CMentsuForm(Tile("0s"), kFormShuntsu).GetRunHead().GetCode(), Tile("0s").GetCode());

    const CMentsuForm red(Tile("0s"), kFormShuntsu, {1, 0, 0, 0});
    EXPECT_EQ(red.CountRed(), 1);
    EXPECT_EQ(red.GetFlag(0), 1);
    // Flags have indexes 0 to 3; asking for index 4 returns 0.
    EXPECT_EQ(red.GetFlag(4), 0);
    EXPECT_TRUE(red.GetPai().IsFlagged());
}

TEST(MentsuForm, ImproveValue)
{
    // Pool minus tally: 3 copies of 3m and 2 of 6m left.
    CPaiPool pool;
    // Kinds count from 0, so kind 2 is 3m and kind 5 is 6m, the two tiles that complete 4-5m.
    pool.SetKindCount(2, 3);
    pool.SetKindCount(5, 4);
    CPaiTally tally;
    tally.AddKind(5, 2);
    const CMentsuForm ryanmen(Tile("4m"), kFormRyanmen);
    // Each wait adds its unseen copies times a weight for that tile: 3 * 12 for 3m and, after the
    // tally takes 2 of the 4 copies, 2 * 13 for 6m, 62 in all.
    EXPECT_EQ(ryanmen.GetImproveValue(tally, pool, false), 3 * 12 + 2 * 13);
    EXPECT_EQ(ryanmen.GetImproveValue(tally, pool, true), 0) << "not a terminal shape";

    const CPaiTally none;
    // A default pool holds four copies of each kind used here and a default tally none, which is
    // why each value below is a multiple of 4.
    const CPaiPool full;
    struct Row
    {
        const char* first;
        int kind;
        bool terminalMode;
        int value;
    };
    // Terminal mode accepts or rejects a whole shape: 2-3p is accepted and its 4p wait counts as
    // well, giving 40 + 52 = 92. It also gives a value to finished runs one step from an end, as
    // 2-3-4 can take a 1 to become 1-2-3. In plain mode a finished run is worth 0.
    const Row rows[] = {
        {"5p", kFormToitsu, false, 4 * 14},
        {"1p", kFormToitsu, true, 4 * 10},
        {"5p", kFormToitsu, true, 0},
        {"2p", kFormRyanmen, true, 4 * 10 + 4 * 13},   // waits 1 and 4
        {"1p", kFormKanchan3, false, 4 * 10 + 4 * 12}, // waits 2 and 4
        {"3p", kFormKanchan, false, 4 * 12},
        {"1p", kFormPenchan, true, 4 * 10},  // waits on 3
        {"8p", kFormPenchan, false, 4 * 10}, // waits on 7
        {"2p", kFormShuntsu, true, 4 * 14},  // the 1 in terminal mode
        {"6p", kFormShuntsu, true, 4 * 14},  // the 9
        {"2p", kFormShuntsu, false, 0},
        {"3p", kFormShuntsu, true, 0},
        {"3p", kFormKoutsu, false, 0},
        {"1z", kFormToitsu, false, 4 * 10},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.first) + " kind " + std::to_string(r.kind));
        EXPECT_EQ(CMentsuForm(Tile(r.first), r.kind).GetImproveValue(none, full, r.terminalMode), r.value);
    }
}

TEST(MentsuForm, FlatRecordBothWays)
{
    const CMentsuForm f(Tile("0m"), kFormShuntsu, {1, 0, 0, 0});
    // The record holds the tile code, the kind and the four flag bytes. A red five is stored as
    // the plain code plus 64, so 0m is 4 + 64 = 0x44.
    const testutil::Bytes expected = {0x44, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(testutil::SaveBytes(f), expected);

    CMentsuForm loaded;
    ASSERT_TRUE(testutil::LoadBytes(loaded, expected));
    EXPECT_EQ(loaded.GetCode(), 0x44);
    EXPECT_EQ(loaded.GetKind(), kFormShuntsu);
    EXPECT_EQ(loaded.GetFlags(), (CFormFlags{1, 0, 0, 0}));

    testutil::Bytes badKind = expected;
    testutil::PutU32(badKind, 4, 12);
    testutil::Bytes negativeKind = expected;
    testutil::PutU32(negativeKind, 4, 0xffffffff);
    testutil::Bytes badCode = expected;
    // 63 falls between the plain codes, which end at 34 for no tile, and the red ones, which start
    // above 64.
    badCode[0] = 0x3f;
    const std::pair<const char*, testutil::Bytes> rows[] = {
        {"kind 12", badKind},
        {"kind -1", negativeKind},
        {"code 63", badCode},
        {"short", testutil::Bytes(expected.begin(), expected.end() - 1)},
    };
    for (const auto& [why, record] : rows)
    {
        SCOPED_TRACE(why);
        // The target holds a different tile and kind from the record, so even a partial write
        // before the refusal would show.
        CMentsuForm untouched(Tile("9s"), kFormKoutsu);
        EXPECT_FALSE(testutil::LoadBytes(untouched, record));
        EXPECT_EQ(untouched.GetCode(), Tile("9s").GetCode());
        EXPECT_EQ(untouched.GetKind(), kFormKoutsu);
    }
}
