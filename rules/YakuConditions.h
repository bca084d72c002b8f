#pragma once

#include "rules/Pai.h"
#include "rules/PaiCount.h"
#include "rules/PaiMask.h"
#include "rules/Tehai18.h"

#include <array>
#include <cstdint>
#include <span>

// The condition records of a yaku definition: which tiles a hand may and must hold, which
// sequences, triplets, pairs and waits the pattern needs. A definition is pure data; the table
// compares two definitions' conditions to decide whether both can hold in one winning hand
// (the IsCompatible and Allows* tests below), and the judgement tests a hand against them.

class CYakuShuntsuCond;
class CYakuKoutsuCond;
class CYakuToitsuCond;
class CMentsuForm;
class CMentsuFormList;
class CMentsuList;
class CPaiList;
class CTehai;
class CTehaiEval;

// Per-kind counts of required tiles (index = tile kind 0-33).
using YakuKindCounts = std::array<int, 34>;

// Tile condition of a pattern or nagashi-type yaku.
class CYakuPaiCond
{
public:
    CYakuPaiCond() { Reset(); }

    // Every tile usable and not set one by one, no suit flags, nothing required.
    void Reset();

    // Sets or clears the bit of a tile kind (0-33) in the usable mask.
    void SetUsable(int kind, bool on);
    // Inline: the estimates ask it for every kind of every hand they judge.
    bool IsUsable(int kind) const
    {
        return kind >= 0 && kind < 34 && ((m_Usable.GetWord(kind / 9) >> (kind % 9)) & 1u) != 0;
    }
    // Kinds (0-33) whose bit is set.
    int CountUsableKinds() const;
    // Appends n copies of a kind's plain code to the required tiles (never past 18 entries).
    void AddRequired(int kind, int n);

    // The required tiles for a round wind and a seat wind (0 east - 3 north): the listed tiles
    // plus the copies of the round-wind and seat-wind tiles the wind counts ask for beyond
    // them. The counts are not capped, so two definitions can be compared however large
    // their wind counts are. With kinds, also a bit (1 << kind) per kind that has a count.
    YakuKindCounts CountRequired(int roundWind, int seatWind, uint64_t* kinds = nullptr) const;
    // Whether any tile is required for some winds (most yaku require none).
    bool HasRequired() const { return !m_Required.IsEmpty() || m_bChanfon != 0 || m_bMenfon != 0; }
    // The same as a tile list ordered by kind, plain codes; stops at the list's 18 slots.
    void MakeRequiredList(CTehai18& list, int roundWind, int seatWind) const;

    // Whether a full tile list holds only usable tiles, every required tile for the winds, and
    // keeps to one suit (and its honours) when asked.
    bool Matches(std::span<const CPai> tiles, int roundWind, int seatWind) const;
    // Whether every tile of a block or meld is usable; false for a kind that is no block.
    bool IsUsableMentsu(const CMentsuForm& meld) const;
    // Tiles of the hand of a kind outside the usable tiles.
    int CountUnusable(const CTehai& tiles) const;
    // Adds the required tiles to the per-suit wanted counts and the tiles the condition rules
    // out to the rejected mask.
    void MergeMask(CPaiCounts& wanted, CPaiMask& rejected, const CTehaiEval& hand, int roundWind,
                   int seatWind) const;

    // Whether a hand can satisfy both tile conditions at once.
    bool IsCompatible(const CYakuPaiCond& other) const;
    // Whether these tiles leave room for another definition's sequences, triplets and pairs.
    bool AllowsShuntsu(const CYakuShuntsuCond& c) const;
    bool AllowsKoutsu(const CYakuKoutsuCond& c) const;
    bool AllowsToitsu(const CYakuToitsuCond& c) const;

    bool m_bIndividual;
    CPaiMask m_Usable;
    bool m_bOneSuit;
    bool m_bJihaiOK;
    bool m_bIgnoreColor;
    CTehai18 m_Required;
    uint8_t m_bChanfon;
    uint8_t m_bMenfon;
};

// Common part of the sequence and triplet conditions.
class CYakuMentsuCond
{
public:
    CYakuMentsuCond() = default;
    CYakuMentsuCond(const CYakuMentsuCond&) = default;
    CYakuMentsuCond& operator=(const CYakuMentsuCond&) = default;
    virtual ~CYakuMentsuCond() = default;

    void Reset();

    // Number of melds two conditions of the same kind need when both hold in one hand.
    virtual int CombinedCount(const CYakuMentsuCond& other) const;
    // Whether a list of numbers (0-8; honours by their index 0-6) holds the melds: at least
    // m_bCount of them, and when consecutive a run of them step apart (step 0: one number
    // m_bCount times). The run's start goes to *start.
    bool MatchRanks(const CPaiList& numbers, int* start = nullptr) const;

