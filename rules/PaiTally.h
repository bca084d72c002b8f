#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstdint>

class CPaiMask;
class CTehai;
class CTehai18;
class CMentsu;
class CMentsuForm;

// Per-kind counts (index = kind) followed by the four suit totals (index
// 34 + suit); every change moves a kind's count and its suit total together.
class CPaiTally
{
public:
    static constexpr int kSlots = 38;
    static constexpr std::size_t kFlatSize = 38;

    void Clear();
    bool operator==(const CPaiTally& other) const = default;

    int GetCount(const CPai& tile) const { return GetKindCount(tile.GetKind()); }
    int GetKindCount(int kind) const { return kind >= 0 && kind < kSlots ? m_nCount[kind] : 0; }
    int GetSuitTotal(int suit) const { return suit >= 0 && suit < kSuitCount ? m_nCount[34 + suit] : 0; }
    // Sum of the four suit totals, each read unsigned.
    int GetTotal() const;
    // Copies of a number index over the three number suits.
    int GetNumberCount(int number) const;
    // Number suits with a total other than 0, plus the honours when asked.
    int CountUsedSuits(bool withHonours) const;
    // The number suit holding the most copies of the number; the lowest on a tie.
    int GetMainSuitOfNumber(int number) const;

    void AddKind(int kind, int n);
    void AddPaiCopies(const CPai& tile, int n) { AddKind(tile.GetKind(), n); }
    // One copy, when no mask is given or the tile's bit is set in it.
    void AddPai(const CPai& tile, const CPaiMask* mask = nullptr);
    void AddTehai(const CTehai& tehai, const CPaiMask* mask = nullptr);
    void AddPaiList(const CTehai18& tiles, const CPaiMask* mask = nullptr);
    // Removes min(n, held) copies; answers how many went.
    int RemovePai(const CPai& tile, int n = 1);
    // The tiles of a complete block or pair; other kinds add nothing.
    void AddFormTiles(const CPai& tile, int blockKind);
    void AddMentsu(const CMentsu& meld);
    void AddForm(const CMentsuForm& form);

    // Kinds of the suit (9, or 7 honours) held at least n times.
    int CountSuitKindsAtLeast(int suit, int n) const;
    int CountKindsAtLeast(int n) const;

    // 38 bytes: the 34 kind counts, then the four suit totals.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    int8_t m_nCount[kSlots] = {};
};
