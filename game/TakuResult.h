#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

// The final result of a match: ranks, points, yakitori and yakibuta, uma and
// the scores in thousands. Its 128-byte flat form is part of the snapshot.
class CTakuResult
{
public:
    static constexpr std::size_t kFlatSize = 128;
    static constexpr int kSeats = 4;
    static constexpr int kNoSeat = 4;

    // No result, no flags, yakibuta seat none, every value 0.
    void Reset();

    void SaveFlat(platform::CByteWriter& out) const;
    // Refuses flags other than 0 and 1, ranks outside 0-3 and a yakibuta seat
    // outside 0-4; the record is unchanged then.
    bool LoadFlat(platform::CByteReader& in);

    bool operator==(const CTakuResult& other) const = default;

    uint8_t m_bNoResult = 1; // the match ended without a proper winner; the scores are 0
    uint8_t m_bAgariYame = 0;
    std::array<int32_t, kSeats> m_nRank{}; // 0 = top
    std::array<int32_t, kSeats> m_nPoints{};
    uint8_t m_bYakitori = 0;
    std::array<int32_t, kSeats> m_nYakitori{}; // points
    int32_t m_nYakibutaSeat = kNoSeat;
    std::array<int32_t, kSeats> m_nYakibuta{}; // thousands
    std::array<int32_t, kSeats> m_nFinalPoints{};
    uint8_t m_bUma = 0;
    std::array<int32_t, kSeats> m_nUma{};
    std::array<int32_t, kSeats> m_nScore{}; // thousands
};
