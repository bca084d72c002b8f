/*
 * Compares the built-in yaku definitions with tables of expected values written out here. The
 * fixture builds a fresh CYakuTable with CreateDefaults for each test, and the tests then walk one
 * expectation table apiece: general data, meld and wait conditions, tile conditions, situation
 * flags. The kind of a definition decides its concrete class, so the fixture's helpers check the
 * kind before they cast. Two tests at the end call SetBuiltin on loose definitions instead, to
 * check what it leaves alone and what it clears.
 */
#include "rules/Yaku.h"

#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// The kind tells which class a definition has: CYakuN for N, CYakuK for K, CYakuL for L and CYakuD
// for D. Casts in the tests rely on this.
constexpr int N = kYakuKindPattern;
constexpr int K = kYakuKindNagashi;
constexpr int L = kYakuKindSituation;
constexpr int D = kYakuKindDora;

struct CatalogueRow
{
    int id;
    const char* name;
    int kind;
    int han;     // closed
    int openHan; // with called melds, no hand given
    // Worth as a number of mangan, used in place of han: 4 for the limit hands, 8 for their double
    // forms and 1 for row 54. Where it is set, both han columns are 0.
    int mangan;
    // The id of the yaku this one builds on, or 255 for none: 18 names 17, and 42 names 41.
    int base;
    // Needed beside openHan, which does not show whether called melds are allowed: rows 5, 7 and
    // 55 report 1 han open although they are barred for an open hand.
    bool allowedOpen;
};

// Every built-in yaku: its name, kind, han closed and open, mangan count and base yaku.
const CatalogueRow kCatalogue[] = {
    {0, "自摸和", N, 1, 0, 0, 255, false},
    {1, "槍槓", L, 1, 1, 0, 255, true},
    {2, "嶺上開花", L, 1, 1, 0, 255, true},
    {3, "海底模月", L, 1, 1, 0, 255, true},
    {4, "河底撈魚", L, 1, 1, 0, 255, true},
    {5, "立直", L, 1, 1, 0, 255, false},
    {6, "ダブル立直", L, 2, 0, 0, 255, false},
    {7, "一発", L, 1, 1, 0, 255, false},
    {8, "平和", N, 1, 0, 0, 255, false},
    {9, "断ヤオ", N, 1, 1, 0, 255, true},
    {10, "白", N, 1, 1, 0, 255, true},
    {11, "發", N, 1, 1, 0, 255, true},
    {12, "中", N, 1, 1, 0, 255, true},
    {13, "門風牌", N, 1, 1, 0, 255, true},
    {14, "荘風牌", N, 1, 1, 0, 255, true},
    {15, "三色同順", N, 2, 1, 0, 255, true},
    {16, "一気通貫", N, 2, 1, 0, 255, true},
    {17, "全帯ヤオ", N, 2, 1, 0, 255, true},
    {18, "純全帯ヤオ", N, 3, 2, 0, 17, true},
    {19, "対々和", N, 2, 2, 0, 255, true},
    {20, "三暗刻", N, 2, 2, 0, 255, true},
    {21, "三槓子", N, 2, 2, 0, 255, true},
    {22, "混一色", N, 3, 2, 0, 255, true},
    {23, "混老頭", N, 2, 2, 0, 255, true},
    {24, "三色同刻", N, 2, 2, 0, 255, true},
    {25, "一盃口", N, 1, 0, 0, 255, false},
    {26, "二盃口", N, 3, 0, 0, 25, false},
    {27, "小三元", N, 2, 2, 0, 255, true},
    {28, "七対子", N, 2, 0, 0, 255, false},
    {29, "清一色", N, 6, 5, 0, 22, true},
    {30, "一色三順", N, 2, 1, 0, 255, true},
    {31, "一色四順", N, 3, 2, 0, 30, true},
    {32, "大三元", N, 0, 0, 4, 27, true},
    {33, "大四喜", N, 0, 0, 8, 34, true},
    {34, "小四喜", N, 0, 0, 4, 255, true},
    {35, "字一色", N, 0, 0, 4, 255, true},
    {36, "清老頭", N, 0, 0, 4, 23, true},
    {37, "四暗刻", N, 0, 0, 4, 20, true},
    {38, "四暗刻単騎", N, 0, 0, 8, 37, true},
    {39, "四槓子", N, 0, 0, 4, 21, true},
    {40, "緑一色", N, 0, 0, 4, 22, true},
    {41, "国士無双", N, 0, 0, 4, 255, false},
    {42, "国士無双13面待ち", N, 0, 0, 8, 41, false},
    {43, "九連宝燈", N, 0, 0, 4, 29, false},
    {44, "純正九連宝燈", N, 0, 0, 8, 43, false},
    {45, "天和", L, 0, 0, 4, 255, false},
    {46, "地和", L, 0, 0, 4, 255, false},
    {47, "人和", L, 0, 0, 4, 255, false},
    {48, "三連刻", N, 2, 2, 0, 255, true},
    {49, "四連刻", N, 0, 0, 4, 48, true},
    {50, "大車輪", N, 0, 0, 4, 28, false},
    {51, "八連荘", L, 0, 0, 4, 255, true},
    {52, "十三不塔", L, 0, 0, 4, 255, false},
    {53, "ドラ", D, 1, 1, 0, 255, true},
    {54, "流し満貫", K, 0, 0, 1, 255, true},
    {55, "オープン", L, 1, 1, 0, 255, false},
};

