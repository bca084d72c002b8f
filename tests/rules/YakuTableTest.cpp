/*
 * Pins down which yaku may count together and how a table of yaku definitions answers for a whole
 * hand. The tests fill slots with built-in or hand-made definitions, enable them and read the pair
 * matrix, or ask for dora tiles and values. Order matters in the setup: a definition has to be in
 * its slot with its fields set before EnableYaku, because enabling brings its row and column up to
 * date. The dora tiles are kept beside the matrix, and both pass through the flat record that the
 * last tests compare byte by byte and then damage.
 */
#include "rules/YakuTable.h"

#include "platform/ByteIO.h"
#include "rules/MentsuList.h"
#include "rules/Tehai.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Offset of the pair (a, b) in the flat record. The matrix starts at offset 0 with one byte per
// pair, row after row, so one step in a moves on by kYakuSlots bytes.
std::size_t At(int a, int b)
{
    return static_cast<std::size_t>(a) * kYakuSlots + static_cast<std::size_t>(b);
}

// Turns the matrix and dora tiles into bytes, so that two tables can be compared in one go. The
// writer is checked with EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> Save(const CYakuTable& table)
{
    std::vector<uint8_t> out;
    platform::CByteWriter w(out);
    table.SaveMatrix(w);
    EXPECT_TRUE(w.Ok());
    return out;
}

// A user's pattern yaku in a free slot, enabled.
CYakuN& AddPattern(CYakuTable& table, uint8_t id, uint8_t base = kNoYaku)
{
    // The cast is not checked at run time; it holds because the slot was just created with the
    // pattern kind.
    auto& y = static_cast<CYakuN&>(*table.CreateEmptyYaku(id, kYakuKindPattern));
    y.m_bID = id;
    y.m_bHan = 1;
    y.m_bKihonYaku = base;
    // A new pattern has an empty wait mask and accepts no wait. Opening it keeps the waits out of
    // the question, so that the base yaku or exclusive list under test decides the result.
    y.m_Wait.AllowAllWaits();
    return y;
}

// gtest builds a new fixture for each test, so a test may disable or delete yaku without
// disturbing the next one.
class YakuTableDefaults : public ::testing::Test
{
protected:
    void SetUp() override { table.CreateDefaults(); }
    CYakuTable table;
};
} // namespace

TEST_F(YakuTableDefaults, MatrixEntriesOfTheBuiltinYaku)
{
    struct Case
    {
        int a, b;
        bool combine;
        const char* why;
    };
    // The pairs cover different rules: base chains, exclusive lists, situations, required tiles
    // and room for melds. For the last of these the limit is the four melds of a hand. 15 and 16
    // can share one sequence and still need 3 + 3 - 1 = 5, so they fail, while 25 and 16 need 2 +
    // 3 - 1 = 4 and just fit.
    const Case cases[] = {
        {5, 6, false, "double riichi excludes riichi"},
        {25, 26, false, "the base yaku of two pure double sequences"},
        {25, 31, false, "excluded by 31 and by its base 30"},
        {18, 17, false, "base yaku"},
        {44, 22, false, "base chain 44, 43, 29, 22"},
        {45, 46, false, "dealer only with non-dealer only"},
        {1, 3, false, "robbing a kan with the last tile drawn"},
        {4, 7, true, "last discard with ippatsu"},
        {2, 3, false, "replacement tile with the last tile"},
        {5, 7, true, "riichi with ippatsu"},
        {3, 4, false, "tsumo only with ron only"},
        {45, 52, false, "exclusive"},
        {6, 7, true, "double riichi with ippatsu"},
        {0, 5, true, "tsumo with riichi"},
        {0, 4, false, "tsumo-only pattern with a ron-only situation"},
        {8, 52, false, "thirteen unconnected tiles with a pattern"},
        {24, 48, false, "triplet runs in three suits and in one suit"},
        {15, 16, false, "3 + 3 - 1 = 5 sequences"},
        {25, 16, true, "2 + 3 - 1 = 4 sequences"},
        {15, 25, true, "three suits with a pure double sequence"},
        {26, 15, false, "two double sequences beside three suits"},
        {9, 22, true, "pair limits not 3: nothing to require"},
        {9, 17, false, "simples against a terminal in every set"},
        {9, 8, true, "all simples with all sequences"},
        {8, 13, false, "no value pair beside a seat-wind triplet"},
        {14, 8, false, "no value pair beside a round-wind triplet"},
        {8, 10, false, "all sequences excludes the dragons"},
        {10, 22, true, "a dragon triplet in a one-suit hand with honours"},
        {10, 29, false, "one suit without honours requires no dragon"},
        {28, 9, true, "seven pairs of simples"},
        {28, 19, false, "seven pairs against four melds"},
        {41, 0, false, "a special form against any form"},
        {19, 20, true, "all triplets with three concealed triplets"},
        {19, 16, false, "four triplets leave no room for three sequences"},
        {32, 34, false, "seventeen required tiles"},
        {36, 23, false, "base yaku"},
        {40, 29, true, "all green with the pure one suit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Packs both ids into one number for the failure message: 25 with 31 prints 25031.
        SCOPED_TRACE(c.a * 1000 + c.b);
        EXPECT_EQ(table.GetCombine(static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.b)), c.combine);
        EXPECT_EQ(table.GetCombine(static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)), c.combine);
        EXPECT_EQ(table.CanCombine(static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.b)), c.combine);
    }
}

