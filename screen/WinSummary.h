#pragma once

#include "screen/GameScreen.h"

#include <array>
#include <cstdint>
#include <span>

// The win result as the engine copies it (380 bytes), read for the win
// dialogs. It may come from a network host, so every count and seat is
// checked: a winner row whose seats are out of range is left out.
struct WinSummary
{
    static constexpr std::size_t kSize = 380;
    static constexpr std::size_t kRowSize = 120;
    static constexpr int kRows = 3;
    static constexpr int kNoSeat = 4;

    struct SeatPay
    {
        int32_t points = 0;
        int32_t honba = 0;
        int32_t sticks = 0;
        int32_t gift = 0;
    };

    struct Row
    {
        int winner = kNoSeat;
        // 4: every other seat pays.
        int payer = kNoSeat;
        bool details = false;
        int baseFu = 0;
        int waitFu = 0;
        int closedRonFu = 0;
        int selfDrawFu = 0;
        int blockFu = 0;
        int waitKind = 0;
        HandBreakdown blocks;
        int limitClass = 0;
        int han = 0;
        int fu = 0;
        std::array<SeatPay, 4> pay{};

        const SeatPay& Winner() const { return pay[static_cast<std::size_t>(winner & 3)]; }
    };

    bool byDiscard = false;
    int winners = 0;
    int discarder = kNoSeat;
    int wareme = kNoSeat;
    std::array<Row, kRows> row{};

    // Reads the bytes; false when nothing usable is in them (no winner row
    // that passes the checks). Rows that fail are dropped, the others close
    // up.
    bool Read(std::span<const uint8_t, kSize> bytes);
};

// One winner's yaku list (1024 bytes): a count, then entries of yaku slot,
// limit flag and value (han, or the limit kind of a limit yaku).
struct WinYakuList
{
    static constexpr std::size_t kSize = 1024;
    static constexpr int kMaxEntries = 255;

    struct Entry
    {
        int slot = 0;
        bool limit = false;
        int value = 0;
    };
    int count = 0;
    std::array<Entry, kMaxEntries> entry{};

    // A count above 255 or below 0 reads as an empty list.
    void Read(std::span<const uint8_t, kSize> bytes);
};
