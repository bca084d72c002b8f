#pragma once

#include "rules/Pai.h"
#include "rules/Tehai.h"

#include <array>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// One wall entry: a tile and where it stands.
class CYamaPai : public CPai
{
public:
    static constexpr uint8_t kTaken = 0;
    static constexpr uint8_t kLive = 1;
    static constexpr uint8_t kDead = 2;
    // Placed by the stacked deal; used only while the stacking is applied.
    static constexpr uint8_t kStacked = 3;

    CYamaPai() = default;
    CYamaPai(const CPai& tile, uint8_t state) : CPai(tile), m_byState(state) {}

    uint8_t GetState() const { return m_byState; }
    void SetState(uint8_t state) { m_byState = state; }

private:
    uint8_t m_byState = kLive;
};

// What a draw asks of the seat to move when that seat has a stacked-deal plan.
// The seat answers from its plan and its hand model.
class IYamaDrawSeat
{
public:
    virtual ~IYamaDrawSeat() = default;
    // The plan still has tiles to deliver.
    virtual bool HasPlannedTiles() const = 0;
    // This draw is one of the plan's marked turns.
    virtual bool IsStackedDrawDue() const = 0;
    // The plan's next tile; the plan moves on past it.
    virtual CPai NextPlannedPai() = 0;
    // The plan still wants this tile.
    virtual bool IsWantedPai(const CPai& tile) const = 0;
    // The seat's hand model finds the tile isolated (no use to the hand).
    virtual bool IsIsolatedPai(const CPai& tile) const = 0;
};

// The 136 tiles of one hand in dealing order. Starting hands take entries
// 0-52 (four tiles per seat three times round, then one each, the dealer's
// fourteenth at 52), draws run from 53 upward, and the last 14 entries
// (122-135) are the dead wall: dora indicators at 130, 128, ... with their
// ura-dora indicators one above, replacement tiles at 134, 135, 132, 133.
class CYama
{
public:
    static constexpr int kSize = 136;
    static constexpr int kDeadWallSize = 14;
    static constexpr int kFlatSize = 620;
    // Slot s belongs to the seat whose wind is s; slots 4-6 are never filled
    // by the table.
    static constexpr int kStackSlots = 7;
    static constexpr int kMaxKanDora = 4;
    static constexpr int kMaxRinshan = 4;
    static constexpr int kMaxStackedIndicators = 8;

    CYama() = default;

    // Fills the wall with four copies of each kind (the kinds named in the
    // flagged list get one red copy per entry, in the earliest passes), seeds
    // the shared generator from the date and time, shuffles and resets.
    void Build(const CTehai* flagged);
    // The same with a given seed, so that a wall can be built again.
    void BuildFromSeed(uint32_t seed, const CTehai* flagged);
    // Starts a hand on the wall as it lies: every entry live, counters and
    // stacking cleared (the draw lists excepted).
    void Reset();

    void SetStacking(const CTehai& hand, const CTehai& draws, int slot);
    void SetStackedIndicators(const CTehai& indicators);
    void SetStackedReplacements(const CTehai& replacements);
    // Places the stacked tiles, then sets the dead wall apart.
    void SetupDeadWall();

    // Takes the entry at the live index (advancing it), or with `ahead` the
    // entry offset - 1 past it, leaving the live index for AdvanceAfterTake.
    CYamaPai TakeTile(int offset, bool ahead);
    void AdvanceAfterTake();
    // The next live tile for the seat to move; a stacking seat gets its
    // planned tiles on its planned turns and tiles of no use otherwise.
    CYamaPai Draw(IYamaDrawSeat* seat = nullptr);
    // The next replacement tile; the last live tile joins the dead wall.
    CYamaPai DrawRinshan();

    void OpenFirstDora() { m_nFirstDora = 1; }
    int AddOpenKanDora();
    void AddPendingKanDora();
    bool HasPendingDora() const;
    int OpenPendingDora();
    // Indicator n: 0 the first dora indicator, -1 its ura-dora indicator, 2k
    // the k-th kan-dora indicator and 2k - 1 its ura-dora indicator.
    CYamaPai GetDoraIndicator(int n) const { return GetAt(m_nTail - 5 - n); }

    CYamaPai GetAt(int i) const;
    void SetAt(int i, const CYamaPai& entry);
    void Swap(int i, int j);
    void MarkStacked(int i);
    // The first entry in [start, end) of the tile's kind not placed by the
    // stacking; end is limited to the live tiles, or to 136 - live index.
    int FindInWall(const CPai& tile, int start, int end, bool liveOnly) const;

    bool IsBuilt() const { return m_bBuilt != 0; }
    int GetLiveIndex() const { return m_nLive; }
    int GetTailIndex() const { return m_nTail; }
    int GetRemaining() const { return m_nRemaining; }
    int GetDrawCount() const { return m_nDrawCount; }
    int GetRinshanCount() const { return m_nRinshanCount; }
    int GetKanDoraCount() const { return m_nKanDoraCount; }
    bool IsFirstDoraOpen() const { return m_nFirstDora != 0; }
    int GetKanDoraState(int k) const { return k >= 0 && k < kMaxKanDora ? m_nKanDoraState[k] : 0; }
    bool IsTakePending() const { return m_bTakePending != 0; }
    const CTehai& GetStackHand(int slot) const;
    const CTehai& GetStackDraws(int slot) const;
    const CTehai& GetStackIndicators() const { return m_StackIndicators; }
    const CTehai& GetStackReplacements() const { return m_StackReplacements; }

    // The 620-byte record of the table snapshot.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a record with a bad tile code, state, index or count; the wall is
    // unchanged then.
    bool LoadFlat(platform::CByteReader& in);

private:
    static bool IsIndex(int i) { return i >= 0 && i < kSize; }
    void Fill(const CTehai* flagged);
    void Shuffle();
    // Finds the tile anywhere in the wall, marks it and moves it to target.
    void PlaceStacked(const CPai& tile, int target);

    std::array<CYamaPai, kSize> m_Pai{};
    uint8_t m_bBuilt = 0;
    int16_t m_nLive = 0;
    int16_t m_nTail = 0;
    int16_t m_nRemaining = 0;
    int16_t m_nDrawCount = 0;
    int16_t m_nRinshanCount = 0;
    int16_t m_nKanDoraCount = 0;
    int32_t m_nFirstDora = 0;
    std::array<int32_t, kMaxKanDora> m_nKanDoraState{};
    uint8_t m_bTakePending = 0;
    std::array<CTehai, kStackSlots> m_StackHand;
    std::array<CTehai, kStackSlots> m_StackDraws;
    CTehai m_StackIndicators;
    CTehai m_StackReplacements;
};
