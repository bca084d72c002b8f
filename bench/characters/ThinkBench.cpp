#include "app/RuleRecord.h"
#include "characters/PdatDoc.h"
#include "game/TakuGame.h"
#include "tools/SimMatch.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
std::array<const CPdatDoc*, kSimPlayers> DefaultCharacters()
{
    static const std::unique_ptr<CPdatDoc> doc = []
    {
        auto d = std::make_unique<CPdatDoc>();
        d->LoadDefaultChara();
        return d;
    }();
    return {doc.get(), doc.get(), doc.get(), doc.get()};
}

// A computer seat's whole own-turn decision (plan, reading of every seat, valuation, riichi and
// kan checks, the safest acceptable tile), on the table of a seeded match that has reached the
// turn decision number `range(0)`.
void BM_ComputerTurnDecision(benchmark::State& state)
{
    const RuleRecord rule;
    CSimMatch match(0, 1, rule, DefaultCharacters());
    if (!match.Start())
    {
        state.SkipWithError("the match did not start");
        return;
    }
    int turns = 0;
    while (!match.IsOver())
    {
        const int ev = match.Step(false);
        if (ev == kEvTurnDecision && ++turns >= state.range(0))
            break;
        if (ev == kEvTurnDecision)
            match.GetTable().SetTurnAction(kTurnComputer, 0);
    }
    if (match.IsOver())
    {
        state.SkipWithError("the match ended first");
        return;
    }
    CTakuGame& table = match.GetTable();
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
