#pragma once

#include <cstdint>

// The program's random numbers come from one generator that reproduces the
// classic C library sequence (state = state * 214013 + 2531011, result bits
// 16-30), so that walls, shuffles and sample hands are the same on every
// machine for the same seed. Every thread has a generator of its own.

namespace platform
{
// srand: sets the state of the shared generator.
void SeedRandom(uint32_t seed);
// rand: the next value, 0..32767.
int NextRandom();
// The current state, so that tests and saved games can restore a sequence.
uint32_t GetRandomState();
void SetRandomState(uint32_t state);
} // namespace platform

// The next value of the shared generator modulo n; n must be positive.
int RandomInt(int n);

// Seeds the shared generator from the local date and time: second + minute*60
// + hour*3600 + day*86400 + month*2592000 + year*31104000 in wrapping 32-bit
// arithmetic (30-day months and 360-day years counted in seconds).
void SeedRandomFromTime();

// The seed SeedRandomFromTime computes for the given local date and time.
uint32_t SeedFromDateTime(int year, int month, int day, int hour, int minute, int second);