// The meld, pair and wait conditions of a pattern yaku.
struct PatternRow
{
    int id;
    // 1 stands for four sets and a pair, 2 for seven pairs and 3 for the thirteen orphans. 0 ties
    // the yaku to no form, as with the one-suit hands 22 and 29.
    int form;
    int melds;
    // Effect of called melds, in step with the han columns of the catalogue: 0 leaves the value
    // alone, 1 takes one han off (row 29 falls from 6 to 5) and 2 rules the yaku out.
    int naki;
    // Row 16 reads {3, 1, 3, 1}: three sequences that follow each other at a step of 3 in one
    // colour, so 123 456 789. Row 15 has step 0 and colour 2, the same numbers in different suits,
    // such as 234m 234p 234s.
    int seq[6];  // count, consecutive, step, colour, tile type, doubled
    // Row 48 reads {3, 1, 1, 1}: three triplets one number apart in one colour, such as 222 333
    // 444. The last two entries say how many must be quads (row 21) or concealed (row 20).
    int trip[7]; // count, consecutive, step, colour, tile type, quads, concealed
    int pairLimit;
    bool pairRun;
    // One bit per wait kind. 31 is binary 11111 and admits all five; 2 admits kind 1 alone, the
    // two-sided wait of row 8; 1 admits kind 0 alone, the single wait of rows 28 and 38.
    int waitMask;
    // 0 sets no condition on the number of waiting tiles. The 13 and 9 of rows 42 and 44 are what
    // separates them from rows 41 and 43.
    int waitCount;
    bool tsumoOnly;
};

