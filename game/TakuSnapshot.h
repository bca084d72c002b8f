#pragma once

#include "platform/ByteRewrite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The flat state of the whole table and match, 883,524 bytes, as the game
// file stores it. The bytes live on the heap: the record is far too large for
// a stack frame.
class CTakuSnapshot
{
public:
    static constexpr std::size_t kSize = 883524;

    // Where the parts stand.
    static constexpr std::size_t kMinHan = 0;
    static constexpr std::size_t kYakuMatrix = 4; // with the dora list, up to 65,046
    static constexpr std::size_t kCounters = 65048;
    static constexpr std::size_t kDeposit = 65076;
    static constexpr std::size_t kRoundCounters = 65108;
    static constexpr std::size_t kSeats = 65132;
    static constexpr std::size_t kSeatSize = 198576;
    static constexpr std::size_t kWall = 859436;
    static constexpr std::size_t kDiscardLog = 860056;
    static constexpr std::size_t kDiscardLogSize = 276;
    static constexpr std::size_t kPool = 860332;
    static constexpr std::size_t kEventKind = 860468;
    static constexpr std::size_t kWinEvent = 860472;
    static constexpr std::size_t kDrawEvent = 870368;
    static constexpr std::size_t kAbortEvent = 882688;
    static constexpr std::size_t kTail = 882696;
    // The end of what the table writes; the match part follows.
    static constexpr std::size_t kTableEnd = 882852;
    static constexpr std::size_t kMatch = 882852;
    static constexpr std::size_t kMatchSize = 672;

    CTakuSnapshot() : m_Data(kSize, 0) {}

    std::span<uint8_t> Bytes() { return m_Data; }
    std::span<const uint8_t> Bytes() const { return m_Data; }
    std::span<uint8_t> Part(std::size_t offset, std::size_t size) { return Bytes().subspan(offset, size); }
    std::span<const uint8_t> Part(std::size_t offset, std::size_t size) const
    {
        return Bytes().subspan(offset, size);
    }
    std::span<uint8_t> Seat(int seat)
    {
        return Part(kSeats + kSeatSize * static_cast<std::size_t>(seat), kSeatSize);
    }
    std::span<const uint8_t> Seat(int seat) const
    {
        return Part(kSeats + kSeatSize * static_cast<std::size_t>(seat), kSeatSize);
    }

    bool operator==(const CTakuSnapshot& other) const = default;

private:
    std::vector<uint8_t> m_Data;
};

// A seat's part of the table snapshot on its own: 198,576 bytes on the heap.
class CPlayerSnapshot
{
public:
    static constexpr std::size_t kSize = CTakuSnapshot::kSeatSize;

    CPlayerSnapshot() : m_Data(kSize, 0) {}

    std::span<uint8_t> Bytes() { return m_Data; }
    std::span<const uint8_t> Bytes() const { return m_Data; }

    bool operator==(const CPlayerSnapshot& other) const = default;

private:
    std::vector<uint8_t> m_Data;
};

// What the table's last in-place rewrite of a snapshot wrote, for each part
// it writes on its own: the head before the seats, the four seats and the
// tail after them. The maps belong to one snapshot buffer; when the buffer is
// replaced they must be forgotten.
struct CTakuSnapshotMaps
{
    platform::CRewriteMap head;
    std::array<platform::CRewriteMap, 4> seat;
    platform::CRewriteMap tail;

    void Forget()
    {
        head.Forget();
        for (platform::CRewriteMap& m : seat)
            m.Forget();
        tail.Forget();
    }
};
