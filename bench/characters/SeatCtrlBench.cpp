#include "platform/Random.h"
#include "rules/PaiNotation.h"
#include "rules/PaiPool.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"
#include "rules/YakuTable.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{
class CBenchSeat : public ISeatCtrlSeat
{
public:
    int GetSeatWind() const override { return 1; }
    int GetRiichiState() const override { return 0; }
    bool IsIppatsuChance() const override { return false; }
    bool IsOpenRiichi() const override { return false; }
    int GetStyle() const override { return 0; }
    bool IsOwnTurn() const override { return true; }
    int GetKawaCount() const override { return 1; }
    CPai GetKawaPai(int) const override { return CPai::FromKind(33); }
    bool IsKawaCalled(int) const override { return false; }
    int GetRiichiPosition() const override { return -1; }
    const IYakuHandAnalysis* GetController() const override { return nullptr; }
    int GetYakuVsTenpai() const override { return 0; }
    int GetTenpaiDiscardCount() const override { return 1; }
};

class CBenchTable : public ISeatCtrlTable
{
public:
    CBenchTable()
    {
        m_Yaku.CreateDefaults();
        BuildParentOrder(m_Order, m_Yaku);
    }
    int GetRoundWind() const override { return 0; }
    const CYakuTable& GetYakuTable() const override { return m_Yaku; }
    const CPaiPool& GetUnseenPool() const override { return m_Pool; }
    int CountKan() const override { return 0; }
    int GetWallRemaining() const override { return 60; }
    int GetSeatCount() const override { return 4; }
    int GetRenchanCount() const override { return 0; }
    bool HasCallInHand() const override { return false; }
    int GetTurnContext() const override { return 0; }
    const YakuParentOrder& GetYakuOrder() const override { return m_Order; }
    const ISeatCtrlSeat* GetTurnSeat() const override { return &m_Seat; }
    bool IsAtozukeAllowed() const override { return true; }
    bool IsKaratenAllowed() const override { return true; }
    bool IsManganKiriage() const override { return false; }

    CBenchSeat m_Seat;

private:
    CYakuTable m_Yaku;
    YakuParentOrder m_Order{};
    CPaiPool m_Pool;
};

// Random 13-tile hands drawn from a shuffled set of 136 tiles, the same on every run.
std::vector<std::vector<CPai>> RandomHands(int count)
{
    platform::SeedRandom(12345);
    std::vector<std::vector<CPai>> hands;
    for (int h = 0; h < count; ++h)
    {
        std::array<int, 136> wall;
        for (int i = 0; i < 136; ++i)
            wall[static_cast<std::size_t>(i)] = i / 4;
        for (int i = 135; i > 0; --i)
            std::swap(wall[static_cast<std::size_t>(i)], wall[static_cast<std::size_t>(RandomInt(i + 1))]);
        std::vector<CPai> hand;
        for (int i = 0; i < 13; ++i)
            hand.push_back(CPai::FromKind(wall[static_cast<std::size_t>(i)]));
        hands.push_back(hand);
    }
    return hands;
}

std::unique_ptr<CSeatCtrlWait> NewWait(const std::vector<CPai>& tiles, const CYakuTable& yaku)
{
    auto c = std::make_unique<CSeatCtrlWait>();
    InitYakuLevels(c->m_Levels, yaku);
    for (const CPai& t : tiles)
        c->AddPai(t);
    return c;
}

// The best-reading search of a waiting hand, without and with the evaluation of every wait.
void BM_AnalyzeRandomHand(benchmark::State& state)
{
    CBenchTable table;
    const auto hands = RandomHands(256);
    const bool evaluateWaits = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        auto c = NewWait(hands[i++ % hands.size()], table.GetYakuTable());
        c->Analyze(table.m_Seat, table, CSeatCtrl::kAllSuits, evaluateWaits, false);
        benchmark::DoNotOptimize(c->m_nShanten);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyzeRandomHand)->Arg(0)->Arg(1);

// Hands of one or two suits whose parts read in many ways: the search's worst cases.
const char* const kManyReadings[] = {
    "1112223334445m",  // four triplets or four runs
    "1112345678999m",  // the nine-sided wait
    "2233445566778m",  // pairs and runs everywhere
    "1122334455667p",  // seven pairs or runs
    "1122233344m556p", // two suits of overlapping runs
    "2345666777888s",  // long runs into triplets
};

void BM_AnalyzeManyReadings(benchmark::State& state)
{
    CBenchTable table;
    const auto tiles = ParsePaiNotation(kManyReadings[state.range(0)]).tiles;
    state.SetLabel(kManyReadings[state.range(0)]);
    for (auto _ : state)
    {
        auto c = NewWait(tiles, table.GetYakuTable());
        c->Analyze(table.m_Seat, table, CSeatCtrl::kAllSuits, true, false);
        benchmark::DoNotOptimize(c->m_nShanten);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyzeManyReadings)->DenseRange(0, 5);

// A drawn tile analysed with the win flag after only its suit changed, the seat's usual step.
void BM_AnalyzeDrawnTile(benchmark::State& state)
{
    CBenchTable table;
    const auto hands = RandomHands(64);
    std::vector<std::unique_ptr<CSeatCtrlWait>> waits;
    for (const auto& h : hands)
    {
        waits.push_back(NewWait(h, table.GetYakuTable()));
        waits.back()->Analyze(table.m_Seat, table, CSeatCtrl::kAllSuits, true, false);
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        const CSeatCtrlWait& w = *waits[i % waits.size()];
        const CPai tile = CPai::FromKind(static_cast<int>(i * 7 % 34));
        ++i;
        CSeatCtrlTurn turn(w, tile, false, false);
        turn.Analyze(table.m_Seat, table, tile.GetSuit(), true, false);
        benchmark::DoNotOptimize(turn.m_nShanten);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyzeDrawnTile);
} // namespace
