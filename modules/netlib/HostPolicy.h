#pragma once

// The host's policy on what it sends, beside the transport: what a command
// costs its sender and when it is refused, whose budget pays, and what a
// receiver's full output queue drops. The host's core asks these rules for
// every command it answers, relays or broadcasts; the rules themselves know
// nothing of sockets.

#include "modules/netlib/NetWire.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace netlib
{
// Internal library requests of a client to the host's library.
constexpr uint32_t kLibRemoveMember = 0xF0000015u;
constexpr uint32_t kLibDeleteGroup = 0xF0000016u;
constexpr uint32_t kLibLeaveGroup = 0xF000000Cu;
constexpr uint32_t kLibSetPlayerData = 0xF0000003u;
constexpr uint32_t kLibMasterAck = 0xF0000018u;
constexpr uint32_t kLibMaster = 0xF0000019u;

// What the host makes of a remote player's command once it may send it at
// all, by what it costs:
// - Relay: passed on to others (game packets, a master's start, an
//   assistant, a packet for the host's service, a member's answer to its
//   master); its cost is known before it goes, and it is refused when that
//   would take its sender's address over its budget.
// - Creates: makes the host send something new (a master request, a change
//   of player data, a chat line, a watch request, a record, a proxy, a
//   verdict); refused while its sender's address is over its budget.
// - Ends: ends or answers something under way (leaving a group, a break-up,
//   the end of watching, a master's answer to a spectator, a confirmation,
//   going on with the group); done even over the budget, as refusing it
//   would hold others. Each is bounded by what it ends.
// Whatever any of them makes the host send, answers and session events
// included, is charged to its sender's address once it is sent.
enum class CommandCost
{
    Relay,
    Creates,
    Ends,
};
CommandCost CostOf(uint32_t code, const std::vector<uint8_t>& block);

// What the host passes on or sends for the players of one address: so many
// bytes at once, and as much again over each refill time. Every entry of the
// address draws on the one budget. A charge may take an address past its
// budget (a broadcast is charged once it is out); what is spent drains at
// the budget's rate.
class CSendBudgets
{
public:
    using Clock = std::chrono::steady_clock;

    CSendBudgets(std::size_t burst, uint32_t refillMs) : m_burst(burst), m_refillMs(refillMs) {}

    // Whether the address has spent its whole budget.
    bool Over(uint32_t address, Clock::time_point now);
    // Whether spending so many bytes now keeps the address within its budget.
    bool Room(uint32_t address, std::size_t bytes, Clock::time_point now);
    // Charges the bytes; true when this took the address over its budget
    // from within it (the moment to log it once).
    bool Charge(uint32_t address, std::size_t bytes, Clock::time_point now);
    // Forgets the addresses whose spending has drained away.
    void ForgetDrained(Clock::time_point now);
    std::size_t Spent(uint32_t address, Clock::time_point now);

private:
    struct CBudget
    {
        std::size_t spent = 0;
        Clock::time_point at{};
        bool over = false;
    };
    CBudget& Drained(uint32_t address, Clock::time_point now);

    std::size_t m_burst;
    uint32_t m_refillMs;
    std::map<uint32_t, CBudget> m_budgets;
};

// What a message waiting for one receiver is to that receiver.
enum class OutKind : uint8_t
{
    // Its own: answers to it, its entry, the packets and events of its own
    // match, events about itself, the host's verdicts. Never dropped.
    Own,
    // Another's chat line or a player's verdict: dropped first, those of the
    // sender that holds most of the queue before the others'.
    Chat,
    // A session event about other players and groups: folded into the
    // latest state (a group or player that came and went is never heard
    // of; of a player's data only the latest change is kept).
    Event,
};

// One message waiting for a receiver, not yet sealed: until it is, it may be
// dropped or folded without breaking the sealed stream's order.
struct COutMsg
{
    std::vector<uint8_t> plain; // the encoded wire message
    OutKind kind = OutKind::Own;
    // The address of the player that sent it, when another's: whose chat
    // lines go first from a full queue, and whose share of the receiver's
    // own messages it counts toward (0: the host's, or the receiver's own).
    uint32_t sender = 0;
    // An event's kind and subjects (player or group in a, group of a member
    // change in b); the sending player of a command.
    bool event = false;
    EventKind what = EventKind::AddPlayer;
    uint32_t a = 0;
    uint32_t b = 0;
};

// A connection's messages waiting to be sealed, in order.
class COutQueue
{
public:
    void Push(COutMsg msg);
    bool Empty() const { return m_items.empty(); }
    const COutMsg& Front() const { return m_items.front(); }
    void Pop();
    void Clear();
    // Plain bytes waiting, in all and of the messages that may go.
    std::size_t Bytes() const { return m_bytes; }
    std::size_t Droppable() const { return m_droppable; }
    // Folds the events that may be folded, then drops chat lines, those of
    // the sender holding most of them first, until the droppable part is at
    // most keep bytes (or nothing more may go). What stays keeps its order.
    void Trim(std::size_t keep);
    // Whether the droppable part passed the cap, beyond what the last trim
    // could not take away (so that a queue of events that cannot be folded
    // is not folded again at each message).
    bool OverCap(std::size_t cap) const { return m_droppable > cap + m_stuck; }
    // The receiver's own messages that the sender's players sent it, waiting.
    std::size_t OwnFrom(uint32_t sender) const;
    // Whether the sender holds its fair share of the receiver's own messages
    // or more: the share of all others' own messages that may wait (in all)
    // among the senders that have some waiting, the sender counted, and at
    // least the least share each. Its further messages to the receiver wait.
    bool HoldsShare(uint32_t sender, std::size_t inAll, std::size_t least) const;

private:
    void Fold();
    void Remove(const std::vector<bool>& gone);
    // Counts the message in (+1) or out (-1) of the queue's figures.
    void Count(const COutMsg& m, int sign);

    std::deque<COutMsg> m_items;
    std::size_t m_bytes = 0;
    std::size_t m_droppable = 0;
    std::size_t m_stuck = 0;
    std::map<uint32_t, std::size_t> m_ownFrom;
    // Changes of each player's data waiting: only the latest is kept.
    std::map<uint32_t, std::size_t> m_dataChanges;
};
} // namespace netlib
