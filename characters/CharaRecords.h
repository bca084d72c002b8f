#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The parameter blocks of a character record. Each holds signed 32-bit values
// in a fixed index order, which the character file and the network records
// keep; operator[] reaches a value by that index. A default-constructed block
// holds the values of a new character.

// Reading of the other players: three on/off rules, then ten strengths 0..10.
struct ReadingRecord
{
    static constexpr int kCount = 13;

    int32_t ReadLastDiscard = 1; // the tile just discarded is safe
    int32_t ReadGenbutsu = 1;    // a player's own discards are safe against him
    int32_t ReadSameTurn = 1;    // tiles passed in the same go-around are safe
    int32_t ReadDora = 5;
    int32_t ReadKabe = 5;
    int32_t ReadSuji = 5;
    int32_t ReadSoba = 5;
    int32_t ReadSpecial = 5;
    int32_t ReadFlush = 5;
    int32_t ReadYakuman = 5;
    int32_t ReadTanyao = 5;
    int32_t ReadChanta = 5;
    int32_t ReadGuess = 5;

    int32_t& operator[](int i);
    int32_t operator[](int i) const;
    void SetZero();
    static int FindField(std::string_view name);
    bool operator==(const ReadingRecord&) const = default;
};

// When parameter set n (1..4) applies: condition n.
struct CondRecord
{
    static constexpr int kCount = 13;

    int32_t Enabled = 0;
    int32_t FromRound = 0;   // round index: 0 East 1, 1 East 2, ... 4 South 1
    int32_t AllLastOnly = 0; // only in South 4, West 4, North 4
    int32_t DealerOnly = 0;
    int32_t UseRank = 0;
    int32_t Rank = 1;     // place 1..4
    int32_t RankTest = 0; // 0 place <= Rank, 1 place >= Rank, 2 place == Rank
    int32_t UsePoints = 0;
    int32_t Points = 0;
    int32_t PointsAtLeast = 0; // 1 points >= Points, 0 points < Points
    int32_t UseTopGap = 0;
    int32_t TopGap = 0;
    int32_t TopGapAtLeast = 0; // 1 gap >= TopGap, 0 gap < TopGap

    int32_t& operator[](int i);
    int32_t operator[](int i) const;
    void SetZero();
    static int FindField(std::string_view name);
    bool operator==(const CondRecord&) const = default;
};

// One parameter set of the thinking. Sliders run -10..10, flags are 0/1.
struct PolicyRecord
{
    static constexpr int kCount = 46;
    static constexpr int kWaryCriteria = 5; // dealer, riichi, ippatsu, yakuman, mangan
    static constexpr int kAimIndex = 0;
    static constexpr int kFavouriteYakuIndex = 1;
    static constexpr int kWaryOrderIndex = 7;

    int32_t Aim = 0;           // 0 none, 1 finish above the start, 2 finish first
    int32_t FavouriteYaku = 0; // 0..10
    int32_t CallLevel = 0;
    int32_t EarlyBalance = 0; // -10 value .. 10 speed
    int32_t MiddleBalance = 0;
    int32_t LateBalance = 0;
    int32_t CautionLevel = 0;
    // Position 0..4 of each wariness criterion in the priority list.
    std::array<int32_t, kWaryCriteria> WaryOrder = {0, 1, 2, 3, 4};
    int32_t WaryOnlyMatching = 0;
    int32_t RiichiLevel = 0;
    int32_t NoRiichiWhenFolding = 0;
    int32_t NoRiichiForHandChange = 0;
    int32_t NoRiichiNoGain = 0;
    int32_t NoRiichiBelowAim = 0;
    int32_t NoRiichiOtherRiichi = 0;
    int32_t NoRiichiBadWait = 0;
    int32_t NoRiichiTense = 0;
    int32_t NoRiichiDrawsLeft = 1;
    int32_t NoRiichiMinPoints = 0;
    int32_t RiichiSafeWait = 0;
    int32_t RiichiOtakazeTanki = 0;
    int32_t RiichiSujiWait = 0;
    int32_t RiichiMultiWait = 0;
    int32_t RiichiDrawsLeft = 18;
    int32_t DoubleRiichi = 0;
    int32_t AlwaysWin = 1;
    int32_t WinWhenRiichi = 0;
    int32_t WinOtherRiichi = 0;
    int32_t WinTense = 0;
    int32_t WinMinPoints = 0;
    int32_t PassBelowAim = 0;
    int32_t PassBelowPoints = 0;
    int32_t PassHighGap = 500000; // 500000: off
    int32_t NeverFold = 1;
    int32_t FoldNoDrawsToWin = 0;
    int32_t FoldNoDrawsToTenpai = 0;
    int32_t FoldBelowAim = 0;
    int32_t FoldTense = 0;
    int32_t FoldDealerRiichi = 0;
    int32_t FoldDraws1Shanten = 1; // 0: off
    int32_t FoldDraws2Shanten = 2;
    int32_t FoldDraws3Shanten = 3;

    int32_t& operator[](int i);
    int32_t operator[](int i) const;
    void SetZero();
    // Aim and the wariness order are used as indices by the thinking.
    bool HasValidIndices() const;
    static int FindField(std::string_view name);
    bool operator==(const PolicyRecord&) const = default;
};

// Game-record counters, by index.
constexpr int kRecordCounterCount = 26;
using RecordCounters = std::array<int32_t, kRecordCounterCount>;
namespace counter
{
constexpr int kGames = 1;
constexpr int kFirst = 2; // 2..5: games finished 1st..4th
constexpr int kScoreSum = 6;
constexpr int kHands = 7;
constexpr int kDraws = 8;
constexpr int kDrawTenpai = 9;
constexpr int kCallHands = 10;
constexpr int kDealerWins = 11;
constexpr int kOtherWins = 12;
constexpr int kDealerWinPoints = 13;
constexpr int kOtherWinPoints = 14;
constexpr int kDealIns = 15;
constexpr int kDealInToRiichi = 16; // 16..18 by the winner's state
constexpr int kDealInInRiichi = 19; // 19..21 by the own state
constexpr int kScoreSquareSum = 25;
} // namespace counter
