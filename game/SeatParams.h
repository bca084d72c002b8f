#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CTaku;

// Goal kinds of a parameter set: what a character plays for in a hand.
constexpr int kGoalNone = 0;
constexpr int kGoalTop = 1;    // reach the top seat's points
constexpr int kGoal30000 = 2;  // end the match with 30000 or more
constexpr int kGoalSecond = 3; // reach the second seat's points

// The 24 statistics categories: the part of the match, dealer or not and the
// standing of the seat at the start of a hand.
constexpr int kStatsCategories = 24;

// Indices of the ten reading strengths, in the order the record stores them.
enum : int
{
    kReadDora = 0,    // R3
    kReadFlush = 1,   // R8
    kReadKabe = 2,    // R4
    kReadYakuman = 3, // R9
    kReadSuji = 4,    // R5
    kReadTanyao = 5,  // R10
    kReadChanta = 6,  // R11
    kReadSoba = 7,    // R6
    kReadGuess = 8,   // R12
    kReadSpecial = 9, // R7
    kReadingCount = 10,
};

// A seat's active character parameters: one 108-byte record, built by the
// game sequence from a character's reading values and chosen parameter set,
// or taken from the built-in table of one row per statistics category. The
// members follow the record's byte layout; SaveFlat and LoadFlat move the
// record field by field.
class CSeatParams
{
public:
    static constexpr std::size_t kFlatSize = 108;
    static constexpr int kCriteria = 5;

    CSeatParams() { Reset(); }

    // The reset values: the three reading flags and the first fold flag 1,
    // the win-when-riichi and win-on-other-riichi flags 1, the criteria order
    // 0-4, everything else 0.
    void Reset();

    // The points the goal kind aims at: the top seat's points (1), 30000 (2),
    // the second seat's points (3); 0 without a goal.
    int GetGoalPoints(const CTaku& taku) const;
    int GetGoalPoints(int topPoints, int secondPoints) const;

    void SaveFlat(platform::CByteWriter& out) const;
    // Reads the 108 bytes as they stand: the record is the game's own, built
    // from a character or the built-in table, never from a file.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CSeatParams& other) const = default;

    int32_t m_nStyle;                             // 0: P1, favourite yaku class 0-10
    int32_t m_nGoalKind;                          // 4: from P0 through 0, 2, 1, 3
    int8_t m_nCallLevel;                          // 8: P2, -10 .. 10
    int8_t m_nEarlyBalance;                       // 9: P3, value (-10) .. speed (10), up to 5 discards
    int8_t m_nMiddleBalance;                      // 10: P4, 6-12 discards
    int8_t m_nLateBalance;                        // 11: P5, from 13 discards
    std::array<uint8_t, 3> m_bRead;               // 12: R0-R2 as flags
    std::array<int8_t, kReadingCount> m_nReading; // 15: R3, R8, R4, R9, R5, R10, R11, R6, R12, R7
    std::array<uint8_t, 7> m_bFold;               // 25: P37-P43 as flags
    int8_t m_nFoldDraws43;                        // 32: P43
    uint8_t m_bFold44;                            // 33: P44 as flag
    int8_t m_nFoldDraws44;                        // 34: P44
    uint8_t m_bFold45;                            // 35: P45 as flag
    int8_t m_nFoldDraws45;                        // 36: P45
    int8_t m_nRiichiLevel;                        // 37: P13, -10 .. 10
    std::array<uint8_t, 7> m_bNoRiichi;           // 38: P14-P20 as flags
    int8_t m_nNoRiichiDrawsLeft;                  // 45: P21
    int32_t m_nNoRiichiMinPoints;                 // 48: P22
    std::array<uint8_t, 4> m_bRiichi;             // 52: P23-P26 as flags
    int8_t m_nRiichiDrawsLeft;                    // 56: P27
    std::array<uint8_t, 5> m_bWin;                // 57: P28-P32 as flags
    int32_t m_nWinMinPoints;                      // 64: P33
    uint8_t m_bPassBelowAim;                      // 68: P34 as flag
    int32_t m_nPassBelowPoints;                   // 72: P35
    int32_t m_nPassHighGap;                       // 76: P36
    int8_t m_nCautionLevel;                       // 80: P6, -10 .. 10
    std::array<int32_t, kCriteria> m_nCriteria;   // 84: the wariness criteria in the order consulted
    uint8_t m_bP12;                               // 104: P12 as flag
};