const PatternRow kPatterns[] = {
    {0, 0, 0, 2, {}, {}, 0, false, 31, 0, true},
    {8, 1, 4, 2, {4, 0, 0, 0, 0, 0}, {}, 3, false, 2, 2, false},
    {9, 0, 0, 0, {0, 0, 0, 0, 2, 0}, {0, 0, 0, 0, 3, 0, 0}, 0, false, 31, 0, false},
    {10, 1, 0, 0, {}, {}, 0, false, 31, 0, false},
    {13, 1, 0, 0, {}, {}, 0, false, 31, 0, false},
    {15, 1, 3, 1, {3, 1, 0, 2, 0, 0}, {}, 0, false, 31, 0, false},
    {16, 1, 3, 1, {3, 1, 3, 1, 0, 0}, {}, 0, false, 31, 0, false},
    {17, 1, 4, 1, {1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 5, 0, 0}, 2, false, 31, 0, false},
    {18, 1, 4, 1, {1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 4, 0, 0}, 2, false, 31, 0, false},
    {19, 1, 4, 0, {}, {4, 0, 0, 0, 0, 0, 0}, 0, false, 31, 0, false},
    {20, 1, 3, 0, {}, {3, 0, 0, 0, 0, 0, 3}, 0, false, 31, 0, false},
    {21, 1, 3, 0, {}, {3, 0, 0, 0, 0, 3, 0}, 0, false, 31, 0, false},
    {22, 0, 0, 1, {}, {}, 0, false, 31, 0, false},
    {23, 0, 0, 0, {}, {0, 0, 0, 0, 5, 0, 0}, 2, false, 31, 0, false},
    {24, 1, 3, 0, {}, {3, 1, 0, 2, 0, 0, 0}, 0, false, 31, 0, false},
    {25, 1, 2, 2, {2, 1, 0, 1, 0, 0}, {}, 0, false, 31, 0, false},
    {26, 1, 4, 2, {2, 1, 0, 1, 0, 1}, {}, 0, false, 31, 0, false},
    {27, 1, 2, 0, {}, {2, 0, 0, 0, 2, 0, 0}, 0, false, 31, 0, false},
    {28, 2, 0, 2, {}, {}, 0, false, 1, 1, false},
    {29, 0, 0, 1, {}, {}, 0, false, 31, 0, false},
    {30, 1, 3, 1, {3, 1, 0, 1, 0, 0}, {}, 0, false, 31, 0, false},
    {31, 1, 4, 1, {4, 1, 0, 1, 0, 0}, {}, 0, false, 31, 0, false},
    {32, 1, 3, 0, {}, {3, 0, 0, 0, 2, 0, 0}, 0, false, 31, 0, false},
    {33, 1, 4, 0, {}, {4, 0, 0, 0, 2, 0, 0}, 0, false, 31, 0, false},
    {34, 1, 3, 0, {}, {3, 0, 0, 0, 2, 0, 0}, 0, false, 31, 0, false},
    {35, 0, 0, 0, {}, {}, 0, false, 31, 0, false},
    {36, 1, 4, 0, {}, {4, 0, 0, 0, 4, 0, 0}, 0, false, 31, 0, false},
    {37, 1, 4, 0, {}, {4, 0, 0, 0, 0, 0, 4}, 0, false, 31, 0, false},
    {38, 1, 4, 0, {}, {4, 0, 0, 0, 0, 0, 4}, 0, false, 1, 0, false},
    {39, 1, 4, 0, {}, {4, 0, 0, 0, 0, 4, 0}, 0, false, 1, 0, false},
    {40, 1, 4, 0, {}, {}, 0, false, 31, 0, false},
    {41, 3, 0, 2, {}, {}, 0, false, 31, 0, false},
    {42, 3, 0, 2, {}, {}, 0, false, 31, 13, false},
    {43, 1, 0, 2, {}, {}, 0, false, 31, 0, false},
    {44, 1, 0, 2, {}, {}, 0, false, 31, 9, false},
    {48, 1, 3, 0, {}, {3, 1, 1, 1, 0, 0, 0}, 0, false, 31, 0, false},
    {49, 1, 4, 0, {}, {4, 1, 1, 1, 0, 0, 0}, 0, false, 31, 0, false},
    {50, 2, 0, 2, {}, {}, 0, true, 1, 1, false},
};

