#include "platform/Random.h"

#include "platform/Clock.h"

#include <cassert>
#include <ctime>

namespace
{
// Each thread has a generator of its own (the simulator plays matches on
// several threads, each depending on its own seed alone); a thread starts as
// the C library does, as if seeded with 1.
thread_local uint32_t g_state = 1;
} // namespace

namespace platform
{
void SeedRandom(uint32_t seed) { g_state = seed; }

int NextRandom()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

uint32_t GetRandomState() { return g_state; }

void SetRandomState(uint32_t state) { g_state = state; }
} // namespace platform

int RandomInt(int n)
{
    assert(n > 0);
    return platform::NextRandom() % n;
}

uint32_t SeedFromDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Unsigned arithmetic wraps like the original 32-bit sum; the year term
    // alone exceeds 32 bits.
    uint32_t seed = static_cast<uint32_t>(second);
    seed += static_cast<uint32_t>(minute) * 60u;
    seed += static_cast<uint32_t>(hour) * 3600u;
    seed += static_cast<uint32_t>(day) * 86400u;
    seed += static_cast<uint32_t>(month) * 2592000u;
    seed += static_cast<uint32_t>(year) * 31104000u;
    return seed;
}

void SeedRandomFromTime()
{
    const std::tm local = platform::LocalTimeNow();
    platform::SeedRandom(SeedFromDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                          local.tm_hour, local.tm_min, local.tm_sec));
}
