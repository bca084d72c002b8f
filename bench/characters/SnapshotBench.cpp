#include "game/TakuSnapshot.h"

#include <benchmark/benchmark.h>
#include <memory>

#include "bench/characters/SeededMatch.h"

namespace
{
// The table part of the snapshot written into a record that is zero-filled
// first (a save into a fresh record).
void BM_TableSnapshotFresh(benchmark::State& state)
{
    const auto match = MatchAtTurn(static_cast<int>(state.range(0)));
    if (!match)
    {
        state.SkipWithError("the match did not reach that turn decision");
        return;
    }
    const auto snapshot = std::make_unique<CTakuSnapshot>();
    for (auto _ : state)
    {
        match->GetTable().SaveSnapshot(*snapshot);
        benchmark::DoNotOptimize(snapshot->Bytes().data());
    }
}
BENCHMARK(BM_TableSnapshotFresh)->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);

// The same part rewritten in place over the table's previous record, as every
// state change of a table that may be saved does.
void BM_TableSnapshotInPlace(benchmark::State& state)
{
    const auto match = MatchAtTurn(static_cast<int>(state.range(0)));
    if (!match)
    {
        state.SkipWithError("the match did not reach that turn decision");
        return;
    }
    const auto snapshot = std::make_unique<CTakuSnapshot>();
    CTakuSnapshotMaps maps;
    match->GetTable().SaveSnapshot(*snapshot, maps);
    for (auto _ : state)
    {
        match->GetTable().SaveSnapshot(*snapshot, maps);
        benchmark::DoNotOptimize(snapshot->Bytes().data());
    }
}
BENCHMARK(BM_TableSnapshotInPlace)->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);
} // namespace