// The tile condition of a yaku: usable words (when set one by one), suit flags, required tiles
// as kinds and the two wind counts.
struct TileRow
{
    int id;
    // False means that no tiles were picked singly. The words then hold the full set of 511 three
    // times and 127, and the limits come from the other columns.
    bool individual;
    // One word per suit and a fourth for honours, with bit 0 as the first tile. 254 sets bits 1 to
    // 7, the numbers 2 to 8; 257 is 1 and 9; 455 is 1, 2, 3, 7, 8 and 9. In row 40 the third word,
    // 174, is 2, 3, 4, 6 and 8 of bamboo, and the fourth, 32, is bit 5, the green dragon.
    unsigned words[4];
    bool oneSuit;
    // Tells the two one-suit hands apart: row 22 admits honours beside its suit and row 29 does
    // not.
    bool jihaiOK;
    // Kinds run through the suits in nines, 0 to 8, 9 to 17 and 18 to 26, and then the honours
    // from 27 to 33. A kind is listed once per copy needed, so {31, 31, 31} is a triplet of white
    // dragons.
    std::vector<int> required;
    // Copies needed of the round wind here and of the seat wind in the next field. Which tile that
    // is depends on the deal, so rows 13 and 14 cannot name it under required.
    int chanfon;
    int menfon;
};

const TileRow kTiles[] = {
    {8, true, {511, 511, 511, 15}, false, false, {}, 0, 0},
    {9, true, {254, 254, 254, 0}, false, false, {}, 0, 0},
    {10, false, {511, 511, 511, 127}, false, false, {31, 31, 31}, 0, 0},
    {11, false, {511, 511, 511, 127}, false, false, {32, 32, 32}, 0, 0},
    {12, false, {511, 511, 511, 127}, false, false, {33, 33, 33}, 0, 0},
    {13, false, {511, 511, 511, 127}, false, false, {}, 0, 3},
    {14, false, {511, 511, 511, 127}, false, false, {}, 3, 0},
    {17, true, {455, 455, 455, 511}, false, false, {}, 0, 0},
    {18, true, {455, 455, 455, 0}, false, false, {}, 0, 0},
    {22, false, {511, 511, 511, 127}, true, true, {}, 0, 0},
    {23, true, {257, 257, 257, 511}, false, false, {}, 0, 0},
    {27, false, {511, 511, 511, 127}, false, false, {31, 31, 32, 32, 33, 33}, 0, 0},
    {29, false, {511, 511, 511, 127}, true, false, {}, 0, 0},
    {32, false, {511, 511, 511, 127}, false, false, {31, 31, 31, 32, 32, 32, 33, 33, 33}, 0, 0},
    {33, false, {511, 511, 511, 127}, false, false, {27, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30, 30}, 0, 0},
    {34, false, {511, 511, 511, 127}, false, false, {27, 27, 28, 28, 29, 29, 30, 30}, 0, 0},
    {35, true, {0, 0, 0, 511}, false, false, {}, 0, 0},
    {36, true, {257, 257, 257, 0}, false, false, {}, 0, 0},
    {40, true, {0, 0, 174, 32}, false, false, {}, 0, 0},
    {41, true, {257, 257, 257, 511}, false, false, {0, 9, 18, 8, 17, 26, 27, 28, 29, 30, 31, 32, 33}, 0, 0},
    {42, true, {257, 257, 257, 511}, false, false, {0, 9, 18, 8, 17, 26, 27, 28, 29, 30, 31, 32, 33}, 0, 0},
    {43, false, {511, 511, 511, 127}, true, false, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}, 0, 0},
    {50, true, {0, 511, 0, 0}, false, false, {}, 0, 0},
};

void ExpectTileCond(const CYakuPaiCond& cond, const TileRow& row)
{
    EXPECT_EQ(cond.m_bIndividual, row.individual);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(cond.m_Usable.GetWord(s), row.words[s]) << "suit " << s;
    EXPECT_EQ(cond.m_bOneSuit, row.oneSuit);
    EXPECT_EQ(cond.m_bJihaiOK, row.jihaiOK);
    EXPECT_FALSE(cond.m_bIgnoreColor);
    std::vector<int> required;
    // Kinds are collected in stored order and compared as a list, so a row has to give them in the
    // order of the definition. A flagged tile would compare equal by kind, hence the separate
    // check.
    for (const CPai& tile : cond.m_Required.Tiles())
    {
        EXPECT_FALSE(tile.IsFlagged());
        required.push_back(tile.GetKind());
    }
    EXPECT_EQ(required, row.required);
    EXPECT_EQ(cond.m_bChanfon, row.chanfon);
    EXPECT_EQ(cond.m_bMenfon, row.menfon);
}

