// The 56 built-in yaku. Each SetBuiltin starts from the empty definition of its kind and sets
// only what differs from it; ids of another kind are left untouched. The pattern yaku are a
// table of their values.

#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuIds.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace
{
// Tile kinds used by the catalogue.
constexpr int k1m = 0;
// Tile kinds run nine to a number suit, then the seven honours from 27 to 33. Adding 0 to 8 to the
// 1 of a suit gives its other ranks, so k1m + 4 is the 5 of characters and k1s + 8 equals k9s, 26.
constexpr int k1p = 9;
constexpr int k1s = 18;
constexpr int k9m = 8;
constexpr int k9p = 17;
constexpr int k9s = 26;
constexpr int kEast = 27;
constexpr int kSouth = 28;
constexpr int kWest = 29;
constexpr int kNorth = 30;
constexpr int kWhite = 31;
constexpr int kGreen = 32;
constexpr int kRed = 33;

// Rank masks of the usable sets. An honour mask of 511 is how the catalogue writes "every
// honour"; it covers the seven.
constexpr uint32_t kRanksAll = 511;
// In a rank mask bit n stands for rank n + 1. 254 is 511 without bit 0 (the 1) and bit 8 (the 9).
constexpr uint32_t kRanksSimples = 254;     // 2-8
// 1 + 2 + 4 for ranks 1 to 3 plus 64 + 128 + 256 for ranks 7 to 9.
constexpr uint32_t kRanksChanta = 455;      // 1-3 and 7-9
constexpr uint32_t kRanksTerminals = 257;   // 1 and 9
// 2 + 4 + 8 + 32 + 128, which are bits 1, 2, 3, 5 and 7.
constexpr uint32_t kRanksGreenBamboo = 174; // 2, 3, 4, 6, 8
// In the honour mask bit n stands for tile kind 27 + n, so bits 0 to 3 are the four winds.
constexpr uint32_t kHonoursWinds = 15;      // east, south, west, north
// This is bit 5 of the honour mask, tile kind 27 + 5. That it has the same number as kGreen is a
// coincidence: one is a mask and the other a kind, and they can't be exchanged.
constexpr uint32_t kHonoursGreenDragon = 32;

// Usable tiles set one by one: one rank mask per number suit and the honour mask.
void SetUsableSet(CYakuPaiCond& cond, uint32_t man, uint32_t pin, uint32_t sou, uint32_t honours)
{
    // The flag goes with the four words below: words 0 to 2 take the rank masks of the number
    // suits, word 3 the honour mask.
    cond.m_bIndividual = true;
    cond.m_Usable.SetWord(0, man);
    cond.m_Usable.SetWord(1, pin);
    cond.m_Usable.SetWord(2, sou);
    cond.m_Usable.SetWord(3, honours);
}

// The usable tiles of a pattern yaku when it lists them one by one.
struct UsableTiles
{
    // Tells a yaku that lists its tiles from one that doesn't. The masks can't tell, because 0 is
    // a real value in a list: id 35 has 0 for all three number suits.
    bool individual = false;
    uint32_t man = 0;
    uint32_t pin = 0;
    uint32_t sou = 0;
    uint32_t honours = 0;
};

// Sets the flag together with the masks, so that an entry can't give masks that SetBuiltin would
// then pass over.
constexpr UsableTiles Usable(uint32_t man, uint32_t pin, uint32_t sou, uint32_t honours)
{
    return UsableTiles{true, man, pin, sou, honours};
}

// Copies of one tile kind a pattern yaku requires; a count of 0 ends the list.
struct RequiredTiles
{
    // Kind 0 is the 1 of characters, a valid tile, so the end of a list is marked by the count and
    // not by the kind.
    int kind = 0;
    int copies = 0;
};

using RequiredList = std::array<RequiredTiles, 13>;

// A run of melds: `count` of them, `step` numbers apart (0: one number), of one suit (color 1)
// or of the three suits (color 2).
struct MeldRun
{
    uint8_t count = 0;
    bool run = false;
    uint8_t step = 0;
    int color = 0;
};

// Asks for a number of melds without relating them to each other: id 19 takes Melds(4) as four
// triplets of whatever kinds.
constexpr MeldRun Melds(int count) { return MeldRun{static_cast<uint8_t>(count), false, 0, 0}; }

// Asks for melds that stand in a fixed relation. Run(3, 3, 1) is three in one suit at distance 3,
// as 1-2-3, 4-5-6 and 7-8-9; Run(3, 0, 2) is the same number in each of the three suits; Run(3, 1,
// 1) is three neighbours in one suit, as triplets of 4, 5 and 6.
constexpr MeldRun Run(int count, int step, int color)
{
    // The casts are required: brace initialisation refuses to narrow an int parameter to uint8_t.
    return MeldRun{static_cast<uint8_t>(count), true, static_cast<uint8_t>(step), color};
}

// One built-in pattern yaku: every value its definition holds apart from the empty one. The
// fields left out keep the empty definition's value, except that every wait is allowed.
struct PatternYaku
{
    // The order of these fields matters, because designated initialisers must name members in the
    // order of their declaration. A field moved here stops the entries of kPatternYaku that use it
    // from compiling until they follow the same order.
    uint8_t id = kNoYaku;
    const char* name = "";
    uint8_t han = 0;
    uint8_t mangan = 0;
    uint8_t fu = 0;
    uint8_t base = kNoYaku;
    // Holds a single id, which SetBuiltin appends to the exclusive list. The base yaku needs no
    // place here, since it is already never counted together with the yaku.
    uint8_t exclusive = kNoYaku;
    uint8_t nakiCond = kNakiCondNone;
    bool tsumoOnly = false;
    bool noTsumoFu = false;
    bool ankanChankan = false;
    uint8_t form = kAgariFormAny;
    // The melds the pattern takes up in all, which may be more than shuntsu and koutsu ask for: id
    // 17 has 4 here but a sequence count of 1.
    uint8_t meldCount = 0;
    UsableTiles usable{};
    RequiredList required{};
    bool oneSuit = false;
    bool honoursToo = false;
    // The winds of seat and round change during a game, so they can't be listed in `required` by
    // tile kind. These two fields give the number of copies instead; ids 13 and 14 ask for 3.
    uint8_t seatWindCopies = 0;
    uint8_t roundWindCopies = 0;
    MeldRun shuntsu{};
    int shuntsuTiles = 0;
    // Asks for the sequence pattern a second time. Id 26 combines it with Run(2, 0, 1): two pairs
    // of equal sequences, which fill its meldCount of 4.
    bool shuntsuTwice = false;
    MeldRun koutsu{};
    int koutsuTiles = 0;
    // A number of melds and not a flag, like anmentsu below: id 21 has 3 here and id 39 has 4.
    uint8_t kantsu = 0;
    uint8_t anmentsu = 0;
    int pairLimit = kPairLimitNone;
    bool pairRun = false;
    // SetBuiltin copies this into every definition it fills, so the default must be the full mask.
    // With 0, an entry that doesn't mention its waits would end up with an empty wait mask.
    int waits = kWaitMaskAll;
    uint8_t waitCount = 0;
};

// The thirteen orphans: the 1s and 9s and every honour, one of each.
constexpr RequiredList kKokushiTiles = {{{k1m, 1},
                                         {k1p, 1},
                                         {k1s, 1},
                                         {k9m, 1},
                                         {k9p, 1},
                                         {k9s, 1},
                                         {kEast, 1},
                                         {kSouth, 1},
                                         {kWest, 1},
                                         {kNorth, 1},
                                         {kWhite, 1},
                                         {kGreen, 1},
                                         {kRed, 1}}};
// The same thirteen kinds as kKokushiTiles in mask form: two ranks in each of three suits and
// seven honours.
constexpr UsableTiles kKokushiUsable = Usable(kRanksTerminals, kRanksTerminals, kRanksTerminals, kRanksAll);

// The nine gates: 1-1-1-2-3-4-5-6-7-8-9-9-9 of characters.
constexpr RequiredList kChuurenTiles = {{{k1m, 3},
                                         {k1m + 1, 1},
                                         {k1m + 2, 1},
                                         {k1m + 3, 1},
                                         {k1m + 4, 1},
                                         {k1m + 5, 1},
                                         {k1m + 6, 1},
                                         {k1m + 7, 1},
                                         {k9m, 3}}};

// Three copies of each wind make twelve tiles, so the pair is left free.
constexpr RequiredList kFourWinds = {{{kEast, 3}, {kSouth, 3}, {kWest, 3}, {kNorth, 3}}};
// Any of the four winds may be the pair, so the list can demand just two copies of each. The third
// copies come from the three triplets that id 34 asks for separately: 3 * 3 + 2 = 11 wind tiles.
constexpr RequiredList kThreeWindsAndPair = {{{kEast, 2}, {kSouth, 2}, {kWest, 2}, {kNorth, 2}}};

// Entries are found by id, so their order carries no meaning, but each id that GetBuiltinYakuKind
// calls a pattern needs one: 0, 8 to 44 and 48 to 50. An entry gives either han or a mangan count,
// not both. `base` names the next weaker yaku, which forms chains such as 44, 43, 29, 22. Some
// neighbours share their tiles and differ in the wait: 42 adds a wait count of 13 to 41, 44 adds 9
// to 43, and 38 narrows 37 to the single wait.
constexpr PatternYaku kPatternYaku[] = {
    {.id = 0, .name = "自摸和", .han = 1, .nakiCond = kNakiCondClosedOnly, .tsumoOnly = true},
    {.id = 8,
     .name = "平和",
     .han = 1,
     .nakiCond = kNakiCondClosedOnly,
     .noTsumoFu = true,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .usable = Usable(kRanksAll, kRanksAll, kRanksAll, kHonoursWinds),
     .shuntsu = Melds(4),
     .pairLimit = kPairLimitNoValueTile,
     .waits = kWaitMaskTwoSided,
     .waitCount = 2},
    {.id = 9,
     .name = "断ヤオ",
     .han = 1,
     .usable = Usable(kRanksSimples, kRanksSimples, kRanksSimples, 0),
     .shuntsuTiles = 2,
     .koutsuTiles = 3},
    {.id = 10, .name = "白", .han = 1, .form = kAgariFormFourMelds, .required = {{{kWhite, 3}}}},
    {.id = 11, .name = "發", .han = 1, .form = kAgariFormFourMelds, .required = {{{kGreen, 3}}}},
    {.id = 12, .name = "中", .han = 1, .form = kAgariFormFourMelds, .required = {{{kRed, 3}}}},
    {.id = 13, .name = "門風牌", .han = 1, .form = kAgariFormFourMelds, .seatWindCopies = 3},
    {.id = 14, .name = "荘風牌", .han = 1, .form = kAgariFormFourMelds, .roundWindCopies = 3},
    {.id = 15,
     .name = "三色同順",
     .han = 2,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .shuntsu = Run(3, 0, 2)},
    {.id = 16,
     .name = "一気通貫",
     .han = 2,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .shuntsu = Run(3, 3, 1)},
    {.id = 17,
     .name = "全帯ヤオ",
     .han = 2,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .usable = Usable(kRanksChanta, kRanksChanta, kRanksChanta, kRanksAll),
     .shuntsu = Melds(1),
     .shuntsuTiles = 1,
     .koutsuTiles = 5,
     .pairLimit = kPairLimitYaochu},
    {.id = 18,
     .name = "純全帯ヤオ",
     .han = 3,
     .base = 17,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .usable = Usable(kRanksChanta, kRanksChanta, kRanksChanta, 0),
     .shuntsu = Melds(1),
     .shuntsuTiles = 1,
     .koutsuTiles = 4,
     .pairLimit = kPairLimitYaochu},
    {.id = 19, .name = "対々和", .han = 2, .form = kAgariFormFourMelds, .meldCount = 4, .koutsu = Melds(4)},
    {.id = 20,
     .name = "三暗刻",
     .han = 2,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .koutsu = Melds(3),
     .anmentsu = 3},
    {.id = 21,
     .name = "三槓子",
     .han = 2,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .koutsu = Melds(3),
     .kantsu = 3},
    {.id = 22,
     .name = "混一色",
     .han = 3,
     .nakiCond = kNakiCondKuisagari,
     .oneSuit = true,
     .honoursToo = true},
    {.id = 23,
     .name = "混老頭",
     .han = 2,
     .usable = Usable(kRanksTerminals, kRanksTerminals, kRanksTerminals, kRanksAll),
     .koutsuTiles = 5,
     .pairLimit = kPairLimitYaochu},
    {.id = 24,
     .name = "三色同刻",
     .han = 2,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .koutsu = Run(3, 0, 2)},
    {.id = 25,
     .name = "一盃口",
     .han = 1,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormFourMelds,
     .meldCount = 2,
     .shuntsu = Run(2, 0, 1)},
    {.id = 26,
     .name = "二盃口",
     .han = 3,
     .base = 25,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .shuntsu = Run(2, 0, 1),
     .shuntsuTwice = true},
    {.id = 27,
     .name = "小三元",
     .han = 2,
     .form = kAgariFormFourMelds,
     .meldCount = 2,
     .required = {{{kWhite, 2}, {kGreen, 2}, {kRed, 2}}},
     .koutsu = Melds(2),
     .koutsuTiles = 2},
    {.id = 28,
     .name = "七対子",
     .han = 2,
     .fu = 25,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormSevenPairs,
     .waits = kWaitMaskSingle,
     .waitCount = 1},
    {.id = 29, .name = "清一色", .han = 6, .base = 22, .nakiCond = kNakiCondKuisagari, .oneSuit = true},
    {.id = 30,
     .name = "一色三順",
     .han = 2,
     .exclusive = 25,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .shuntsu = Run(3, 0, 1)},
    {.id = 31,
     .name = "一色四順",
     .han = 3,
     .base = 30,
     .exclusive = 25,
     .nakiCond = kNakiCondKuisagari,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .shuntsu = Run(4, 0, 1)},
    {.id = 32,
     .name = "大三元",
     .mangan = 4,
     .base = 27,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .required = {{{kWhite, 3}, {kGreen, 3}, {kRed, 3}}},
     .koutsu = Melds(3),
     .koutsuTiles = 2},
    {.id = 33,
     .name = "大四喜",
     .mangan = 8,
     .base = 34,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .required = kFourWinds,
     .koutsu = Melds(4),
     .koutsuTiles = 2},
    {.id = 34,
     .name = "小四喜",
     .mangan = 4,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .required = kThreeWindsAndPair,
     .koutsu = Melds(3),
     .koutsuTiles = 2},
    {.id = 35, .name = "字一色", .mangan = 4, .usable = Usable(0, 0, 0, kRanksAll)},
    {.id = 36,
     .name = "清老頭",
     .mangan = 4,
     .base = 23,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .usable = Usable(kRanksTerminals, kRanksTerminals, kRanksTerminals, 0),
     .koutsu = Melds(4),
     .koutsuTiles = 4},
    {.id = 37,
     .name = "四暗刻",
     .mangan = 4,
     .base = 20,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .koutsu = Melds(4),
     .anmentsu = 4},
    {.id = 38,
     .name = "四暗刻単騎",
     .mangan = 8,
     .base = 37,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .koutsu = Melds(4),
     .anmentsu = 4,
     .waits = kWaitMaskSingle},
    {.id = 39,
     .name = "四槓子",
     .mangan = 4,
     .base = 21,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .koutsu = Melds(4),
     .kantsu = 4,
     .waits = kWaitMaskSingle},
    {.id = 40,
     .name = "緑一色",
     .mangan = 4,
     .base = 22,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .usable = Usable(0, 0, kRanksGreenBamboo, kHonoursGreenDragon)},
    {.id = 41,
     .name = "国士無双",
     .mangan = 4,
     .exclusive = 52,
     .nakiCond = kNakiCondClosedOnly,
     .ankanChankan = true,
     .form = kAgariFormSpecial,
     .usable = kKokushiUsable,
     .required = kKokushiTiles},
    {.id = 42,
     .name = "国士無双13面待ち",
     .mangan = 8,
     .base = 41,
     .exclusive = 52,
     .nakiCond = kNakiCondClosedOnly,
     .ankanChankan = true,
     .form = kAgariFormSpecial,
     .usable = kKokushiUsable,
     .required = kKokushiTiles,
     .waitCount = 13},
    {.id = 43,
     .name = "九連宝燈",
     .mangan = 4,
     .base = 29,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormFourMelds,
     .required = kChuurenTiles,
     .oneSuit = true},
    {.id = 44,
     .name = "純正九連宝燈",
     .mangan = 8,
     .base = 43,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormFourMelds,
     .required = kChuurenTiles,
     .oneSuit = true,
     .waitCount = 9},
    {.id = 48,
     .name = "三連刻",
     .han = 2,
     .form = kAgariFormFourMelds,
     .meldCount = 3,
     .koutsu = Run(3, 1, 1)},
    {.id = 49,
     .name = "四連刻",
     .mangan = 4,
     .base = 48,
     .form = kAgariFormFourMelds,
     .meldCount = 4,
     .koutsu = Run(4, 1, 1)},
    {.id = 50,
     .name = "大車輪",
     .mangan = 4,
     .base = 28,
     .nakiCond = kNakiCondClosedOnly,
     .form = kAgariFormSevenPairs,
     .usable = Usable(0, kRanksAll, 0, 0),
     .pairRun = true,
     .waits = kWaitMaskSingle,
     .waitCount = 1},
};

// Copies the four values that sequences and triplets have in common. The caller sets the rest,
// such as the tile type, m_bDouble or m_bKantsu, since those come from separate fields of the
// entry.
void ApplyMeldRun(CYakuMentsuCond& cond, const MeldRun& run)
{
    cond.m_bCount = run.count;
    cond.m_bRenzoku = run.run;
    cond.m_bStep = run.step;
    cond.m_nColor = run.color;
}
} // namespace

