#include "rules/PaiMask.h"
#include "rules/TehaiEval.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
// Seeded random concealed hands of `tiles` tiles; with `oneSuit` drawn from
// one number suit only (the densest hands, with the most readings).
std::vector<CTehaiEval> RandomHands(int count, int tiles, bool oneSuit)
{
    std::mt19937 random(20240611);
    std::vector<CTehaiEval> hands;
    for (int i = 0; i < count; ++i)
    {
        std::vector<int> wall;
        const int suit = i % 3;
        for (int kind = 0; kind < kPaiKinds; ++kind)
            if (!oneSuit || kind / 9 == suit)
                for (int c = 0; c < 4; ++c)
                    wall.push_back(kind);
        std::shuffle(wall.begin(), wall.end(), random);
        CTehaiEval model;
        for (int t = 0; t < tiles; ++t)
            model.AddPai(CPai(wall[static_cast<std::size_t>(t)], false));
        hands.push_back(model);
    }
    return hands;
}

void SetRate(benchmark::State& state)
{
    state.counters["hands/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The best-form search every seat controller runs after a draw or a discard.
void BM_FindBestForm(benchmark::State& state)
{
    const auto hands = RandomHands(1000, static_cast<int>(state.range(0)), state.range(1) != 0);
    CTehaiEval model;
    std::size_t i = 0;
    for (auto _ : state)
    {
        model.Copy(hands[i++ % hands.size()]);
        model.FindBestForm(4, 4);
        benchmark::DoNotOptimize(model.GetShantenLarge());
    }
    SetRate(state);
}
BENCHMARK(BM_FindBestForm)->ArgNames({"tiles", "oneSuit"})->Args({13, 0})->Args({14, 0})->Args({14, 1});

// The least shanten of each form over every reading.
void BM_FindLeastShanten(benchmark::State& state)
{
    const auto hands = RandomHands(1000, static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hands[i++ % hands.size()].FindLeastShanten().Least());
    SetRate(state);
}
BENCHMARK(BM_FindLeastShanten)->ArgNames({"tiles", "oneSuit"})->Args({13, 0})->Args({14, 0})->Args({14, 1});

// The winning kinds of a 13-tile hand.
void BM_FindWinningKinds(benchmark::State& state)
{
    const auto hands = RandomHands(1000, 13, state.range(0) != 0);
    CPaiMask waits;
    std::size_t i = 0;
    for (auto _ : state)
    {
        hands[i++ % hands.size()].FindWinningKinds(waits);
        benchmark::DoNotOptimize(waits.CountBits());
    }
    SetRate(state);
}
BENCHMARK(BM_FindWinningKinds)->ArgNames({"oneSuit"})->Arg(0)->Arg(1);
} // namespace
