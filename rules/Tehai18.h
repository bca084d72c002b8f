#pragma once

#include "rules/PaiArray.h"

// A list of up to 18 tiles: room for every tile of a hand with four quads and
// a pair. Required-tile lists of the yaku and the tile tallies take it.
class CTehai18 : public CPaiArray<18>
{
public:
    // Copies all 18 slots, the count and the capacity.
    CTehai18& Copy(const CTehai18& other)
    {
        *this = other;
        return *this;
    }
};