class YakuCatalogue : public ::testing::Test
{
protected:
    void SetUp() override { table.CreateDefaults(); }

    // The kind is tested before the cast because static_cast checks nothing at run time. An EXPECT
    // is used since a function returning a reference cannot contain the fatal ASSERT form.
    const CYakuN& Pattern(int id) const
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        EXPECT_TRUE(yaku && yaku->GetKind() == kYakuKindPattern);
        return static_cast<const CYakuN&>(*yaku);
    }
    const CYakuL& Situation(int id) const
    {
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(id));
        EXPECT_TRUE(yaku && yaku->GetKind() == kYakuKindSituation);
        return static_cast<const CYakuL&>(*yaku);
    }

    CYakuTable table;
};
} // namespace

TEST_F(YakuCatalogue, EveryBuiltinIdHasItsNameKindHanAndManganCount)
{
    // Catches a built-in yaku added without a row here, which the loop below would otherwise pass
    // over.
    ASSERT_EQ(std::size(kCatalogue), static_cast<std::size_t>(kBuiltinYakuCount));
    for (const CatalogueRow& row : kCatalogue)
    {
        SCOPED_TRACE(row.id);
        const CYaku* yaku = table.GetYaku(static_cast<uint8_t>(row.id));
        // Fatal, because the lines that follow read through the pointer.
        ASSERT_NE(yaku, nullptr);
        EXPECT_EQ(yaku->m_bID, row.id);
        EXPECT_EQ(yaku->m_strName, row.name);
        EXPECT_EQ(yaku->GetKind(), row.kind);
        // The free function gives the kind from the id alone and must agree with the object that
        // the table built.
        EXPECT_EQ(GetBuiltinYakuKind(static_cast<uint8_t>(row.id)), row.kind);
        EXPECT_EQ(yaku->GetHan(), row.han);
        EXPECT_EQ(yaku->GetOpenHan(nullptr), row.openHan);
        EXPECT_EQ(yaku->m_bMangan, row.mangan);
        // Row 55 is the one whose worth changes on a discard win: it has no mangan count of its
        // own but costs the discarder four.
        EXPECT_EQ(yaku->GetRonManganCount(), row.id == 55 ? 4 : row.mangan);
        EXPECT_EQ(yaku->m_bKihonYaku, row.base);
        EXPECT_EQ(yaku->IsAllowedOpen(), row.allowedOpen);
        // A definition counts either by han or by mangan, never both.
        EXPECT_TRUE(yaku->m_bHan == 0 || yaku->m_bMangan == 0);
        // Seven pairs has a fixed 25 fu; for the others 0 means that the definition fixes none.
        EXPECT_EQ(yaku->m_bFu, row.id == 28 ? 25 : 0);
        EXPECT_FALSE(yaku->m_bKihonCond);
        EXPECT_FALSE(yaku->m_bCompleteAgari);
        EXPECT_EQ(yaku->m_bAnkanChankan, row.id == 41 || row.id == 42);
    }
}

TEST_F(YakuCatalogue, DefaultsFillSlots0To55AndEnableAllButOpenRiichi)
{
    // Runs past the built-in ids on purpose: slots from 56 up must be empty, disabled and without
    // a kind. Slot 55 is filled but switched off, so a definition being present does not mean that
    // it is in play.
    for (int id = 0; id < kYakuSlots; ++id)
    {
        SCOPED_TRACE(id);
        const auto slot = static_cast<uint8_t>(id);
        EXPECT_EQ(table.GetYaku(slot) != nullptr, id < kBuiltinYakuCount);
        EXPECT_EQ(table.IsEnabled(slot), id < 55);
        EXPECT_FALSE(table.IsShared(slot));
        EXPECT_EQ(GetBuiltinYakuKind(slot) >= 0, id < kBuiltinYakuCount);
    }
    EXPECT_EQ(GetBuiltinYakuKind(255), -1);
    EXPECT_EQ(table.GetYaku(255), nullptr);
}

