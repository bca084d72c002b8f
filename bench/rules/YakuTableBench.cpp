#include "rules/YakuTable.h"

#include <benchmark/benchmark.h>

// Rebuilding the default table enables 55 yaku one by one, each recomputing its row of the
// combination matrix (255 pair rules per yaku).
static void BM_CreateDefaults(benchmark::State& state)
{
    CYakuTable table;
    for (auto _ : state)
    {
        table.CreateDefaults();
        benchmark::DoNotOptimize(table.GetCombine(5, 7));
    }
}
BENCHMARK(BM_CreateDefaults);

// One enable: a full row of pair rules.
static void BM_EnableYaku(benchmark::State& state)
{
    CYakuTable table;
    table.CreateDefaults();
    bool on = false;
    for (auto _ : state)
    {
        table.EnableYaku(17, on);
        on = !on;
    }
}
BENCHMARK(BM_EnableYaku);
