#pragma once

#include "rules/Pai.h"
#include "rules/PaiCount.h"
#include "rules/PaiTally.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// One discard of a river: the tile and its flags.
class CKawaHai : public CPai
{
public:
    static constexpr uint8_t kTsumogiri = 0x10; // discarded straight from the draw
    static constexpr uint8_t kCalled = 0x20;    // called away by another seat

    CKawaHai() = default;

    // Stores the tile and sets or clears the flags 0x10, 0x20, 0x01, 0x02,
    // 0x04 and 0x08 in that order.
    void Set(const CPai& tile, bool tsumogiri, bool called, bool b1 = false, bool b2 = false, bool b4 = false,
             bool b8 = false);
    void SetCalled(bool called);
    bool IsTsumogiri() const { return (m_byFlags & kTsumogiri) != 0; }
    bool IsCalled() const { return (m_byFlags & kCalled) != 0; }
    uint8_t GetFlags() const { return m_byFlags; }

    // Two bytes: the flag byte, then the tile code.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a code that is not a real tile.
    bool LoadFlat(platform::CByteReader& in);

private:
    uint8_t m_byFlags = 0;
};

// One seat's discards in the current hand with the summaries the computer
// players read every turn: the ranks discarded per suit (all, and up to the
// riichi declaration), per-kind tallies overall and by period of the hand, the
// riichi index and the number of discards taken from the hand.
class CKawa
{
public:
    static constexpr int kCapacity = 24;
    static constexpr std::size_t kFlatSize = 340;
    // A seat can never discard more tiles than the wall holds.
    static constexpr int kMaxHandDiscards = 136;

    CKawa() { Reset(); }

    void Reset();
    // Adds a discard with only the tsumogiri flag as given.
    void AddDiscard(const CPai& tile, bool tsumogiri);
    // Records the discard in every summary. A hand can give one seat more
    // turns than the river has room for (many calls that skip the others);
    // such a discard still counts in the summaries but the river keeps its
    // first 24 entries.
    void Add(const CKawaHai& hai);
    // The discard just added declared riichi.
    void SetReachIndex();
    // Marks the last discard as called away by another seat.
    void SetLastCalled(bool called);

    int GetCount() const { return m_nCount; }
    int GetReachIndex() const { return m_nReach; }
    // Discard i; an empty one outside the river.
    CKawaHai GetAt(int i) const;
    int GetHandDiscardCount() const { return m_nHandDiscards; }
    // Layer word of the all-discards rank count of the suit.
    uint32_t GetCountLayer(int suit, int layer) const;
    const CPaiTally& GetTally() const { return m_TallyAll; }
    const CPaiTally& GetPeriodTally(int period) const;

    // Index of the first discard of the tile's kind (red flag ignored); -1.
    int Find(const CPai& tile) const;
    // The last discard taken from the hand that is a number tile; -1 when
    // none (or no discard came from the hand).
    int FindLastHandNumberDiscard() const;
    int CountYaochuAmongFirst(int n) const;
    // Weights 5, 3, 1 over the first three discards: a 5 adds the weight + 2,
    // a 4 or 6 the weight, a 3 or 7 half the weight; 0-24.
    int ScoreFirstDiscards() const;
    bool IsSuji(const CPai& tile) const;
    // Among the first four discards: a 2 covers the 1 of its suit (bit 0), a
    // 3 the 1 and 2, a 7 the 8 and 9, an 8 the 9. The caller clears marks.
    bool MarkEarlyInnerDiscards(int marks[4]) const;
    bool EarlyInnerCovers(const CPai& tile) const;
    // A 2 with its 1 discarded up to riichi and no 3 or 6 discarded makes the
    // 3 and 6 suspicious; an 8 with its 9 and no 4 or 7, the 4 and 7.
    bool MarkTrapRanks(int marks[4]) const;
    bool IsTrapTile(const CPai& tile) const;
    // Up to riichi: the 2 and 7 without the 3 and 6 make the 3 and 6
    // suspicious; the 3 and 8 without the 4 and 7, the 4 and 7.
    bool MarkSujiPairRanks(int marks[3]) const;
    bool IsSujiPairTile(const CPai& tile) const;

    // The 340-byte snapshot.
    void SaveSnapshot(platform::CByteWriter& out) const;
    // Refuses a count above 24, a discard that is not a real tile, a riichi
    // index outside the river or a bad summary; the river is unchanged then.
    bool LoadSnapshot(platform::CByteReader& in);

private:
    // The discards the trap readings look at: up to and including the riichi
    // tile, or all.
    int TrapRange() const { return m_nReach >= 0 ? m_nReach + 1 : m_nCount; }
    bool HasTrapPattern(int suit, int rank) const;
    static bool SujiPairLow(uint32_t layer);
    static bool SujiPairHigh(uint32_t layer);

    std::array<CKawaHai, kCapacity> m_Hai{};
    int32_t m_nCount = 0;
    int32_t m_nMax = kCapacity;
    int32_t m_nReach = -1;
    int32_t m_nHandDiscards = 0;
    CPaiCounts m_CountAll{};
    CPaiCounts m_CountReach{};
    CPaiTally m_TallyAll;
    std::array<CPaiTally, 3> m_TallyPeriod{};
    // Discards made in this hand, those beyond the river's room included.
    int32_t m_nDiscards = 0;
};
