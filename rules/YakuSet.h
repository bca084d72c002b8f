#pragma once

#include "platform/ByteIO.h"

#include <cstdint>

// A set of yaku ids 0-254: one flag byte per id and a count of the set
// flags. A fresh set holds every id.
class CYakuSet
{
public:
    static constexpr int kIds = 255;
    static constexpr std::size_t kFlatSize = 260;

    CYakuSet() { SetAll(); }
    bool operator==(const CYakuSet& other) const = default;

    void SetAll();
    void ClearAll();
    void SetAllTo(bool on);
    // Stores the flag when it differs, raising or lowering the count.
    void Set(int id, bool on);
    bool Has(int id) const { return id >= 0 && id < kIds && m_bFlag[id] != 0; }
    int GetCount() const { return m_bCount; }

    // 260 bytes: the 255 flags, byte 255 untouched, the count as 32 bits (its
    // low byte is what loading keeps).
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    uint8_t m_bFlag[kIds];
    uint8_t m_bCount;
};