TEST_F(YakuTableDefaults, DoraNagashiAndOpenRiichiRows)
{
    for (int b = 0; b < kYakuSlots; ++b)
    {
        SCOPED_TRACE(b);
        const auto id = static_cast<uint8_t>(b);
        // Dora combines with every enabled yaku; nagashi only with itself and dora; the
        // disabled open riichi with nothing.
        EXPECT_EQ(table.GetCombine(53, id), table.IsEnabled(id));
        EXPECT_EQ(table.GetCombine(54, id), b == 53 || b == 54);
        EXPECT_FALSE(table.GetCombine(55, id));
    }
}

TEST_F(YakuTableDefaults, MatrixIsSymmetricAndMatchesTheRules)
{
    for (int a = 0; a < kYakuSlots; ++a)
    {
        for (int b = 0; b < kYakuSlots; ++b)
        {
            // Comparing each entry with its mirror catches an update that writes a row but misses
            // the column. ASSERT stops at the first bad pair, since one broken rule could
            // otherwise report a great many.
            const bool v = table.GetCombine(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            ASSERT_EQ(v, table.GetCombine(static_cast<uint8_t>(b), static_cast<uint8_t>(a))) << a << "," << b;
            ASSERT_EQ(v, table.CanCombine(static_cast<uint8_t>(a), static_cast<uint8_t>(b))) << a << "," << b;
        }
        // A yaku combines with itself when it is enabled, which after CreateDefaults means ids 0
        // to 54.
        EXPECT_EQ(table.GetCombine(static_cast<uint8_t>(a), static_cast<uint8_t>(a)), a < 55) << a;
    }
}

TEST_F(YakuTableDefaults, EnablingAndDisablingUpdateTheRowAndColumn)
{
    table.EnableYaku(55, true);
    EXPECT_TRUE(table.IsOpenRiichiEnabled());
    EXPECT_TRUE(table.GetCombine(55, 55));
    EXPECT_TRUE(table.GetCombine(55, 7));  // ippatsu: codes 2 and 8
    EXPECT_TRUE(table.GetCombine(5, 55));  // riichi: codes 5 and 8
    EXPECT_TRUE(table.GetCombine(55, 6));  // double riichi: codes 5 and 8
    EXPECT_TRUE(table.GetCombine(55, 9));
    EXPECT_FALSE(table.IsOpenRiichiWaitOnly());
    // The wait-only flag is read from the definition itself, so the change shows at once, with no
    // second EnableYaku call.
    static_cast<CYakuL*>(table.GetYaku(55))->m_bWaitOnly = true;
    EXPECT_TRUE(table.IsOpenRiichiWaitOnly());

    table.EnableYaku(9, false);
    for (int b = 0; b < kYakuSlots; ++b)
    {
        EXPECT_FALSE(table.GetCombine(9, static_cast<uint8_t>(b))) << b;
        EXPECT_FALSE(table.GetCombine(static_cast<uint8_t>(b), 9)) << b;
    }
    // Enabling again has to rebuild the cleared entries from the definition, including the one in
    // another yaku's row, (53, 9).
    table.EnableYaku(9, true);
    EXPECT_TRUE(table.GetCombine(9, 8));
    EXPECT_TRUE(table.GetCombine(53, 9));

    EXPECT_TRUE(table.IsRiichiEnabled());
    EXPECT_TRUE(table.IsSukantsuEnabled());
    table.EnableYaku(39, false);
    EXPECT_FALSE(table.IsSukantsuEnabled());
}

TEST_F(YakuTableDefaults, DeletingAYakuClearsItsSlotAndRow)
{
    // Deleting drops the definition, the enabled flag, the row and the column together. Reading
    // (20, 19) checks that the row of 20 keeps no stale entry for the deleted yaku.
    table.DeleteYaku(19);
    EXPECT_EQ(table.GetYaku(19), nullptr);
    EXPECT_FALSE(table.IsEnabled(19));
    EXPECT_FALSE(table.GetCombine(19, 19));
    EXPECT_FALSE(table.GetCombine(20, 19));

    // An empty slot cannot be enabled.
    table.EnableYaku(19, true);
    EXPECT_FALSE(table.IsEnabled(19));
    table.EnableYaku(100, true);
    EXPECT_FALSE(table.IsEnabled(100));

    // A built-in definition comes back disabled.
    ASSERT_NE(table.CreateYaku(19), nullptr);
    EXPECT_FALSE(table.IsEnabled(19));
    // No built-in definition has id 56, so nothing is created and the slot stays empty.
    EXPECT_EQ(table.CreateYaku(56), nullptr);
    EXPECT_EQ(table.GetYaku(56), nullptr);
}

TEST(YakuTable, ANewTableIsEmptyWithBothYakumanSwitchesOn)
{
    CYakuTable table;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        EXPECT_EQ(table.GetYaku(static_cast<uint8_t>(id)), nullptr);
        EXPECT_FALSE(table.IsEnabled(static_cast<uint8_t>(id)));
    }
    EXPECT_EQ(table.GetDoubleYakuman(), 1);
    EXPECT_EQ(table.GetKazoeYakuman(), 1);
    EXPECT_EQ(table.GetDoraCount(), 0);
    EXPECT_FALSE(table.HasDora());
    // An all-zero matrix, no dora, and ten empty tile slots.
    std::vector<uint8_t> expected(CYakuTable::kFlatSize, 0);
    // 34 is the code for no tile, one past the kinds 0 to 33. A zero here would read as a real
    // tile, kind 0.
    std::fill(expected.end() - 10, expected.end(), uint8_t{34});
    EXPECT_EQ(Save(table), expected);
}

