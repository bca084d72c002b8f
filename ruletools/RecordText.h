#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CGameEngine;

// The game record "Ridud.txt": a plain-text account of each finished hand,
// appended hand by hand. The text is Shift-JIS with CR LF line ends.

// The text of a tile byte of the game's records: the kind 0-33 in the low
// seven bits, 0x80 for the red copy, which writes the text upper-cased
// ("5M"). "1m".."9m", "1p".., "1s".., "tn" "nn" "sh" "pe" "hk" "ht" "cn";
// any other kind "?pai?".
void PaiToRecordText(std::string& out, uint8_t tile);
std::string PaiToRecordText(uint8_t tile);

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

// The hand's text (UTF-8, CR LF line ends).
std::string FormatRecordHand(const RecordHand& hand);

// The finished hand of a game engine: the hand's start and its actions from
// the replay log, the result from the engine's result copies, names from the
// seated characters and the yaku table. Every count taken from the engine is
// bounded by its array.
RecordHand MakeRecordHand(const CGameEngine& engine);

// UserData folder + "Ridud.txt".
std::filesystem::path GetRecordTextPath(const std::string& userDataDir);

// Appends the text in Shift-JIS, creating the file when there is none. A
// file error ends the writing (what was written before stays): false.
bool AppendRecordText(const std::filesystem::path& path, const std::string& utf8);

// What the window's engine host does at the end of every recorded hand.
bool WriteRecordHand(const CGameEngine& engine, const std::filesystem::path& path);
