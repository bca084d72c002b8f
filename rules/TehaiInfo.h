#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"
#include "rules/YakuSet.h"

#include <cstdint>

// The analysis of one candidate winning tile, filled by a waiting seat's
// analysis: the best reading of the win (taken as a discard) and a second
// reading (taken as a self-draw).
class CTehaiInfo : public CPai
{
public:
    static constexpr std::size_t kFlatSize = 540;
    static constexpr int kBytes = 9;

    CTehaiInfo();

    // Bytes 1-9 of the record. 1-3: second reading's han, fu and limit class;
    // 4-6: best reading's han, fu and limit class; 7: dora count of the
    // completed hand; 8: the best reading holds thirteen orphans; 9 unused.
    int GetByte(int n) const { return n >= 1 && n <= kBytes ? m_bData[n - 1] : 0; }
    void SetByte(int n, int value)
    {
        if (n >= 1 && n <= kBytes)
            m_bData[n - 1] = static_cast<uint8_t>(value);
    }
    // Both receive the wait type (0-4) of the best reading; 5 means none.
    int GetInt1() const { return m_nInt1; }
    int GetInt2() const { return m_nInt2; }
    void SetInts(int first, int second)
    {
        m_nInt1 = first;
        m_nInt2 = second;
    }
    // The yaku of the best reading and of the second one.
    const CYakuSet& GetYaku1() const { return m_Yaku1; }
    const CYakuSet& GetYaku2() const { return m_Yaku2; }
    CYakuSet& GetYaku1() { return m_Yaku1; }
    CYakuSet& GetYaku2() { return m_Yaku2; }

    // 540 bytes: tile code, the nine bytes, 2 bytes untouched, the two ints,
    // then both yaku sets.
    void SaveFlat(platform::CByteWriter& w) const;
    bool LoadFlat(platform::CByteReader& r);

private:
    uint8_t m_bData[kBytes] = {};
    int32_t m_nInt1 = 5;
    int32_t m_nInt2 = 5;
    CYakuSet m_Yaku1;
    CYakuSet m_Yaku2;
};

// Up to 14 analysed tiles, with the index of the best record and of the
// record chosen second.
class CTehaiInfoArray
{
public:
    static constexpr int kCapacity = 14;
    static constexpr std::size_t kFlatSize = 7568;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    const CTehaiInfo& GetAt(int i) const;
    bool SetAt(int i, const CTehaiInfo& info);
    // Appends and answers the new count; a full array takes nothing.
    int Append(const CTehaiInfo& info);
    // Count 0; the records stay.
    void Clear() { m_nCount = 0; }
    int GetBest() const { return m_bBest; }
    int GetSecond() const { return m_bSecond; }
    void SetIndices(int best, int second)
    {
        m_bBest = static_cast<uint8_t>(best);
        m_bSecond = static_cast<uint8_t>(second);
    }

    // Copies the other's used records, its count and both indices; records
    // beyond the count stay.
    void Copy(const CTehaiInfoArray& other);
    // Index of the first record of the tile's kind (red flag ignored), -1
    // when none.
    int Find(const CPai& tile) const;
    // Best: the least limit class (byte 6), then least han less dora (byte 4
    // minus byte 7), then least han (4), then least fu (5). Second: a record
    // above the best so far on limit class, then han, then fu. Ties keep the
    // earlier record.
    void SelectBest();

    // 7,568 bytes: the count (32-bit), 14 record slots of 540 bytes (unused
    // ones untouched), the two index bytes, 2 bytes untouched.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a count above 14.
    bool LoadFlat(platform::CByteReader& r);

private:
    CTehaiInfo m_Info[kCapacity];
    int32_t m_nCount = 0;
    int32_t m_nMax = kCapacity;
    uint8_t m_bBest = 255;
    uint8_t m_bSecond = 255;
};