TEST(YakuTable, BaseChainsThatLoopNeverHang)
{
    CYakuTable table;
    // 60 -> 61 -> 60 and 62 -> 62; 63 -> 64, an empty slot.
    AddPattern(table, 60, 61);
    AddPattern(table, 61, 60);
    AddPattern(table, 62, 62);
    AddPattern(table, 63, 64);
    AddPattern(table, 65, 63);
    // Enabling waits until all five definitions exist, so that each base chain is complete when
    // the matrix is worked out.
    for (uint8_t id : {60, 61, 62, 63, 65})
        table.EnableYaku(id, true);
    // 60 and 61 are each other's base and so exclude each other. 62 names itself, which does not
    // shut it out with itself, and its chain never reaches 60. The chain from 65 goes over 63 and
    // ends at the empty slot 64, so 65 excludes 63 but still combines with 60.
    EXPECT_FALSE(table.GetCombine(60, 61));
    EXPECT_TRUE(table.GetCombine(62, 60));
    EXPECT_TRUE(table.GetCombine(62, 62));
    EXPECT_FALSE(table.GetCombine(65, 63));
    EXPECT_TRUE(table.GetCombine(65, 60));
}

TEST(YakuTable, ExclusiveListsOfUserYakuWorkBothWays)
{
    CYakuTable table;
    AddPattern(table, 70).AddHaitaYaku(71);
    AddPattern(table, 71);
    AddPattern(table, 72);
    for (uint8_t id : {70, 71, 72})
        table.EnableYaku(id, true);
    // Only 70 names 71, and 71 has no list of its own, yet the exclusion has to hold in both
    // orders.
    EXPECT_FALSE(table.GetCombine(70, 71));
    EXPECT_FALSE(table.GetCombine(71, 70));
    EXPECT_TRUE(table.GetCombine(72, 70));
}

