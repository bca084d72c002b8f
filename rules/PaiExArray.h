#pragma once

#include "platform/ByteIO.h"
#include "rules/Pai.h"

#include <cstdint>
#include <vector>

// A tile with an int type (the turn controller's kan candidates: 0 a
// concealed kan, 1 a kan added to a pon).
class CPaiEx : public CPai
{
public:
    static constexpr std::size_t kFlatSize = 8;

    CPaiEx() = default;
    CPaiEx(const CPai& tile, int type) : CPai(tile), m_nType(type) {}

    int GetType() const { return m_nType; }
    void SetType(int type) { m_nType = type; }

    // 8 bytes: the tile code, 3 bytes untouched, the type as 32 bits.
    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses a code that is no tile.
    bool LoadFlat(platform::CByteReader& r);

private:
    int32_t m_nType = 0;
};

// A growable array of CPaiEx with a count of its own that its owner keeps.
// New elements are no tile with type 0. Without a growth step it grows by
// an eighth of its size, at least 4 and at most 1024 elements.
class CPaiExArray
{
public:
    int GetSize() const { return static_cast<int>(m_Data.size()); }
    // Resizes; a growth step of -1 keeps the current one.
    void SetSize(int size, int growBy = -1);
    // Element i; a default element outside the array.
    const CPaiEx& GetAt(int i) const;
    void SetAt(int i, const CPaiEx& element);
    // Enlarges the array as needed to hold index i.
    void SetAtGrow(int i, const CPaiEx& element);
    // Appends and answers the new element's index.
    int Add(const CPaiEx& element);
    void RemoveAll() { m_Data.clear(); }
    // Copies the elements, the growth step and the owner's count.
    void Copy(const CPaiExArray& other);

    int GetCount() const { return m_nCount; }
    void SetCount(int count) { m_nCount = count; }

private:
    void Grow(std::size_t size);

    std::vector<CPaiEx> m_Data;
    int m_nGrowBy = 0;
    int m_nCount = 0;
};
