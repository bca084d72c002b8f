#include "game/GameRandom.h"

int CGameRandom::Seed(int seed)
{
    // The seed is stepped until it lies in 0x1FFFFFFF..0x7FFFFFFF as a signed
    // value. With multiplier 13 and odd increment 3 the map a -> 13a + 3 runs
    // through every 32-bit value, so the loop always ends.
    uint32_t a = static_cast<uint32_t>(seed);
    while (static_cast<int32_t>(a) < 0x1FFFFFFF)
        a = a * 13u + 3u;
    m_nState = a;
    m_nMul = 8u * a + 5u;
    m_nAdd = 2u * a + 1u;
    return Next();
}

int CGameRandom::Next()
{
    m_nState = m_nAdd + m_nMul * m_nState;
    // The quotient truncates toward zero on the signed value; clearing the sign
    // bit keeps the result non-negative (x = -15 gives 0x7FFFFFFF).
    const int32_t quotient = static_cast<int32_t>(m_nState) / 10;
    return static_cast<int>(static_cast<uint32_t>(quotient) & 0x7FFFFFFFu);
}