    // Ranks covered by the run of melds: step x (count - 1) + 1 when consecutive, else 1.
    int GetSpan() const;
    int GetSpan(const CYakuMentsuCond& other) const;

    uint8_t m_bCount = 0;
    bool m_bRenzoku = false;
    uint8_t m_bStep = 0;
    // The suit restriction (kColorAny, kColorOneSuit, kColorThreeSuits).
    int m_nColor = 0;

    static constexpr int kColorAny = 0;
    static constexpr int kColorOneSuit = 1;
    static constexpr int kColorThreeSuits = 2;
};

class CYakuShuntsuCond : public CYakuMentsuCond
{
public:
    void Reset();

    // Whether a sequence starting with this tile satisfies the tile-type restriction.
    bool AcceptsStart(const CPai& tile) const;
    // Whether the sequences among the melds satisfy the condition.
    bool Matches(const CMentsuList& melds) const;
    // Combined count, plus the extra sequences a doubled condition needs beside the other.
    int MinMelds(const CYakuShuntsuCond& other) const;
    bool IsCompatible(const CYakuShuntsuCond& other) const;

    int m_nPaiType = 0;
    bool m_bDouble = false;
};

// Whether a tile kind passes a tile-type restriction of the triplet condition.
constexpr bool KindMatchesTileCond(int kind, int cond)
{
    const bool honour = kind >= 27;
    const int number = kind % 9;
    const bool terminal = !honour && (number == 0 || number == 8);
    switch (cond)
    {
    case kTileCondAny:
        return true;
    case kTileCondNumber:
        return !honour;
    case kTileCondHonour:
        return honour;
    case kTileCondSimple:
        return !honour && !terminal;
    case kTileCondTerminal:
        return terminal;
    case kTileCondYaochu:
        return terminal || honour;
    default:
        return false;
    }
}

class CYakuKoutsuCond : public CYakuMentsuCond
{
public:
    void Reset();

    // Whether a triplet or quad of this tile satisfies the tile-type restriction.
    bool AcceptsPai(const CPai& tile) const
    {
        const int kind = tile.GetKind();
        return kind < 34 && KindMatchesTileCond(kind, m_nPaiType);
    }
    // Whether the triplets and quads among the melds satisfy the condition.
    bool Matches(const CMentsuList& melds) const;
    bool IsCompatible(const CYakuKoutsuCond& other) const;

    int m_nPaiType = 0;
    uint8_t m_bKantsu = 0;
    uint8_t m_bAnmentsu = 0;
};

// Pair-limit values of CYakuToitsuCond::m_bLimit.
enum : int
{
    kPairLimitNone = 0,
    kPairLimitHonours = 1,
    kPairLimitYaochu = 2,
    kPairLimitNoValueTile = 3,
};

class CYakuToitsuCond
{
public:
    void Reset();

    // Whether a pair of this tile satisfies the limit for the given round and seat winds.
    bool AcceptsPair(const CPai& tile, int roundWind, int seatWind) const;
    // The seven-pairs test: every tile passes the pair limit and, when consecutive, the pairs
    // are seven consecutive numbers.
    bool MatchesPairs(std::span<const CPai> tiles, int roundWind, int seatWind) const;
    // The tiles of the hand a seven-pairs yaku wants kept and those it wants gone.
    void CollectPairPai(CTehai18& wanted, CTehai18& rejected, const CTehaiEval& hand, int roundWind,
                        int seatWind) const;
    bool IsCompatible(const CYakuToitsuCond& other) const;

    bool m_bRenzoku = false;
    int m_bLimit = 0;
};

// Wait kinds as bits of CYakuWaitCond::m_nWaitMask.
enum : int
{
    kWaitMaskSingle = 1 << 0,
    kWaitMaskTwoSided = 1 << 1,
    kWaitMaskClosed = 1 << 2,
    kWaitMaskEdge = 1 << 3,
    kWaitMaskDualPair = 1 << 4,
    kWaitMaskAll = 0x1F,
};

class CYakuWaitCond
{
public:
    void Reset();
    void AllowAllWaits() { m_nWaitMask |= kWaitMaskAll; }
    bool AllowsEveryWait() const { return (m_nWaitMask & kWaitMaskAll) == kWaitMaskAll; }
    bool AllowsWait(int kind) const { return kind >= 0 && kind < 5 && ((m_nWaitMask >> kind) & 1) != 0; }
    // Whether the win fits an allowed wait and leaves enough winning tiles.
    bool Matches(const CTehai& tiles, const CMentsuFormList& blocks, const CPai& head,
                 const CPai& winning) const;

    int m_nWaitMask = 0;
    uint8_t m_bWaitCount = 0;
};
