// The 56 built-in yaku. Each SetBuiltin starts from the empty definition of its kind and sets
// only what differs from it; ids of another kind are left untouched.

#include "rules/Yaku.h"
#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

namespace
{
// Tile kinds used by the catalogue.
constexpr int k1m = 0;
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
constexpr uint32_t kRanksSimples = 254;       // 2-8
constexpr uint32_t kRanksChanta = 455;        // 1-3 and 7-9
constexpr uint32_t kRanksTerminals = 257;     // 1 and 9
constexpr uint32_t kRanksGreenBamboo = 174;   // 2, 3, 4, 6, 8
constexpr uint32_t kHonoursWinds = 15;        // east, south, west, north
constexpr uint32_t kHonoursGreenDragon = 32;

// Usable tiles set one by one: one rank mask per number suit and the honour mask.
void SetUsableSet(CYakuPaiCond& cond, uint32_t man, uint32_t pin, uint32_t sou, uint32_t honours)
{
    cond.m_bIndividual = true;
    cond.m_Usable.SetWord(0, man);
    cond.m_Usable.SetWord(1, pin);
    cond.m_Usable.SetWord(2, sou);
    cond.m_Usable.SetWord(3, honours);
}

void SetRun(CYakuMentsuCond& cond, int count, int step, int color)
{
    cond.m_bCount = static_cast<uint8_t>(count);
    cond.m_bRenzoku = true;
    cond.m_bStep = static_cast<uint8_t>(step);
    cond.m_nColor = color;
}

// Four melds and a pair with a number of melds the pattern needs.
void SetFourMelds(CYakuN& y, int melds)
{
    y.m_bAgariForm = kAgariFormFourMelds;
    y.m_bMentsuCount = static_cast<uint8_t>(melds);
}

// The thirteen orphans: the 1s and 9s and every honour, one of each.
void SetKokushi(CYakuN& y)
{
    y.m_bAnkanChankan = true;
    y.AddHaitaYaku(52);
    y.m_bNakiCond = kNakiCondClosedOnly;
    y.m_bAgariForm = kAgariFormSpecial;
    SetUsableSet(y.m_PaiCond, kRanksTerminals, kRanksTerminals, kRanksTerminals, kRanksAll);
    for (int kind : {k1m, k1p, k1s, k9m, k9p, k9s, kEast, kSouth, kWest, kNorth, kWhite, kGreen, kRed})
        y.m_PaiCond.AddRequired(kind, 1);
    y.m_Wait.AllowAllWaits();
}

// The nine gates: 1-1-1-2-3-4-5-6-7-8-9-9-9 of characters, closed, one suit.
void SetChuuren(CYakuN& y)
{
    y.m_bNakiCond = kNakiCondClosedOnly;
    y.m_bAgariForm = kAgariFormFourMelds;
    y.m_PaiCond.m_bOneSuit = true;
    y.m_PaiCond.AddRequired(k1m, 3);
    for (int kind = k1m + 1; kind < k9m; ++kind)
        y.m_PaiCond.AddRequired(kind, 1);
    y.m_PaiCond.AddRequired(k9m, 3);
    y.m_Wait.AllowAllWaits();
}
} // namespace

int GetBuiltinYakuKind(uint8_t id)
{
    if (id >= kBuiltinYakuCount)
        return -1;
    if (id == 53)
        return kYakuKindDora;
    if (id == 54)
        return kYakuKindNagashi;
    if ((id >= 1 && id <= 7) || (id >= 45 && id <= 47) || id == 51 || id == 52 || id == 55)
        return kYakuKindSituation;
    return kYakuKindPattern;
}

