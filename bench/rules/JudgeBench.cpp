// The yaku judgement of a finished hand as play establishes it (every reading of the winning
// tile, every yaku estimated), the exact tests of the same hand, and the sample-hand generator.

#include "platform/Random.h"
#include "rules/AgariAnalysis.h"
#include "rules/AgariJudge.h"
#include "rules/PaiPool.h"
#include "rules/YakuTable.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
const char* const kHands[] = {
    "hand=234m234p456p55s78s6s win=6s by=tsumo seat=2 round=1 riichi",
    "hand=123m456p789s11z234m win=4m by=ron seat=1 round=1",
    "hand=1122m3344p5566s77z win=7z by=ron riichi dora=6z",
    "hand=11122233344455m win=5m by=tsumo",
    "hand=234m99p melds=pon:555z,chi:678s,kan:1111m win=9p by=ron seat=3 round=2",
    // Several readings: seven pairs, two identical-sequence pairs with pinfu, and others.
    "hand=11223366778899s win=8s by=tsumo seat=4 round=2",
};

void BM_JudgeFinishedHand(benchmark::State& state)
{
    CYakuTable table;
    table.CreateDefaults();
    AgariSituation situation;
    std::string error;
    if (!ParseAgariLine(kHands[state.range(0)], situation, &error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    CAgariJudge judge(table);
    for (auto _ : state)
        benchmark::DoNotOptimize(judge.Judge(situation));
}
BENCHMARK(BM_JudgeFinishedHand)->DenseRange(0, 5);

void BM_ExactYakuOfFinishedHand(benchmark::State& state)
{
    CYakuTable table;
    table.CreateDefaults();
    AgariSituation situation;
    ParseAgariLine(kHands[state.range(0)], situation, nullptr);
    CTehaiEval eval;
    eval.AddPaiList(situation.hand);
    eval.AddMentsuList(situation.melds);
    eval.FindBestForm(4, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateYaku(eval, table, situation.tsumo, 0, 1, false));
}
BENCHMARK(BM_ExactYakuOfFinishedHand)->DenseRange(0, 5);

// One sample hand of a built-in pattern yaku: 9 all simples, 16 pure straight, 28 seven pairs,
// 37 four concealed triplets, 41 thirteen orphans.
void BM_SampleHand(benchmark::State& state)
{
    CYakuTable table;
    table.CreateDefaults();
    const CYaku& yaku = *table.GetYaku(static_cast<uint8_t>(state.range(0)));
    platform::SeedRandom(1);
    for (auto _ : state)
    {
        CTehai hand;
        CTehai aside;
        CMentsuList melds(4);
        CPaiPool pool;
        int reason = 0;
        benchmark::DoNotOptimize(
            yaku.MakeSampleHand(hand, aside, melds, table, pool, reason, 0, 1, true, false));
    }
}
BENCHMARK(BM_SampleHand)->Arg(9)->Arg(16)->Arg(28)->Arg(37)->Arg(41);
} // namespace
