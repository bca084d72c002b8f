#pragma once

#include "platform/ByteIO.h"

#include <cstdint>

class CYakuTable;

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

    // Each id's enable byte where the table holds a yaku (with patternOnly, pattern yaku only);
    // 0 elsewhere.
    void SetFromTable(const CYakuTable& table, bool patternOnly);
    // Clears every member whose base yaku is not a member (of the set as it was).
    void DropOrphans(const CYakuTable& table);
    // Clears every member with a mangan count.
    void DropManganYaku(const CYakuTable& table);
    // Reduces a set of found yaku to the combination that may be counted together with the
    // highest value: base yaku give way to the yaku built on them, exclusive yaku leave, lower
    // limit classes give way to the highest, and the combination matrix settles the rest.
    void ChooseBest(const CYakuTable& table);
    // The weights of the members (the dora yaku 53 left out).
    int SumValue(const CYakuTable& table) const;

    // 260 bytes: the 255 flags, byte 255 untouched, the count as 32 bits (its
    // low byte is what loading keeps).
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    uint8_t m_bFlag[kIds];
    uint8_t m_bCount;
};