TEST(YakuTable, SituationalRuleTable)
{
    // The codes go to slots 80 and 81. A flag ending in A is set on the first yaku only, and ronB
    // on the second only.
    struct Case
    {
        int codeA, codeB;
        bool lastA, openA, doubleA, tsumoA, ronB;
        bool combine;
    };
    // Several rows differ in a single flag to show what it changes. Codes 0 and 1 combine with no
    // flag set, but not once the first yaku has its last-tile or double flag; codes 0 and 5 stop
    // combining when the first is allowed open.
    const Case cases[] = {
        {0, 0, false, false, false, false, false, true},
        {0, 1, false, false, false, false, false, true},
        {0, 1, true, false, false, false, false, false},
        {0, 1, false, false, true, false, false, false},
        {0, 3, false, false, false, true, false, false},
        {0, 5, false, true, false, false, false, false},
        {0, 5, false, false, false, false, false, true},
        {0, 6, true, false, false, false, false, false},
        {0, 7, false, false, false, false, false, false},
        {0, 8, false, false, false, false, false, true},
        {1, 1, false, false, false, false, false, true},
        {1, 7, false, false, false, false, false, true},
        {2, 6, false, false, false, false, false, false},
        {4, 7, false, false, false, false, false, true},
        {6, 8, false, false, false, false, false, true},
        {7, 7, false, false, false, false, false, false},
        {7, 8, false, false, false, false, false, false},
        {8, 8, false, false, false, false, false, false},
        {4, 4, false, false, false, true, true, false},
        {2, 9, false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codeA * 10 + c.codeB);
        CYakuTable table;
        for (uint8_t id : {80, 81})
        {
            auto& y = static_cast<CYakuL&>(*table.CreateEmptyYaku(id, kYakuKindSituation));
            y.m_bHan = 1;
        }
        auto& a = static_cast<CYakuL&>(*table.GetYaku(80));
        auto& b = static_cast<CYakuL&>(*table.GetYaku(81));
        a.m_bSituation = static_cast<uint8_t>(c.codeA);
        b.m_bSituation = static_cast<uint8_t>(c.codeB);
        a.m_bLastPai = c.lastA;
        a.m_bNakiOK = c.openA;
        a.m_bDouble = c.doubleA;
        a.m_bTsumoOnly = c.tsumoA;
        b.m_bRonOnly = c.ronB;
        table.EnableYaku(80, true);
        // A disabled yaku combines with nothing, so the pair is settled only by this second call.
        table.EnableYaku(81, true);
        EXPECT_EQ(table.GetCombine(80, 81), c.combine);
    }
}

