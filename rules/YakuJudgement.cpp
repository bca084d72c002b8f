/*
 * Keeps a hand's table of yaku levels consistent with the rule set. BuildParentOrder must run
 * first, since EvaluateYakuStates relies on meeting each base yaku before the yaku built on it.
 * That refresh makes one pass along the order to estimate and a second by id to settle exclusions,
 * both working on the same levels in place. ChooseFewestSuit is an independent helper on tile
 * counts.
 */
#include "rules/YakuJudgement.h"

#include "rules/PaiTally.h"
#include "rules/TehaiEval.h"
#include "rules/Yaku.h"
#include "rules/YakuContext.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <utility>

void BuildParentOrder(YakuParentOrder& order, const CYakuTable& table)
{
    for (int i = 0; i < kYakuSlots; ++i)
    {
        const CYaku* y = table.GetYaku(static_cast<uint8_t>(i));
        order[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
        order[static_cast<std::size_t>(kYakuSlots + i)] = y ? y->m_bKihonYaku : kNoYaku;
    }
    auto id = [&order](int i) -> uint8_t& { return order[static_cast<std::size_t>(i)]; };
    auto base = [&order](int i) -> uint8_t& { return order[static_cast<std::size_t>(kYakuSlots + i)]; };
    for (int i = 0; i < kYakuSlots - 1; ++i)
    {
        // A chain of base yaku that leads round in a circle would exchange for ever; after as
        // many exchanges as there are slots the entry at i stays where it is.
        int exchanges = 0;
        for (int j = i + 1; j < kYakuSlots; ++j)
        {
            if (base(i) != kNoYaku && base(i) == id(j) && exchanges < kYakuSlots)
            {
                std::swap(id(i), id(j));
                std::swap(base(i), base(j));
                ++exchanges;
                // The entry now at i may itself have a base further on, so the scan restarts at i
                // + 1. If id 3 names base 7, the exchange puts 7 in slot 3 and 3 in slot 7, and
                // then 7's own base is looked for.
                j = i;
            }
        }
    }
}

void EvaluateYakuLevel(CYakuLevels& levels, const IYakuHandAnalysis& hand, uint8_t id, const IYakuSeat& seat,
                       const IYakuTableState& table)
{
    const CYaku* y = table.GetYakuTable().GetYaku(id);
    if (!y || id >= kYakuLevelCount)
        return;
    levels[id].SetPercent(y->EstimatePercent(hand, seat, table, 0));
}

void EvaluateYakuStates(CYakuLevels& levels, const IYakuHandAnalysis& hand, const IYakuSeat& seat,
                        const IYakuTableState& table, const YakuParentOrder& order, bool incremental)
{
    const CYakuTable& yakuTable = table.GetYakuTable();
    for (int p = 0; p < kYakuSlots; ++p)
    {
        const uint8_t id = order[static_cast<std::size_t>(p)];
        const uint8_t base = order[static_cast<std::size_t>(kYakuSlots + p)];
        const CYaku* y = yakuTable.GetYaku(id);
        if (!y || !yakuTable.IsEnabled(id))
        {
            levels[id].SetLevel(kLevelImpossible);
            continue;
        }
        if (levels[id].GetLevel() == kLevelImpossible)
            continue;
        // Reads a level settled earlier in this same pass, which holds only because of the
        // parent-first order.
        if (base != kNoYaku && levels[base].GetLevel() == kLevelImpossible)
        {
            levels[id].SetLevel(kLevelImpossible);
            continue;
        }
        if (!(incremental && y->GetKind() == kYakuKindPattern && levels[id].GetLevel() <= 4))
            EvaluateYakuLevel(levels, hand, id, seat, table);
        // The base has already been estimated, so nothing later in this pass raises it again.
        if (levels[id].GetLevel() == kLevelEstablished && base != kNoYaku)
            levels[base].SetLevel(5);
    }
    // Needs its own pass, as an exclusive list may name ids in any order. When two established
    // yaku exclude each other the lower id wins: the other is at 5 by its turn and no longer
    // lowers anything.
    for (int id = 0; id < kYakuSlots; ++id)
    {
        const CYaku* y = yakuTable.GetYaku(static_cast<uint8_t>(id));
        if (!y || levels[static_cast<std::size_t>(id)].GetLevel() != kLevelEstablished)
            continue;
        for (uint8_t other : y->m_HaitaYaku)
        {
            if (other < kYakuLevelCount && levels[other].GetLevel() == kLevelEstablished)
                levels[other].SetLevel(5);
        }
    }
}

int ChooseFewestSuit(const CPaiTally& tally)
{
    // Totals of 4, 2 and 2 pick suit 1 here, and the strict comparison below keeps it against suit
    // 2.
    const int s = tally.GetSuitTotal(0) > tally.GetSuitTotal(1) ? 1 : 0;
    return tally.GetSuitTotal(s) > tally.GetSuitTotal(2) ? 2 : s;
}
