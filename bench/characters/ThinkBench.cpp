#include "tools/SimMatch.h"

#include <benchmark/benchmark.h>
#include <memory>

#include "bench/characters/SeededMatch.h"

namespace
{
// A computer seat's whole own-turn decision (plan, reading of every seat, valuation, riichi and
// kan checks, the safest acceptable tile), on the table of a seeded match that has reached the
// turn decision number `range(0)`.
void BM_ComputerTurnDecision(benchmark::State& state)
{
    const auto match = MatchAtTurn(static_cast<int>(state.range(0)));
    if (!match)
    {
        state.SkipWithError("the match did not reach that turn decision");
        return;
    }
    CTakuGame& table = match->GetTable();
    CPlayer& seat = table.GetPlayer(table.GetTurnSeat());
    for (auto _ : state)
    {
        seat.RunTurnThinking(&table, false, 0);
        benchmark::DoNotOptimize(seat.GetThink().GetResultPai());
    }
}
BENCHMARK(BM_ComputerTurnDecision)->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);

// Whole matches of four default characters; items per second are matches per second.
void BM_Matches(benchmark::State& state)
{
    const RuleRecord rule;
    const auto chara = DefaultCharacters();
    long index = 0;
    for (auto _ : state)
    {
        SimTotals totals;
        SimMatchResult result;
        if (!PlaySimMatch(index++, 1, rule, chara, totals, result, nullptr))
        {
            state.SkipWithError("a match failed");
            return;
        }
        benchmark::DoNotOptimize(result.hands);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matches)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
