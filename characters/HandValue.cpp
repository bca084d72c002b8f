/*
 * Scores a finished hand from the ids of its yaku: han and limit in one pass, fu in another.
 * SumYakuHanOf looks each id up in the table and folds its limit value through AccumulateLimit,
 * while CalcFuOf first asks GetFixedFuOf and counts fu from the hand itself only when no yaku
 * fixes it. Ids the table does not know are skipped throughout. Nothing is kept between calls;
 * extra results go out through pointers that may be null.
 */
#include "characters/HandValue.h"

#include "characters/TehaiWaits.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuN.h"
#include "rules/YakuSet.h"
#include "rules/YakuTable.h"

#include <algorithm>

int AccumulateLimit(int current, int value, bool doubleYakuman)
{
    if (value >= 4)
    {
        // The first yakuman replaces the smaller limit instead of adding to it, or a 2 followed by
        // a 4 would give 6 under the double-yakuman switch.
        if (current <= 3)
            return value;
        // Two yakuman of 4 give 8 with the switch and stay at 4 without it.
        return doubleYakuman ? current + value : std::max(current, value);
    }
    return std::max(current, value);
}

int SumYakuHanOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table, bool open,
                 int* limit, CYakuSet* yakuSet, bool skipDoraKind, bool* thirteenOrphans, bool alternative)
{
    const CYakuHand hand{model.m_Tehai, model.m_Naki};
    const bool doubleYakuman = table.GetDoubleYakuman() != 0;
    if (yakuSet)
        yakuSet->ClearAll();
    if (thirteenOrphans)
        *thirteenOrphans = false;
    int han = 0;
    int lim = 0;
    for (const uint8_t id : ids)
    {
        const CYaku* yaku = table.GetYaku(id);
        if (!yaku)
            continue;
        const bool dora = yaku->GetKind() == kYakuKindDora;
        if (dora && skipDoraKind)
            continue;
        if (yakuSet)
            yakuSet->Set(id, true);
        if (yaku->m_bAnkanChankan && thirteenOrphans)
            *thirteenOrphans = true;
        // Dora leave the loop here, so neither the open-hand test nor the limit touches them.
        if (dora)
        {
            han += yaku->GetHanFor(&hand);
            continue;
        }
        int value = 0;
        // An open hand takes this branch even when alternative is set. A yaku not allowed open
        // adds nothing, yet it has already been marked in yakuSet above.
        if (open)
        {
            if (yaku->IsAllowedOpen())
            {
                han += yaku->GetOpenHan(&hand);
                value = yaku->m_bMangan;
            }
        }
        else if (alternative)
        {
            han += yaku->GetRonHan(&hand);
            value = yaku->m_bMangan;
        }
        else
        {
            han += yaku->GetHan();
            value = yaku->m_bMangan;
        }
        lim = AccumulateLimit(lim, value, doubleYakuman);
    }
    if (limit)
        *limit = lim;
    return han;
}

int GetFixedFuOf(std::span<const uint8_t> ids, const CYakuTable& table)
{
    int fu = 0;
    for (const uint8_t id : ids)
        if (const CYaku* yaku = table.GetYaku(id))
            fu = std::max<int>(fu, yaku->m_bFu);
    return fu;
}

int CalcFuOf(const CTehaiEval& model, std::span<const uint8_t> ids, const CYakuTable& table,
             int prevailingWind, int seatWind, bool selfDrawn, int shapeFlags)
{
    const int fixed = GetFixedFuOf(ids, table);
    if (fixed > 0)
        return fixed;

    const bool open = model.m_Naki.HasOpenMeld();
    int fu = 20 + model.m_Naki.SumFu() + model.m_Form.SumFu(prevailingWind, seatWind, !selfDrawn);
    const CPai head = model.ChooseHeadPai();
    if (!head.IsNone())
    {
        // Separate tests, so a head that is both the prevailing and the seat wind earns 4.
        if (head.IsWind(prevailingWind))
            fu += 2;
        if (head.IsWind(seatWind))
            fu += 2;
        if (head.IsDragon())
            fu += 2;
    }
    if (!open && !selfDrawn)
        fu += 10;

    bool pinfu = false;
    bool tsumoFu = true;
    for (const uint8_t id : ids)
    {
        const CYaku* yaku = table.GetYaku(id);
        if (!yaku)
            continue;
        if (id == kYakuPinfu)
            pinfu = true;
        // The kind has to be tested before the cast, since m_bNoTsumoFu is read through CYakuN.
        if (yaku->GetKind() == kYakuKindPattern && static_cast<const CYakuN*>(yaku)->m_bNoTsumoFu)
            tsumoFu = false;
    }
    if (!pinfu && (shapeFlags & (kShapeFlagTanki | kShapeFlagPenchan | kShapeFlagKanchan)) != 0)
        fu += 2;
    if (selfDrawn && tsumoFu)
        fu += 2;
    // Integer division rounds up to ten: 32 becomes 41 / 10 * 10 = 40, and an exact 30 stays 30.
    fu = (fu + 9) / 10 * 10;
    // An open hand won on a discard with nothing but the base fu is still paid as 30 fu.
    if (open && !selfDrawn && fu < 30)
        fu = 30;
    return fu;
}
