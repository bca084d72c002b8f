#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"
#include "rules/Yaku.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CTehai;
class CYakuD;

// The yaku of a rule set: up to 255 definitions by id, which of them take part in play, the
// two yakuman switches, the dora tiles of the running hand, and the combination matrix that
// says which two yaku may be counted in one winning hand. The matrix is recomputed whenever a
// yaku is enabled or disabled, so judging a hand only looks it up.
//
// A slot's definition is owned by the table unless the slot is shared: the table of a game
// borrows the definitions of the yaku data container and never deletes them.
class CYakuTable
{
public:
    static constexpr int kMaxDoraPai = 10;
    // Flat form of the matrix and the dora tiles.
    static constexpr std::size_t kMatrixBytes = kYakuSlots * kYakuSlots;
    static constexpr std::size_t kDoraCountOffset = 65028;
    static constexpr std::size_t kDoraPaiOffset = 65032;
    static constexpr std::size_t kFlatSize = 65042;

    CYakuTable();
    ~CYakuTable();
    // A deep copy: the definitions are copied, never shared.
    CYakuTable(const CYakuTable& other);
    CYakuTable& operator=(const CYakuTable& other);

    // Definitions and slots (ids 0-254; id 255 is never a slot).
    CYaku* GetYaku(uint8_t id) const { return id < kYakuSlots ? m_pYaku[id] : nullptr; }
    bool IsEnabled(uint8_t id) const { return id < kYakuSlots && m_bEnable[id] != 0; }
    bool IsShared(uint8_t id) const { return id < kYakuSlots && m_bShared[id] != 0; }

    // Empties a slot, deleting its definition unless it is shared, and disables it.
    void DeleteYaku(uint8_t id);
    void DeleteAll();
    // Fills a slot with the built-in definition of an id 0-55, owned and left disabled;
    // answers it, or null for an id without one.
    CYaku* CreateYaku(uint8_t id);
    // Fills a slot with a new empty definition of a kind, owned and left disabled; answers it,
    // or null for an unknown kind. The yaku file import fills it from its record.
    CYaku* CreateEmptyYaku(uint8_t id, int kind);
    // Puts a definition owned by another table into a slot, marked shared and left disabled.
    void ShareYaku(uint8_t id, CYaku* yaku);
    // Replaces everything with the 56 built-in yaku, all enabled but the open riichi (55).
    void CreateDefaults();

    // Enables or disables a yaku and recomputes its row and column of the matrix. An empty
    // slot cannot be enabled.
    void EnableYaku(uint8_t id, bool on);
    void UpdateCombineRow(uint8_t id);
    // Whether two yaku may be counted together, computed from their definitions.
    bool CanCombine(uint8_t a, uint8_t b) const;
    // The stored matrix entry.
    bool GetCombine(uint8_t a, uint8_t b) const
    {
        return a < kYakuSlots && b < kYakuSlots &&
               m_bCombine[static_cast<std::size_t>(a) * kYakuSlots + b] != 0;
    }

    uint8_t GetDoubleYakuman() const { return m_bDoubleYakuman; }
    void SetDoubleYakuman(uint8_t on) { m_bDoubleYakuman = on; }
    uint8_t GetKazoeYakuman() const { return m_bKazoeYakuman; }
    void SetKazoeYakuman(uint8_t on) { m_bKazoeYakuman = on; }

    // The weight of a yaku when conflicting yaku are weighed: four per mangan count, else its
    // han (on a ron from a player not in riichi when the flag is set). 0 for an empty slot.
    int GetYakuValue(uint8_t id, const CYakuHand* hand, bool ronFromNonRiichi) const;

    // Dora of the running hand.
    bool HasDora() const;
    bool HasUraDora() const;
    bool HasKanDora() const;
    bool HasKanUraDora() const;
    void ClearDoraPai();
    // Adds a dora tile (the dora, not its indicator) to every enabled dora-type yaku and to the
    // table's list; answers the new count. At most ten are kept.
    int AddDoraPai(const CPai& tile);
    bool IsDoraPai(const CPai& tile) const;
    int GetDoraHan(const CYakuHand& hand) const;
    int GetDoraCount() const { return m_nDoraCount; }
    CPai GetDoraPai(int i) const
    {
        return i >= 0 && i < kMaxDoraPai ? m_DoraPai[static_cast<std::size_t>(i)] : CPai();
    }
    // Empties the list and fills it with the red tiles of the first enabled dora-type yaku that
    // uses them (plain kinds); answers their number.
    int GetAkaPai(CTehai& list) const;

    // Quick queries on fixed ids.
    bool IsRiichiEnabled() const { return IsEnabled(5); }
    bool IsOpenRiichiEnabled() const { return IsEnabled(55); }
    bool IsOpenRiichiWaitOnly() const;
    bool IsSukantsuEnabled() const { return IsEnabled(39); }

    // The 65,042-byte flat form of the matrix and the dora tiles. Loading checks the size, a
    // dora count of 0-10 and the dora tile codes, and changes nothing when any is wrong.
    void SaveMatrix(platform::CByteWriter& w) const;
    bool LoadMatrix(platform::CByteReader& r);

private:
    // Whether yaku a is reached by walking the base-yaku chain from `from`. A chain that loops
    // back on itself ends at the first slot visited twice.
    bool IsBaseOf(uint8_t a, uint8_t from) const;
    bool CanCombinePatterns(const CYaku& a, const CYaku& b) const;
    void SetCombine(uint8_t a, uint8_t b, uint8_t v)
    {
        m_bCombine[static_cast<std::size_t>(a) * kYakuSlots + b] = v;
        m_bCombine[static_cast<std::size_t>(b) * kYakuSlots + a] = v;
    }
    // Visits the enabled dora-type definitions in id order; finds the first that passes.
    template <typename Visit> void ForEachEnabledDora(Visit visit);
    template <typename Pred> const CYakuD* FindEnabledDora(Pred pred) const;

    std::array<CYaku*, kYakuSlots> m_pYaku{};
    std::array<uint8_t, kYakuSlots> m_bEnable{};
    std::array<uint8_t, kYakuSlots> m_bShared{};
    uint8_t m_bDoubleYakuman = 1;
    uint8_t m_bKazoeYakuman = 1;
    std::vector<uint8_t> m_bCombine; // 255 x 255, row a column b, kept symmetric
    int m_nDoraCount = 0;
    std::array<CPai, kMaxDoraPai> m_DoraPai;
};
