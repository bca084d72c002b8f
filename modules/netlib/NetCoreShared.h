#pragma once

// What the parts of the network core share: the limits a host keeps and the
// small helpers on blocks and player data that the client, the host's groups,
// its entry pool, its policy and the transport all use. Internal to the core.

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/NetCore.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <span>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace netlib
{
namespace core
{
constexpr char kProbe[] = "TVNETPROBE";
constexpr char kProbeAnswer[] = "TVNETHOST";
constexpr uint8_t kGroupKindGame = 4;
constexpr uint8_t kGroupKindFree = 5;
constexpr uint8_t kGroupKindComputer = 6;
constexpr uint8_t kTypeHuman = 2;
constexpr uint8_t kTypeComputer = 3;
constexpr uint8_t kTypeProxy = 7;
constexpr std::size_t kSeats = 4;
constexpr std::size_t kPasswordOffset = 12;
constexpr std::size_t kPasswordSize = 16;

// The limits a host keeps against peers that misbehave, all in one place.
// Open connections, in all and from one address. With either full, the
// oldest connection without a proven entry gives way to a new one.
constexpr std::size_t kMaxConnections = 256;
constexpr std::size_t kMaxConnectionsPerAddress = 16;
// Joined players whose entry is not proven yet hold no player slot, only a
// place among the waiting entries, of which there are so many in all and
// from one address.
constexpr std::size_t kMaxPendingEntries = 32;
constexpr std::size_t kMaxPendingEntriesPerAddress = 4;
// From connect to the join (the hello and the join are machine work), and
// from connect to a proven entry (a person may type a password or two).
constexpr uint32_t kHandshakeMs = 10000;
constexpr uint32_t kEntryMs = 60000;
// A proof is machine work on both sides (a person typing a password again
// takes longer): in a full pool, an entry that has waited longer than this
// gives its place to a new join, as a full connection table gives way, unless
// a person sits at its password prompt. A client keeps its connection alive
// with a ping every second: an entry not heard from for longer than the
// silence time gives way at once.
constexpr uint32_t kEntryProofMs = 10000;
constexpr uint32_t kEntrySilentMs = 3000;
// What waits for one peer. A receiver's queue is its own: what others sent
// it (chat lines, events about other players and groups) may make up so much
// of it; past that the events are folded into the latest state and the chat
// lines of the senders that hold most of it are dropped, down to half. The
// queue decides what the peer reads next (its own match first, the others
// in turn), so only so little of it is sealed ahead of the socket (sealed
// bytes keep their order and can no longer be dropped), one message more at
// most, and the system keeps only so little of it unsent: a player's next
// move waits behind about one message of others, whatever they send. A
// peer whose output waits and that takes none of it for the stall time is
// not reading and is cut; so is one whose own output passes the hard cap,
// far above what an honest peer ever holds (a burst of records and rules is
// some 100 KB, a match's packets a few KB a move).
constexpr std::size_t kMaxDroppableOutput = 64 * 1024;
// Reads of 16 KB from one peer in each round of the host's thread.
constexpr int kReadsPerRound = 4;
constexpr std::size_t kSealAhead = 2 * 1024;
constexpr std::size_t kKernelUnsent = 4 * 1024;
// What others send a peer goes only into a link that holds no more than
// this of what the peer has not read, and what of it may be dropped (chat
// lines, news of others) at this pace at most, so much at once: it never
// fills a slow peer's link ahead of its own match. A person reads a few
// lines a minute; what is over the pace waits, is folded or dropped.
constexpr std::size_t kOthersIntoLink = 2 * 1024;
constexpr std::size_t kOthersPerSecond = 16 * 1024;
constexpr std::size_t kOthersAtOnce = 16 * 1024;
// How soon the host looks again at a connection whose output waits for
// that pace.
constexpr int kOthersPaceLookMs = 20;
constexpr std::size_t kMaxQueuedOutput = 4 * 1024 * 1024;
constexpr uint32_t kOutputStallMs = 10000;
// A sealed frame's length word and tag, beside its plain bytes.
constexpr std::size_t kFrameOverhead = 4 + kTagSize;
// A master's choice seats the chosen at once; the master's program confirms
// it as soon as it reads the answer (the person chose before the request), a
// message box on its screen perhaps delaying it. A choice not confirmed in
// this time is dissolved and its players are free again; the master's next
// choice then waits as long, twice as long after each further lapse (up to
// sixteen times).
constexpr uint32_t kMasterConfirmMs = 20000;
constexpr uint32_t kMostLapsedChoiceDoublings = 4;
// The same holds for the other entries of the master's address, which could
// otherwise take turns holding the same players. A master's program cancels
// its choice at once when it cannot read the chosen players: one that cancels
// later than a quarter of the confirmation time held its chosen as a lapse
// does, and counts as one. Lapses are forgotten after a while without one,
// and a master's own once its group starts a match.
constexpr uint32_t kForgetLapsesMs = 600000;
constexpr std::size_t kMaxLapsedAddresses = 4096;
// Players that a choice held without a match let go go first, for a while, to
// the masters refused them meanwhile (and to themselves, when they asked to
// choose), not to whoever asks first, which would be the holder's partner.
// Each address has its share of those masters, and one whose choice let the
// player go is not among them meanwhile, nor are the other entries of its
// address: a crowd of entries that choose and cancel at once would otherwise
// hand the player round among themselves.
constexpr uint32_t kFreedFirstMs = 15000;
constexpr std::size_t kMaxHeldAskers = 8;
// Among those masters, the player goes to the one refused longest ago that
// still asks (a person asks again within a few seconds of a refusal, its text
// read), not to whichever asks first, which would be one that asks over and
// over. One that asks again sooner than a person does goes to the back of
// the line each time, as at entry.
constexpr uint32_t kChoiceRetryMs = 6000;
constexpr uint32_t kChoiceSoonestRetryMs = 500;
// Those that ask as a person does (a person reads the refusal and chooses
// again: a few asks in ten seconds) go before those that ask over and over,
// whenever these came, and one of them takes the place of such an asker in
// a full line: holders at many addresses, each asking every half second or
// so, would otherwise all stand ahead of a person who came a moment later,
// and each hold him in turn.
constexpr uint32_t kChoiceAskWindowMs = 10000;
constexpr std::size_t kChoiceAsksAsAPerson = 4;
// Choices of a player that ended without a match may hold him so long in
// such a time, whoever's they were (one cancel in time never reaches it,
// two may); past that, the next choice of him is
// dissolved unless its master confirms it at once (its program does so as
// soon as it reads the answer) and starts its match soon after (its program
// does so once its chosen have answered), so that holders at many
// addresses, taking turns, cannot keep him from a master in line.
constexpr uint32_t kMostHeldWithoutMatchMs = 5000;
constexpr uint32_t kHeldWithoutMatchWindowMs = 60000;
constexpr uint32_t kHeldConfirmMs = 2000;
constexpr uint32_t kHeldStartMs = 3000;
// Once its chosen have answered, a master's program starts its match on its
// own: it asks for the players' records, sends its own to the group once
// they came, and starts once the host took it, each step as soon as it reads
// the host's answer. The time it takes between those answers and its next
// step is its own: so much of it in all (kHeldStartMs for a choice of a
// player held long), past which the choice is dissolved as one never
// started, rather than after the whole minute; besides, what the host had
// waiting for it at each answer may take its time to arrive, at a slow
// link's pace, up to so much of it. What others make the host wait for (a
// chosen player's answer, a record still coming) is not the master's.
constexpr uint32_t kMasterOwnStartMs = 10000;
// A match its master breaks up before it is over, within so long of its
// start, held its players as a choice without a match does: the masters
// refused them meanwhile have them first (holders that start and break up at
// once would otherwise hand a player round among themselves).
constexpr uint32_t kShortMatchMs = 60000;
constexpr std::size_t kSlowLinkBytesPerMs = 25;
constexpr std::size_t kMostStartTransferBytes = 128 * 1024;
// Let go again, such a player waits for the first in line only a moment (a
// person's program asks again within a few seconds, but holders at many
// addresses, each asking just often enough to keep its place, would each
// make him wait that long): then he goes to the first of the line that asks,
// those that ask over and over still last. One he went past so keeps its
// claim the next time, as a person's program at the head of the line may
// well not ask within the moment.
constexpr uint32_t kHeldClaimMs = 1000;
// The choices that the masters of one address may cancel before their match
// starts in a minute; past that, the address's next choice waits. A person
// cancels a choice now and then; a crowd that chooses and cancels over and
// over would otherwise hold the chosen between its turns.
constexpr std::size_t kChoiceCancelsPerAddress = 4;
constexpr uint32_t kChoiceCancelWindowMs = 60000;
// The game's message that a match is over, as the message code of a game
// packet (at offset 24 of its head): the master's, to its group, tells the
// library that the group's match is over.
constexpr uint32_t kMatchOverMessage = 74;
constexpr std::size_t kGamePacketMessageAt = 24;
// Record requests waiting for a member still entering, per player and in all.
constexpr std::size_t kMaxPendingRecvPerPlayer = 4;
constexpr std::size_t kMaxPendingRecv = 64;
// After each wrong password from an address, and each of its entries that
// ended unproven other than by the host's verdict (run out its deadline, gave
// way in a full pool or table, or closed by the peer), joins from it wait
// twice as long as after the one before, up to the longest wait.
constexpr uint32_t kFirstEntryPenaltyMs = 1000;
constexpr uint32_t kLongestEntryPenaltyMs = 60000;
constexpr std::size_t kMaxPenalisedAddresses = 4096;
constexpr uint32_t kForgetEntryFailuresMs = 600000;
// For as long as its failures are remembered, an address takes only a free
// place among the waiting entries, no one else's: a flood's addresses, each
// failing once, would otherwise take every place that gives way to newcomers.
constexpr auto kNoOnesPlaceAfterFailure = std::chrono::milliseconds(kForgetEntryFailuresMs);
// A free place among the waiting entries goes to the address refused longest
// ago that tries again (within the retry time: a person's client tries again
// a second or two after the refusal, its text read), not to whichever join
// comes first, which would be a flood's that tries again at once. An address
// that stops trying holds no place free for longer than that. One that tries
// again sooner than a person does goes to the back of the line each time: a
// flood that retries at once takes the places nobody else waits for, while
// newcomers who came after it go first. So many addresses wait in the line
// at most.
constexpr uint32_t kLineRetryMs = 3000;
constexpr uint32_t kLineSoonestRetryMs = 500;
constexpr std::size_t kMaxLine = 1024;
// Connections the system keeps for the host until it takes them, as many as
// its table holds: a burst of joins does not drop a person's connect, which
// would then wait for the system's retry a second or more later.
constexpr int kListenBacklog = static_cast<int>(kMaxConnections);
// A returning player's address: one from which a player played a match (sat
// at it for a couple of minutes after it started) or stayed in the session
// for five minutes; entering alone earns nothing, or a flood's addresses
// would buy the status with a throwaway character each. Both take a player
// slot for minutes per address, so filling the memory takes hours of the
// host's slots. Such addresses are remembered for a week, so many at most;
// when the memory is full, an address that only stayed is forgotten before
// one that played, and among those the one unused longest. In a full pool a
// join from one takes the place of an entry from an address never seen.
constexpr uint32_t kReturningStayMs = 5 * 60000;
constexpr uint32_t kReturningPlayMs = 2 * 60000;
constexpr std::size_t kMaxReturningAddresses = 16384;
constexpr auto kForgetReturningAddress = std::chrono::hours(24 * 7);
constexpr uint8_t kReturningNone = 0;
constexpr uint8_t kReturningStayed = 1;
constexpr uint8_t kReturningPlayed = 2;
// How often the host looks at the players in the session for what their
// addresses have earned.
constexpr auto kNoteReturningEvery = std::chrono::milliseconds(100);

inline uint32_t Get32(const std::vector<uint8_t>& b, std::size_t off)
{
    if (off + 4 > b.size())
        return 0;
    return static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
           static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
}

inline void Put32(std::vector<uint8_t>& b, std::size_t off, uint32_t v)
{
    if (b.size() < off + 4)
        b.resize(off + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t Get32(const std::vector<uint8_t>& b, cvblock::Word field) { return Get32(b, field.at); }
inline void Put32(std::vector<uint8_t>& b, cvblock::Word field, uint32_t v) { Put32(b, field.at, v); }

inline std::vector<uint8_t> Block(uint32_t code, std::size_t size)
{
    std::vector<uint8_t> b(size, 0);
    Put32(b, 0, code);
    return b;
}

inline std::string Text(const char* s, std::size_t limit = kMaxWireName)
{
    if (!s)
        return {};
    return std::string(s, strnlen(s, limit));
}

// The password bytes of a player data block never leave the process and are
// not taken from a peer.
inline void ClearPassword(uint8_t* data) { std::memset(data + kPasswordOffset, 0, kPasswordSize); }

// The events that tell a client of a player and of a group's member.
inline CWireMsg PlayerEvent(uint32_t id, const std::string& name, const std::string& comment,
                            std::span<const uint8_t> data)
{
    CWireMsg ev;
    ev.type = WireType::Event;
    ev.event = EventKind::AddPlayer;
    ev.a = id;
    ev.name = name;
    ev.comment = comment;
    ev.data.assign(data.begin(), data.end());
    return ev;
}

inline CWireMsg MemberEvent(uint32_t player, uint32_t group)
{
    CWireMsg ev;
    ev.type = WireType::Event;
    ev.event = EventKind::AddMember;
    ev.a = player;
    ev.b = group;
    return ev;
}

// The commands a player sends to other players and groups; every other
// command a client receives is the library's or the host's own.
inline bool PlayerCode(uint32_t code)
{
    switch (code)
    {
    case CVCMD_CHAT:
    case CVCMD_REJECT:
    case CVCMD_MASTER_SET:
    case CVCMD_ASSIST_SET:
    case CVCMD_WATCH:
    case CVCMD_WATCH_RES:
    case CVCMD_WATCHEND:
    case CVCMD_WATCHEND_RES:
    case CVCMD_GAMESTART:
    case CVCMD_GAMESTART_RES:
    case CVCMD_GAMEPACKET:
    case CVCMD_SENDUD:
        return true;
    default:
        return false;
    }
}

using PlayerField = cvblock::PlayerData;
static_assert(PlayerField::kSize == kWirePlayerData);

// A text field of a player data block, up to its terminator.
inline std::string FieldText(const uint8_t* data, cvblock::Bytes field)
{
    return Text(reinterpret_cast<const char*>(data + field.at), field.size);
}

// A peer's name or comment reaches lists, logs and terminals as one line of
// printable text: a control byte becomes a space. Every CP932 trail byte is
// 0x40 or above and never 0x7F, so no character is split.
inline void KeepPrintable(uint8_t* data, cvblock::Bytes field)
{
    for (std::size_t i = field.at; i < field.at + field.size && data[i] != 0; ++i)
        if (data[i] < 0x20 || data[i] == 0x7F)
            data[i] = ' ';
}

inline void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

inline bool WriteAll(int fd, const uint8_t* data, std::size_t n,
                     std::chrono::steady_clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t w = send(fd, data + done, n - done, MSG_NOSIGNAL);
        if (w > 0)
        {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLOUT, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1)
            return false;
    }
    return true;
}

inline std::filesystem::path HostKeyFile(const std::string& folder)
{
    return std::filesystem::path(folder) / "host-identity";
}
inline std::filesystem::path PinFile(const std::string& folder)
{
    return std::filesystem::path(folder) / "known-hosts";
}
} // namespace core
} // namespace netlib
