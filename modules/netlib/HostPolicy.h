#pragma once

// The host's policy on what it sends, beside the transport: what a command
// costs its sender and when it is refused, whose budget pays, and what a
// receiver's full output queue drops. The host's core asks these rules for
// every command it answers, relays or broadcasts; the rules themselves know
// nothing of sockets.

#include "modules/netlib/NetWire.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace netlib
{
// The policy's limits, beside the core's others.
namespace core
{
// What one address's remote players make the host send (what they pass on
// to others or to the host's session, the answers they get and the session
// events they cause, each receiver counted, the copies for a table's
// spectators apart, see below): so many bytes at once, and as much again
// over each refill time; the host's own players pay nothing. The packets of matches (game packets,
// starts and the answers to them, assistants, packets for the host's
// service) and what they make the host send draw on a budget of their own,
// so that a chat flood from behind the same router never holds its players'
// tables. Headless programs playing without pause, master, three players
// and five spectators all behind one address, had the host send 1.1 MB a
// second for their match (1.6 MB in the busiest second, never more than
// 75 KB spent at once against this budget) and 70 KB for the rest at once:
// a refused packet stops its table until its players' time-outs (up to
// 45 s), so each budget keeps ahead of that. A relay whose copies for the
// players would go over is refused; other commands are refused once the
// address is over, except those that only end or answer something (see
// CostOf).
constexpr std::size_t kRelayBudgetBytes = 1024 * 1024;
constexpr uint32_t kRelayRefillMs = 2000;
constexpr std::size_t kMatchBudgetBytes = 4 * 1024 * 1024;
constexpr uint32_t kMatchRefillMs = 2000;
// The copies of a table's packets for its spectators (its master's
// catch-ups of joining spectators included) are charged to the sender too,
// to a budget of their own as large as that for matches: so much at once,
// as much again over each refill time. However many watch, from however
// many addresses, a copy that does not fit ends that spectator's watching
// (it may ask again and is caught up) instead of having the table's own
// packet refused; the players' copies alone draw on the budget for matches.
constexpr std::size_t kSpectatorCopiesBytes = kMatchBudgetBytes;
// Lines the host writes to its log about one player's refused commands: so
// many in each such time, the rest counted and named in one line after it,
// so that a flood of refused commands cannot fill the host's disk.
constexpr uint32_t kRefusalLines = 20;
constexpr uint32_t kRefusalLinesMs = 60000;
// So many lines in each such time, in all, say that an address went over
// its budget; the rest are counted and named in one line after it.
constexpr uint32_t kBudgetLines = 20;
// What other players' commands may make wait for a receiver as its own (its
// match's packets, a master's answers, records): so much in all, shared
// among the addresses that have some waiting, and at least the least share
// each. While a sender's address holds its share, its next command to that
// receiver waits at the host (its connection is not read meanwhile), so that
// a sender that never pauses slows itself, never gets the receiver cut. An
// honest match keeps a few KB waiting for a player who reads.
constexpr std::size_t kOwnFromOthers = 256 * 1024;
constexpr std::size_t kLeastOwnShare = 32 * 1024;
// A spectator is no player of the table it watches: its share holds the
// players of its table (their master) so long in a match at most, and all
// its spectators together so long, counted from the start of each match.
// Past that a spectator that still holds its share from them falls behind:
// the host ends its watching itself (the person may ask to watch again and
// is caught up), and the table plays on at its players' pace.
constexpr uint32_t kSpectatorHoldMs = 3000;
constexpr uint32_t kSpectatorsHoldMs = 5000;
// A spectator left behind reads the end of its watching only after what was
// sealed for it before, at its slow pace, and answers the table's packets
// meanwhile: its answers to that master are kept quietly so long, no
// command refused.
constexpr uint32_t kLeftBehindAnswersMs = 60000;
// Watch requests that the players of one address may put to masters in a
// minute: every request a master grants costs its table a catch-up, and a
// person asks a few times at most.
constexpr std::size_t kWatchAsksPerAddress = 6;
// What a spectator sends the master it watches: its answers to the table's
// packets, a reply or the end of a step (message codes 81 and 82 of a game
// packet), 104 bytes at most, and never more of them than the master sent
// it packets, so many ahead at most. Anything else, or more, is refused.
constexpr uint32_t kWatcherReply = 81;
constexpr uint32_t kWatcherSync = 82;
constexpr std::size_t kWatcherPacketBytes = 104;
constexpr uint32_t kWatcherAnswersAhead = 64;
constexpr uint32_t kWatchAskWindowMs = 60000;
constexpr std::size_t kMaxWatchAskAddresses = 4096;
} // namespace core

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

// ---- what a remote player may send, and where it goes ---------------------------

// The sender of a command as the policy sees it.
enum class SenderRole : uint8_t
{
    Entry,     // an entry still proving itself
    Lobby,     // a player in no match group, watching none
    Member,    // a member of a match group, not its master
    Master,    // a match group's master
    Spectator, // watching a match group, a member of none
};

// The phase of the group a member or master sits in (of the group a
// spectator watches): none in the lobby; forming until the master's choice
// is confirmed; its match running; over once the master's last game message
// went out.
enum class GroupPhase : uint8_t
{
    Lobby,
    Forming,
    Running,
    Over,
};

// What a command is sent to.
enum class TargetKind : uint8_t
{
    Host,   // the library or the host's session (0 or the host's id)
    Player, // a player that has entered
    Entry,  // a player still proving itself
    Group,
    None, // neither: a player or group that is gone, or never was
};

// What the rules need to know of a command's sender and target, read from
// the host's players and groups. "Own group" is the match group the sender
// is a member of.
struct CCommandFacts
{
    uint32_t from = 0;
    uint32_t to = 0;
    SenderRole role = SenderRole::Lobby;
    GroupPhase phase = GroupPhase::Lobby;
    TargetKind target = TargetKind::Host;
    bool targetIsOwnGroup = false;
    bool targetGroupIsMatch = false;  // a group of the match kind
    bool senderInTargetGroup = false; // a member or spectator of it
    bool senderWatchesTargetGroup = false;
    bool targetIsOwnMaster = false;
    bool targetAtOwnTable = false;      // a member or spectator of the own group
    bool targetIsWatchedMaster = false; // the master of a group the sender watches
    bool targetEndsWatching = false;    // its end of watching the own group waits for the master
    bool askedToWatch = false;          // the spectator an answer names asked to watch the own group
    // A player the sender chose: of its group still forming, or, back in the
    // lobby, of the choice it ended last without a match and not yet given
    // its verdict.
    bool targetOfOwnChoice = false;
    // The master whose table lately ended the sender's watching as one
    // fallen behind.
    bool targetLeftSenderBehind = false;
    // The sender watches a table whose master sent it packets it has not
    // answered yet (see kWatcherAnswersAhead).
    bool answersDue = false;
    // The people a send to the target group reaches besides the sender, of
    // those the host sends to (the library plays its computers).
    std::size_t groupMembers = 0;
    std::size_t groupSpectators = 0; // not members too
};

// The host's verdict on a remote player's command.
enum class Verdict : uint8_t
{
    Send,   // it goes on (budgets and fair shares permitting)
    Keep,   // the host keeps it quietly: a spectator's answer to its match's start
    Refuse, // not one a player sends there: dropped
};
// To the library or the host's session only its requests and answers, to
// players and groups only what a player sends them, to groups only those it
// belongs to, nothing to an entry still proving itself, and from such an
// entry only its answer to the host.
Verdict VerdictOf(uint32_t code, const CCommandFacts& f, const std::vector<uint8_t>& block);

// Whom a command reaches as a message of its own, besides its sender: the
// host's answers to it aside, and of a group's people only those the host
// sends to.
struct CReceivers
{
    bool host = false;       // the library or the host's session answers it
    bool target = false;     // the player it names
    bool master = false;     // the target group's master
    bool ownGroup = false;   // the people below are of the sender's own group, not the target
    bool members = false;    // the group's members
    bool spectators = false; // the group's spectators
};
CReceivers ReceiversOf(uint32_t code, const CCommandFacts& f);

// What passing a command on costs its sender's address: its bytes once for
// each receiver of a group send, every spectator's copy included (the
// host's session and a player count as one).
std::size_t RelayCost(uint32_t code, const CCommandFacts& f, std::size_t bytes);

// What the host passes on or sends for the players of one address: so many
// bytes at once, and as much again over each refill time. Every entry of the
// address draws on the one budget. A charge may take an address past its
// budget (a broadcast is charged once it is out); what is spent drains at
// the budget's rate.
// Lines of one kind that the host writes to its log: so many in each window,
// the rest counted, so that no flood fills the host's disk. Take says whether
// this line may be written; when a window has just ended, leftOut is the
// number of lines it kept back, to be named in one line (0 when none).
class CLogLines
{
public:
    using Clock = std::chrono::steady_clock;

    bool Take(Clock::time_point now, uint32_t limit, uint32_t windowMs, uint32_t& leftOut);

private:
    Clock::time_point m_at{};
    uint32_t m_logged = 0;
    uint32_t m_unlogged = 0;
};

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
    // Test hook: the time a whole budget takes to drain.
    void SetRefillTime(uint32_t ms) { m_refillMs = std::max<uint32_t>(ms, 1); }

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
    // match, events about itself, the host's verdicts. Never dropped, and
    // sent before everything else.
    Own,
    // Another's that may not be dropped but is not of the receiver's own
    // match: a spectator's packets to the master it watches, a request to
    // watch its table or its end. Sent after the receiver's own, in turn
    // with what other addresses sent it.
    Aside,
    // Another's chat line or a player's verdict: dropped first, those of the
    // sender that holds most of the queue before the others'.
    Chat,
    // A session event about other players and groups: folded into the
    // latest state (a group or player that came and went is never heard
    // of; of a player's data only the latest change is kept).
    Event,
};

