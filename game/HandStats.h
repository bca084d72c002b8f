#pragma once

#include "rules/Pai.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// One yaku of a finished hand as the statistics see it.
struct CHandStatsYaku
{
    int m_nCategory = 9;        // statistics category 0-9
    bool m_bFixedLimit = false; // a yaku worth a fixed limit
    int m_nLimitClass = 0;      // its mangan count (4 and above: yakuman)
};

// What the hand record asks of a seat, its hand model, its thinking and the
// table at the moments it records. The seat implements it.
class IHandStatsSeat
{
public:
    virtual ~IHandStatsSeat() = default;
    // The hand model's shanten (-1 complete, 0 tenpai).
    virtual int GetShanten() const = 0;
    virtual bool IsTenpai() const = 0;
    // 0 none, 1 declared, 2 in force.
    virtual int GetRiichiState() const = 0;
    virtual int GetSeatWind() const = 0;
    virtual int GetRoundWind() const = 0;
    // A dora by the table's dora yaku.
    virtual bool IsDora(const CPai& tile) const = 0;
    // Copies of the tile's kind in the hand model's two tile tallies.
    virtual int CountHeldCopies(const CPai& tile) const = 0;
    // The riichi-kan test of the thinking allows a kan of the drawn tile.
    virtual bool AllowsRiichiKan(const CPai& drawn) const = 0;
    // Copies of the kind still unseen by the table.
    virtual int GetUnseenCount(const CPai& tile) const = 0;
    virtual int GetWeightedDanger(const CPai& tile) const = 0;
    // Why the seat stays tenpai without riichi: 0 tense table, 1 direct-hit
    // goal, 2 another riichi, 3 other.
    virtual int GetRiichiRestraint() const = 0;
    // Why a win was passed up (0-3).
    virtual int GetPassedWinReason(bool ownTurn, int discarder) const = 0;
    // Why the seat folds (0-4).
    virtual int GetFoldReason() const = 0;
    // The thinking's hand-has-yaku flag: a yaku besides riichi.
    virtual bool HandHasYaku() const = 0;
    virtual int GetWinYakuCount() const = 0;
    virtual CHandStatsYaku GetWinYaku(int i) const = 0;
};

// The record of the hand in progress for one seat, filled by the table and
// the seat as the hand goes on and added to the seat's statistics at its end.
class CHandStats
{
public:
    static constexpr std::size_t kFlatSize = 168;
    static constexpr int kTurns = 20;
    static constexpr int kNoClass = 7;
    static constexpr int8_t kNoShanten = 13;

    // Flag bits.
    static constexpr uint32_t kBegun = 0x1;
    static constexpr uint32_t kTenpai = 0x2;
    static constexpr uint32_t kTenpaiClosed = 0x4;
    static constexpr uint32_t kPassedWin = 0x8;
    static constexpr uint32_t kDoraDiscarded = 0x10;
    static constexpr uint32_t kPonChanceFirst = 0x20;
    static constexpr uint32_t kPonChanceSecond = 0x40;
    static constexpr uint32_t kConcealed = 0x80;
    static constexpr uint32_t kFirstPonYakuhai = 0x100;
    static constexpr uint32_t kFirstPonDora = 0x200;
    static constexpr uint32_t kRiichi = 0x400;
    static constexpr uint32_t kWon = 0x800;
    static constexpr uint32_t kWonTsumo = 0x1000;
    static constexpr uint32_t kMangan = 0x2000;
    static constexpr uint32_t kYakuman = 0x4000;
    static constexpr uint32_t kDealtIn = 0x8000;
    static constexpr uint32_t kToDealer = 0x10000;
    static constexpr uint32_t kWinnerRiichiOnly = 0x20000;
    static constexpr uint32_t kWinnerRiichiInForce = 0x40000;
    static constexpr uint32_t kDealInMangan = 0x80000;
    static constexpr uint32_t kDealInYakuman = 0x100000;
    static constexpr uint32_t kFolded = 0x200000;

    CHandStats() = default;

    void Reset();
    // The dealer's first turn, for every seat.
    void Begin(const IHandStatsSeat& seat);
    void OnDraw(const IHandStatsSeat& seat, const CPai& drawn);
    void OnDiscard(const IHandStatsSeat& seat, const CPai& tile);
    void OnPonChance(const IHandStatsSeat& seat, const CPai& tile);
    void OnPassPon();
    void OnChi();
    void OnPon(const IHandStatsSeat& seat, const CPai& tile);
    void OnOpenKan();
    void OnConcealedKan();
    void OnRiichi();
    void OnPassRon(const IHandStatsSeat& seat, int discarder);
    void OnFold(const IHandStatsSeat& seat);
    void OnWin(const IHandStatsSeat& seat, bool ron);
    void OnWinPoints(int points);
    void OnDealIn(const IHandStatsSeat& seat, const IHandStatsSeat& winner);
    void OnDealInPoints(int points);
    void OnHandEnd(const IHandStatsSeat& seat);

    bool Has(uint32_t flag) const { return (m_dwFlags & flag) != 0; }

    // The 168-byte record of the seat snapshot.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses classes above 7, an own state above 2 or a winner state index
    // above 6; the record is unchanged then.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CHandStats& other) const = default;

    uint32_t m_dwFlags = 0;
    uint8_t m_byFirstClass = kNoClass;
    uint8_t m_byRiichiKans = 0;
    uint8_t m_byRiichiKanChances = 0;
    uint8_t m_byDiscards = 0;
    uint8_t m_byDoraTurn = 0;
    uint8_t m_byDoraClass = kNoClass;
    uint8_t m_byFirstPonTurn = 0;
    uint8_t m_byTenpaiTurn = 0;
    uint8_t m_byChis = 0;
    uint8_t m_byPons = 0;
    uint8_t m_byKans = 0;
    uint8_t m_byRiichiTurn = 0;
    uint8_t m_byOwnState = 0; // at a deal-in: 0 riichi, 1 tenpai, 2 not tenpai
    std::array<uint8_t, 10> m_byDealInCategory{};
    uint8_t m_byWinnerState = 0;
    uint8_t m_byDamaTurns = 0;
    int8_t m_nShantenDraw = kNoShanten;
    int8_t m_nShantenEnd = kNoShanten;
    uint8_t m_byFoldTurn = 20;
    uint8_t m_byPonChances = 0;
    uint8_t m_byMissFirst = 0;
    uint8_t m_byMissSecond = 0;
    std::array<uint8_t, 10> m_byWinCategory{};
    std::array<int8_t, kTurns> m_nShantenTurn{};
    std::array<uint8_t, 4> m_byDamaReason{};
    std::array<uint8_t, 4> m_byPassedReason{};
    std::array<uint8_t, 5> m_byFoldReason{};
    std::array<uint8_t, 4> m_byCallReason{};
    std::array<int16_t, kTurns> m_nDanger{};
    std::array<int16_t, kTurns> m_nSecond{};
    uint16_t m_wPoints = 0;
    int8_t m_nShantenMin = kNoShanten;

private:
    static int ClassOf(const IHandStatsSeat& seat, const CPai& tile);
    void NoteShanten(int shanten);
};