void CYakuN::SetBuiltin(uint8_t id)
{
    if (GetBuiltinYakuKind(id) != kYakuKindPattern)
        return;
    Reset();
    m_bID = id;
    // Every built-in pattern yaku but the pair-shape ones accepts any wait.
    m_Wait.AllowAllWaits();

    switch (id)
    {
    case 0:
        m_strName = "自摸和";
        m_bHan = 1;
        m_bTsumoOnly = true;
        m_bNakiCond = kNakiCondClosedOnly;
        break;
    case 8:
        m_strName = "平和";
        m_bHan = 1;
        m_bNoTsumoFu = true;
        m_bNakiCond = kNakiCondClosedOnly;
        SetFourMelds(*this, 4);
        SetUsableSet(m_PaiCond, kRanksAll, kRanksAll, kRanksAll, kHonoursWinds);
        m_Shuntsu.m_bCount = 4;
        m_Toitsu.m_bLimit = kPairLimitNoValueTile;
        m_Wait.m_nWaitMask = kWaitMaskTwoSided;
        m_Wait.m_bWaitCount = 2;
        break;
    case 9:
        m_strName = "断ヤオ";
        m_bHan = 1;
        SetUsableSet(m_PaiCond, kRanksSimples, kRanksSimples, kRanksSimples, 0);
        m_Shuntsu.m_nPaiType = 2;
        m_Koutsu.m_nPaiType = 3;
        break;
    case 10:
    case 11:
    case 12:
    {
        static const char* const kNames[] = {"白", "發", "中"};
        m_strName = kNames[id - 10];
        m_bHan = 1;
        m_bAgariForm = kAgariFormFourMelds;
        m_PaiCond.AddRequired(kWhite + (id - 10), 3);
        break;
    }
    case 13:
        m_strName = "門風牌";
        m_bHan = 1;
        m_bAgariForm = kAgariFormFourMelds;
        m_PaiCond.m_bMenfon = 3;
        break;
    case 14:
        m_strName = "荘風牌";
        m_bHan = 1;
        m_bAgariForm = kAgariFormFourMelds;
        m_PaiCond.m_bChanfon = 3;
        break;
    case 15:
        m_strName = "三色同順";
        m_bHan = 2;
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 3);
        SetRun(m_Shuntsu, 3, 0, 2);
        break;
    case 16:
        m_strName = "一気通貫";
        m_bHan = 2;
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 3);
        SetRun(m_Shuntsu, 3, 3, 1);
        break;
    case 17:
        m_strName = "全帯ヤオ";
        m_bHan = 2;
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 4);
        SetUsableSet(m_PaiCond, kRanksChanta, kRanksChanta, kRanksChanta, kRanksAll);
        m_Shuntsu.m_bCount = 1;
        m_Shuntsu.m_nPaiType = 1;
        m_Koutsu.m_nPaiType = 5;
        m_Toitsu.m_bLimit = kPairLimitYaochu;
        break;
    case 18:
        m_strName = "純全帯ヤオ";
        m_bHan = 3;
        m_bKihonYaku = 17;
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 4);
        SetUsableSet(m_PaiCond, kRanksChanta, kRanksChanta, kRanksChanta, 0);
        m_Shuntsu.m_bCount = 1;
        m_Shuntsu.m_nPaiType = 1;
        m_Koutsu.m_nPaiType = 4;
        m_Toitsu.m_bLimit = kPairLimitYaochu;
        break;
    case 19:
        m_strName = "対々和";
        m_bHan = 2;
        SetFourMelds(*this, 4);
        m_Koutsu.m_bCount = 4;
        break;
    case 20:
        m_strName = "三暗刻";
        m_bHan = 2;
        SetFourMelds(*this, 3);
        m_Koutsu.m_bCount = 3;
        m_Koutsu.m_bAnmentsu = 3;
        break;
    case 21:
        m_strName = "三槓子";
        m_bHan = 2;
        SetFourMelds(*this, 3);
        m_Koutsu.m_bCount = 3;
        m_Koutsu.m_bKantsu = 3;
        break;
    case 22:
        m_strName = "混一色";
        m_bHan = 3;
        m_bNakiCond = kNakiCondKuisagari;
        m_PaiCond.m_bOneSuit = true;
        m_PaiCond.m_bJihaiOK = true;
        break;
    case 23:
        m_strName = "混老頭";
        m_bHan = 2;
        SetUsableSet(m_PaiCond, kRanksTerminals, kRanksTerminals, kRanksTerminals, kRanksAll);
        m_Koutsu.m_nPaiType = 5;
        m_Toitsu.m_bLimit = kPairLimitYaochu;
        break;
    case 24:
        m_strName = "三色同刻";
        m_bHan = 2;
        SetFourMelds(*this, 3);
        SetRun(m_Koutsu, 3, 0, 2);
        break;
    case 25:
        m_strName = "一盃口";
        m_bHan = 1;
        m_bNakiCond = kNakiCondClosedOnly;
        SetFourMelds(*this, 2);
        SetRun(m_Shuntsu, 2, 0, 1);
        break;
    case 26:
        m_strName = "二盃口";
        m_bHan = 3;
        m_bKihonYaku = 25;
        m_bNakiCond = kNakiCondClosedOnly;
        SetFourMelds(*this, 4);
        SetRun(m_Shuntsu, 2, 0, 1);
        m_Shuntsu.m_bDouble = true;
        break;
    case 27:
        m_strName = "小三元";
        m_bHan = 2;
        SetFourMelds(*this, 2);
        m_PaiCond.AddRequired(kWhite, 2);
        m_PaiCond.AddRequired(kGreen, 2);
        m_PaiCond.AddRequired(kRed, 2);
        m_Koutsu.m_bCount = 2;
        m_Koutsu.m_nPaiType = 2;
        break;
    case 28:
        m_strName = "七対子";
        m_bHan = 2;
        m_bFu = 25;
        m_bNakiCond = kNakiCondClosedOnly;
        m_bAgariForm = kAgariFormSevenPairs;
        m_Wait.m_nWaitMask = kWaitMaskSingle;
        m_Wait.m_bWaitCount = 1;
        break;
    case 29:
        m_strName = "清一色";
        m_bHan = 6;
        m_bKihonYaku = 22;
        m_bNakiCond = kNakiCondKuisagari;
        m_PaiCond.m_bOneSuit = true;
        break;
    case 30:
        m_strName = "一色三順";
        m_bHan = 2;
        AddHaitaYaku(25);
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 3);
        SetRun(m_Shuntsu, 3, 0, 1);
        break;
    case 31:
        m_strName = "一色四順";
        m_bHan = 3;
        m_bKihonYaku = 30;
        AddHaitaYaku(25);
        m_bNakiCond = kNakiCondKuisagari;
        SetFourMelds(*this, 4);
        SetRun(m_Shuntsu, 4, 0, 1);
        break;
    case 32:
        m_strName = "大三元";
        m_bMangan = 4;
        m_bKihonYaku = 27;
        SetFourMelds(*this, 3);
        m_PaiCond.AddRequired(kWhite, 3);
        m_PaiCond.AddRequired(kGreen, 3);
        m_PaiCond.AddRequired(kRed, 3);
        m_Koutsu.m_bCount = 3;
        m_Koutsu.m_nPaiType = 2;
        break;
    case 33:
        m_strName = "大四喜";
        m_bMangan = 8;
        m_bKihonYaku = 34;
        SetFourMelds(*this, 4);
        for (int kind : {kEast, kSouth, kWest, kNorth})
            m_PaiCond.AddRequired(kind, 3);
        m_Koutsu.m_bCount = 4;
        m_Koutsu.m_nPaiType = 2;
        break;
    case 34:
        m_strName = "小四喜";
        m_bMangan = 4;
        SetFourMelds(*this, 3);
        for (int kind : {kEast, kSouth, kWest, kNorth})
            m_PaiCond.AddRequired(kind, 2);
        m_Koutsu.m_bCount = 3;
        m_Koutsu.m_nPaiType = 2;
        break;
    case 35:
        m_strName = "字一色";
        m_bMangan = 4;
        SetUsableSet(m_PaiCond, 0, 0, 0, kRanksAll);
        break;
    case 36:
        m_strName = "清老頭";
        m_bMangan = 4;
        m_bKihonYaku = 23;
        SetFourMelds(*this, 4);
        SetUsableSet(m_PaiCond, kRanksTerminals, kRanksTerminals, kRanksTerminals, 0);
        m_Koutsu.m_bCount = 4;
        m_Koutsu.m_nPaiType = 4;
        break;
    case 37:
    case 38:
        m_strName = id == 37 ? "四暗刻" : "四暗刻単騎";
        m_bMangan = id == 37 ? 4 : 8;
        m_bKihonYaku = id == 37 ? 20 : 37;
        SetFourMelds(*this, 4);
        m_Koutsu.m_bCount = 4;
        m_Koutsu.m_bAnmentsu = 4;
        if (id == 38)
            m_Wait.m_nWaitMask = kWaitMaskSingle;
        break;
    case 39:
        m_strName = "四槓子";
        m_bMangan = 4;
        m_bKihonYaku = 21;
        SetFourMelds(*this, 4);
        m_Koutsu.m_bCount = 4;
        m_Koutsu.m_bKantsu = 4;
        m_Wait.m_nWaitMask = kWaitMaskSingle;
        break;
    case 40:
        m_strName = "緑一色";
        m_bMangan = 4;
        m_bKihonYaku = 22;
        SetFourMelds(*this, 4);
        SetUsableSet(m_PaiCond, 0, 0, kRanksGreenBamboo, kHonoursGreenDragon);
        break;
    case 41:
        m_strName = "国士無双";
        m_bMangan = 4;
        SetKokushi(*this);
        break;
    case 42:
        m_strName = "国士無双13面待ち";
        m_bMangan = 8;
        m_bKihonYaku = 41;
        SetKokushi(*this);
        m_Wait.m_bWaitCount = 13;
        break;
    case 43:
        m_strName = "九連宝燈";
        m_bMangan = 4;
        m_bKihonYaku = 29;
        SetChuuren(*this);
        break;
    case 44:
        m_strName = "純正九連宝燈";
        m_bMangan = 8;
        m_bKihonYaku = 43;
        SetChuuren(*this);
        m_Wait.m_bWaitCount = 9;
        break;
    case 48:
        m_strName = "三連刻";
        m_bHan = 2;
        SetFourMelds(*this, 3);
        SetRun(m_Koutsu, 3, 1, 1);
        break;
    case 49:
        m_strName = "四連刻";
        m_bMangan = 4;
        m_bKihonYaku = 48;
        SetFourMelds(*this, 4);
        SetRun(m_Koutsu, 4, 1, 1);
        break;
    case 50:
        m_strName = "大車輪";
        m_bMangan = 4;
        m_bKihonYaku = 28;
        m_bNakiCond = kNakiCondClosedOnly;
        m_bAgariForm = kAgariFormSevenPairs;
        SetUsableSet(m_PaiCond, 0, kRanksAll, 0, 0);
        m_Toitsu.m_bRenzoku = true;
        m_Wait.m_nWaitMask = kWaitMaskSingle;
        m_Wait.m_bWaitCount = 1;
        break;
    default:
        break;
    }
}

