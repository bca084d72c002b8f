/*
 * Carries a stored rule record over to a table. RuleValuesOf lays the record's per-hand values
 * over a given base, and ApplyRuleRecord sets the match and scoring rules directly and then hands
 * the per-hand values over in one block. Integer switches become 0 or 1 on the way.
 */
#include "game/TableRule.h"

#include "game/TakuGame.h"
#include "records/RuleRecord.h"

#include <cstdint>

namespace
{
uint8_t Flag(int32_t v) { return v != 0 ? 1 : 0; }
} // namespace

// `v` comes in by value, so the caller's base stays unchanged. The two riichi switches for 1000
// points and below are not assigned here and keep the base's setting.
CTaku::RuleValues RuleValuesOf(const RuleRecord& r, CTaku::RuleValues v)
{
    v.manganKiriage = Flag(r.ManganKiriage);
    v.notenBappu = Flag(r.NotenBappu);
    v.notenTotal = 3000;
    v.tsumiTen = r.TsumiTen;
    v.atozuke = Flag(r.Atozuke);
    v.kuikae = Flag(r.Kuikae);
    v.karaten = Flag(r.Karaten);
    v.openRiichiShowAll = 1;
    v.liabilitySplit = 0;
    // The liability switches from the rule's bits 0, 2, 1, 4, 3, 5.
    static constexpr int kPaoBits[CTaku::kLiabilityKinds] = {0, 2, 1, 4, 3, 5};
    // With PaoYaku 2 only bit 1 is set, so just entry 2 becomes 1.
    for (int k = 0; k < CTaku::kLiabilityKinds; ++k)
        v.liability[static_cast<std::size_t>(k)] = static_cast<uint8_t>((r.PaoYaku >> kPaoBits[k]) & 1);
    v.ronRule = r.Ron & 0xFF;
    v.tsumiAtamaHane = Flag(r.TsumiAtamaHane);
    v.depositSplit = r.ReachAtamaHane ? 0 : 1;
    v.freeRiichiDiscard = 0;
    v.drawLimitDraws = 0;
    v.drawLimitDrawsAll = 0;
    v.drawLimitDiscards = 0;
    v.drawLimitDiscardsAll = 0;
    v.yakumanShugi = Flag(r.YakumanShugi);
    v.yakumanShugiTen = r.YakumanShugiTen;
    v.kanAfterCall = 0;
    return v;
}

void ApplyRuleRecord(CTakuGame& t, const RuleRecord& r)
{
    t.SetSeatCount(4);
    t.SetStartingPoints(r.Haikyu);
    t.SetHandsPerWind(4);
    t.SetRenchanRule(r.renchan & 0xFF);
    t.SetUmaType(r.Uma & 0xFF);
    t.SetFixedUma(r.Uma11, r.Uma12, -r.Uma12, -r.Uma11);
    // The last four values are the first four reversed with their signs turned.
    t.SetVariableUma({r.Uma211, -r.Uma233, -r.Uma232, -r.Uma231, r.Uma221, r.Uma222, -r.Uma222, -r.Uma221,
                      r.Uma231, r.Uma232, r.Uma233, -r.Uma211});
    // The bust rule also decides whether a riichi may take a seat below zero.
    t.SetBustRule(r.Dobon ? 2 : 0);
    t.SetRiichiOverride(false);
    t.SetMatchType(r.HanchanType & 0xFF);
    t.m_bTwoHanRule = Flag(r.TwoHanShibari);
    t.SetTwoHanThreshold(5);
    t.m_bAgariYameRule = Flag(r.AgariYame);
    t.m_bExtensionRule = Flag(r.EndDrawn);
    t.m_nTopPoints = r.TopTen;
    t.SetExtensionNoTop(r.ShanyuNoTop != 0);
    t.SetExtensionSharedTop(r.ShanyuMulTop != 0);
    t.m_bExtensionBelow30000 = Flag(r.Less30000);
    t.m_bYakitoriRule = Flag(r.Yakitori);
    t.m_nYakitoriAmount = r.YakitoriTen;
    t.m_bYakibutaRule = Flag(r.Yakibuta);
    t.m_nYakibutaAmount = r.YakibutaTen;
    t.m_nRounding = r.RoundOff == 1 ? 1 : 0;

    // The table's present values serve as the base, so what the record leaves out survives.
    t.SetRuleValues(RuleValuesOf(r, t.GetRuleValues()));
}
