#pragma once

#include "game/TakuEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CTakuResult;

// The hand results in the flat forms the screen shows and network play sends.
namespace resultcopy
{
constexpr std::size_t kWinSize = 380;
constexpr std::size_t kWinRowSize = 120;
constexpr std::size_t kYakuListSize = 1024;
constexpr std::size_t kDrawSize = 68;
constexpr std::size_t kAbortSize = 24;
constexpr std::size_t kMatchSize = 132;
constexpr int kMaxMelds = 4;

using WinBytes = std::array<uint8_t, kWinSize>;
using YakuListBytes = std::array<uint8_t, kYakuListSize>;

// What a winner's row needs besides the event: the winds and the called
// melds' fu of the winner, and whether the winning tile came from a discard
// (then a triplet it completes in a dual-pair wait counts as open).
struct WinRowContext
{
    int roundWind = 0;
    int seatWind = 0;
    bool byDiscard = false;
    CPai winningTile;
    std::vector<int> meldFu;
};

// The 380-byte win result.
WinBytes PackWin(const CTakuEventWin& event, const std::array<WinRowContext, 3>& rows);
// A yaku list: the count, then up to 255 entries of yaku id, flag and a
// 16-bit value.
YakuListBytes PackYakuList(const CTakuEventWin& event, int row);
YakuListBytes PackDrawYakuList(const CTakuEventPlayers& event, int seat);
// The 68-byte exhaustive draw: the dealer, then per seat the tenpai flag,
// the payment, the noten payment and the nagashi payment.
std::array<uint8_t, kDrawSize> PackDraw(const CTakuEventPlayers& event, int dealer);
// The 24-byte abortive draw: kind and value; for a triple ron the discarder
// and the three seats after it in turn order that won (4 for none).
std::array<uint8_t, kAbortSize> PackAbort(const CTakuEventPair& event);
} // namespace resultcopy