int GetBuiltinYakuKind(uint8_t id)
{
    // Ids made by the user (56 to 254) and kNoYaku end here. As -1 equals no kind, the pattern and
    // situational SetBuiltin then return without touching the definition.
    if (id >= kBuiltinYakuCount)
        return -1;
    if (id == 53)
        return kYakuKindDora;
    if (id == 54)
        return kYakuKindNagashi;
    // The situational ids lie in several groups among the pattern ids, thirteen in all. An id
    // added to or taken from this condition also changes which SetBuiltin accepts it, so the table
    // or the switch below has to change with it.
    if ((id >= 1 && id <= 7) || (id >= 45 && id <= 47) || id == 51 || id == 52 || id == 55)
        return kYakuKindSituation;
    return kYakuKindPattern;
}

void CYakuN::SetBuiltin(uint8_t id)
{
    // Tested before the reset, so that an id of another kind doesn't wipe the definition.
    if (GetBuiltinYakuKind(id) != kYakuKindPattern)
        return;
    // AddHaitaYaku appends, so filling a used definition without this would keep exclusive ids
    // from its earlier contents.
    Reset();
    m_bID = id;
    // Every built-in pattern yaku but the pair-shape ones accepts any wait.
    m_Wait.AllowAllWaits();
    const auto* entry = std::find_if(std::begin(kPatternYaku), std::end(kPatternYaku),
                                     [id](const PatternYaku& y) { return y.id == id; });
    // Without an entry the definition keeps its id and the open waits, but no name and no value.
    if (entry == std::end(kPatternYaku))
        return;
    const PatternYaku& y = *entry;
    m_strName = y.name;
    m_bHan = y.han;
    m_bMangan = y.mangan;
    m_bFu = y.fu;
    m_bKihonYaku = y.base;
    // 255 means no exclusive yaku. Appending it would put a meaningless id in the list and make
    // GetHaitaCount answer 1 instead of 0.
    if (y.exclusive != kNoYaku)
        AddHaitaYaku(y.exclusive);
    m_bNakiCond = y.nakiCond;
    m_bTsumoOnly = y.tsumoOnly;
    m_bNoTsumoFu = y.noTsumoFu;
    m_bAnkanChankan = y.ankanChankan;
    m_bAgariForm = y.form;
    m_bMentsuCount = y.meldCount;
    // Skipped for entries that don't list their tiles. Calling it for them would switch on the
    // individual set with four empty masks, leaving no usable tile.
    if (y.usable.individual)
        SetUsableSet(m_PaiCond, y.usable.man, y.usable.pin, y.usable.sou, y.usable.honours);
    for (const RequiredTiles& r : y.required)
    {
        // Unused places of the array have a count of 0. The thirteen orphans fill all 13 places
        // and have no end mark, so there the loop ends with the array.
        if (r.copies == 0)
            break;
        m_PaiCond.AddRequired(r.kind, r.copies);
    }
    m_PaiCond.m_bOneSuit = y.oneSuit;
    m_PaiCond.m_bJihaiOK = y.honoursToo;
    m_PaiCond.m_bMenfon = y.seatWindCopies;
    m_PaiCond.m_bChanfon = y.roundWindCopies;
    ApplyMeldRun(m_Shuntsu, y.shuntsu);
    m_Shuntsu.m_nPaiType = y.shuntsuTiles;
    m_Shuntsu.m_bDouble = y.shuntsuTwice;
    ApplyMeldRun(m_Koutsu, y.koutsu);
    m_Koutsu.m_nPaiType = y.koutsuTiles;
    m_Koutsu.m_bKantsu = y.kantsu;
    m_Koutsu.m_bAnmentsu = y.anmentsu;
    m_Toitsu.m_bLimit = y.pairLimit;
    m_Toitsu.m_bRenzoku = y.pairRun;
    // The table has the last word on the wait mask, whatever was set before the lookup. Ids 8, 28,
    // 38, 39 and 50 narrow it; the other entries carry the full mask.
    m_Wait.m_nWaitMask = y.waits;
    m_Wait.m_bWaitCount = y.waitCount;
}