// Row `row` (0-23) of the built-in parameter table; row 0 for any other value.
const CSeatParams& GetBuiltinSeatParams(int row);

// The statistics category of a hand. handNumber counts the hands of the
// match from 0 (East 1); hands beyond South 4 repeat East 4 to South 4.
int SelectStatsCategory(int handNumber, bool dealer, bool top, int ownPoints, int gapToTop,
                        int leadOverSecond);

// The name the statistics page shows for a category (UTF-8); empty outside
// 0-23.
std::string_view GetStatsCategoryName(int category);

// Decision switches (the thinking's thinkFlags word), bit by bit.
enum : uint32_t
{
    kSwReadLastDiscard = 1u << 0,
    kSwReadGenbutsu = 1u << 1,
    kSwReadSameTurn = 1u << 2,
    kSwSkipFoldTests = 1u << 3,
    kSwFoldShantenReachesDraws = 1u << 4, // P38
    kSwFoldShantenExceedsDraws = 1u << 5, // P39
    kSwFold6 = 1u << 6,                   // P40
    kSwFoldTense = 1u << 7,
    kSwFoldDealerRiichi = 1u << 8,
    kSwFoldOneShanten = 1u << 9,    // P43
    kSwFoldTwoShanten = 1u << 10,   // P44
    kSwFoldThreeShanten = 1u << 11, // P45
    kSwNoRiichiFirst = 1u << 12,    // P14-P20 on bits 12-18
    kSwRiichiFirst = 1u << 19,      // P23-P26 on bits 19-22
    kSwDoubleRiichi = 1u << 23,     // P28
    kSwWinFirst = 1u << 24,         // P29-P32 on bits 24-27
    kSwPassBelowAim = 1u << 28,     // P34
    kSwP12 = 1u << 29,
};

// The values the thinking reads from its seat, derived from the parameter
// record or, for a statistics-type character with enough hands, partly from
// its statistics.
struct ThinkSettings
{
    uint32_t thinkFlags = 0;
    int8_t CautionLevel = 0;
    int8_t FavouriteYaku = 0;
    int8_t goalKind = 0;
    int8_t ReadDora = 0;
    int8_t ReadFlush = 0;
    int8_t ReadKabe = 0;
    int8_t ReadYakuman = 0;
    int8_t ReadSuji = 0;
    int8_t ReadTanyao = 0;
    int8_t ReadChanta = 0;
    int8_t ReadSoba = 0;
    int8_t ReadGuess = 0;
    int8_t ReadSpecial = 0;
    std::array<int8_t, 3> FoldDraws{}; // P43, P44, P45
    int8_t NoRiichiDrawsLeft = 0;
    int32_t NoRiichiMinPoints = 0;
    int8_t RiichiDrawsLeft = 0;
    int32_t WinMinPoints = 0;
    int32_t PassBelowPoints = 0;
    int32_t PassHighGap = 0;
    // The wariness criteria; WaryOrder[k] is criterion k's place in the
    // order they are consulted.
    enum WaryCriterion : int
    {
        kWaryDealer = 0,
        kWaryRiichi = 1,
        kWaryIppatsu = 2,
        kWaryYakuman = 3,
        kWaryMangan = 4,
    };
    std::array<int8_t, 5> WaryOrder{0, 1, 2, 3, 4};

    void Reset() { *this = ThinkSettings(); }
    bool HasSwitch(int bit) const { return bit >= 0 && bit < 32 && (thinkFlags >> bit & 1u) != 0; }
    bool operator==(const ThinkSettings& other) const = default;
};
