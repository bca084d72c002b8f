#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CYakuTable;

// One yaku a seat seems to build and how likely it is (a percentage).
struct CYakuLevelEntry
{
    uint8_t m_bID = 255;
    int16_t m_nPercent = 0;

    bool operator==(const CYakuLevelEntry& other) const = default;
};

// The yaku estimates of a seat reading: up to 255 entries, kept sorted by
// Sort.
class CYakuLevelList
{
public:
    static constexpr int kCapacity = 255;
    static constexpr std::size_t kEntryFlatSize = 8;
    static constexpr std::size_t kFlatSize = 4 + kEntryFlatSize * kCapacity; // 2044

    int GetCount() const { return m_nCount; }
    // Entry i; an empty entry (id 255) outside the list.
    CYakuLevelEntry GetAt(int i) const;
    void Clear() { m_nCount = 0; }
    // Appends and answers the new count; a full list takes nothing.
    int Add(int id, int percent);
    // The exchange sort, greatest first: percentage, then mangan count, then
    // the yaku's value in the table, then the lower id.
    void Sort(const CYakuTable& table);

    // 2,044 bytes: the count (32 bits), then 255 entries of 8 bytes: the id,
    // three zero bytes, the percentage as 32 bits.
    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses a count above 255, a listed id above 254 or a percentage beyond
    // 16 bits; the list is then left as it was.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CYakuLevelList& other) const = default;

private:
    std::array<CYakuLevelEntry, kCapacity> m_Entry{};
    int32_t m_nCount = 0;
};
