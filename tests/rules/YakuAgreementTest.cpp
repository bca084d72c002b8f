// The two routes to the yaku of a finished hand must agree: the exact test of every pattern yaku
// and the estimator that establishes yaku in play (an estimate of exactly 100). Finished hands
// come from the sample-hand generator of every built-in pattern yaku, read in every way the
// winning tile allows, won both ways.

#include "platform/Random.h"
#include "rules/AgariAnalysis.h"
#include "rules/AgariJudge.h"
#include "rules/PaiNotation.h"
#include "rules/TehaiEval.h"
#include "rules/YakuN.h"
#include "rules/YakuTable.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace
{
// Collected per yaku: how many readings disagree and a description of the first, so one broken
// rule gives one message instead of thousands.
struct Mismatch
{
    int count = 0;
    std::string example;
};

std::string Describe(const CTehaiEval& eval, bool tsumo, int kind)
{
    std::ostringstream out;
    out << FormatPaiNotation(eval.m_Tehai.Tiles());
    for (int i = 0; i < eval.m_Naki.GetCount(); ++i)
    {
        const CMentsu& m = eval.m_Naki.GetAt(i);
        out << " [" << FormatPai(m.GetPai()) << " kind " << m.GetKind() << (m.IsOpen() ? " open" : "") << "]";
    }
    out << (tsumo ? " tsumo" : " ron") << " wait " << kind;
    return out.str();
}
} // namespace

TEST(YakuAgreement, ExactTestAndEstimateFindTheSameYakuOnGeneratedHands)
{
    CYakuTable table;
    table.CreateDefaults();
    // Sample hands are drawn at random; the fixed seed keeps them the same from run to run.
    platform::SeedRandom(20240601);
    std::map<int, Mismatch> mismatches;
    int readings = 0;
    int samples = 0;
    for (int round = 0; round < 24; ++round)
    {
        for (int id = 0; id < kYakuSlots; ++id)
        {
            const CYaku* y = table.GetYaku(static_cast<uint8_t>(id));
            if (!y || y->GetKind() != kYakuKindPattern || !table.IsEnabled(static_cast<uint8_t>(id)))
                continue;
            // The round wind alternates between 0 and 1 while the seat wind walks through all four
            // values, so a given yaku meets four different pairs of winds, six times each over the
            // 24 rounds.
            const int roundWind = round % 2;
            const int seatWind = (round + id) % 4;
            CTehai hand;
            CTehai aside;
            CMentsuList melds(4);
            CPaiPool pool;
            int reason = 0;
            if (!y->MakeSampleHand(hand, aside, melds, table, pool, reason, roundWind, seatWind, true, false))
                continue;
            ++samples;
            // The sample as a hand model: melds shown as called or quads are called melds.
            CTehaiEval eval;
            eval.AddPaiList(hand);
            for (int i = 0; i < melds.GetCount(); ++i)
            {
                const CMentsu& m = melds.GetAt(i);
                // Concealed triplets and sequences stay in the hand. A quad is set aside even when
                // concealed.
                if (!m.IsOpen() && m.GetKind() != kFormKantsu)
                    continue;
                eval.AddMentsu(m);
                // The quad is added as a meld of four, but just three tiles leave the concealed
                // part, where it counts as a triplet.
                CMentsuForm three(m.GetPai(), m.GetKind() == kFormKantsu ? kFormKoutsu : m.GetKind());
                eval.RemoveMentsuPai(three);
            }
            // Blanks must go before the next line, which takes the last tile as the winning one.
            eval.RemoveBlanks();
            const CPai winning = eval.m_Tehai.GetAt(eval.m_Tehai.GetCount() - 1);
            eval.FindBestForm(4, 4);
            ASSERT_EQ(eval.GetShantenLarge(), kShantenComplete)
                << "sample of yaku " << id << " is not finished: " << FormatPaiNotation(hand.Tiles());
            // The number of tiles that would finish the hand can only be counted without the
            // winning tile. Yaku that demand a nine- or thirteen-sided wait depend on it.
            CTehaiEval before = eval;
            before.RemovePai(winning);
            before.FindBestForm(4, 4);
            const int waitCount = CountAgariPai(before);
            const int kinds = GetAgariWaitKinds(eval, winning);
            for (bool tsumo : {true, false})
            {
                for (int kind = 0; kind < 5; ++kind)
                {
                    // Bit k of kinds says whether the winning tile can complete the hand with wait
                    // kind k. A value of 18 has bits 1 and 4 set, so the body runs for those two.
                    if (((kinds >> kind) & 1) == 0)
                        continue;
                    // Each wait kind starts from a fresh copy, because setting the kind changes
                    // the reading.
                    CTehaiEval reading = eval;
                    SetAgariWaitKind(reading, winning, kind);
                    ++readings;
                    // A negative shanten means complete. When the hand is complete only as seven
                    // pairs there is no single head, so the winning tile stands in for it.
                    const bool chiitoiOnly = reading.GetShanten() >= 0 && reading.GetChiitoiShanten() < 0;
                    const CPai head = chiitoiOnly ? winning : reading.ChooseHeadPai();
                    const YakuAgariHand exact{reading.m_Tehai, reading.m_Form, reading.m_Naki, head,
                                              winning,         tsumo,          chiitoiOnly,    table,
                                              roundWind,       seatWind};

                    AgariSituation situation;
                    situation.tsumo = tsumo;
                    situation.roundWind = roundWind;
                    situation.seatWind = seatWind;
                    situation.melds.Copy(reading.m_Naki);
                    CYakuLevels levels;
                    InitYakuLevels(levels, table);
                    CAgariHandAnalysis analysis(reading, levels);
                    analysis.Set(kind, false, tsumo ? 1 : 2, false, waitCount);
                    const CAgariSeat seat(situation, &analysis, CAgariSeat::kAtWin);
                    const CAgariTable tableState(situation, table);
                    // Every enabled pattern yaku is tried on the reading, not just the one the
                    // sample was made for, so hands of one yaku also serve as counterexamples for
                    // the others.
                    for (int other = 0; other < kYakuSlots; ++other)
                    {
                        const CYaku* o = table.GetYaku(static_cast<uint8_t>(other));
                        if (!o || o->GetKind() != kYakuKindPattern ||
                            !table.IsEnabled(static_cast<uint8_t>(other)))
                            continue;
                        const bool found = o->CheckCondition1(exact);
                        const int percent = o->EstimatePercent(analysis, seat, tableState, 0);
                        // Anything below 100 counts as not established: an estimate of 99 agrees
                        // with an exact no and disagrees with an exact yes.
                        if (found != (percent == 100))
                        {
                            Mismatch& m = mismatches[other];
                            if (m.count++ == 0)
                                m.example = Describe(reading, tsumo, kind) +
                                            (found ? " exact yes, estimate " : " exact no, estimate ") +
                                            std::to_string(percent);
                        }
                    }
                }
            }
        }
    }
    // Samples that cannot be made are skipped above, so without these minimums a generator that
    // failed throughout would let the test pass having compared nothing.
    EXPECT_GT(samples, 100);
    EXPECT_GT(readings, 200);
    for (const auto& [id, m] : mismatches)
        ADD_FAILURE() << "yaku " << id << ": " << m.count << " readings differ, e.g. " << m.example;
}