// Each case sets the values that differ from the empty definition. A condition that a case doesn't
// mention, such as m_bNakiOK for the riichi yaku, therefore keeps its value from Reset.
void CYakuL::SetBuiltin(uint8_t id)
{
    if (GetBuiltinYakuKind(id) != kYakuKindSituation)
        return;
    Reset();
    m_bID = id;

    switch (id)
    {
    case kYakuChankan:
        m_strName = "槍槓";
        m_bHan = 1;
        m_bSituation = kSituationChankan;
        // Robbing a kan counts in an open hand as well.
        m_bNakiOK = true;
        break;
    case kYakuRinshan:
        m_strName = "嶺上開花";
        m_bHan = 1;
        m_bSituation = kSituationRinshan;
        m_bNakiOK = true;
        break;
    // This yaku and the next share m_bLastPai and are kept apart by how the hand is won:
    // self-drawn here, on a discard there.
    case kYakuHaitei:
        m_strName = "海底模月";
        m_bHan = 1;
        m_bTsumoOnly = true;
        m_bLastPai = true;
        m_bNakiOK = true;
        break;
    case kYakuHoutei:
        m_strName = "河底撈魚";
        m_bHan = 1;
        m_bLastPai = true;
        m_bRonOnly = true;
        m_bNakiOK = true;
        break;
    case kYakuRiichi:
        m_strName = "立直";
        m_bHan = 1;
        m_bSituation = kSituationRiichi;
        break;
    // Uses the same situation code as the plain riichi and is told apart by m_bFirstRound and
    // m_bDouble. Because the two overlap, riichi is made exclusive: the hand gets 2 han and not 2
    // + 1 = 3.
    case kYakuDoubleRiichi:
        m_strName = "ダブル立直";
        m_bHan = 2;
        m_bFirstRound = true;
        m_bSituation = kSituationRiichi;
        m_bDouble = true;
        AddHaitaYaku(kYakuRiichi);
        break;
    case kYakuIppatsu:
        m_strName = "一発";
        m_bHan = 1;
        m_bSituation = kSituationIppatsu;
        break;
    // Differs from the next case in name and dealer condition alone. IsSeatAllowed admits seat
    // wind 0 here and seat winds 1 to 3 there, so one seat can't have both.
    case kYakuBlessingOfHeaven:
        m_strName = "天和";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bOyaCond = kOyaCondDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        break;
    case kYakuBlessingOfEarth:
        m_strName = "地和";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bOyaCond = kOyaCondNonDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        break;
    // Shares the first-draw situation and the non-dealer condition with the case above, but takes
    // a win on a discard where that one takes a self-draw.
    case kYakuBlessingOfMan:
        m_strName = "人和";
        m_bMangan = 4;
        m_bOyaCond = kOyaCondNonDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        m_bRonOnly = true;
        break;
    case kYakuEightDealerWins:
        m_strName = "八連荘";
        m_bMangan = 4;
        m_bOyaCond = kOyaCondDealerOnly;
        m_bNakiOK = true;
        m_bSituation = kSituationRenchan;
        // The parameter belongs to kSituationRenchan and gives the count of eight that the name
        // speaks of.
        m_bSituationParam = 8;
        break;
    case kYakuThirteenUnconnected:
        m_strName = "十三不塔";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bFirstRound = true;
        m_bSituation = kSituationShiisan;
        // All three are yakuman self-drawn in the first round, so their conditions can meet in one
        // hand. Without the exclusion two limits of 4 would add up to 8 when the double-yakuman
        // switch is on.
        AddHaitaYaku(kYakuBlessingOfHeaven);
        AddHaitaYaku(kYakuBlessingOfEarth);
        break;
    case kYakuOpenRiichi:
        // On a ron from a player not in riichi the open riichi counts as a yakuman.
        m_strName = "オープン";
        m_bHan = 1;
        m_bSituation = kSituationOpenRiichi;
        m_bRonSpecial = true;
        // The ron values replace the normal ones and aren't added to them: the usual win has 1 han
        // and no limit, the special ron 0 han and a mangan count of 4.
        m_bRonHan = 0;
        m_bRonMangan = 4;
        m_bWaitOnly = false;
        break;
    default:
        break;
    }
}

