#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameEngine;

// One finished hand as the record writes it. Seats are table seats; names
// are UTF-8.
struct RecordHand
{
    static constexpr int kSeats = 4;
    static constexpr int kHandTiles = 14;
    static constexpr int kMaxWinners = 3;

    // Kinds of result.
    static constexpr int kWin = 0;
    static constexpr int kExhaustiveDraw = 1;
    static constexpr int kAbortiveDraw = 2;

    struct Action
    {
        uint8_t seat = 0;
        uint8_t kind = 0;
        uint8_t tile = 0;
        uint8_t meld1 = 0;
        uint8_t meld2 = 0;
    };
    struct Winner
    {
        int seat = 0;
        int limitClass = 0;
        int han = 0;
        int fu = 0;
        // What the winner receives: its own row of the payments.
        int points = 0;
        std::vector<std::string> yaku;
    };

    // The round wind as the game shows it (0 east .. 3 north; 4-6 dragons)
    // and the hand number 0-3.
    int roundWind = 0;
    int handNumber = 0;
    int honba = 0;
    int reachSticks = 0;
    int dealer = 0;
    std::array<std::string, kSeats> names;
    std::array<int32_t, kSeats> points{};
    std::array<std::array<uint8_t, kHandTiles>, kSeats> tiles{};
    std::vector<Action> actions;

    int result = kWin;
    // Win: 0 self-draw, 1 ron; the discarder of a ron.
    int winType = 0;
    int discarder = 0;
    std::vector<Winner> winners;
    // Exhaustive draw, per seat.
    std::array<bool, kSeats> tenpai{};
    std::array<std::vector<std::string>, kSeats> drawYaku;
    // Abortive draw: 0 nine terminals, 1 four winds, 2 four riichi, 3 four
    // kans, 4 triple ron.
    int abortReason = 0;
};

// The finished hand of a game engine: the hand's start and its actions from
// the replay log, the result from the engine's result copies, names from the
// seated characters and the yaku table. Every count taken from the engine is
// bounded by its array.
RecordHand MakeRecordHand(const CGameEngine& engine);