TEST(YakuTable, DoraTilesOfTheRunningHand)
{
    CYakuTable table;
    table.CreateDefaults();
    EXPECT_TRUE(table.HasDora());
    EXPECT_TRUE(table.HasUraDora());
    EXPECT_TRUE(table.HasKanDora());
    EXPECT_TRUE(table.HasKanUraDora());

    // The result is the new number of dora tiles. The second 4 is kept as an entry of its own,
    // which makes each 4 in a hand worth two han.
    EXPECT_EQ(table.AddDoraPai(CPai(4, false)), 1);
    EXPECT_EQ(table.AddDoraPai(CPai(4, false)), 2);
    EXPECT_EQ(table.AddDoraPai(CPai(31, false)), 3);
    EXPECT_TRUE(table.IsDoraPai(CPai(4, true)));
    EXPECT_TRUE(table.IsDoraPai(CPai(31, false)));
    EXPECT_FALSE(table.IsDoraPai(CPai(5, false)));
    EXPECT_EQ(table.GetDoraPai(2), CPai(31, false));

    CTehai tehai;
    tehai.Append(CPai(4, false));
    tehai.Append(CPai(31, false));
    tehai.Append(CPai(22, true));
    CMentsuList naki;
    const CYakuHand hand{tehai, naki};
    // The 4 matches two entries, the 31 matches one, and the 22 is no dora but counts one for
    // being red.
    EXPECT_EQ(table.GetDoraHan(hand), 2 + 1 + 1);
    EXPECT_EQ(table.GetYakuValue(53, &hand, false), 4);
    EXPECT_EQ(table.GetYakuValue(53, &hand, true), 4);

    // Ten at most; the eleventh is not kept.
    for (int i = 0; i < 10; ++i)
        table.AddDoraPai(CPai(10, false));
    // Three tiles were there before the loop, so seven of its ten calls add a tile and the last
    // three are refused.
    EXPECT_EQ(table.GetDoraCount(), 10);
    EXPECT_EQ(table.AddDoraPai(CPai(11, false)), 10);
    EXPECT_FALSE(table.IsDoraPai(CPai(11, false)));

    table.ClearDoraPai();
    EXPECT_EQ(table.GetDoraCount(), 0);
    EXPECT_FALSE(table.IsDoraPai(CPai(4, false)));
    EXPECT_EQ(table.GetDoraHan(hand), 1); // the red tile

    // The tile is put back before slot 53 is switched off, so the results below come from the
    // switch and not from an empty list. Even the red tile stops counting.
    table.AddDoraPai(CPai(4, false));
    table.EnableYaku(53, false);
    EXPECT_FALSE(table.HasDora());
    EXPECT_FALSE(table.IsDoraPai(CPai(4, false)));
    EXPECT_EQ(table.GetDoraHan(hand), 0);
}

TEST(YakuTable, DoraSwitchesOfAUserDoraYaku)
{
    CYakuTable table;
    auto& d = static_cast<CYakuD&>(*table.CreateEmptyYaku(60, kYakuKindDora));
    d.m_bDora = true;
    d.m_bKanDora = true;
    table.EnableYaku(60, true);
    EXPECT_TRUE(table.HasDora());
    EXPECT_TRUE(table.HasKanDora());
    EXPECT_FALSE(table.HasUraDora());
    EXPECT_FALSE(table.HasKanUraDora());
    // Only the definition in slot 53 answers whether a tile is dora.
    table.AddDoraPai(CPai(0, false));
    // AddDoraPai has handed the tile to the definition in slot 60, although the table's own query
    // does not ask it.
    EXPECT_TRUE(d.IsDoraPai(CPai(0, false)));
    EXPECT_FALSE(table.IsDoraPai(CPai(0, false)));
}

TEST(YakuTable, RedTilesComeFromTheFirstDoraYakuThatUsesThem)
{
    CYakuTable table;
    table.CreateDefaults();
    CTehai list;
    list.Append(CPai(1, false));
    // The default dora yaku supplies no red tiles. The list is emptied all the same, which is why
    // the tile put in beforehand is gone.
    EXPECT_EQ(table.GetAkaPai(list), 0);
    EXPECT_EQ(list.GetCount(), 0);

    auto& dora = static_cast<CYakuD&>(*table.GetYaku(53));
    dora.m_bAkaPai = true;
    dora.m_wAkaCount = 3;
    dora.m_AkaPai[0] = CPai(4, true);
    dora.m_AkaPai[1] = CPai(13, true);
    dora.m_AkaPai[2] = CPai(22, false);
    EXPECT_EQ(table.GetAkaPai(list), 3);
    EXPECT_EQ(list.GetAt(0), CPai(4, false));
    EXPECT_EQ(list.GetAt(1), CPai(13, false));
    EXPECT_EQ(list.GetAt(2), CPai(22, false));

    dora.m_wAkaCount = 9; // a count beyond the four slots reads the slots; an empty one adds nothing
    EXPECT_EQ(table.GetAkaPai(list), 3);
    dora.m_bDora = false;
    EXPECT_EQ(table.GetAkaPai(list), 0);
}

