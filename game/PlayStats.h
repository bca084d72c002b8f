#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CHandStats;

// Yaku categories counted by the statistics: 0 tanyao, 1 pinfu, 2 chanta,
// 3 three colours, 4 one suit, 5 seven pairs, 6 all triplets, 7 yakuhai,
// 8 dora, 9 the rest.
constexpr int kStatYakuCategories = 10;
// First-discard classes (the tile's centre weight): 0 yakuhai, 1 guest wind,
// 2 terminal, 3 a 2 or 8, 4 a 3 or 7, 5 a 4 or 6, 6 a 5; 7 none yet.
constexpr int kStatPaiClasses = 7;
constexpr int kStatTurns = 20;

// An average kept as a count and a sum, with two further sums per turn.
struct CStatAvg
{
    uint16_t m_wCount = 0;
    int32_t m_nSum = 0;
    int32_t m_nDangerSum = 0;
    int32_t m_nSecondSum = 0;

    void Clear() { *this = CStatAvg(); }
    // sum x 100 / count; sum x 100 when fewer than two values were added.
    int GetAverage100() const;
    bool operator==(const CStatAvg& other) const = default;
};

// The call part of the statistics.
struct CNakiStats
{
    uint16_t m_wHands = 0;         // hands that made calls
    uint32_t m_dwFirstPonTurn = 0; // discard counts at the first pon
    uint32_t m_dwPons = 0;
    uint32_t m_dwKans = 0;
    uint32_t m_dwChis = 0;
    uint16_t m_wYakuhaiFirstPon = 0;
    uint16_t m_wDoraFirstPon = 0;
    uint32_t m_dwYakuhaiChances = 0;
    uint32_t m_dwMissFirst = 0;
    uint32_t m_dwMissSecond = 0;
    std::array<uint16_t, 4> m_wReason{};

    void Clear() { *this = CNakiStats(); }
    // The average discard count at the first pon x 100.
    int GetAverage100() const;
    int GetDoraCallPercent() const;
    int GetYakuhaiMissRate() const;
    int GetFirstMissRate() const;
    int GetSecondMissRate() const;
    bool operator==(const CNakiStats& other) const = default;
};

// What a character has learned of its own play in one statistics category:
// hands, wins, discards, calls, riichi, folding and deal-ins. A character file
// holds 24 of them, each in a fixed 608-byte layout.
class CPlayStats
{
public:
    static constexpr std::size_t kFlatSize = 608;
    // A record stops taking hands beyond this many.
    static constexpr int kMaxHands = 65000;

    CPlayStats() = default;

    void Clear();
    void ClearAgariStats();
    void ClearReachStats();
    void ClearMiscCounts();
    void ClearDefenceStats();
    void ClearDealInStats();
    void CopyTo(CPlayStats& other) const { other = *this; }
    void CopyFrom(const CPlayStats& other) { *this = other; }

    // Adds a finished hand; answers the new hand count.
    int Accumulate(const CHandStats& hand);

    // Derived values: 16-bit results, percentages as integers.
    int GetDealInRate() const;
    int GetFoldPercent(int reason) const;
    int GetYakumanDealInRate() const;
    int GetDealInCategoryPercent(int category) const;
    int GetCountPercent(int category) const;
    // The deal-in part's 16-bit counter k, counted from the first category
    // counter (8: deal-ins into dora hands); 0 outside the part.
    int GetDealInCountAt(int k) const;
    int GetDealInCount() const { return m_wDealIns; }
    int GetFoldRate() const;
    int GetDefenceLevel() const;
    int GetReachRate() const;
    int GetNakiRate() const;
    int GetRiichiKanRate() const;
    int GetFirstDiscardRate(int pclass) const;
    int GetPerHandPercent() const;
    int GetIndexedPercent(int pclass) const;
    int GetAggressiveness() const;
    int GetStyleClass() const;
    int GetCallTendency(int discards) const;
    int GetRiichiKanTendency() const;
    int GetRiichiTendency() const;

    // The 608-byte image; padding is written as zero and ignored when read.
    void SaveFlat(platform::CByteWriter& out) const;
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CPlayStats& other) const = default;

    uint16_t m_wHands = 0;
    // Hands by shanten at their end: complete, tenpai, 1, 2, 3 or more.
    std::array<uint16_t, 5> m_wEndShanten{};

    // Win part.
    uint16_t m_wWins = 0;
    uint16_t m_wWinsClosed = 0;
    uint16_t m_wWinsTsumo = 0;
    uint16_t m_wWinsRiichi = 0;
    std::array<uint16_t, kStatYakuCategories> m_wClosedCategory{};
    std::array<uint16_t, kStatYakuCategories> m_wOpenCategory{};
    uint16_t m_wWinsMangan = 0;
    uint16_t m_wWinsYakuman = 0;
    uint32_t m_dwWinPoints = 0; // points / 100
    uint32_t m_dwWinDiscards = 0;

    std::array<uint16_t, kStatPaiClasses> m_wFirstDiscard{};
    std::array<uint16_t, kStatPaiClasses> m_wDoraDiscard{};
    std::array<uint32_t, kStatPaiClasses> m_dwDoraDiscardTurn{};
    uint32_t m_dwTenpaiTurns = 0;
    uint16_t m_wTenpaiClosed = 0;

    CNakiStats m_Naki;

    // Riichi part.
    uint16_t m_wRiichi = 0;
    uint32_t m_dwRiichiTurns = 0;
    // Turns spent tenpai without riichi before the riichi, and by restraint
    // reason; these saturate instead of wrapping.
    uint16_t m_wDamaTurns = 0;
    std::array<uint16_t, 4> m_wDamaReason{};
    uint16_t m_wRiichiKanChances = 0;
    uint16_t m_wRiichiKans = 0;

    std::array<CStatAvg, kStatTurns> m_Turn{};

    // Passed-win part.
    uint16_t m_wPassedWins = 0;
    std::array<uint16_t, 4> m_wPassedReason{};

    // Fold part: a count and a sum of fold turns, like a CStatAvg head.
    uint16_t m_wFolds = 0;
    uint32_t m_dwFoldTurns = 20;
    std::array<uint16_t, 5> m_wFoldReason{};

    // Deal-in part.
    uint16_t m_wDealIns = 0;
    uint16_t m_wDealInsDealer = 0;
    std::array<uint16_t, 3> m_wDealInState{}; // in riichi, tenpai, not tenpai
    uint16_t m_wDealInRiichiOnly = 0;
    uint16_t m_wDealInRiichiOnlyInForce = 0;
    std::array<uint16_t, kStatYakuCategories> m_wDealInCategory{};
    uint16_t m_wDealInMangan = 0;
    uint16_t m_wDealInYakuman = 0;
    std::array<uint16_t, 7> m_wDealInWinnerState{};
};
