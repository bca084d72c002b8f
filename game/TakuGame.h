#pragma once

#include "game/TakuHanchan.h"

// The table the game engine creates: the match with nothing added.
class CTakuGame : public CTakuHanchan
{
public:
    explicit CTakuGame(const SeatThinkMaker& makeThink) : CTakuHanchan(makeThink) {}
};