TEST_F(YakuCatalogue, PatternYakuCarryTheirMeldPairAndWaitConditions)
{
    for (const PatternRow& row : kPatterns)
    {
        SCOPED_TRACE(row.id);
        const CYakuN& y = Pattern(row.id);
        EXPECT_EQ(y.m_bAgariForm, row.form);
        EXPECT_EQ(y.m_bMentsuCount, row.melds);
        EXPECT_EQ(y.m_bNakiCond, row.naki);
        EXPECT_EQ(y.m_bTsumoOnly, row.tsumoOnly);
        // Row 8 alone gives up the fu for a self-draw, which is how a self-drawn pinfu stays at 20
        // fu.
        EXPECT_EQ(y.m_bNoTsumoFu, row.id == 8);
        EXPECT_EQ(y.m_bNumberSum, 0);
        // The members have different types, flags among them. As lists of int they can be compared
        // at once, and a failure prints the whole row instead of one number.
        const int seq[6] = {y.m_Shuntsu.m_bCount, y.m_Shuntsu.m_bRenzoku, y.m_Shuntsu.m_bStep,
                            y.m_Shuntsu.m_nColor, y.m_Shuntsu.m_nPaiType, y.m_Shuntsu.m_bDouble};
        const int trip[7] = {y.m_Koutsu.m_bCount,   y.m_Koutsu.m_bRenzoku, y.m_Koutsu.m_bStep,
                             y.m_Koutsu.m_nColor,   y.m_Koutsu.m_nPaiType, y.m_Koutsu.m_bKantsu,
                             y.m_Koutsu.m_bAnmentsu};
        EXPECT_EQ(std::vector<int>(seq, seq + 6), std::vector<int>(row.seq, row.seq + 6));
        EXPECT_EQ(std::vector<int>(trip, trip + 7), std::vector<int>(row.trip, row.trip + 7));
        EXPECT_EQ(y.m_Toitsu.m_bLimit, row.pairLimit);
        EXPECT_EQ(y.m_Toitsu.m_bRenzoku, row.pairRun);
        EXPECT_EQ(y.m_Wait.m_nWaitMask, row.waitMask);
        EXPECT_EQ(y.m_Wait.m_bWaitCount, row.waitCount);
    }
}

TEST_F(YakuCatalogue, PatternYakuCarryTheirTileConditions)
{
    for (const TileRow& row : kTiles)
    {
        SCOPED_TRACE(row.id);
        ExpectTileCond(Pattern(row.id).m_PaiCond, row);
    }
}

TEST_F(YakuCatalogue, ExclusiveListsAreThoseOfTheCatalogue)
{
    for (int id = 0; id < kBuiltinYakuCount; ++id)
    {
        SCOPED_TRACE(id);
        std::vector<uint8_t> expected;
        // The lists run one way: 6 names 5, so a double riichi is not also paid as a plain one,
        // while the list of 5 is empty. Ids not named in this chain must have an empty list too.
        if (id == 6)
            expected = {5};
        else if (id == 30 || id == 31)
            expected = {25};
        else if (id == 41 || id == 42)
            expected = {52};
        else if (id == 52)
            expected = {45, 46};
        EXPECT_EQ(table.GetYaku(static_cast<uint8_t>(id))->m_HaitaYaku, expected);
    }
}

