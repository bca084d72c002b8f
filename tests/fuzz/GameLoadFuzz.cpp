#include "engine/GameEngine.h"
#include "engine/HeadlessHost.h"
#include "platform/ByteIO.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

#include "tests/fuzz/GameFuzzSupport.h"

namespace
{
CCharCatalog* g_catalog = nullptr;
CHeadlessHost* g_host = nullptr;
} // namespace

// A folder of the fuzzer's own with the characters the seeds name.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_catalog = &gamefuzz::SetUpFuzzFolders("tv_game_load_fuzz");
    g_host = new CHeadlessHost;
    g_host->SetCharCatalog(g_catalog);
    return 0;
}

// The body of a game file given to a headless engine, which restarts the
// game from it and runs a few frames of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    platform::CManualClock clock(1000);
    auto engine = gamefuzz::NewEngine(*g_host);
    if (!engine)
        return 0;
    platform::CByteReader in(std::span<const uint8_t>(data, size));
    if (!engine->LoadGame(in))
        return 0;
    int ended = 0;
    for (int frame = 0; frame < 50 && !ended; ++frame)
    {
        int redrawn = 0;
        if (!engine->RunFrame(redrawn, ended))
            clock.Advance(100);
    }
    engine->EndGame();
    return 0;
}
