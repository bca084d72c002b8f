#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The wind tiles of the seat drawing.
constexpr int kWindTileEast = 27;
constexpr int kWindTileNorth = 30;
constexpr int kWindTileTaken = 34;

// The state of the seat drawing by player slot: 15 ints, stored whole in the
// game file and sent whole with the seat-drawing messages.
struct SekigimeRecord
{
    static constexpr std::size_t kSize = 60;

    int32_t nextPicker = 0;
    // Face-down wind tiles (27 east ... 30 north), 34 once taken.
    std::array<int32_t, 4> tiles{27, 28, 29, 30};
    // 0 face down, 1 turning, 2 turned.
    std::array<int32_t, 4> turned{};
    int32_t pickersLeft = 4;
    // The wind each player slot drew, 34 none.
    std::array<int32_t, 4> drawnWind{34, 34, 34, 34};
    // A player slot kept for games without a local user.
    int32_t randomSlot = 0;

    void Write(platform::CByteWriter& out) const;
    // Reads and checks 60 bytes; a record that fails leaves this one as it
    // was.
    bool Read(platform::CByteReader& in);
    // Every slot, tile code and state in range; no wind twice.
    bool IsValid() const;
    bool operator==(const SekigimeRecord&) const = default;
};

// One die of a roll.
struct DiceDie
{
    int32_t face = 0; // 0-5
    int32_t x = 0;    // relative to the table centre
    int32_t y = 0;
    int32_t heading = 0; // 0-15
    int32_t phase = 0;   // drawing phase 0-3
    int32_t turn = 0;    // turning direction +1 or -1 (0 before the first roll)
    bool operator==(const DiceDie&) const = default;
};

// A dice roll: 32 ints, the payload of the dice messages; the hand's two
// wall-break rolls are kept for a replay and a resume.
struct DiceRecord
{
    static constexpr std::size_t kSize = 128;
    static constexpr int kValues = 16;
    // The dice never leave a circle of this radius round the table centre.
    static constexpr int kRadius = 38;

    int32_t thrower = 0;
    int32_t nextValue = 0;
    std::array<int32_t, kValues> values{};
    std::array<DiceDie, 2> die{};
    int32_t guideShown = 0;
    int32_t guideCount = 0;

    // Die 1 at (-7, 0), die 2 at (7, 0), faces and drawing phases 0, no
    // guide; the random values stay.
    void Reset();
    // The two faces counted 0-5, added.
    int GetSum() const { return die[0].face + die[1].face; }

    void Write(platform::CByteWriter& out) const;
    bool Read(platform::CByteReader& in);
    bool IsValid() const;
    bool operator==(const DiceRecord&) const = default;
};

// The table display state: 35 fields that the game screen keeps for the
// table. The fields the engine sets have names; the others belong to the
// screen.
struct TableDisplayState
{
    static constexpr int kFields = 35;
    static constexpr std::size_t kPackedSize = 100;

    // 0 none, 1 the wind tiles of the seat drawing, 2 the first-dealer roll
    // and after.
    static constexpr int kSekigime = 0;
    static constexpr int kWallOpen = 1;
    static constexpr int kWallMark = 2;
    static constexpr int kTileDesign = 3;
    // Set when a hand's deal begins, cleared when the next hand begins: the
    // hands, their melds and the riichi sticks are on the table.
    static constexpr int kHandDealt = 4;
    // The hand display mode of each display position: 1 normal, 2 face up.
    static constexpr int kHandMode = 5;
    // Five table markers, 0-2.
    static constexpr int kMarker = 28;
    static constexpr int kMarkers = 5;
    static constexpr int kHighlight = 33;

    std::array<int32_t, kFields> field{};

    // Hand modes 1, everything else 0.
    void Reset();

    // The 100-byte form of the game file: this copy's fields, except field 3,
    // which comes from current.
    void Pack(platform::CByteWriter& out, const TableDisplayState& current) const;
    // Unpacks into this copy, field 3 into current; the packed bytes widen
    // without sign. Refuses (changing nothing) hand modes outside 1-2,
    // markers outside 0-2 and a seat-drawing state outside 0-2.
    bool Unpack(platform::CByteReader& in, TableDisplayState& current);
    bool operator==(const TableDisplayState&) const = default;
};
