#pragma once

#include <array>
#include <cstdint>
#include <string>

// The players chosen for the next local game: who takes the player slots,
// whether the user plays, and the assistant.
struct MemberSelection
{
    static constexpr int kMaxNames = 16;

    int32_t count = 0;
    std::array<std::string, kMaxNames> names;
    // 1 the user takes slot 0 and the names follow; 0 the names fill the
    // slots from 0 (the user watches); -1 not decided yet.
    int32_t userPlays = -1;
    int32_t assistantOn = 0;
    std::string assistantName;
};
