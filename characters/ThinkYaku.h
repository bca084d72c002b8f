#pragma once

#include "rules/HandPlan.h"

#include <cstdint>

// The built-in yaku ids the thinking of the computer players refers to.
enum : int
{
    kYakuIdRiichi = 5,
    kYakuIdDoubleRiichi = 6,
    kYakuIdIppatsu = 7,
    kYakuIdPinfu = 8,
    kYakuIdTanyao = 9,
    kYakuIdYakuhaiFirst = 10,
    kYakuIdYakuhaiLast = 14,
    kYakuIdSanshoku = 15,
    kYakuIdIttsu = 16,
    kYakuIdChanta = 17,
    kYakuIdJunchan = 18,
    kYakuIdToitoi = 19,
    kYakuIdSanankou = 20,
    kYakuIdHonitsu = 22,
    kYakuIdHonroutou = 23,
    kYakuIdSanshokuDoukou = 24,
    kYakuIdIipeikou = 25,
    kYakuIdShousangen = 27,
    kYakuIdChiitoitsu = 28,
    kYakuIdDaisangen = 32,
    kYakuIdDaisuushii = 33,
    kYakuIdShousuushii = 34,
    kYakuIdTsuuiisou = 35,
    kYakuIdChinroutou = 36,
    kYakuIdRyuuiisou = 40,
    kYakuIdKokushi = 41,
    kYakuIdShiisanpuutaa = 52,
    kYakuIdDora = 53,
    kYakuIdNagashi = 54,
    kYakuIdOpenRiichi = 55,
};

// Hand plans (CThink::m_nPlan).
enum : int
{
    kPlanNone = 0,
    kPlanRiichi = 1,
    kPlanYakuman = 2,
    kPlanYakumanEstablished = 3,
    kPlanYakumanOnWait = 4,
    kPlanTarget75 = 5,
    kPlanTarget50 = 6,
    kPlanFlushClosed = 7,
    kPlanFlushOpen = 8,
    kPlanTanyaoDora = 9,
    kPlanYakuhaiDora = 10,
    kPlanFastNear = 11,
    kPlanFastTenpai = 12,
    kPlanStyle = 13,
    kPlanNineKindsAfterDraw = 14,
    kPlanNineKindsAbort = 15,
    kPlanNineKindsUnlessTerminal = 16,
    kPlanComplete = 17,
};

// Plan flag bits (CThink::m_dwPlanFlags), one per yaku the plan keeps in mind.
enum : int
{
    kPlanFlagKokushi = 0,
    kPlanFlagFourWinds = 1,
    kPlanFlagShousangen = 2,
    kPlanFlagTsuuiisou = 3,
    kPlanFlagHonitsu = 4,
    kPlanFlagSanankou = 5,
    kPlanFlagToitoi = 6,
    kPlanFlagChiitoitsu = 7,
    kPlanFlagHonroutou = 8,
    kPlanFlagChanta = 9,
    kPlanFlagJunchan = 10,
    kPlanFlagSanshoku = 11,
    kPlanFlagIipeikou = 12,
    kPlanFlagIttsu = 13,
    kPlanFlagTanyao = 14,
    kPlanFlagPinfu = 15,
    kPlanFlagYakuhai = 16,
    kPlanFlagDora = 17,
};

// Hand forms (CThink::m_nHandForm) and value modes (CThink::m_nValueMode)
// are in rules/HandPlan.h.

// The playing-style number of a yaku as the characters' favourite yaku numbers them (pinfu 5,
// tanyao 4, the two sanshoku 10, toitoi 6, iipeikou 8, seven pairs 7); 0 for every other id.
int StyleOfYaku(int id);
// The plan flag bit that stands for a yaku; -1 for a yaku without one.
int PlanFlagOfYaku(int id);
