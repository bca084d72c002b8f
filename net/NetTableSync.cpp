/*
 * Sends a table change as a series of messages, one per call of SendTableData. Start stores the
 * mask of changed parts, Choose picks the next message and the bits it covers, and those bits are
 * cleared once the sender accepts it. The caller repeats the call until it returns true.
 */
#include "net/NetTableSync.h"

#include "net/GamePayloads.h"
#include "net/NetMsgCodes.h"

namespace
{
constexpr int kSyncSeats = 4;
constexpr int kDeposit = 4;
constexpr uint32_t kAnyRiver = kLayerRiver * 0xF;

// The message chosen for the pending mask and the bits it carries.
struct Choice
{
    NetTableMessage message;
    // Stays 0 when no pending bit has a message for the given seat order.
    uint32_t bits = 0;
};

void FillSeat(NetTableMessage& m, const CTableCopy& view, int seat)
{
    const SeatCopy& s = view.seat[static_cast<std::size_t>(seat)];
    m.seat = seat;
    m.hand = s.hand;
    m.melds = s.melds;
    m.riichi = s.riichi;
    m.sticks = s.sticks;
}

Choice Choose(uint32_t pending, const CTableCopy& view, const std::array<int, 4>& seatAtPosition)
{
    Choice c;
    NetTableMessage& m = c.message;
    for (int seat : seatAtPosition)
    {
        // A seat outside 0-3 would make the shifts and the seat index below invalid.
        if (seat < 0 || seat >= kSyncSeats)
            continue;
        const uint32_t hand = kLayerHand << seat;
        const uint32_t river = kLayerRiver << seat;
        const uint32_t riichi = kLayerRiichi << seat;
        const uint32_t sticks = kLayerSticks << seat;
        if (!(pending & (hand | river | riichi | sticks)))
            continue;
        FillSeat(m, view, seat);
        if (pending & hand)
        {
            if (pending & kAnyRiver)
            {
                // Finds the lowest seat with a pending river, which may differ from the hand's
                // seat: hand 2 and river 0 travel together. The test above guarantees that the
                // loop ends.
                int r = 0;
                while (!(pending & (kLayerRiver << r)))
                    ++r;
                m.code = NMSG_SHOPAI_KAWA;
                m.riverSeat = r;
                m.river = view.seat[static_cast<std::size_t>(r)].river;
                c.bits = hand | (kLayerRiver << r);
            }
            else if (pending & kLayerWall)
            {
                m.code = NMSG_SHOPAI_YAMA;
                m.wall = view.wall;
                c.bits = hand | kLayerWall;
            }
            else
            {
                m.code = NMSG_SHOPAI;
                c.bits = hand;
            }
        }
        else if (pending & river)
        {
            m.code = NMSG_KAWA;
            m.river = view.seat[static_cast<std::size_t>(seat)].river;
            c.bits = river;
        }
        else if (pending & riichi)
        {
            m.code = NMSG_REACH;
            c.bits = riichi;
        }
        else
        {
            m.code = NMSG_TENBOU;
            c.bits = sticks;
        }
        return c;
    }
    if (pending & kLayerPot)
    {
        m.code = NMSG_TENBOU;
        // Seat 4, one past the players, marks the pot's value.
        m.seat = kDeposit;
        m.sticks.value = view.pot;
        c.bits = kLayerPot;
    }
    else if (pending & kLayerWall)
    {
        m.code = NMSG_YAMA;
        m.wall = view.wall;
        c.bits = kLayerWall;
    }
    else if (pending & kLayerRoundRefresh)
    {
        m.code = NMSG_KYOKU;
        m.round = view.round;
        c.bits = kLayerRoundRefresh;
    }
    else if (pending & kLayerDeposit)
    {
        m.code = NMSG_REACH_KYO;
        m.reachSticks = view.reachSticks;
        c.bits = kLayerDeposit;
    }
    return c;
}
} // namespace

void CNetTableSync::Start(int result, int value, uint32_t mask)
{
    m_bRunning = true;
    m_bFinished = false;
    m_nHeldResult = result;
    m_nHeldValue = value;
    m_nHeldMask = mask;
    // Bits without a message are dropped here.
    m_nPending = mask & kKnownBits;
}

// Also releases the hold, which Start leaves alone.
void CNetTableSync::Reset() { *this = CNetTableSync(); }

bool CNetTableSync::SendTableData(uint32_t to, const CTableCopy& view,
                                  const std::array<int, 4>& seatAtPosition, int step, const Sender& send)
{
    if (m_bHold)
    {
        m_bRunning = m_bFinished = false;
        return true;
    }
    Choice c;
    if (m_nPending)
        c = Choose(m_nPending, view, seatAtPosition);
    // Seat bits of a seat the order does not show have no message.
    if (m_nPending && !c.bits)
        m_nPending = 0;
    if (m_nPending)
    {
        const uint32_t left = m_nPending & ~c.bits;
        c.message.step = step;
        // The code must change before packing, as the message is packed with it. With hands 0 and
        // 1 and river 0 pending in seat order, the first message is 15 and the last 7 turned into
        // 16.
        if (!left)
            c.message.code = NetFinishingCode(c.message.code);
        const std::vector<uint8_t> payload = PackTableMessage(c.message);
        if (send(to, c.message.code, payload))
        {
            m_nPending = left;
            m_bFinished = left == 0;
        }
        // False even after the last message; the next call reports the end.
        return false;
    }
    // Reached when no message carried a finishing code, for example with an empty mask. A refused
    // send is tried again in the next call.
    if (!m_bFinished)
    {
        NetTableMessage m;
        m.code = NMSG_MJDATAFINISH;
        m.step = step;
        if (send(to, m.code, PackTableMessage(m)))
            m_bFinished = true;
        return false;
    }
    m_bRunning = m_bFinished = false;
    return true;
}