TEST(YakuTable, YakuValueWeighsManganCountsAndHan)
{
    CYakuTable table;
    table.CreateDefaults();
    EXPECT_EQ(table.GetYakuValue(32, nullptr, false), 16);
    EXPECT_EQ(table.GetYakuValue(33, nullptr, false), 32);
    EXPECT_EQ(table.GetYakuValue(54, nullptr, false), 4);
    EXPECT_EQ(table.GetYakuValue(29, nullptr, false), 6);
    // Without a ron, yaku 55 is worth its single han. With the last argument true its ron figures
    // apply: 4 mangan counts at 4 each and no han, which makes 16.
    EXPECT_EQ(table.GetYakuValue(55, nullptr, false), 1);
    EXPECT_EQ(table.GetYakuValue(55, nullptr, true), 16);
    EXPECT_EQ(table.GetYakuValue(200, nullptr, false), 0);
}

TEST(YakuTable, CopiesOwnTheirDefinitions)
{
    auto source = std::make_unique<CYakuTable>();
    source->CreateDefaults();
    source->SetDoubleYakuman(0);
    source->AddDoraPai(CPai(7, false));

    CYakuTable borrowed;
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const auto slot = static_cast<uint8_t>(id);
        // The slot receives the source's own pointer and is marked as shared. Sharing does not
        // carry the enabled state, so that is passed on separately.
        borrowed.ShareYaku(slot, source->GetYaku(slot));
        borrowed.EnableYaku(slot, source->IsEnabled(slot));
    }
    EXPECT_TRUE(borrowed.IsShared(5));
    EXPECT_EQ(borrowed.GetYaku(5), source->GetYaku(5));
    // The tile added to the source does not show up here: the dora tiles in the record belong to
    // the table and do not travel with shared definitions. What remains is the record of a plain
    // default table.
    EXPECT_EQ(Save(borrowed), [&] {
        CYakuTable t;
        t.CreateDefaults();
        return Save(t);
    }());

    CYakuTable copy;
    // Covers both ways of copying: assignment from a table that owns its definitions and
    // construction from one that borrows them. Both copies must end up with definitions of their
    // own.
    copy = *source;
    CYakuTable fromBorrowed(borrowed);
    borrowed.DeleteAll(); // borrowed definitions are not deleted
    EXPECT_EQ(borrowed.GetYaku(5), nullptr);
    ASSERT_NE(source->GetYaku(5), nullptr);
    const std::vector<uint8_t> flat = Save(*source);
    // Destroying the source gives the checks below their force, since a copy that still pointed
    // into it would read freed definitions.
    source.reset();

    for (const CYakuTable* t : {&copy, &fromBorrowed})
    {
        ASSERT_NE(t->GetYaku(5), nullptr);
        EXPECT_FALSE(t->IsShared(5));
        EXPECT_EQ(t->GetYaku(41)->m_strName, "国士無双");
        EXPECT_EQ(t->GetYaku(41)->m_HaitaYaku, std::vector<uint8_t>{52});
        EXPECT_TRUE(t->IsEnabled(54));
        EXPECT_FALSE(t->IsEnabled(55));
        EXPECT_TRUE(t->GetCombine(5, 7));
    }
    EXPECT_EQ(copy.GetDoubleYakuman(), 0);
    EXPECT_EQ(copy.GetDoraCount(), 1);
    EXPECT_EQ(Save(copy), flat);
}

