#include "characters/Think.h"
#include "game/Taku.h"
#include "game/TakuSnapshot.h"
#include "platform/Random.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// The table snapshot of a game file: the input, cut or filled with zeros to
// the snapshot's size, loaded into a table of four seats, which is then
// saved again when it took the snapshot.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const auto yaku = []
    {
        auto table = std::make_unique<CYakuTable>();
        table->CreateDefaults();
        return table;
    }();
    static const auto snapshot = std::make_unique<CTakuSnapshot>();
    std::fill(snapshot->Bytes().begin(), snapshot->Bytes().end(), 0);
    std::copy_n(data, std::min(size, CTakuSnapshot::kSize), snapshot->Bytes().begin());

    platform::SeedRandom(12345);
    auto taku = std::make_unique<CTaku>(MakeSeatThink);
    taku->SetYakuTable(*yaku);
    for (int s = 0; s < 4; ++s)
        taku->GetSeatWallet(s).InitForTotal(25000);
    taku->SetDealer(0, 4);
    uint32_t mask = 0;
    int changed = 0;
    taku->StartRound(&mask, &changed, false);
    if (taku->LoadSnapshot(*snapshot))
    {
        static const auto again = std::make_unique<CTakuSnapshot>();
        taku->SaveSnapshot(*again);
    }
    return 0;
}
