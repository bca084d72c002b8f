#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstdint>

class CTehai;
class CTehaiEval;

// A tile with a signed 16-bit value: a keep weight, a danger, a score.
class CPaiScore : public CPai
{
public:
    static constexpr std::size_t kFlatSize = 8;

    CPaiScore() = default;
    CPaiScore(const CPai& tile, int value) : CPai(tile), m_nValue(static_cast<int16_t>(value)) {}

    int GetValue() const { return m_nValue; }
    void SetValue(int value) { m_nValue = static_cast<int16_t>(value); }

    // 8 bytes: the tile code, 3 bytes untouched, the value as 32 bits.
    void SaveFlat(platform::CByteWriter& w) const;
    // Keeps the low 16 bits of the value; refuses a code that is no tile.
    bool LoadFlat(platform::CByteReader& r);

private:
    int16_t m_nValue = 0;
};

// Up to 14 scored tiles.
class CPaiScoreList
{
public:
    static constexpr int kCapacity = 14;
    static constexpr std::size_t kFlatSize = 4 + CPaiScore::kFlatSize * kCapacity; // 116

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    // Entry i; a default entry (no tile, 0) outside the list.
    const CPaiScore& GetAt(int i) const;
    void SetValueAt(int i, int value);
    void Clear() { m_nCount = 0; }
    // Appends and answers the new count; a full list takes nothing.
    int Append(const CPai& tile, int value);

    // The exchange sort on the value: highest first, or lowest first when
    // asked.
    void SortByScore(bool ascending);
    // Index of the first entry of the tile's kind; -1 when none.
    int Find(const CPai& tile) const;
    // Appends every tile of the hand with value 0.
    void SetFromTehai(const CTehai& tehai);
    // Every rest tile of the model's four parts (number suits first, honours
    // last) with the keep weight of its copy.
    void SetFromRest(const CTehaiEval& model);

    // 116 bytes: the count (32 bits), then 14 entries of 8 bytes; entries at
    // and beyond the count are left untouched.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a count above 14; the list is then left as it was.
    bool LoadFlat(platform::CByteReader& r);

private:
    CPaiScore m_Score[kCapacity];
    int32_t m_nCount = 0;
    int32_t m_nMax = kCapacity;
};