// What a command makes its receiver hold: another's chat line may be
// dropped from a full queue; everything else is the receiver's own (a
// master's verdict on a player it chose too).
OutKind KindOf(uint32_t code, bool toItsSender);
// What a command of another player is to those it reaches: a spectator's
// packets and the requests of one that watches or asks to go aside, the
// rest as KindOf says.
OutKind KindOf(uint32_t code, const CCommandFacts& f);
// What a session event is to a receiver: its own when it concerns it (its
// group, itself), else one to fold into the latest state.
OutKind EventKindFor(bool concerned);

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

// A connection's messages waiting to be sealed. The receiver's own go first,
// in the order they came; everything else after them, the addresses that
// sent it taking turns, a message each, and the session events about others
// in a line of their own that takes its turn too. Nothing passes a session
// event that came before it (a receiver hears of a player or group before
// it reads what names them): an own message takes the events waiting before
// it along into its line, and another's command waits for the events before
// it. Each sender's messages keep their order.
class COutQueue
{
public:
    void Push(COutMsg msg);
    bool Empty() const { return m_count == 0; }
    // The message to seal next, and its removal.
    const COutMsg& Front() const;
    // Whether that is one of the receiver's own (or an event it goes after).
    bool FrontIsOwn() const { return Next() == kOwnLine; }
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
    // What the sender's players sent the receiver that may not be dropped
    // (its own and what goes aside), waiting.
    std::size_t OwnFrom(uint32_t sender) const;
    // Whether the sender holds its fair share of that or more: the share of
    // all that may wait (in all) among the senders that have some waiting,
    // the sender counted, and at least the least share each. Its further
    // messages to the receiver wait.
    bool HoldsShare(uint32_t sender, std::size_t inAll, std::size_t least) const;
    // Drops the receiver's own messages from the sender's players that wait
    // unsealed (for a spectator that watches no more).
    void DropOwnFrom(uint32_t sender);

private:
    struct CItem
    {
        COutMsg msg;
        uint64_t seq = 0;   // the order it came in
        bool first = false; // in the line of the receiver's own
        bool gone = false;
    };
    // The line served next: the own line, or the key of a line of others
    // (a sender's address, or kEventsLine).
    static constexpr uint64_t kEventsLine = uint64_t{1} << 32;
    static constexpr uint64_t kOwnLine = uint64_t{1} << 33;
    uint64_t Next() const;
    std::deque<CItem>& Line(uint64_t key);
    const std::deque<CItem>& Line(uint64_t key) const;
    void Place(CItem item);
    void Fold();
    // Takes the items marked gone out; the rest keep their lines and order.
    void Sweep();
    std::vector<CItem*> InOrder();
    // Counts the message in (+1) or out (-1) of the queue's figures.
    void Count(const COutMsg& m, int sign);

    std::deque<CItem> m_own;
    std::deque<CItem> m_events;
    std::map<uint32_t, std::deque<CItem>> m_senders;
    uint64_t m_nextSeq = 0;
    // The line of others served last, so that the next one takes its turn.
    uint64_t m_lastServed = kOwnLine;
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
    std::size_t m_droppable = 0;
    std::size_t m_stuck = 0;
    std::map<uint32_t, std::size_t> m_ownFrom;
    // Changes of each player's data waiting: only the latest is kept.
    std::map<uint32_t, std::size_t> m_dataChanges;
};
} // namespace netlib
