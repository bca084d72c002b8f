#pragma once

#include "engine/TableCopy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The compact forms in which the master sends its table view: a hand in 30
// bytes, melds in 1 + 4 per meld, a river in 74, the wall in 142, and the
// actions the player on turn may choose in 236. Each unpacker is a pure
// function from bytes to a record, or a refusal when any field lies outside
// what the master can send.

inline constexpr std::size_t kHandFormSize = 30;
inline constexpr std::size_t kMeldFormSize = 17;
inline constexpr std::size_t kRiverFormSize = 74;
inline constexpr std::size_t kWallFormSize = 142;
inline constexpr std::size_t kActionFormSize = 236;

void PackHand(const HandCopy& hand, std::span<uint8_t, kHandFormSize> out);
std::optional<HandCopy> UnpackHand(std::span<const uint8_t, kHandFormSize> in);

// Writes 1 + 4 x count bytes; the rest of the 17 stays as it was.
void PackMelds(const MeldsCopy& melds, std::span<uint8_t, kMeldFormSize> out);
std::optional<MeldsCopy> UnpackMelds(std::span<const uint8_t, kMeldFormSize> in);

void PackRiver(const RiverCopy& river, std::span<uint8_t, kRiverFormSize> out);
std::optional<RiverCopy> UnpackRiver(std::span<const uint8_t, kRiverFormSize> in);

void PackWall(const WallCopy& wall, std::span<uint8_t, kWallFormSize> out);
std::optional<WallCopy> UnpackWall(std::span<const uint8_t, kWallFormSize> in);

// What the player on turn may choose: a first value, four values, list A of
// up to 14 values, list B of up to 14 entries (a kind and up to 13 bytes),
// list C of up to 4 entries (a flag and a tile).
struct SelectableActions
{
    static constexpr std::size_t kMaxA = 14;
    static constexpr std::size_t kMaxB = 14;
    static constexpr std::size_t kMaxBData = 13;
    static constexpr std::size_t kMaxC = 4;

    struct EntryB
    {
        uint8_t kind = 0;
        std::vector<uint8_t> data;
        bool operator==(const EntryB&) const = default;
    };
    struct EntryC
    {
        bool flag = false;
        uint8_t tile = 34;
        bool operator==(const EntryC&) const = default;
    };

    uint8_t first = 0;
    std::array<uint8_t, 4> values{};
    std::vector<uint8_t> listA;
    std::vector<EntryB> listB;
    std::vector<EntryC> listC;
    bool operator==(const SelectableActions&) const = default;
};

// False (nothing written) when a list is longer than its form holds.
bool PackActions(const SelectableActions& actions, std::span<uint8_t, kActionFormSize> out);
std::optional<SelectableActions> UnpackActions(std::span<const uint8_t, kActionFormSize> in);
