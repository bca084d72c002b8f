#pragma once

#include <cstdint>

// The game's own pseudo-random generator: speech-line choices, idle-chatter
// timing, dice and the other choices of the game sequence draw from it. The
// wall, the hand shuffles and the sample hands use the shared C-library
// sequence instead (platform/Random.h).
//
// A linear congruential generator whose multiplier and increment are derived
// from the seed; all arithmetic is 32-bit two's complement with wrap-around.
class CGameRandom
{
public:
    CGameRandom() { Seed(0); }

    // Seeds the generator and answers its first output, which callers discard.
    int Seed(int seed);
    // The next output: a non-negative 31-bit value.
    int Next();

private:
    uint32_t m_nMul = 0;
    uint32_t m_nAdd = 0;
    uint32_t m_nReserved = 0;
    uint32_t m_nState = 0;
};