void CYakuK::SetBuiltin(uint8_t id)
{
    if (id != 54)
        return;
    Reset();
    m_bID = id;
    m_strName = "流し満貫";
    // One mangan and no han, so GetValue weighs this yaku as 0 + 2 * 1 = 2.
    m_bMangan = 1;
    // Terminals and all honours, the same masks as kKokushiUsable, but here they are matched
    // against the discards instead of the hand.
    SetUsableSet(m_PaiCond, kRanksTerminals, kRanksTerminals, kRanksTerminals, kRanksAll);
    m_bDiscardCount = kNagashiEveryDiscard;
    m_bNoBreak = true;
    m_bNoCalled = true;
    m_bNoDiscardCheck = false;
}

void CYakuD::SetBuiltin(uint8_t id)
{
    if (id != 53)
        return;
    Reset();
    m_bID = id;
    m_strName = "ドラ";
    // The han of one counted tile. SumYakuHanOf adds the count found in the hand for a dora-type
    // yaku, so three such tiles give 3 han, and never a limit.
    m_bHan = 1;
    m_bDora = true;
    m_bUraDora = true;
    m_bKanDora = true;
    m_bKanUraDora = true;
    // Off while the four flags above are on: the built-in dora yaku leaves this sort of tile out
    // of its count.
    m_bAkaPai = false;
}
