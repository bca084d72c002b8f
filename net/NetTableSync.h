#pragma once

#include "engine/TableCopy.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// The master's table synchronisation: after a table step it sends the parts
// of its table view that changed, one message per frame, the last under its
// finishing code, before the game sequence sees the step's outcome. A hand
// change goes together with a pending river or wall change in one message.
class CNetTableSync
{
public:
    // Sends one game message (code, payload) to the destination (0: the
    // group); false when the library refused it.
    using Sender = std::function<bool(uint32_t to, int code, std::span<const uint8_t> payload)>;

    // The change mask bits that have a message.
    static constexpr uint32_t kKnownBits = 0x0F7FFFFF;

    // Starts a synchronisation of the mask, holding the table step's result
    // and value for the game sequence.
    void Start(int result, int value, uint32_t mask);
    bool IsRunning() const { return m_bRunning; }
    // While the game sequence sends the table itself, no message goes out.
    void SetHold(bool hold) { m_bHold = hold; }

    // One message to the destination. The seats are taken in the order the
    // master shows them (its own first). A message the library refuses keeps
    // its bits and is chosen again in the next call. True once the
    // synchronisation has ended.
    bool SendTableData(uint32_t to, const CTableCopy& view, const std::array<int, 4>& seatAtPosition, int step,
                       const Sender& send);

    uint32_t GetPending() const { return m_nPending; }
    int GetHeldResult() const { return m_nHeldResult; }
    int GetHeldValue() const { return m_nHeldValue; }
    uint32_t GetHeldMask() const { return m_nHeldMask; }
    void Reset();

private:
    bool m_bRunning = false;
    bool m_bFinished = false;
    bool m_bHold = false;
    uint32_t m_nPending = 0;
    int m_nHeldResult = 0;
    int m_nHeldValue = 0;
    uint32_t m_nHeldMask = 0;
};