void CYakuL::SetBuiltin(uint8_t id)
{
    if (GetBuiltinYakuKind(id) != kYakuKindSituation)
        return;
    Reset();
    m_bID = id;

    switch (id)
    {
    case 1:
        m_strName = "槍槓";
        m_bHan = 1;
        m_bSituation = kSituationChankan;
        break;
    case 2:
        m_strName = "嶺上開花";
        m_bHan = 1;
        m_bSituation = kSituationRinshan;
        m_bNakiOK = true;
        break;
    case 3:
        m_strName = "海底模月";
        m_bHan = 1;
        m_bTsumoOnly = true;
        m_bLastPai = true;
        m_bNakiOK = true;
        break;
    case 4:
        m_strName = "河底撈魚";
        m_bHan = 1;
        m_bLastPai = true;
        m_bRonOnly = true;
        m_bNakiOK = true;
        break;
    case 5:
        m_strName = "立直";
        m_bHan = 1;
        m_bSituation = kSituationRiichi;
        break;
    case 6:
        m_strName = "ダブル立直";
        m_bHan = 2;
        m_bFirstRound = true;
        m_bSituation = kSituationRiichi;
        m_bDouble = true;
        AddHaitaYaku(5);
        break;
    case 7:
        m_strName = "一発";
        m_bHan = 1;
        m_bSituation = kSituationIppatsu;
        break;
    case 45:
        m_strName = "天和";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bOyaCond = kOyaCondDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        break;
    case 46:
        m_strName = "地和";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bOyaCond = kOyaCondNonDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        break;
    case 47:
        m_strName = "人和";
        m_bMangan = 4;
        m_bOyaCond = kOyaCondNonDealerOnly;
        m_bFirstRound = true;
        m_bSituation = kSituationFirstDraw;
        m_bRonOnly = true;
        break;
    case 51:
        m_strName = "八連荘";
        m_bMangan = 4;
        m_bOyaCond = kOyaCondDealerOnly;
        m_bNakiOK = true;
        m_bSituation = kSituationRenchan;
        m_bSituationParam = 8;
        break;
    case 52:
        m_strName = "十三不塔";
        m_bMangan = 4;
        m_bTsumoOnly = true;
        m_bFirstRound = true;
        m_bSituation = kSituationShiisan;
        AddHaitaYaku(45);
        AddHaitaYaku(46);
        break;
    case 55:
        // On a ron from a player not in riichi the open riichi counts as a yakuman.
        m_strName = "オープン";
        m_bHan = 1;
        m_bSituation = kSituationOpenRiichi;
        m_bRonSpecial = true;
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
    m_bMangan = 1;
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
    m_bHan = 1;
    m_bDora = true;
    m_bUraDora = true;
    m_bKanDora = true;
    m_bKanUraDora = true;
    m_bAkaPai = false;
}