TEST(YakuTableFlat, LayoutOfTheMatrixAndDoraTiles)
{
    CYakuTable table;
    table.CreateYaku(5);
    table.CreateYaku(7);
    table.CreateYaku(53);
    for (uint8_t id : {5, 7, 53})
        table.EnableYaku(id, true);
    table.AddDoraPai(CPai(4, true));
    table.AddDoraPai(CPai(33, false));

    std::vector<uint8_t> expected(CYakuTable::kFlatSize, 0);
    for (int a : {5, 7, 53})
    {
        for (int b : {5, 7, 53})
            expected[At(a, b)] = 1;
    }
    expected[65028] = 2; // dora count, little-endian
    // A red tile is stored as its kind plus 0x40, so 4 + 64 = 0x44, while the plain 33 is stored
    // as it is.
    expected[65032] = 0x44;
    expected[65033] = 33;
    for (std::size_t i = 65034; i < 65042; ++i)
        expected[i] = 34; // unused dora slots hold no tile
    EXPECT_EQ(Save(table), expected);
    EXPECT_EQ(Save(table).size(), static_cast<std::size_t>(65042));
}

TEST(YakuTableFlat, RoundTripRestoresMatrixAndDoraTiles)
{
    CYakuTable table;
    table.CreateDefaults();
    table.AddDoraPai(CPai(9, false));
    table.AddDoraPai(CPai(30, false));
    const std::vector<uint8_t> flat = Save(table);

    // No definitions are put into this table, so its GetCombine answers come from the loaded
    // matrix.
    CYakuTable loaded;
    platform::CByteReader r(flat);
    ASSERT_TRUE(loaded.LoadMatrix(r));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(loaded.GetDoraCount(), 2);
    EXPECT_EQ(loaded.GetDoraPai(1), CPai(30, false));
    EXPECT_TRUE(loaded.GetCombine(5, 7));
    EXPECT_FALSE(loaded.GetCombine(5, 6));
    EXPECT_EQ(Save(loaded), flat);
}

TEST(YakuTableFlat, CorruptInputIsRefusedAndChangesNothing)
{
    CYakuTable good;
    good.CreateDefaults();
    good.AddDoraPai(CPai(2, false));
    const std::vector<uint8_t> flat = Save(good);

    // Overwrites four bytes with a little-endian integer. Shifting the unsigned value turns -1
    // into four 0xFF bytes without relying on how signed shifts behave.
    auto withInt = [&flat](std::size_t offset, int32_t v)
    {
        std::vector<uint8_t> bytes = flat;
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        return bytes;
    };
    auto withByte = [&flat](std::size_t offset, uint8_t v)
    {
        std::vector<uint8_t> bytes = flat;
        bytes[offset] = v;
        return bytes;
    };
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    // The good record holds one dora tile, kind 2, so loading has to check its first tile slot.
    // 0x82 is that same tile with bit 7 set, and 0x3F would be kind 63, far above the last kind,
    // 33.
    const Case cases[] = {
        {"empty", {}},
        {"one byte short", std::vector<uint8_t>(flat.begin(), flat.end() - 1)},
        {"cut inside the matrix", std::vector<uint8_t>(flat.begin(), flat.begin() + 1000)},
        {"dora count 11", withInt(CYakuTable::kDoraCountOffset, 11)},
        {"negative dora count", withInt(CYakuTable::kDoraCountOffset, -1)},
        {"a dora slot with no tile", withByte(CYakuTable::kDoraPaiOffset, 34)},
        {"a dora slot with bit 7", withByte(CYakuTable::kDoraPaiOffset, 0x82)},
        {"a dora slot beyond the kinds", withByte(CYakuTable::kDoraPaiOffset, 0x3F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CYakuTable target;
        target.CreateDefaults();
        // The target differs from the record in the matrix and in its dora tile, so a load that
        // gave up halfway would show in the comparison.
        target.EnableYaku(9, false);
        target.AddDoraPai(CPai(20, false));
        const std::vector<uint8_t> before = Save(target);
        platform::CByteReader r(c.bytes);
        EXPECT_FALSE(target.LoadMatrix(r));
        // The reader is marked as failed for a bad value too, even where all the bytes were there
        // to read.
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(Save(target), before);
    }

    // Codes beyond the count are not looked at.
    std::vector<uint8_t> spare = withByte(CYakuTable::kDoraPaiOffset + 5, 0xFF);
    CYakuTable target;
    platform::CByteReader r(spare);
    EXPECT_TRUE(target.LoadMatrix(r));
    EXPECT_EQ(target.GetDoraCount(), 1);
}