TEST_F(YakuCatalogue, TheLimitVariantsDifferOnlyInBaseManganCountAndWaits)
{
    // Each entry holds the plain yaku, its double form and the number of tiles the double form
    // must wait on.
    for (auto [plainId, variantId, waits] : {std::tuple{41, 42, 13}, std::tuple{43, 44, 9}})
    {
        SCOPED_TRACE(variantId);
        const CYakuN& plain = Pattern(plainId);
        const CYakuN& variant = Pattern(variantId);
        EXPECT_EQ(variant.m_bKihonYaku, plainId);
        EXPECT_EQ(variant.m_bMangan, 8);
        EXPECT_EQ(variant.m_Wait.m_bWaitCount, waits);
        // The plain form sets no wait count, so a thirteen- or nine-sided wait satisfies it as
        // well. The base id checked above is what links the two.
        EXPECT_EQ(plain.m_Wait.m_bWaitCount, 0);

        EXPECT_EQ(variant.m_HaitaYaku, plain.m_HaitaYaku);
        EXPECT_EQ(variant.m_bAnkanChankan, plain.m_bAnkanChankan);
        EXPECT_EQ(variant.m_bNakiCond, plain.m_bNakiCond);
        EXPECT_EQ(variant.m_bAgariForm, plain.m_bAgariForm);
        EXPECT_EQ(variant.m_bMentsuCount, plain.m_bMentsuCount);
        EXPECT_EQ(variant.m_PaiCond.m_bIndividual, plain.m_PaiCond.m_bIndividual);
        EXPECT_EQ(variant.m_PaiCond.m_Usable, plain.m_PaiCond.m_Usable);
        EXPECT_EQ(variant.m_PaiCond.m_bOneSuit, plain.m_PaiCond.m_bOneSuit);
        // The counts must match before the loop, which reads both lists with the same index.
        ASSERT_EQ(variant.m_PaiCond.m_Required.GetCount(), plain.m_PaiCond.m_Required.GetCount());
        for (int i = 0; i < plain.m_PaiCond.m_Required.GetCount(); ++i)
            EXPECT_EQ(variant.m_PaiCond.m_Required.GetAt(i), plain.m_PaiCond.m_Required.GetAt(i));
        EXPECT_EQ(variant.m_Wait.m_nWaitMask, plain.m_Wait.m_nWaitMask);
    }
}

