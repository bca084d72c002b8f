#pragma once

#include "platform/ByteIO.h"

#include <cstdint>

// A short list of signed byte values: tile codes, or the ranks 0-8 of one
// suit inside the one-suit lists. Capacity 14.
class CPaiList
{
public:
    static constexpr int kCapacity = 14;
    static constexpr std::size_t kFlatSize = 60;

    // Count 0, capacity 14; the values stay as they were.
    void Init()
    {
        m_nCount = 0;
        m_nMax = kCapacity;
    }
    // Copies the other's used values and takes over its count; the capacity
    // and the values beyond the count stay.
    void Copy(const CPaiList& other) { CopyFrom(other); }
    void CopyFrom(const CPaiList& other);

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nMax; }
    int GetAt(int i) const { return i >= 0 && i < kStorage ? m_Value[i] : -1; }
    void SetAt(int i, int value);
    // Appends and answers the new count; a full list takes nothing.
    int Append(int value);

    // Index of the first equal value, -1 when absent.
    int Find(int value) const;
    // Removes the first equal value n times, closing the gap; answers how many.
    int Remove(int value, int n = 1);
    // Exchange selection sort by signed value, ascending unless asked.
    void Sort(bool descending = false);
    // The difference of the counts when they differ, else the difference of
    // the first differing values; 0 when equal.
    int Compare(const CPaiList& other) const;

    // 60 bytes: the count (32-bit), then 14 slots of 32 bits, each value
    // sign-extended; slots at and beyond the count are left untouched.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a count above 14 (the list then stays as it was).
    bool LoadFlat(platform::CByteReader& r);

private:
    static constexpr int kStorage = 16;
    int8_t m_Value[kStorage] = {};
    int32_t m_nCount = 0;
    int32_t m_nMax = kCapacity;
};
