#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The points of the four seats after each hand of a match, for the score
// graph: up to 256 entries, the first one the starting points (hand counter
// -1). When it is full the oldest entry is dropped.
class CScoreHistory
{
public:
    static constexpr int kEntries = 256;
    static constexpr int kSeats = 4;
    static constexpr std::size_t kSize = 4 + kEntries * 4 + kSeats * kEntries * 4; // 5124
    // The hand counters a match can reach; anything beyond is not a game's.
    static constexpr int kMaxHandCounter = 255;

    void Clear() { *this = CScoreHistory(); }
    // One entry: hand counter -1 and the starting points for every seat.
    void Restart(int startPoints);
    void Append(int handCounter, const std::array<int32_t, kSeats>& points);

    int GetCount() const { return m_nCount; }
    int GetHandCounter(int i) const;
    int GetPoints(int seat, int i) const;

    void Write(platform::CByteWriter& out) const;
    // Refuses a count above 256 and hand counters outside -1 to 255; the
    // history is then unchanged.
    bool Read(platform::CByteReader& in);

    bool operator==(const CScoreHistory&) const = default;

private:
    int32_t m_nCount = 0;
    std::array<int32_t, kEntries> m_nHandCounter{};
    std::array<std::array<int32_t, kEntries>, kSeats> m_nPoints{};
};