TEST_F(YakuCatalogue, SituationalYakuCarryTheirFlags)
{
    struct Row
    {
        int id;
        // The code alone does not identify a yaku. 3 and 4 share code 0 and differ in self-draw
        // against discard; 5 and 6 share code 5 and differ in the first-round and double flags;
        // 45, 46 and 47 share code 1.
        int situation;
        // A number that belongs to the situation: 8 for row 51, the eight wins in a row, and 0
        // elsewhere.
        int param;
        bool firstRound, nakiOK, lastPai, ronOnly, tsumoOnly, riichiDouble;
        // 0 accepts any seat, 1 the dealer alone and 2 everyone but the dealer. This separates 45
        // from 46, which are otherwise equal.
        int oya;
    };
    const Row rows[] = {
        {1, 3, 0, false, true, false, false, false, false, 0},
        {2, 6, 0, false, true, false, false, false, false, 0},
        {3, 0, 0, false, true, true, false, true, false, 0},
        {4, 0, 0, false, true, true, true, false, false, 0},
        {5, 5, 0, false, false, false, false, false, false, 0},
        {6, 5, 0, true, false, false, false, false, true, 0},
        {7, 2, 0, false, false, false, false, false, false, 0},
        {45, 1, 0, true, false, false, false, true, false, 1},
        {46, 1, 0, true, false, false, false, true, false, 2},
        {47, 1, 0, true, false, false, true, false, false, 2},
        {51, 4, 8, false, true, false, false, false, false, 1},
        {52, 7, 0, true, false, false, false, true, false, 0},
        {55, 8, 0, false, false, false, false, false, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        const CYakuL& y = Situation(row.id);
        EXPECT_EQ(y.m_bSituation, row.situation);
        EXPECT_EQ(y.m_bSituationParam, row.param);
        EXPECT_EQ(y.m_bFirstRound, row.firstRound);
        EXPECT_EQ(y.m_bNakiOK, row.nakiOK);
        EXPECT_EQ(y.m_bLastPai, row.lastPai);
        EXPECT_EQ(y.m_bRonOnly, row.ronOnly);
        EXPECT_EQ(y.m_bTsumoOnly, row.tsumoOnly);
        EXPECT_EQ(y.m_bDouble, row.riichiDouble);
        EXPECT_EQ(y.m_bOyaCond, row.oya);
        EXPECT_EQ(y.m_bRonSpecial, row.id == 55);
        EXPECT_FALSE(y.m_bWaitOnly);
    }
    // Open riichi has two values: 1 han in general and four mangan on a discard win. The discard
    // value replaces the han instead of adding to it, so its han is 0.
    const CYakuL& open = Situation(55);
    EXPECT_EQ(open.m_bRonHan, 0);
    EXPECT_EQ(open.m_bRonMangan, 4);
    EXPECT_EQ(open.GetRonHan(nullptr), 0);
    EXPECT_EQ(open.GetHan(), 1);
}

TEST_F(YakuCatalogue, NagashiAndDoraYakuCarryTheirMembers)
{
    const auto& nagashi = static_cast<const CYakuK&>(*table.GetYaku(54));
    // The tiles are those of row 23 in kTiles: 1 and 9 of the three suits, and the honours.
    ExpectTileCond(nagashi.m_PaiCond, {54, true, {257, 257, 257, 511}, false, false, {}, 0, 0});
    EXPECT_EQ(nagashi.m_bDiscardCount, 255);
    EXPECT_TRUE(nagashi.m_bNoBreak);
    EXPECT_TRUE(nagashi.m_bNoCalled);
    EXPECT_FALSE(nagashi.m_bNoDiscardCheck);

    const auto& dora = static_cast<const CYakuD&>(*table.GetYaku(53));
    EXPECT_TRUE(dora.m_bDora && dora.m_bUraDora && dora.m_bKanDora && dora.m_bKanUraDora);
    // Red tiles are no part of the built-in definition, so the flag, the count, the individual
    // slots and the list of extra dora all stay empty.
    EXPECT_FALSE(dora.m_bAkaPai);
    EXPECT_EQ(dora.m_wAkaCount, 0);
    for (const CPai& aka : dora.m_AkaPai)
        EXPECT_TRUE(aka.IsNone());
    EXPECT_EQ(dora.m_DoraList.GetCount(), 0);
}

TEST(YakuCatalogueSetBuiltin, AnIdOfAnotherKindLeavesTheDefinitionUntouched)
{
    CYakuN pattern;
    // Name and han are set beforehand so that a SetBuiltin which cleared the object before
    // rejecting the id would be noticed. 56 is the first id without a built-in definition.
    pattern.m_strName = "mine";
    pattern.m_bHan = 7;
    pattern.SetBuiltin(45); // situational
    pattern.SetBuiltin(56); // no built-in definition
    EXPECT_EQ(pattern.m_strName, "mine");
    EXPECT_EQ(pattern.m_bHan, 7);
    EXPECT_EQ(pattern.m_bID, kNoYaku);

    CYakuL situation;
    situation.m_bHan = 3;
    situation.SetBuiltin(9);
    EXPECT_EQ(situation.m_bHan, 3);
    CYakuK nagashi;
    // 53 is the dora and 54 the discard yaku, so these two calls ask each class for the other's
    // definition. The id stays at kNoYaku because nothing was taken over.
    nagashi.SetBuiltin(53);
    EXPECT_EQ(nagashi.m_bID, kNoYaku);
    CYakuD dora;
    dora.SetBuiltin(54);
    EXPECT_EQ(dora.m_bID, kNoYaku);
}

TEST(YakuCatalogueSetBuiltin, RebuildingADefinitionStartsFromTheEmptyOne)
{
    CYakuN y;
    y.SetBuiltin(30);
    // Adds an exclusion and two required tiles that definition 30 does not have. The second
    // SetBuiltin must drop them: the list is {25} again, not {25, 9} and not 25 twice, and no tile
    // is required.
    y.AddHaitaYaku(9);
    y.m_PaiCond.AddRequired(5, 2);
    y.SetBuiltin(30);
    EXPECT_EQ(y.m_HaitaYaku, std::vector<uint8_t>{25});
    EXPECT_EQ(y.m_PaiCond.m_Required.GetCount(), 0);
}
