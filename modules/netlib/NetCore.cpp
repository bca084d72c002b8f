#include "modules/netlib/NetCore.h"

#include "modules/netlib/CvBlocks.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace netlib
{
namespace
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
// lines of the senders that hold most of it are dropped, down to half. Only
// so much of the queue is sealed ahead of the socket, as sealed bytes can no
// longer be dropped. A peer whose output waits and that takes none of it for
// the stall time is not reading and is cut; so is one whose own output
// passes the hard cap, far above what an honest peer ever holds (a burst of
// records and rules is some 100 KB, a match's packets a few KB a move).
constexpr std::size_t kMaxDroppableOutput = 64 * 1024;
// Reads of 16 KB from one peer in each round of the host's thread.
constexpr int kReadsPerRound = 4;
constexpr std::size_t kSealAhead = 32 * 1024;
constexpr std::size_t kKernelUnsent = 32 * 1024;
constexpr std::size_t kMaxQueuedOutput = 4 * 1024 * 1024;
constexpr uint32_t kOutputStallMs = 10000;
// A sealed frame's length word and tag, beside its plain bytes.
constexpr std::size_t kFrameOverhead = 4 + kTagSize;
// What one address's remote players make the host send (what they pass on
// to others or to the host's session, the answers they get and the session
// events they cause, each receiver counted): so many bytes at once, and as
// much again over each refill time; the host's own players pay nothing. A
// match's heaviest moments (records, rules and faces to three players) take a
// fraction of the bytes at once: headless programs playing without pause,
// master, three players and five spectators all behind one address, never
// had more than 70 KB spent at once. A refused packet stops its table until
// the no-communication time, so the budget keeps far ahead of that, with
// room for more players behind the same router. The copies of a master's
// packets to its spectators are the spectators' own and cost the master
// nothing. A relay that would go over
// is refused; other commands are refused once the address is over, except
// those that only end or answer something (see CostOf).
constexpr std::size_t kRelayBudgetBytes = 1024 * 1024;
constexpr uint32_t kRelayRefillMs = 2000;
// Lines the host writes to its log about one player's refused commands: so
// many in each such time, the rest counted and named in one line after it,
// so that a flood of refused commands cannot fill the host's disk.
constexpr uint32_t kRefusalLines = 20;
constexpr uint32_t kRefusalLinesMs = 60000;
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
constexpr uint32_t kFreedFirstMs = 15000;
constexpr std::size_t kMaxHeldAskers = 8;
// Watch requests that the players of one address may put to masters in a
// minute: every request a master grants costs its table a catch-up, and a
// person asks a few times at most.
constexpr std::size_t kWatchAsksPerAddress = 6;
constexpr uint32_t kWatchAskWindowMs = 60000;
constexpr std::size_t kMaxWatchAskAddresses = 4096;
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

uint32_t Get32(const std::vector<uint8_t>& b, std::size_t off)
{
    if (off + 4 > b.size())
        return 0;
    return static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
           static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
}

void Put32(std::vector<uint8_t>& b, std::size_t off, uint32_t v)
{
    if (b.size() < off + 4)
        b.resize(off + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& b, cvblock::Word field) { return Get32(b, field.at); }
void Put32(std::vector<uint8_t>& b, cvblock::Word field, uint32_t v) { Put32(b, field.at, v); }

std::vector<uint8_t> Block(uint32_t code, std::size_t size)
{
    std::vector<uint8_t> b(size, 0);
    Put32(b, 0, code);
    return b;
}

std::string Text(const char* s, std::size_t limit = kMaxWireName)
{
    if (!s)
        return {};
    return std::string(s, strnlen(s, limit));
}

// The password bytes of a player data block never leave the process and are
// not taken from a peer.
void ClearPassword(uint8_t* data) { std::memset(data + kPasswordOffset, 0, kPasswordSize); }

// The events that tell a client of a player and of a group's member.
CWireMsg PlayerEvent(uint32_t id, const std::string& name, const std::string& comment,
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

CWireMsg MemberEvent(uint32_t player, uint32_t group)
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
bool PlayerCode(uint32_t code)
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
std::string FieldText(const uint8_t* data, cvblock::Bytes field)
{
    return Text(reinterpret_cast<const char*>(data + field.at), field.size);
}

// A peer's name or comment reaches lists, logs and terminals as one line of
// printable text: a control byte becomes a space. Every CP932 trail byte is
// 0x40 or above and never 0x7F, so no character is split.
void KeepPrintable(uint8_t* data, cvblock::Bytes field)
{
    for (std::size_t i = field.at; i < field.at + field.size && data[i] != 0; ++i)
        if (data[i] < 0x20 || data[i] == 0x7F)
            data[i] = ' ';
}

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Splits "name:port"; the port is the default when none is given.
bool SplitHost(const std::string& text, std::string& host, uint16_t& port, uint16_t defaultPort)
{
    host = text;
    port = defaultPort;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos && text.find(':') == colon)
    {
        host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const unsigned long value = std::stoul(digits);
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<uint16_t>(value);
    }
    return !host.empty();
}

// From the IPv4 address given (host order), when not 0.
int ConnectTo(const sockaddr* addr, socklen_t len, int timeoutMs, uint32_t from = 0)
{
    const int fd = socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (from != 0 && addr->sa_family == AF_INET)
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        {
            close(fd);
            return -1;
        }
    }
    SetNonBlocking(fd);
    if (connect(fd, addr, len) != 0 && errno != EINPROGRESS)
    {
        close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t errLen = sizeof err;
    if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0 || err != 0)
    {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Reads exactly n bytes from a non-blocking socket before the deadline.
bool ReadExact(int fd, uint8_t* out, std::size_t n, std::chrono::steady_clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < n)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) != 1)
            return false;
        const ssize_t r = recv(fd, out + got, n - got, 0);
        if (r <= 0)
        {
            if (r < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, std::size_t n, std::chrono::steady_clock::time_point deadline)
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

// Answers a count of ids, or the id at the index the caller put in size.
uint32_t CountOrPick(bool count, const std::vector<uint32_t>& ids, CVNETMSG* msg)
{
    if (count)
    {
        msg->size = static_cast<uint32_t>(ids.size());
        return 1;
    }
    if (msg->size >= ids.size())
        return 0;
    msg->from = ids[msg->size];
    return 1;
}

// Sends the probe on the local network (or to the loopback address) and
// takes the first host that answers with its port before the search ends.
bool ProbeForHost(uint16_t port, bool loopbackOnly, uint32_t searchMs, sockaddr_storage& target,
                  socklen_t& targetLen)
{
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(udp, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_BROADCAST);
    sendto(udp, kProbe, sizeof kProbe - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(searchMs);
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{udp, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) != 1)
            break;
        uint8_t buf[64];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(udp, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        const std::size_t answerLen = sizeof kProbeAnswer - 1;
        if (n == static_cast<ssize_t>(answerLen + 2) && std::memcmp(buf, kProbeAnswer, answerLen) == 0)
        {
            from.sin_port = htons(static_cast<uint16_t>(buf[answerLen] | buf[answerLen + 1] << 8));
            std::memcpy(&target, &from, sizeof from);
            targetLen = sizeof from;
            found = true;
        }
    }
    close(udp);
    return found;
}

// Looks up "name" or "name:port".
bool ResolveHost(const std::string& hostText, uint16_t defaultPort, sockaddr_storage& target,
                 socklen_t& targetLen)
{
    std::string host;
    uint16_t port = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (!SplitHost(hostText, host, port, defaultPort) ||
        getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return false;
    std::memcpy(&target, res->ai_addr, res->ai_addrlen);
    targetLen = res->ai_addrlen;
    freeaddrinfo(res);
    return true;
}

// The client's half of the key agreement on a fresh connection, with both
// public keys (the host signs them).
struct CClientHandshake
{
    CSessionKeys keys;
    std::array<uint8_t, kKeySize> clientPublic{};
    std::array<uint8_t, kKeySize> hostPublic{};
};

std::optional<CClientHandshake> AgreeClientKeys(int fd, std::chrono::steady_clock::time_point deadline)
{
    auto key = std::make_unique<CKeyPair>();
    const auto hello = key->Hello();
    std::array<uint8_t, kHelloSize> peerHello{};
    std::optional<std::array<uint8_t, kKeySize>> peer;
    std::optional<std::array<uint8_t, kKeySize>> secret;
    std::optional<CSessionKeys> keys;
    if (key->Ok() && WriteAll(fd, hello.data(), hello.size(), deadline) &&
        ReadExact(fd, peerHello.data(), peerHello.size(), deadline))
        peer = ParseHello(peerHello);
    if (peer)
        secret = key->Agree(*peer);
    if (secret)
        keys = DeriveKeys(*secret, key->PublicKey(), *peer);
    if (!keys)
        return std::nullopt;
    return CClientHandshake{*keys, key->PublicKey(), *peer};
}

// The next message from the host before the library's thread takes over;
// nullopt when the connection failed, a frame failed its checks or the time
// ran out.
std::optional<CWireMsg> ReadFirstWire(int fd, CFrameReader& reader,
                                      std::chrono::steady_clock::time_point deadline)
{
    std::vector<uint8_t> plain;
    while (true)
    {
        CFrameReader::Result r = reader.Next(plain);
        if (r == CFrameReader::Result::NeedMore)
        {
            uint8_t buf[4096];
            pollfd p{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            ssize_t n = 0;
            if (left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1)
                n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return std::nullopt;
            reader.Append(std::span<const uint8_t>(buf, static_cast<std::size_t>(n)));
            continue;
        }
        if (r != CFrameReader::Result::Frame)
            return std::nullopt;
        return DecodeWire(plain);
    }
}

std::filesystem::path HostKeyFile(const std::string& folder)
{
    return std::filesystem::path(folder) / "host-identity";
}
std::filesystem::path PinFile(const std::string& folder)
{
    return std::filesystem::path(folder) / "known-hosts";
}

// The name a host's key is pinned under: the host as the person named it
// (or the address a search found), with its port.
std::string PinName(const std::string& hostText, const sockaddr_storage& target)
{
    std::string host;
    uint16_t port = 0;
    if (!hostText.empty())
        SplitHost(hostText, host, port, 0);
    char addrText[INET6_ADDRSTRLEN] = {};
    if (target.ss_family == AF_INET)
    {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&target);
        port = ntohs(in->sin_port);
        inet_ntop(AF_INET, &in->sin_addr, addrText, sizeof addrText);
    }
    else if (target.ss_family == AF_INET6)
    {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&target);
        port = ntohs(in6->sin6_port);
        inet_ntop(AF_INET6, &in6->sin6_addr, addrText, sizeof addrText);
    }
    if (host.empty())
        host = addrText;
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return host + ":" + std::to_string(port);
}

// The host's first message must prove its identity: its key signed both
// ephemeral keys of this connection. Then the key is checked against the pin.
struct CHostCheck
{
    uint32_t result = 0;
    std::string fingerprint;
    std::string pinned;
    FileProblem pinProblem = FileProblem::None;
    std::array<uint8_t, kBindingSize> binding{};
};

CHostCheck CheckHostProof(const std::optional<CWireMsg>& proof, const CClientHandshake& hs,
                          const std::string& keyFolder, const std::string& pinName)
{
    CHostCheck check;
    if (!proof || proof->type != WireType::HostProof || proof->data.size() != kHostProofSize)
    {
        check.result = CVERR_HOSTNOTPROVEN;
        return check;
    }
    const std::span<const uint8_t> identity(proof->data.data(), kKeySize);
    const std::span<const uint8_t> signature(proof->data.data() + kKeySize, kSignatureSize);
    if (!VerifyHostSignature(identity, HandshakeTranscript(hs.clientPublic, hs.hostPublic, identity),
                             signature))
    {
        check.result = CVERR_HOSTNOTPROVEN;
        return check;
    }
    check.fingerprint = Fingerprint(identity);
    check.binding = ChannelBinding(hs.clientPublic, hs.hostPublic, identity);
    // A pin file that cannot be read says nothing of the host: taken for
    // empty, an impostor's key would be offered as a first contact.
    const CHostPins::CLookup pinned = CHostPins(PinFile(keyFolder)).Find(pinName);
    check.pinProblem = pinned.problem;
    if (pinned.problem != FileProblem::None)
        check.result = CVERR_PINFILEUNREADABLE;
    else if (!pinned.fingerprint)
        check.result = CVERR_HOSTUNKNOWN;
    else if (*pinned.fingerprint != check.fingerprint)
    {
        check.result = CVERR_HOSTKEYCHANGED;
        check.pinned = *pinned.fingerprint;
    }
    return check;
}

// Reads the host's answer to a join: everything before the welcome is the
// session as it stands (kept in snapshot). No welcome when the host refused
// (its verdict in refusal), the connection failed or the time ran out.
std::optional<CWireMsg> ReadWelcome(int fd, CFrameReader& reader,
                                    std::chrono::steady_clock::time_point deadline,
                                    std::vector<CWireMsg>& snapshot, uint32_t& refusal)
{
    while (true)
    {
        std::optional<CWireMsg> m = ReadFirstWire(fd, reader, deadline);
        if (!m)
            return std::nullopt;
        if (m->type == WireType::Welcome)
            return m;
        if (m->type == WireType::Refuse)
        {
            refusal = m->a ? m->a : CVERR_FATAL;
            return std::nullopt;
        }
        if (m->type == WireType::Event)
            snapshot.push_back(*m);
    }
}
} // namespace

CNetCore::CNetCore()
    : m_handshakeMs(kHandshakeMs), m_entryMs(kEntryMs), m_proofMs(kEntryProofMs), m_silentMs(kEntrySilentMs),
      m_firstPenaltyMs(kFirstEntryPenaltyMs), m_longestPenaltyMs(kLongestEntryPenaltyMs),
      m_lineRetryMs(kLineRetryMs), m_lineSoonestRetryMs(kLineSoonestRetryMs),
      m_maxConnections(kMaxConnections), m_maxConnectionsPerAddress(kMaxConnectionsPerAddress),
      m_masterConfirmMs(kMasterConfirmMs), m_returningStayMs(kReturningStayMs),
      m_returningPlayMs(kReturningPlayMs), m_maxReturningAddresses(kMaxReturningAddresses),
      m_budgets(kRelayBudgetBytes, kRelayRefillMs), m_outputStallMs(kOutputStallMs)
{
}

CNetCore::~CNetCore() { Close(); }

void CNetCore::Log(int level, const std::string& line)
{
    if (m_logFile.empty() || level > m_logLevel)
        return;
    std::ofstream out(m_logFile, std::ios::app | std::ios::binary);
    out << line;
    if (line.empty() || line.back() != '\n')
        out << '\n';
}

void CNetCore::LogRefusal(uint32_t player, const char* line)
{
    CPlayer* p = FindPlayer(player);
    if (!p)
    {
        Log(1, line);
        return;
    }
    const Clock::time_point now = Clock::now();
    if (p->refusalsAt == Clock::time_point{} ||
        now - p->refusalsAt >= std::chrono::milliseconds(kRefusalLinesMs))
    {
        if (p->refusalsUnlogged)
        {
            char summary[128];
            std::snprintf(summary, sizeof summary, "player %08x: %u more refused commands not logged\n",
                          player, p->refusalsUnlogged);
            Log(1, summary);
        }
        p->refusalsAt = now;
        p->refusalsLogged = 0;
        p->refusalsUnlogged = 0;
    }
    if (p->refusalsLogged < kRefusalLines)
    {
        ++p->refusalsLogged;
        Log(1, line);
    }
    else
        ++p->refusalsUnlogged;
}

void CNetCore::WriteSetting(const char* section, const char* name, const std::string& value)
{
    if (m_settingWriter)
        m_settingWriter(m_settingContext, section, name, value.c_str());
}

uint32_t CNetCore::Open(CVNETMSG* msg)
{
    std::lock_guard lock(m_mutex);
    if (m_open || !msg || !msg->data)
        return 0;
    const auto* block = static_cast<const CVNET_OPEN*>(msg->data);
    m_logFile = Text(block->logFile, 4096);
    m_hostFile = Text(block->hostFile, 4096);
    m_logLevel = static_cast<int>(block->logLevel);
    m_chooser = block->chooser;
    m_chooserContext = block->chooserContext;
    m_settingWriter = block->settingWriter;
    m_settingContext = block->settingContext;
    m_waker = block->waker;
    m_wakerContext = block->wakerContext;
    m_requestedPort = block->port ? block->port : CVNET_DEFAULT_PORT;
    const char* env = std::getenv("TVNET_LOOPBACK_ONLY");
    m_loopbackOnly = block->loopbackOnly != 0 || (env && std::strcmp(env, "1") == 0);
    m_keyFolder = Text(block->keyFolder, 4096);
    m_lastHostKey = CLastHostKey();
    // The transports this library offers, listed from the first start so
    // that the connect and host dialogs can choose one before any session.
    WriteSetting("CvNet", "SPNum", "1");
    WriteSetting("CvNet", "SP1", "TCP/IP");
    m_open = true;
    m_role = Role::None;
    return 1;
}

void CNetCore::Close()
{
    StopThread();
    std::lock_guard lock(m_mutex);
    DropSession();
    m_notes.clear();
    m_waker = nullptr;
    m_wakerContext = nullptr;
    m_open = false;
}

void CNetCore::DropSession()
{
    for (CConn& c : m_conns)
        if (c.fd >= 0)
            close(c.fd);
    m_conns.clear();
    if (m_listenFd >= 0)
        close(m_listenFd);
    if (m_udpFd >= 0)
        close(m_udpFd);
    m_listenFd = m_udpFd = -1;
    m_port = 0;
    m_identity.reset();
    m_players.clear();
    m_groups.clear();
    m_playerOrder.clear();
    m_groupOrder.clear();
    m_userData.clear();
    m_pendingRecv.clear();
    m_watchAsks.clear();
    m_watchAsksByAddress.clear();
    m_lapsesByAddress.clear();
    m_packets.clear();
    m_choosing.clear();
    m_noNewGames = false;
    m_role = Role::None;
    m_ownId = m_hostId = m_hostGroup = m_compGroup = 0;
}

std::string CNetCore::LastStatusText() const
{
    std::lock_guard lock(m_mutex);
    return m_statusText;
}

void CNetCore::PushNote(CNote note)
{
    m_notes.push_back(std::move(note));
    // Every packet comes with a notification: one signal covers both.
    if (m_waker)
        m_waker(m_wakerContext);
}

void CNetCore::PushCommandNote(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase,
                               uint32_t result)
{
    // What a remote player's command hands the host's own session costs it
    // as a message to one more receiver.
    m_chargeBytes += m_chargeAddress ? block.size() : 0;
    CNote note;
    note.code = Get32(block, 0);
    note.from = from;
    note.to = to;
    note.phase = phase;
    note.result = result;
    if (note.code == CVCMD_GAMEPACKET || note.code == CVCMD_HOSTPACKET)
    {
        // The packet waits for Recv; the notification only says it is there.
        CNote packet = note;
        note.block.assign(block.begin(), block.begin() + std::min<std::size_t>(block.size(), 28));
        packet.block = std::move(block);
        m_packets.push_back(std::move(packet));
    }
    else
    {
        note.block = std::move(block);
    }
    PushNote(std::move(note));
}

bool CNetCore::IsLocalPlayer(uint32_t id) const
{
    if (m_role == Role::Host && id == m_hostId)
        return true;
    auto it = m_players.find(id);
    return it != m_players.end() && it->second.local;
}

uint32_t CNetCore::LocalSender(uint32_t from) const
{
    if (m_role == Role::Host)
        return IsLocalPlayer(from) ? from : m_hostId;
    return m_ownId;
}

CNetCore::CPlayer* CNetCore::FindPlayer(uint32_t id)
{
    auto it = m_players.find(id);
    return it == m_players.end() ? nullptr : &it->second;
}

CNetCore::CGroup* CNetCore::FindGroup(uint32_t id)
{
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : &it->second;
}

CNetCore::CGroup* CNetCore::GameGroupOf(uint32_t player)
{
    for (auto& [id, g] : m_groups)
        if (g.data[1] == kGroupKindGame &&
            std::find(g.members.begin(), g.members.end(), player) != g.members.end())
        {
            CPlayer* p = FindPlayer(player);
            // Computer players may sit in several groups; a human in one.
            if (!p || p->data[1] == kTypeHuman)
                return &g;
        }
    return nullptr;
}

// ---- session state ---------------------------------------------------------

void CNetCore::ApplyEvent(const CWireMsg& ev, bool notify)
{
    CNote note;
    note.to = m_ownId;
    switch (ev.event)
    {
    case EventKind::AddPlayer:
    case EventKind::SetPlayerData:
    {
        CPlayer& p = m_players[ev.a];
        const bool added = p.id == 0;
        p.id = ev.a;
        if (ev.event == EventKind::AddPlayer)
        {
            p.name = ev.name;
            p.comment = ev.comment;
        }
        std::fill(p.data.begin(), p.data.end(), 0);
        std::copy_n(ev.data.begin(), std::min(ev.data.size(), p.data.size()), p.data.begin());
        if (added)
            m_playerOrder.push_back(ev.a);
        note.code = ev.event == EventKind::AddPlayer ? CVCMD_ADDPLAYER : CVCMD_SETPLAYERDATA;
        note.to = ev.event == EventKind::AddPlayer && m_role == Role::Host ? m_hostId : m_ownId;
        note.block.assign(sizeof(CVNET_PLAYERNOTE), 0);
        Put32(note.block, 0, note.code);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        std::memcpy(note.block.data() + offsetof(CVNET_PLAYERNOTE, data), p.data.data(), p.data.size());
        break;
    }
    case EventKind::DelPlayer:
        for (auto& [gid, g] : m_groups)
        {
            g.members.erase(std::remove(g.members.begin(), g.members.end(), ev.a), g.members.end());
            g.spectators.erase(ev.a);
        }
        m_players.erase(ev.a);
        m_userData.erase(ev.a);
        m_playerOrder.erase(std::remove(m_playerOrder.begin(), m_playerOrder.end(), ev.a),
                            m_playerOrder.end());
        note.code = CVCMD_DELPLAYER;
        note.block = Block(CVCMD_DELPLAYER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    case EventKind::AddGroup:
    {
        CGroup& g = m_groups[ev.a];
        if (g.id == 0)
            m_groupOrder.push_back(ev.a);
        g.id = ev.a;
        g.name = ev.name;
        g.comment = ev.comment;
        std::copy_n(ev.data.begin(), std::min(ev.data.size(), g.data.size()), g.data.begin());
        g.master = ev.b;
        note.code = CVCMD_ADDGROUP;
        note.block = Block(CVCMD_ADDGROUP, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    }
    case EventKind::DelGroup:
        m_groups.erase(ev.a);
        m_groupOrder.erase(std::remove(m_groupOrder.begin(), m_groupOrder.end(), ev.a), m_groupOrder.end());
        note.code = CVCMD_DELGROUP;
        note.block = Block(CVCMD_DELGROUP, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        break;
    case EventKind::AddMember:
        if (CGroup* g = FindGroup(ev.b))
            if (std::find(g->members.begin(), g->members.end(), ev.a) == g->members.end())
                g->members.push_back(ev.a);
        note.code = CVCMD_ADDMEMBER;
        note.block = Block(CVCMD_ADDMEMBER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        Put32(note.block, cvblock::Note::kGroup, ev.b);
        break;
    case EventKind::DelMember:
        if (CGroup* g = FindGroup(ev.b))
            g->members.erase(std::remove(g->members.begin(), g->members.end(), ev.a), g->members.end());
        note.code = CVCMD_DELMEMBER;
        note.phase = ev.c;
        note.block = Block(CVCMD_DELMEMBER, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, ev.a);
        Put32(note.block, cvblock::Note::kGroup, ev.b);
        Put32(note.block, cvblock::Note::kReason, ev.c);
        break;
    }
    if (notify)
        PushNote(std::move(note));
}

bool CNetCore::Listed(const CPlayer& p) const { return m_role != Role::Host || p.local || p.admitted; }

void CNetCore::HostEvent(CWireMsg ev)
{
    ev.type = WireType::Event;
    // A change of a player still proving its entry is its own business: the
    // others hear of the player once its entry is proven (HostAnnounce).
    const CPlayer* subject =
        ev.event == EventKind::AddGroup || ev.event == EventKind::DelGroup ? nullptr : FindPlayer(ev.a);
    const bool hidden = subject && !Listed(*subject);
    const int ownConn = hidden && subject->welcomed ? subject->conn : -1;
    // Who the event is about is taken before it applies (a member leaving
    // is still in its group).
    const std::set<uint32_t> concerned = HostConcerned(ev);
    ApplyEvent(ev, true);
    if (!hidden)
        Broadcast(ev, concerned);
    else if (ownConn >= 0 && static_cast<std::size_t>(ownConn) < m_conns.size())
        SendWire(m_conns[static_cast<std::size_t>(ownConn)], ev);
}

std::set<uint32_t> CNetCore::HostConcerned(const CWireMsg& ev) const
{
    std::set<uint32_t> concerned;
    auto addGroup = [&](const CGroup& g)
    {
        if (g.data[1] != kGroupKindGame)
            return;
        concerned.insert(g.members.begin(), g.members.end());
        concerned.insert(g.spectators.begin(), g.spectators.end());
    };
    auto group = [&](uint32_t id)
    {
        const auto it = m_groups.find(id);
        if (it != m_groups.end())
            addGroup(it->second);
    };
    switch (ev.event)
    {
    case EventKind::AddGroup:
    case EventKind::DelGroup:
        group(ev.a);
        break;
    case EventKind::AddMember:
    case EventKind::DelMember:
        concerned.insert(ev.a);
        group(ev.b);
        break;
    default:
        concerned.insert(ev.a);
        for (const auto& [gid, g] : m_groups)
            if (Belongs(g, ev.a))
                addGroup(g);
        break;
    }
    return concerned;
}

void CNetCore::HostAnnounce(uint32_t player, bool toItself)
{
    const CPlayer* p = FindPlayer(player);
    if (!p)
        return;
    std::vector<CWireMsg> events = {PlayerEvent(player, p->name, p->comment, p->data)};
    for (uint32_t gid : m_groupOrder)
    {
        const CGroup& g = m_groups[gid];
        if (std::find(g.members.begin(), g.members.end(), player) != g.members.end())
            events.push_back(MemberEvent(player, gid));
    }
    std::vector<std::set<uint32_t>> concerned;
    for (const CWireMsg& ev : events)
        concerned.push_back(HostConcerned(ev));
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        CConn& c = m_conns[i];
        const CPlayer* to = c.live && c.player ? FindPlayer(c.player) : nullptr;
        if (!to || !to->welcomed || (!toItself && c.player == player))
            continue;
        for (std::size_t k = 0; k < events.size(); ++k)
            SendWire(c, events[k], concerned[k].count(c.player) ? OutKind::Own : OutKind::Event);
    }
}

uint32_t CNetCore::HostAddPlayer(const std::string& name, const std::string& comment, const uint8_t* data,
                                 int conn, bool local, uint32_t group)
{
    const uint32_t id = m_nextId++;
    // What the player is, before anybody hears of it (its id is set as the
    // event adds it).
    CPlayer& p = m_players[id];
    p.conn = conn;
    p.local = local;
    p.admitted = local;
    CWireMsg ev;
    ev.event = EventKind::AddPlayer;
    ev.a = id;
    ev.name = name;
    ev.comment = comment;
    ev.data.assign(data, data + kWirePlayerData);
    Put32(ev.data, 28, id);
    ClearPassword(ev.data.data());
    HostEvent(ev);
    if (group)
        HostAddMember(group, id);
    return id;
}

uint32_t CNetCore::HostAddGroup(const std::string& name, const std::string& comment, const uint8_t* data)
{
    const uint32_t id = m_nextId++;
    CWireMsg ev;
    ev.event = EventKind::AddGroup;
    ev.a = id;
    ev.name = name;
    ev.comment = comment;
    ev.data.assign(kWireGroupData, 0);
    if (data)
        std::copy_n(data, kWireGroupData, ev.data.begin());
    Put32(ev.data, 4, id);
    HostEvent(ev);
    return id;
}

void CNetCore::HostAddMember(uint32_t group, uint32_t player)
{
    CWireMsg ev;
    ev.event = EventKind::AddMember;
    ev.a = player;
    ev.b = group;
    HostEvent(ev);
}

void CNetCore::HostDelMember(uint32_t group, uint32_t player, uint32_t reason)
{
    CWireMsg ev;
    ev.event = EventKind::DelMember;
    ev.a = player;
    ev.b = group;
    ev.c = reason;
    HostEvent(ev);
    // A member who leaves no longer holds up the group's next game.
    if (CGroup* g = FindGroup(group))
    {
        g->continuing.erase(player);
        HostCheckContinue(*g);
    }
}

void CNetCore::HostContinue(uint32_t from)
{
    CGroup* g = GameGroupOf(from);
    if (!g || std::find(g->members.begin(), g->members.end(), from) == g->members.end())
        return;
    // A host that starts no new match breaks up a group that asks for one.
    if (m_noNewGames)
        return HostBreakUp(g->id);
    g->continuing.insert(from);
    HostCheckContinue(*g);
}

void CNetCore::HostBreakUp(uint32_t group)
{
    CGroup* g = FindGroup(group);
    if (!g)
        return;
    std::set<uint32_t> targets(g->members.begin(), g->members.end());
    targets.insert(g->spectators.begin(), g->spectators.end());
    std::vector<uint8_t> note = Block(CVCMD_BROKENUP, cvblock::Note::kSize);
    Put32(note, cvblock::Note::kSubject, group);
    for (uint32_t t : targets)
        if (CPlayer* p = FindPlayer(t); p && p->data[1] != kTypeComputer)
            HostDeliverTo(t, m_hostId, t, note, 0);
    HostDelGroup(group);
}

void CNetCore::HostCheckContinue(CGroup& g)
{
    if (g.continuing.empty())
        return;
    // The group goes on once every human member still in it has asked.
    for (uint32_t m : g.members)
        if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman && !g.continuing.count(m))
            return;
    g.continuing.clear();
    g.matchOver = false;
    std::set<uint32_t> targets(g.members.begin(), g.members.end());
    targets.insert(g.spectators.begin(), g.spectators.end());
    std::vector<uint8_t> note = Block(CVCMD_CONTINUED, cvblock::Note::kSize);
    Put32(note, cvblock::Note::kSubject, g.id);
    const uint32_t gid = g.id;
    for (uint32_t t : targets)
        if (CPlayer* p = FindPlayer(t); p && p->data[1] != kTypeComputer)
            HostDeliverTo(t, m_hostId, gid, note, 0);
}

void CNetCore::HostDelGroup(uint32_t group)
{
    CGroup* g = FindGroup(group);
    if (!g || group == m_hostGroup || group == m_compGroup)
        return;
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), g->master), m_choosing.end());
    const std::vector<uint32_t> members = g->members;
    const std::map<uint32_t, uint32_t> proxies = g->proxies;
    for (uint32_t m : members)
        HostDelMember(group, m, 0);
    CWireMsg ev;
    ev.event = EventKind::DelGroup;
    ev.a = group;
    HostEvent(ev);
    // The group's proxies go with it.
    for (const auto& [lost, proxy] : proxies)
        if (FindPlayer(proxy))
            HostDropPlayer(proxy);
}

void CNetCore::HostDropPlayer(uint32_t player)
{
    // Every group the player was in loses it first, then the session.
    std::vector<uint32_t> groups;
    for (auto& [gid, g] : m_groups)
        if (std::find(g.members.begin(), g.members.end(), player) != g.members.end())
            groups.push_back(gid);
    for (uint32_t gid : groups)
        HostDelMember(gid, player, 8);
    for (auto& [gid, g] : m_groups)
    {
        g.spectators.erase(player);
        g.endingWatch.erase(player);
    }
    m_watchAsks.erase(player);
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), player), m_choosing.end());
    CWireMsg ev;
    ev.event = EventKind::DelPlayer;
    ev.a = player;
    HostEvent(ev);
}

void CNetCore::HostTakePlayerData(uint32_t player, const uint8_t* wanted)
{
    CPlayer* p = FindPlayer(player);
    if (!p)
        return;
    // A player's name and type are those its entry proved, for the whole
    // session: a block that names another player or kind is refused. Of the
    // rest a player changes only what is its own to choose (its no-sort flag,
    // comment, face and voice); its kind, owner and id stay as the host holds them.
    if (FieldText(wanted, PlayerField::kName) != FieldText(p->data.data(), PlayerField::kName) ||
        wanted[PlayerField::kType.at] != p->data[PlayerField::kType.at])
    {
        char line[128];
        std::snprintf(line, sizeof line, "player %08x: its data naming another player or type was refused\n",
                      player);
        LogRefusal(player, line);
        return;
    }
    std::array<uint8_t, kWirePlayerData> data = p->data;
    data[PlayerField::kNoSort.at] = wanted[PlayerField::kNoSort.at];
    for (const cvblock::Bytes field : {PlayerField::kComment, PlayerField::kFaceAndVoice})
        std::copy_n(wanted + field.at, field.size, data.begin() + static_cast<std::ptrdiff_t>(field.at));
    KeepPrintable(data.data(), PlayerField::kComment);
    HostSetPlayerData(player, data.data());
}

void CNetCore::HostSetPlayerData(uint32_t player, const uint8_t* data)
{
    CWireMsg ev;
    ev.event = EventKind::SetPlayerData;
    ev.a = player;
    ev.data.assign(data, data + kWirePlayerData);
    Put32(ev.data, 28, player);
    ClearPassword(ev.data.data());
    HostEvent(ev);
}

// ---- routing on the host -------------------------------------------------------

void CNetCore::HostDeliverTo(uint32_t player, uint32_t from, uint32_t to, const std::vector<uint8_t>& block,
                             uint32_t phase)
{
    if (IsLocalPlayer(player) || (player == 0 && m_role == Role::Host))
    {
        PushCommandNote(from, to, block, phase);
        return;
    }
    CWireMsg msg;
    msg.type = WireType::Command;
    msg.a = from;
    msg.b = to;
    msg.c = phase;
    msg.data = block;
    // Another player's chat line or verdict may be dropped from a full
    // queue; the rest is the receiver's own.
    const uint32_t code = Get32(block, 0);
    const bool others =
        from != player && (code == CVCMD_CHAT || (code == CVCMD_REJECT && from != m_hostId && from != 0));
    SendWireTo(player, msg, others ? OutKind::Chat : OutKind::Own, others ? HostAddressOf(from) : 0);
    // The host's refusal ends an entry not yet proven: its connection closes
    // once the refusal is out, and its place among the waiting entries is free.
    // Its question for the password puts a person at the prompt.
    const CPlayer* p = FindPlayer(player);
    if (p && !p->admitted && p->conn >= 0 && static_cast<std::size_t>(p->conn) < m_conns.size() &&
        (from == m_hostId || IsLocalPlayer(from)))
    {
        CConn& c = m_conns[static_cast<std::size_t>(p->conn)];
        if (Get32(block, 0) == CVCMD_REJECT)
            c.closing = c.excused = true;
        else if (Get32(block, 0) == CVCMD_ENTRY)
            c.asked = true;
    }
}

bool CNetCore::Belongs(const CGroup& g, uint32_t player)
{
    return std::find(g.members.begin(), g.members.end(), player) != g.members.end() ||
           g.spectators.count(player) != 0;
}

bool CNetCore::PlayerMaySend(uint32_t from, uint32_t to, const std::vector<uint8_t>& block) const
{
    const uint32_t code = Get32(block, 0);
    const bool toHost = to == 0 || to == m_hostId;
    const auto groupIt = toHost ? m_groups.end() : m_groups.find(to);
    const CGroup* group = groupIt == m_groups.end() ? nullptr : &groupIt->second;
    const auto playerIt = toHost || group ? m_players.end() : m_players.find(to);
    const CPlayer* player = playerIt == m_players.end() ? nullptr : &playerIt->second;
    // An entry still proving itself hears from the host alone.
    if (player && !Listed(*player))
        return false;
    const CGroup* own = nullptr;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame &&
            std::find(g.members.begin(), g.members.end(), from) != g.members.end())
            own = &g;
    const bool master = own && own->master == from;
    if ((code & 0xF0000000u) == 0xF0000000u)
        return toHost;
    switch (code)
    {
    // Requests and answers to the library or the host's session.
    case CVCMD_ENTRY_RES:
    case CVCMD_MASTER_SET:
    case CVCMD_ASSIST:
    case CVCMD_AGENT:
    case CVCMD_CONTINUE:
    case CVCMD_BREAKUP:
    case CVCMD_HOSTPACKET:
        return toHost;
    // A record request is answered to its sender, whoever it names.
    case CVCMD_RECVUD:
        return true;
    // The own record and the own assistant, to the library or the own group.
    case CVCMD_SENDUD:
    case CVCMD_ASSIST_SET:
        return toHost || (group && group == own);
    // A line to players, to the sender's match group, or in the lobby to the
    // host; the lobby's group is everybody, and nobody's line goes to all.
    case CVCMD_CHAT:
        return toHost || player || (group && group->data[1] == kGroupKindGame && Belongs(*group, from));
    // A master's verdict on a player it chose: the group failed.
    case CVCMD_REJECT:
        return player && Get32(block, cvblock::Reject::kVerdict) == cvblock::kVerdictMasterFailure;
    // A spectator asks the group's master, and later ends its watching.
    // (a group that is gone is refused by the library).
    case CVCMD_WATCH:
        return !toHost && !player;
    case CVCMD_WATCHEND:
        return group && group->spectators.count(from);
    // The master's answers to a spectator: to the group when it may watch,
    // else to the spectator alone; only to one that asked for this group.
    case CVCMD_WATCH_RES:
    {
        const uint32_t spectator = Get32(block, cvblock::WatchRes::kSpectator);
        const auto ask = m_watchAsks.find(group ? spectator : to);
        const bool asked = master && ask != m_watchAsks.end() && ask->second.group == own->id;
        if (group)
            return asked && group == own &&
                   Get32(block, cvblock::WatchRes::kStatus) == cvblock::kWatchAccepted;
        return asked && player && spectator == to;
    }
    case CVCMD_WATCHEND_RES:
        return master && player && own->endingWatch.count(to);
    // The master starts its group's game; each member answers its master.
    case CVCMD_GAMESTART:
        return master && group == own;
    case CVCMD_GAMESTART_RES:
        return own && player && own->master == to;
    // Game packets go between a confirmed match group's master and its
    // members: from the master to the group or to one of its members or
    // spectators, from a member to its master or to its own group (a
    // player's own face goes to the whole table), from a spectator to its
    // master.
    case CVCMD_GAMEPACKET:
        if (own && own->confirmed)
        {
            if (master)
                return group == own || (player && to != from && Belongs(*own, to));
            return group == own || (player && to == own->master);
        }
        return player &&
               std::any_of(m_groups.begin(), m_groups.end(),
                           [&](const auto& entry)
                           { return entry.second.spectators.count(from) && entry.second.master == to; });
    // Everything else is the library's or the host's own: its replies,
    // notices, verdicts and the entry.
    default:
        return false;
    }
}

std::size_t CNetCore::HostRelayCost(uint32_t from, uint32_t to, const std::vector<uint8_t>& block) const
{
    const uint32_t code = Get32(block, 0);
    std::size_t receivers = 1;
    const auto groupIt = to == 0 || to == m_hostId ? m_groups.end() : m_groups.find(to);
    // The copies of a master's game packets for its spectators are theirs.
    auto spectatorsCopy = [&](const CGroup& g, uint32_t t)
    {
        return code == CVCMD_GAMEPACKET && g.master == from && g.spectators.count(t) &&
               std::find(g.members.begin(), g.members.end(), t) == g.members.end();
    };
    if (groupIt != m_groups.end())
    {
        // A record sent to a group goes to its people; other group sends to
        // its members and spectators.
        const CGroup& g = groupIt->second;
        std::set<uint32_t> targets(g.members.begin(), g.members.end());
        if (code != CVCMD_SENDUD)
            targets.insert(g.spectators.begin(), g.spectators.end());
        receivers = static_cast<std::size_t>(std::count_if(targets.begin(), targets.end(),
                                                           [&](uint32_t t)
                                                           {
                                                               const auto p = m_players.find(t);
                                                               return t != from && p != m_players.end() &&
                                                                      p->second.data[1] != kTypeComputer &&
                                                                      !spectatorsCopy(g, t);
                                                           }));
    }
    else if (code == CVCMD_GAMEPACKET)
        for (const auto& [gid, g] : m_groups)
            if (spectatorsCopy(g, to))
                return 0;
    return block.size() * std::max<std::size_t>(receivers, 1);
}

uint32_t CNetCore::HostAddressOf(uint32_t player) const
{
    const auto p = m_players.find(player);
    if (p == m_players.end() || p->second.local || p->second.conn < 0 ||
        static_cast<std::size_t>(p->second.conn) >= m_conns.size())
        return 0;
    const CConn& c = m_conns[static_cast<std::size_t>(p->second.conn)];
    return c.player == player ? c.address : 0;
}

CNetCore::CChargeScope::CChargeScope(CNetCore& core, uint32_t address)
    : m_core(core), m_savedAddress(core.m_chargeAddress), m_savedBytes(core.m_chargeBytes)
{
    core.m_chargeAddress = address;
    core.m_chargeBytes = 0;
}

CNetCore::CChargeScope::~CChargeScope()
{
    const uint32_t address = m_core.m_chargeAddress;
    const std::size_t bytes = m_core.m_chargeBytes;
    m_core.m_chargeAddress = m_savedAddress;
    m_core.m_chargeBytes = m_savedBytes;
    m_core.HostChargeAddress(address, bytes);
}

void CNetCore::HostChargeAddress(uint32_t address, std::size_t bytes)
{
    if (address == 0 || bytes == 0 || !m_budgets.Charge(address, bytes, Clock::now()))
        return;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    char line[160];
    std::snprintf(line, sizeof line,
                  "address %s: over its budget of what the host sends for it; its commands refused for now\n",
                  text);
    Log(1, line);
}

bool CNetCore::HostOverBudget(uint32_t from, uint32_t to, const std::vector<uint8_t>& block)
{
    const uint32_t address = HostAddressOf(from);
    if (address == 0)
        return false;
    const Clock::time_point now = Clock::now();
    switch (CostOf(Get32(block, 0), block))
    {
    case CommandCost::Relay:
    {
        const std::size_t cost = HostRelayCost(from, to, block);
        return cost > 0 && !m_budgets.Room(address, cost, now);
    }
    case CommandCost::Creates:
        return m_budgets.Over(address, now);
    case CommandCost::Ends:
        break;
    }
    return false;
}

void CNetCore::HostRoute(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase)
{
    const uint32_t code = Get32(block, 0);
    if (const CPlayer* p = FindPlayer(from); p && p->conn >= 0 && !p->admitted)
    {
        // A remote player whose entry is not proven yet may only answer the entry.
        if (code == CVCMD_ENTRY_RES && (to == 0 || to == m_hostId))
            PushCommandNote(from, to, std::move(block), phase);
        return;
    }
    const bool refused = !IsLocalPlayer(from) && !PlayerMaySend(from, to, block);
    const bool overBudget = !refused && !IsLocalPlayer(from) && HostOverBudget(from, to, block);
    // A relay costs its sender what HostRelayCost says, charged before it
    // goes; whatever else the command makes the host send, answers and
    // session events included, is charged once it is sent.
    const uint32_t address = HostAddressOf(from);
    const bool relay = CostOf(code, block) == CommandCost::Relay;
    if (relay && !refused && !overBudget)
        HostChargeAddress(address, HostRelayCost(from, to, block));
    const CChargeScope charge(*this, relay ? 0 : address);
    if (refused || overBudget)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      refused ? "player %08x: command %u to %08x is not one a player sends there; dropped\n"
                              : "player %08x: command %u to %08x dropped, its address over its budget\n",
                      from, code, to);
        LogRefusal(from, line);
        if (overBudget && code == kLibMaster)
        {
            // A master request is answered as one that must wait.
            std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
            Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterBusy);
            HostDeliverTo(from, m_hostId, from, res, 0);
        }
        if (code == CVCMD_GAMEPACKET)
        {
            // The sender hears that its packet went nowhere.
            CWireMsg msg;
            msg.type = WireType::Delivered;
            msg.a = CVCMD_SENDFAILED;
            msg.b = to;
            msg.c = CVERR_FATAL;
            SendWireTo(from, msg);
        }
        return;
    }
    // The host session's entry, verdicts, stop notices and record answers
    // come from the host, whichever of its players sends them, so that
    // every receiver knows them by the host's id.
    if (IsLocalPlayer(from) &&
        (code == CVCMD_ENTRY || code == CVCMD_REJECT || code == CVCMD_HOSTSTOP || code == CVCMD_SENDUD_RES))
        from = m_hostId;
    if (to == 0 || to == m_hostId || (code & 0xF0000000u) == 0xF0000000u || code == CVCMD_SENDUD ||
        code == CVCMD_RECVUD)
    {
        HostLibraryCommand(from, to, std::move(block), phase);
        return;
    }
    bool delivered = false;
    if (CGroup* g = FindGroup(to))
    {
        if (code == CVCMD_WATCH && !MayAskToWatch(from))
            HostRefuseWatch(from, block);
        else if (code == CVCMD_WATCH || code == CVCMD_WATCHEND)
        {
            // A spectator's request goes to the group's master.
            if (code == CVCMD_WATCHEND && g->spectators.erase(from))
                g->endingWatch.insert(from);
            if (g->master)
            {
                if (code == CVCMD_WATCH)
                    m_watchAsks[from] = CWatchAsk{Clock::now(), g->id};
                HostDeliverTo(g->master, from, to, block, phase);
            }
            else if (code == CVCMD_WATCH)
                HostRefuseWatch(from, block);
            delivered = g->master != 0;
        }
        else
        {
            if (code == CVCMD_WATCH_RES &&
                Get32(block, cvblock::WatchRes::kStatus) == cvblock::kWatchAccepted && from == g->master)
            {
                g->spectators.insert(Get32(block, cvblock::WatchRes::kSpectator));
                m_watchAsks.erase(Get32(block, cvblock::WatchRes::kSpectator));
            }
            // Members, spectators and the sender all get a group send, the
            // local session once however many of its players are members.
            std::set<uint32_t> targets(g->members.begin(), g->members.end());
            targets.insert(g->spectators.begin(), g->spectators.end());
            targets.insert(from);
            bool localDone = false;
            for (uint32_t t : targets)
            {
                if (!m_players.count(t) && t != m_hostId)
                    continue;
                // An entry still proving itself hears from the host alone.
                if (m_players.count(t) && !Listed(m_players[t]) && !IsLocalPlayer(from))
                    continue;
                if (IsLocalPlayer(t))
                {
                    // The library plays its computers and proxies: nothing
                    // is kept for them to read.
                    if (localDone || m_players[t].data[1] == kTypeComputer ||
                        m_players[t].data[1] == kTypeProxy)
                        continue;
                    localDone = true;
                }
                HostDeliverTo(t, from, to, block, phase);
            }
            delivered = true;
            if (code == CVCMD_GAMESTART && from == g->master)
            {
                g->started = true;
                // A master whose match starts has its lapses forgotten; its
                // players are held by a match now, not by a choice.
                for (uint32_t m : g->members)
                    if (CPlayer* p = FindPlayer(m))
                    {
                        p->askedWhileHeld.clear();
                        if (m != g->master)
                            continue;
                        if (const uint32_t masterAddress = HostAddressOf(m))
                            if (auto it = m_lapsesByAddress.find(masterAddress);
                                it != m_lapsesByAddress.end())
                                it->second.count -= std::min(it->second.count, p->lapsedChoices);
                        p->lapsedChoices = 0;
                    }
                HostAnswerStartForComputers(*g);
            }
            // The master's last game message of a match: the match is over.
            if (code == CVCMD_GAMEPACKET && from == g->master && g->started &&
                Get32(block, kGamePacketMessageAt) == kMatchOverMessage)
                g->matchOver = true;
        }
    }
    else if (m_players.count(to))
    {
        // A master's refusal goes to the spectator alone.
        if (code == CVCMD_WATCH_RES && Get32(block, cvblock::WatchRes::kSpectator) == to)
            m_watchAsks.erase(to);
        if (code == CVCMD_WATCHEND_RES)
            for (auto& entry : m_groups)
                if (entry.second.master == from)
                    entry.second.endingWatch.erase(to);
        HostDeliverTo(to, from, to, block, phase);
        delivered = true;
    }
    else if (code == CVCMD_WATCH)
        HostRefuseWatch(from, block);
    if (code == CVCMD_GAMEPACKET || code == CVCMD_HOSTPACKET)
    {
        // The sender learns that its packet went out, or that it could not.
        std::vector<uint8_t> done = Block(delivered ? code + 1 : CVCMD_SENDFAILED, cvblock::Note::kSize);
        Put32(done, cvblock::Note::kSubject, to);
        if (IsLocalPlayer(from))
            PushCommandNote(from, to, done, 1, delivered ? 0 : CVERR_FATAL);
        else
        {
            CWireMsg msg;
            msg.type = WireType::Delivered;
            msg.a = delivered ? code + 1 : CVCMD_SENDFAILED;
            msg.b = to;
            msg.c = delivered ? 0 : CVERR_FATAL;
            SendWireTo(from, msg);
        }
    }
}

// The computer players of a group have no session of their own to answer
// the master's start of the game: the library answers for them, so that a
// master whose opponents are all computers starts as one with people does.
void CNetCore::HostAnswerStartForComputers(const CGroup& g)
{
    const uint32_t master = g.master;
    const std::vector<uint32_t> members = g.members;
    std::vector<uint8_t> res = Block(CVCMD_GAMESTART_RES, cvblock::GameStartRes::kSize);
    Put32(res, cvblock::GameStartRes::kAnswer, cvblock::kStartReady);
    for (uint32_t m : members)
        if (const CPlayer* p = FindPlayer(m); p && (p->data[1] == kTypeComputer || p->data[1] == kTypeProxy))
            HostDeliverTo(master, m, master, res, 0);
}

void CNetCore::HostLibraryCommand(uint32_t from, uint32_t to, std::vector<uint8_t> block, uint32_t phase)
{
    const uint32_t code = Get32(block, 0);
    switch (code)
    {
    case kLibMaster:
    {
        std::vector<uint32_t> chosen;
        using cvblock::LibMaster;
        const uint32_t count = std::min<uint32_t>(Get32(block, LibMaster::kCount), LibMaster::kChosen.count);
        for (uint32_t i = 0; i < count; ++i)
            chosen.push_back(Get32(block, LibMaster::kChosen[i]));
        HostMaster(from, chosen);
        return;
    }
    case CVCMD_MASTER_SET:
        HostMasterSet(from, std::move(block));
        return;
    case kLibMasterAck:
        HostMasterAck(from);
        return;
    case CVCMD_CONTINUE:
        HostContinue(from);
        return;
    case CVCMD_BREAKUP:
        // The master breaks its group up, and so does a member who does not go
        // on once the master's match is over, whoever asked to go on before.
        // A member's request during the match takes only itself out, as its
        // quitting would: the others play on.
        if (CGroup* g = GameGroupOf(from))
        {
            if (g->master == from || g->matchOver)
                HostBreakUp(g->id);
            else
                HostLeaveGroup(from);
        }
        return;
    case CVCMD_RECVUD:
        HostRecvUserData(from, block);
        return;
    case CVCMD_SENDUD:
        HostSendUserData(from, to, std::move(block));
        return;
    case CVCMD_AGENT:
        HostAgent(from, block);
        return;
    case CVCMD_ASSIST:
    {
        // Assistants are chosen by the watching players; with nobody to ask
        // the request ends at once: 0 when the sender plays in a group, 1
        // (busy) otherwise.
        std::vector<uint8_t> res = Block(CVCMD_ASSIST_RES, cvblock::AssistRes::kSize);
        res[cvblock::AssistRes::kAnswer.at] =
            GameGroupOf(from) ? cvblock::kMasterGranted : cvblock::kMasterBusy;
        HostDeliverTo(from, m_hostId, from, res, 0);
        return;
    }
    case CVCMD_ASSIST_SET:
        if (CGroup* g = GameGroupOf(from))
            HostRoute(from, g->id, std::move(block), phase);
        return;
    case CVCMD_HOSTSTOP:
        if (from == m_hostId || IsLocalPlayer(from))
            for (uint32_t id : m_playerOrder)
                if (CPlayer* p = FindPlayer(id); p && !p->local)
                    HostDeliverTo(id, m_hostId, id, block, 0);
        return;
    case kLibRemoveMember:
    {
        CGroup* g = FindGroup(Get32(block, cvblock::LibGroupCommand::kGroup));
        const uint32_t player = Get32(block, cvblock::LibGroupCommand::kSubject);
        if (g && (g->master == from || IsLocalPlayer(from)) &&
            std::find(g->members.begin(), g->members.end(), player) != g->members.end())
            HostDelMember(g->id, player, Get32(block, cvblock::LibGroupCommand::kReason));
        return;
    }
    case kLibDeleteGroup:
        if (CGroup* g = FindGroup(Get32(block, cvblock::LibGroupCommand::kSubject));
            g && (g->master == from || IsLocalPlayer(from)))
            HostDelGroup(g->id);
        return;
    case kLibLeaveGroup:
        HostLeaveGroup(from);
        return;
    case kLibSetPlayerData:
        // Only a player's own data: the stamped sender.
        if (block.size() >= 24 + kWirePlayerData && m_players.count(from))
            HostTakePlayerData(from, block.data() + 24);
        return;
    default:
        // Everything else is for the host's session.
        PushCommandNote(from, to, std::move(block), phase);
        return;
    }
}

void CNetCore::HostLeaveGroup(uint32_t player)
{
    CGroup* g = GameGroupOf(player);
    if (!g)
        return;
    const uint32_t gid = g->id;
    HostDelMember(gid, player, 0);
    // A group without people left in it goes away.
    g = FindGroup(gid);
    const bool anyHuman = g && std::any_of(g->members.begin(), g->members.end(),
                                           [this](uint32_t m)
                                           {
                                               const CPlayer* p = FindPlayer(m);
                                               return p && p->data[1] == kTypeHuman;
                                           });
    if (!anyHuman)
        HostDelGroup(gid);
}

void CNetCore::HostMaster(uint32_t from, const std::vector<uint32_t>& chosen)
{
    using cvblock::MasterRes;
    std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, MasterRes::kSize);
    auto answer = [&](uint32_t a)
    {
        Put32(res, MasterRes::kAnswer, a);
        HostDeliverTo(from, m_hostId, from, res, 0);
    };
    if (!m_players.count(from))
        return;
    if (std::find(m_choosing.begin(), m_choosing.end(), from) != m_choosing.end())
        m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), from), m_choosing.end());
    const Clock::time_point now = Clock::now();
    // Another's choice that has not started holds the player: once it lets
    // the player go, the player's own choice comes first.
    auto askedWhileHeld = [](CPlayer& held, uint32_t asker)
    {
        if (held.askedWhileHeld.size() < kMaxHeldAskers)
            held.askedWhileHeld.insert(asker);
    };
    if (const CGroup* own = GameGroupOf(from))
    {
        if (!own->started && own->master != from)
            askedWhileHeld(m_players[from], from);
        return answer(cvblock::kMasterInGame);
    }
    if (m_noNewGames)
        return answer(cvblock::kMasterRefused);
    // A master whose last choice lapsed, or another's of its address, waits
    // before the next.
    if (HostWaitsAfterLapses(from, now))
        return answer(cvblock::kMasterLapsed);
    std::vector<uint32_t> seats = {from};
    for (uint32_t id : chosen)
    {
        CPlayer* p = FindPlayer(id);
        if (!p)
            return answer(cvblock::kMasterPlayerGone);
        if (p->data[1] == kTypeHuman)
        {
            if (!p->local && (!p->welcomed || !p->admitted))
                return answer(cvblock::kMasterNotConnected);
            const CGroup* held = GameGroupOf(id);
            if (held || std::find(m_choosing.begin(), m_choosing.end(), id) != m_choosing.end())
            {
                if (held && !held->started && held->master != from)
                    askedWhileHeld(*p, from);
                return answer(cvblock::kMasterBusy);
            }
            // Let go by a choice that held it, the player goes first to
            // those refused it meanwhile.
            if (now < p->firstUntil && !p->firstFor.empty() && !p->firstFor.count(from))
                return answer(cvblock::kMasterBusy);
        }
        if (std::find(seats.begin(), seats.end(), id) == seats.end())
            seats.push_back(id);
    }
    // Computer players fill the seats nobody was chosen for.
    for (uint32_t id : m_playerOrder)
    {
        if (seats.size() >= kSeats)
            break;
        const CPlayer* p = FindPlayer(id);
        if (p && p->data[1] == kTypeComputer && std::find(seats.begin(), seats.end(), id) == seats.end())
            seats.push_back(id);
    }
    if (seats.size() < kSeats)
        return answer(cvblock::kMasterFailed);
    uint8_t info[kWireGroupData] = {2, kGroupKindGame, 9, 1};
    const uint32_t gid = HostAddGroup(m_players[from].name, m_players[from].comment, info);
    m_groups[gid].master = from;
    m_groups[gid].chosenAt = Clock::now();
    for (uint32_t id : seats)
    {
        CPlayer& seated = m_players[id];
        if (seated.data[1] == kTypeHuman)
        {
            m_groups[gid].seated.insert(id);
            seated.firstFor.clear();
            seated.askedWhileHeld.clear();
        }
        HostAddMember(gid, id);
    }
    m_choosing.push_back(from);
    Put32(res, MasterRes::kCount, static_cast<uint32_t>(seats.size()));
    Put32(res, MasterRes::kGroup, gid);
    Put32(res, MasterRes::kMaster, from);
    for (std::size_t i = 0; i < seats.size(); ++i)
        Put32(res, MasterRes::kPlayers[i], seats[i]);
    answer(cvblock::kMasterChosen);
}

void CNetCore::HostMasterSet(uint32_t from, std::vector<uint8_t> block)
{
    using cvblock::MasterRes;
    CGroup* g = FindGroup(Get32(block, MasterRes::kGroup));
    if (!g || g->master != from)
        return;
    const uint32_t answer = Get32(block, MasterRes::kAnswer);
    // A choice is confirmed once: again, it would put off its start.
    if (g->masterSet && answer == cvblock::kMasterChosen)
        return;
    m_choosing.erase(std::remove(m_choosing.begin(), m_choosing.end(), from), m_choosing.end());
    g->masterSet = true;
    const std::vector<uint32_t> members = g->members;
    if (answer != cvblock::kMasterChosen)
    {
        // A cancel that comes late held the chosen as a lapse would.
        if (!g->started)
        {
            const Clock::time_point now = Clock::now();
            HostChoiceLapsed(*g, now, now - g->chosenAt >= std::chrono::milliseconds(m_masterConfirmMs / 4));
        }
        Put32(block, MasterRes::kAnswer, cvblock::kMasterCancelled);
        for (uint32_t m : members)
            if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman && m != from)
                HostDeliverTo(m, from, m, block, 0);
        HostDelGroup(g->id);
        return;
    }
    g->pendingAcks.clear();
    g->ackSince = g->setAt = Clock::now();
    bool localDone = false;
    for (uint32_t m : members)
    {
        CPlayer* p = FindPlayer(m);
        if (!p || p->data[1] != kTypeHuman)
            continue;
        if (m != from && !p->local)
            g->pendingAcks.insert(m);
        if (p->local)
        {
            if (localDone)
                continue;
            localDone = true;
        }
        HostDeliverTo(m, from, m, block, 0);
    }
    if (g->pendingAcks.empty())
        HostMasterAck(0);
}

void CNetCore::HostMasterAck(uint32_t from)
{
    for (auto& [gid, g] : m_groups)
    {
        if (g.data[1] != kGroupKindGame || g.confirmed)
            continue;
        g.pendingAcks.erase(from);
        if (!g.pendingAcks.empty() || g.ackSince == Clock::time_point{})
            continue;
        g.confirmed = true;
        std::vector<uint8_t> ans = Block(CVCMD_MASTER_ANS, cvblock::MasterAns::kSize);
        Put32(ans, cvblock::MasterAns::kAnswer, cvblock::kMasterChosen);
        HostDeliverTo(g.master, m_hostId, g.master, ans, 0);
    }
}

bool CNetCore::HostWaitsAfterLapses(uint32_t master, Clock::time_point now)
{
    const auto forget = std::chrono::milliseconds(kForgetLapsesMs);
    auto waits = [&](uint32_t& count, Clock::time_point last)
    {
        if (count > 0 && now - last >= forget)
            count = 0;
        return count > 0 &&
               now - last < std::chrono::milliseconds(static_cast<uint64_t>(m_masterConfirmMs)
                                                      << std::min(count - 1, kMostLapsedChoiceDoublings));
    };
    CPlayer& p = m_players[master];
    bool wait = waits(p.lapsedChoices, p.lastLapse);
    if (const uint32_t address = HostAddressOf(master))
        if (auto it = m_lapsesByAddress.find(address); it != m_lapsesByAddress.end())
        {
            wait = waits(it->second.count, it->second.last) || wait;
            if (it->second.count == 0)
                m_lapsesByAddress.erase(it);
        }
    return wait;
}

void CNetCore::HostChoiceLapsed(const CGroup& g, Clock::time_point now, bool lapse)
{
    if (lapse)
    {
        if (CPlayer* p = FindPlayer(g.master))
        {
            if (now - p->lastLapse >= std::chrono::milliseconds(kForgetLapsesMs))
                p->lapsedChoices = 0;
            ++p->lapsedChoices;
            p->lastLapse = now;
        }
        if (const uint32_t address = HostAddressOf(g.master))
        {
            if (!m_lapsesByAddress.count(address) && m_lapsesByAddress.size() >= kMaxLapsedAddresses)
                m_lapsesByAddress.erase(std::min_element(m_lapsesByAddress.begin(), m_lapsesByAddress.end(),
                                                         [](const auto& x, const auto& y)
                                                         { return x.second.last < y.second.last; }));
            CLapses& l = m_lapsesByAddress[address];
            if (now - l.last >= std::chrono::milliseconds(kForgetLapsesMs))
                l.count = 0;
            ++l.count;
            l.last = now;
        }
    }
    for (uint32_t m : g.members)
    {
        CPlayer* p = FindPlayer(m);
        if (m == g.master || !p || p->data[1] != kTypeHuman)
            continue;
        p->askedWhileHeld.erase(g.master);
        p->firstFor = std::move(p->askedWhileHeld);
        p->askedWhileHeld.clear();
        p->firstUntil = now + std::chrono::milliseconds(kFreedFirstMs);
    }
}

void CNetCore::HostRecvUserData(uint32_t from, const std::vector<uint8_t>& block)
{
    if (HostAnswerRecvUserData(from, block, false))
        return;
    const std::size_t mine = std::count_if(m_pendingRecv.begin(), m_pendingRecv.end(),
                                           [from](const CPendingRecv& r) { return r.from == from; });
    if (mine >= kMaxPendingRecvPerPlayer || m_pendingRecv.size() >= kMaxPendingRecv)
    {
        // Too many waiting: answered now with what there is.
        HostAnswerRecvUserData(from, block, true);
        return;
    }
    m_pendingRecv.push_back({from, block, Clock::now()});
}

// Answers a record request when every record it asks for is there, or when
// the one missing can no longer come (its player is gone, not a remote
// person, or the wait ran past the no-communication time). A request for a
// group that was just formed must not fail because a chosen player is
// still finishing its entry: its record arrives a moment later.
bool CNetCore::HostAnswerRecvUserData(uint32_t from, const std::vector<uint8_t>& block, bool final)
{
    if (!FindPlayer(from) && !IsLocalPlayer(from))
        return true;
    using cvblock::UserDataRes;
    const uint32_t id = Get32(block, cvblock::UserData::kId);
    std::vector<uint32_t> wanted;
    if (CGroup* g = FindGroup(id))
        wanted = g->members;
    else
        wanted.push_back(id);
    bool all = true;
    bool personSilent = false;
    for (uint32_t w : wanted)
    {
        if (m_userData.count(w))
            continue;
        all = false;
        const CPlayer* p = FindPlayer(w);
        if (p && !p->local && p->data[1] == kTypeHuman)
        {
            if (!final)
                return false;
            personSilent = true;
        }
    }
    for (uint32_t w : wanted)
    {
        auto it = m_userData.find(w);
        if (it == m_userData.end() || IsLocalPlayer(from))
            continue;
        CWireMsg msg;
        msg.type = WireType::UserData;
        msg.a = w;
        msg.data = it->second;
        SendWireTo(from, msg);
    }
    std::vector<uint8_t> res = Block(CVCMD_RECVUD_RES, UserDataRes::kSize);
    Put32(res, UserDataRes::kId, id);
    Put32(res, UserDataRes::kResult,
          all            ? UserDataRes::kUserDataDone
          : personSilent ? UserDataRes::kUserDataNoAnswer
                         : UserDataRes::kUserDataFailed);
    Put32(res, UserDataRes::kFlag, Get32(block, cvblock::UserData::kFlag));
    HostDeliverTo(from, m_hostId, from, res, 0);
    return true;
}

void CNetCore::HostServePendingRecv(Clock::time_point now)
{
    std::vector<CPendingRecv> waiting;
    waiting.swap(m_pendingRecv);
    for (CPendingRecv& r : waiting)
    {
        const bool final = now - r.since >= std::chrono::milliseconds(m_noComMs);
        if (!HostAnswerRecvUserData(r.from, r.block, final))
            m_pendingRecv.push_back(std::move(r));
    }
}

void CNetCore::HostSendUserData(uint32_t from, uint32_t to, std::vector<uint8_t> block)
{
    // The record is stored only as the stamped sender's own.
    if (block.size() > 44)
    {
        std::vector<uint8_t> record(block.begin() + cvblock::UserData::kRecordAt, block.end());
        if (!record.empty() && !IsLocalPlayer(from))
        {
            m_userData[from] = record;
            HostServePendingRecv(Clock::now());
        }
    }
    Put32(block, cvblock::UserData::kId, from);
    if (to == m_hostId && m_role == Role::Host)
    {
        // An entry: the host's session stores the character and answers.
        PushCommandNote(from, to, std::move(block), 1);
        return;
    }
    using cvblock::UserDataRes;
    std::vector<uint8_t> res = Block(CVCMD_SENDUD_RES, UserDataRes::kSize);
    Put32(res, UserDataRes::kId, from);
    Put32(res, UserDataRes::kResult, UserDataRes::kUserDataDone);
    if (CGroup* g = FindGroup(to); g && to != 0)
    {
        std::vector<uint8_t> head(
            block.begin(), block.begin() + std::min<std::size_t>(block.size(), cvblock::UserData::kRecordAt));
        for (uint32_t m : g->members)
        {
            CPlayer* p = FindPlayer(m);
            if (!p || m == from || p->data[1] != kTypeHuman)
                continue;
            if (!p->local)
            {
                CWireMsg ud;
                ud.type = WireType::UserData;
                ud.a = from;
                ud.data = m_userData[from];
                SendWireTo(m, ud);
            }
            HostDeliverTo(m, from, to, head, 0);
        }
    }
    HostDeliverTo(from, m_hostId, from, res, 0);
}

void CNetCore::HostAgent(uint32_t from, const std::vector<uint8_t>& block)
{
    CGroup* g = GameGroupOf(from);
    using cvblock::Agent;
    const uint32_t lost = Get32(block, Agent::kPlayer);
    if (!g || g->master != from)
        return;
    // A computer plays only for a person the running group was formed with
    // who has left it, once for each: never for a made-up player, one still
    // playing, or a seat that has its proxy.
    if (!g->confirmed || !g->seated.count(lost) || g->proxies.count(lost) ||
        std::find(g->members.begin(), g->members.end(), lost) != g->members.end())
    {
        char line[128];
        std::snprintf(line, sizeof line, "player %08x: no proxy for %08x, not a seat its person left\n", from,
                      lost);
        LogRefusal(from, line);
        return;
    }
    uint8_t data[kWirePlayerData] = {1, kTypeProxy, 9, 0};
    const uint32_t gid = g->id;
    const uint32_t proxy = HostAddPlayer("Proxy", "", data, -1, true, 0);
    m_groups[gid].proxies[lost] = proxy;
    HostAddMember(gid, proxy);
    std::vector<uint8_t> note = Block(CVCMD_AGENT, Agent::kSize);
    Put32(note, Agent::kReason, Get32(block, Agent::kReason));
    Put32(note, Agent::kPlayer, lost);
    Put32(note, Agent::kAgent, proxy);
    PushCommandNote(from, m_hostId, note, 0);
    Put32(note, 0, CVCMD_AGENT_RES);
    for (uint32_t m : m_groups[gid].members)
        if (CPlayer* p = FindPlayer(m); p && p->data[1] == kTypeHuman)
            HostDeliverTo(m, m_hostId, m, note, 0);
}

bool CNetCore::MayAskToWatch(uint32_t player)
{
    // One request at a time, from a player who neither plays in a group nor
    // watches one already: every request the master grants costs its table
    // a spectator's catch-up, so repeats are refused here.
    if (m_watchAsks.count(player) || GameGroupOf(player))
        return false;
    for (const auto& entry : m_groups)
        if (entry.second.spectators.count(player))
            return false;
    // So many from each address in a while, however many entries it has
    // and however often they leave and ask again.
    const uint32_t address = HostAddressOf(player);
    if (address == 0)
        return true;
    const Clock::time_point now = Clock::now();
    const auto window = std::chrono::milliseconds(kWatchAskWindowMs);
    for (auto it = m_watchAsksByAddress.begin(); it != m_watchAsksByAddress.end();)
    {
        while (!it->second.empty() && now - it->second.front() >= window)
            it->second.pop_front();
        it = it->second.empty() ? m_watchAsksByAddress.erase(it) : std::next(it);
    }
    auto it = m_watchAsksByAddress.find(address);
    if (it != m_watchAsksByAddress.end() && it->second.size() >= kWatchAsksPerAddress)
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "player %08x: a watch request refused, its address asked too often\n", player);
        LogRefusal(player, line);
        return false;
    }
    if (it == m_watchAsksByAddress.end() && m_watchAsksByAddress.size() >= kMaxWatchAskAddresses)
        return false;
    m_watchAsksByAddress[address].push_back(now);
    return true;
}

void CNetCore::HostRefuseWatch(uint32_t from, const std::vector<uint8_t>& block)
{
    // "Not watchable now": the group is gone or has no master to ask.
    using cvblock::WatchRes;
    std::vector<uint8_t> res = Block(CVCMD_WATCH_RES, WatchRes::kSize);
    Put32(res, WatchRes::kStatus, cvblock::kWatchUnavailable);
    Put32(res, WatchRes::kGroup, Get32(block, cvblock::Watch::kGroup));
    Put32(res, WatchRes::kPlayer, Get32(block, cvblock::Watch::kPlayer));
    Put32(res, WatchRes::kSpectator, from);
    HostDeliverTo(from, m_hostId, from, res, 0);
}

void CNetCore::HostCheckTimeouts(Clock::time_point now)
{
    m_budgets.ForgetDrained(now);
    if (!m_pendingRecv.empty())
        HostServePendingRecv(now);
    for (auto it = m_watchAsks.begin(); it != m_watchAsks.end();)
    {
        if (now - it->second.since < std::chrono::milliseconds(m_noComMs))
        {
            ++it;
            continue;
        }
        // The spectator's own session shows the watch time-out.
        const uint32_t spectator = it->first;
        it = m_watchAsks.erase(it);
        HostDeliverTo(spectator, 0, spectator, Block(CVCMD_TIMEOUT, cvblock::Note::kSize),
                      cvblock::kTimeoutWatch);
    }
    for (auto& [gid, g] : m_groups)
    {
        if (g.confirmed || g.pendingAcks.empty() || g.ackSince == Clock::time_point{})
            continue;
        if (now - g.ackSince < std::chrono::milliseconds(m_noComMs))
            continue;
        g.ackSince = Clock::time_point{};
        std::vector<uint8_t> note = Block(CVCMD_TIMEOUT, cvblock::Note::kSize);
        HostDeliverTo(g.master, 0, g.master, note, cvblock::kTimeoutChosenPlayers);
    }
    // A choice its master never confirmed frees its players.
    std::vector<uint32_t> lapsed;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame && !g.masterSet && g.chosenAt != Clock::time_point{} &&
            now - g.chosenAt >= std::chrono::milliseconds(m_masterConfirmMs))
            lapsed.push_back(gid);
    for (uint32_t gid : lapsed)
    {
        const uint32_t master = m_groups[gid].master;
        HostChoiceLapsed(m_groups[gid], now, true);
        HostDelGroup(gid);
        if (!FindPlayer(master))
            continue;
        // The master's session says the choice ran out of time.
        std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
        Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterTimedOut);
        HostDeliverTo(master, m_hostId, master, res, 0);
    }
    // A confirmed choice whose match never starts lets its chosen go too: a
    // lapse of its master when every chosen player had answered, else the
    // silence of a chosen player, which the master hears of.
    std::vector<uint32_t> unstarted;
    for (const auto& [gid, g] : m_groups)
        if (g.data[1] == kGroupKindGame && g.masterSet && !g.started && g.setAt != Clock::time_point{} &&
            now - g.setAt >= std::chrono::milliseconds(m_masterStartMs))
            unstarted.push_back(gid);
    for (uint32_t gid : unstarted)
    {
        const CGroup& g = m_groups[gid];
        const uint32_t master = g.master;
        const bool confirmed = g.confirmed;
        HostChoiceLapsed(g, now, confirmed);
        if (FindPlayer(master))
        {
            if (confirmed)
            {
                std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kSize);
                Put32(res, cvblock::MasterRes::kAnswer, cvblock::kMasterTimedOut);
                HostDeliverTo(master, m_hostId, master, res, 0);
            }
            else if (g.ackSince != Clock::time_point{})
                HostDeliverTo(master, 0, master, Block(CVCMD_TIMEOUT, cvblock::Note::kSize),
                              cvblock::kTimeoutChosenPlayers);
        }
        char line[96];
        std::snprintf(line, sizeof line, "group %08x: its master %08x did not start its match; broken up\n",
                      gid, master);
        Log(1, line);
        HostBreakUp(gid);
    }
}

// ---- the exports -------------------------------------------------------------

uint32_t CNetCore::Send(CVNETMSG* msg)
{
    if (!msg || !msg->data || msg->size < 4)
        return 0;
    std::unique_lock lock(m_mutex);
    if (!m_open || m_role == Role::None)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(msg->data);
    uint32_t code = 0;
    std::memcpy(&code, bytes, 4);
    if (code == CVCMD_MASTER)
    {
        // The opponent choice runs here, on the caller's thread, like a
        // modal dialog of the library.
        auto* req = static_cast<CVNET_MASTER*>(msg->data);
        const uint32_t self = m_role == Role::Host ? LocalSender(msg->from) : m_ownId;
        if (GameGroupOf(self))
        {
            req->answer = 7;
            return 1;
        }
        if (!m_choosing.empty() && m_role == Role::Host)
        {
            req->answer = 1;
            return 1;
        }
        std::vector<CVNET_CANDIDATE> candidates;
        for (uint32_t id : m_playerOrder)
        {
            const CPlayer& p = m_players[id];
            if (id == self || !Listed(p) || (p.data[1] != kTypeHuman && p.data[1] != kTypeComputer))
                continue;
            if (p.data[1] == kTypeHuman && GameGroupOf(id))
                continue;
            CVNET_CANDIDATE c{};
            c.id = id;
            c.type = p.data[1];
            std::snprintf(c.name, sizeof c.name, "%s", p.name.c_str());
            candidates.push_back(c);
        }
        req->answer = 0;
        uint32_t chosen[kSeats] = {};
        uint32_t chosenCount = 0;
        uint32_t verdict = 4;
        if (m_chooser)
        {
            lock.unlock();
            verdict = m_chooser(m_chooserContext, candidates.data(), static_cast<uint32_t>(candidates.size()),
                                chosen, &chosenCount);
            lock.lock();
        }
        chosenCount = std::min<uint32_t>(chosenCount, kSeats - 1);
        if (verdict != 3)
        {
            std::vector<uint8_t> res = Block(CVCMD_MASTER_RES, cvblock::MasterRes::kPlayers.at);
            Put32(res, cvblock::MasterRes::kAnswer,
                  verdict == cvblock::kMasterTimedOut ? cvblock::kMasterTimedOut : cvblock::kMasterCancelled);
            // The library's answer, as every answer to a master request.
            PushCommandNote(m_hostId, self, res);
            return 1;
        }
        using cvblock::LibMaster;
        std::vector<uint8_t> flat = Block(kLibMaster, LibMaster::kChosen[LibMaster::kChosen.count].at);
        Put32(flat, LibMaster::kCount, chosenCount);
        for (uint32_t i = 0; i < chosenCount; ++i)
            Put32(flat, LibMaster::kChosen[i], chosen[i]);
        if (m_role == Role::Host)
            HostMaster(self, std::vector<uint32_t>(chosen, chosen + chosenCount));
        else
        {
            CWireMsg w;
            w.type = WireType::Command;
            w.b = 0;
            w.data = flat;
            SendWireTo(m_hostId, w);
        }
        Wake();
        return 1;
    }
    if (msg->size > kMaxWireBlock)
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    std::vector<uint8_t> block(bytes, bytes + msg->size);
    // The answer to a continue request is 37 (counted; the group goes on
    // when every human member has asked), to a break-up 39.
    if (code == CVCMD_CONTINUE || code == CVCMD_BREAKUP)
    {
        Put32(block, 0, code);
        std::memcpy(msg->data, block.data(), 4);
    }
    if (code == CVCMD_WATCH)
    {
        const uint32_t self = m_role == Role::Host ? LocalSender(msg->from) : m_ownId;
        if (CGroup* g = GameGroupOf(self); g && g->master == self)
        {
            constexpr std::size_t kStatusAt = cvblock::Watch::kStatus.at;
            Put32(block, kStatusAt, cvblock::Watch::kWatchNotAllowed);
            std::memcpy(static_cast<uint8_t*>(msg->data) + kStatusAt, block.data() + kStatusAt, 4);
            return 1;
        }
    }
    uint32_t ok = 1;
    if (m_role == Role::Host)
        HostRoute(LocalSender(msg->from), msg->to, std::move(block), msg->phase);
    else
        ok = ClientSend(msg);
    Wake();
    msg->result = ok ? 0 : CVERR_NOCONNECTION;
    return ok;
}

uint32_t CNetCore::ClientSend(CVNETMSG* msg)
{
    const auto* bytes = static_cast<const uint8_t*>(msg->data);
    CWireMsg w;
    w.type = WireType::Command;
    w.a = m_ownId;
    w.b = msg->to;
    w.c = msg->phase;
    w.data.assign(bytes, bytes + msg->size);
    const uint32_t code = Get32(w.data, 0);
    if (code == CVCMD_SENDUD)
    {
        // The record that travels is the one written for the own id.
        w.data.resize(44);
        auto it = m_userData.find(m_ownId);
        if (it != m_userData.end())
            w.data.insert(w.data.end(), it->second.begin(), it->second.end());
    }
    if (m_conns.empty() || !m_conns[0].live)
        return 0;
    SendWire(m_conns[0], w);
    return 1;
}

uint32_t CNetCore::Recv(CVNETMSG* msg)
{
    if (!msg || !msg->data)
        return 0;
    std::lock_guard lock(m_mutex);
    if (m_packets.empty())
    {
        msg->result = CVERR_NOMESSAGE;
        return 0;
    }
    CNote& p = m_packets.front();
    const std::size_t n = std::min<std::size_t>(p.block.size(), msg->size);
    std::memcpy(msg->data, p.block.data(), n);
    msg->size = static_cast<uint32_t>(n);
    msg->from = p.from;
    msg->to = p.to;
    msg->phase = 1;
    m_packets.pop_front();
    return 1;
}

uint32_t CNetCore::Progress(CVNETMSG* msg)
{
    if (!msg || !msg->data)
        return 0;
    std::lock_guard lock(m_mutex);
    if (m_notes.empty())
        return 0;
    CNote note = std::move(m_notes.front());
    m_notes.pop_front();
    if (note.block.size() > msg->size)
        note.block.resize(msg->size);
    if (!note.block.empty())
        std::memcpy(msg->data, note.block.data(), note.block.size());
    if ((note.code == CVCMD_ADDPLAYER || note.code == CVCMD_SETPLAYERDATA) &&
        note.block.size() == sizeof(CVNET_PLAYERNOTE))
    {
        auto* pn = static_cast<CVNET_PLAYERNOTE*>(msg->data);
        pn->playerData = pn->data;
    }
    msg->size = static_cast<uint32_t>(note.block.size());
    msg->from = note.from;
    msg->to = note.to;
    msg->result = note.result;
    msg->phase = note.phase;
    return note.code;
}

uint32_t CNetCore::Request(uint32_t code, CVNETMSG* msg)
{
    if (!msg)
        return 0;
    if (code == CVREQ_JOIN)
        return Join(msg);
    std::unique_lock lock(m_mutex);
    if (!m_open)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    switch (code)
    {
    case CVREQ_CREATE:
        return CreateHost(lock, msg);
    case CVREQ_OWNPLAYER:
    case CVREQ_COMPPLAYER:
        return AddLocalPlayer(code, msg);
    case CVREQ_LEAVE:
        return LeaveSession(lock);
    case CVREQ_LEAVEGROUP:
        return LeaveGroup(msg);
    default:
        msg->result = CVERR_FATAL;
        return 0;
    }
}

bool CNetCore::OpenListeners()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_requestedPort));
    addr.sin_addr.s_addr = htonl(m_loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (fd < 0 || udp < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, kListenBacklog) != 0)
    {
        if (fd >= 0)
            close(fd);
        if (udp >= 0)
            close(udp);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The probe answer shares the TCP port's number; no answers when it is taken.
    if (bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        close(udp);
        m_udpFd = -1;
    }
    else
    {
        m_udpFd = udp;
        SetNonBlocking(udp);
    }
    SetNonBlocking(fd);
    m_listenFd = fd;
    return true;
}

uint32_t CNetCore::CreateHost(std::unique_lock<std::mutex>& lock, CVNETMSG* msg)
{
    if (m_role != Role::None)
    {
        msg->result = CVERR_INITTWICE;
        return 0;
    }
    auto* host = static_cast<CVNET_HOST*>(msg->data);
    if (!host || msg->size < sizeof(CVNET_HOST))
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    if (!LoadIdentity())
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    if (!OpenListeners())
    {
        m_identity.reset();
        msg->result = CVERR_NOCONNECTION;
        return 0;
    }
    m_role = Role::Host;
    m_noComMs = std::max<uint32_t>(host->noComTime, 200);
    m_searchMs = host->searchTime;
    m_maxPlayers = std::min<uint32_t>(std::max<uint32_t>(host->maxPlayers, 1), 65535);
    m_hostId = m_nextId++;
    m_hostGroup =
        HostAddGroup(Text(host->groupName), Text(host->groupComment),
                     host->groupInfo && host->groupInfoSize >= kWireGroupData ? host->groupInfo : nullptr);
    if (host->groupInfo && host->groupInfoSize >= 8)
        for (int i = 0; i < 4; ++i)
            host->groupInfo[4 + i] = static_cast<uint8_t>(m_hostGroup >> (8 * i));
    msg->from = m_hostId;
    if (!m_hostFile.empty())
    {
        // Replaced whole, never written through a link: the session and the
        // peers on this machine read the port from it.
        const std::string line = "port=" + std::to_string(m_port.load()) + "\n";
        std::string error;
        if (!platform::ReplaceFileContents(
                m_hostFile, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), &error))
            Log(1, error);
    }
    WriteSetting("CvNet", "SPNum", "1");
    WriteSetting("CvNet", "SP1", "TCP/IP");
    lock.unlock();
    StartThread();
    return 1;
}

uint32_t CNetCore::AddLocalPlayer(uint32_t code, CVNETMSG* msg)
{
    if (m_role != Role::Host || !msg->data)
    {
        msg->result = CVERR_NOTINIT;
        return 0;
    }
    if (AdmittedPlayers() >= m_maxPlayers)
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    if (code == CVREQ_OWNPLAYER)
    {
        auto* own = static_cast<CVNET_JOIN*>(msg->data);
        if (!own->playerData || own->playerDataSize < kWirePlayerData)
            return 0;
        m_ownId = HostAddPlayer(Text(own->name, 20), Text(own->comment, 52), own->playerData, -1, true,
                                m_hostGroup);
        msg->from = m_ownId;
        return 1;
    }
    auto* comp = static_cast<CVNET_COMPPLAYER*>(msg->data);
    if (!comp->playerData || comp->playerDataSize < kWirePlayerData)
        return 0;
    if (!m_compGroup)
        m_compGroup = HostAddGroup(Text(comp->groupName), Text(comp->groupComment),
                                   comp->groupInfo && comp->groupInfoSize >= kWireGroupData ? comp->groupInfo
                                                                                            : nullptr);
    msg->from =
        HostAddPlayer(Text(comp->name, 20), Text(comp->comment, 52), comp->playerData, -1, true, m_compGroup);
    Wake();
    return 1;
}

uint32_t CNetCore::LeaveSession(std::unique_lock<std::mutex>& lock)
{
    CWireMsg bye;
    bye.type = WireType::Bye;
    bye.a = m_role == Role::Host ? CVCMD_HOSTENDED : 0;
    for (CConn& c : m_conns)
        if (c.live)
            SendWire(c, bye);
    for (CConn& c : m_conns)
        if (c.fd >= 0)
        {
            // Written here once; the thread must not write the same bytes again.
            SealOut(c, true);
            WriteAll(c.fd, c.out.data() + c.outAt, c.Pending(),
                     Clock::now() + std::chrono::milliseconds(200));
            c.out.clear();
            c.outAt = 0;
        }
    lock.unlock();
    StopThread();
    lock.lock();
    DropSession();
    CNote note;
    note.code = CVCMD_DISCONNECTED;
    note.block = Block(CVCMD_DISCONNECTED, 24);
    m_notes.clear();
    PushNote(std::move(note));
    return 1;
}

uint32_t CNetCore::LeaveGroup(CVNETMSG* msg)
{
    std::vector<uint8_t> block = Block(kLibLeaveGroup, 24);
    if (m_role == Role::Host)
        HostLibraryCommand(LocalSender(msg->from), 0, block, 0);
    else if (SendLibraryCommand(block))
        Wake();
    return 1;
}

bool CNetCore::SendLibraryCommand(const std::vector<uint8_t>& block)
{
    if (m_conns.empty())
        return false;
    CWireMsg w;
    w.type = WireType::Command;
    w.data = block;
    SendWire(m_conns[0], w);
    return true;
}

uint32_t CNetCore::Attribute(uint32_t code, CVNETMSG* msg)
{
    if (!msg)
        return 0;
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return 0;
    auto* out = static_cast<uint8_t*>(msg->data);
    switch (code)
    {
    case CVATTR_PLAYERNAME:
    case CVATTR_GROUPNAME:
        return ReadName(code, msg, out);
    case CVATTR_PLAYERDATA:
    {
        const CPlayer* p = FindPlayer(msg->from);
        if (!p || !out || msg->size < kWirePlayerData)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        std::memcpy(out, p->data.data(), kWirePlayerData);
        return 1;
    }
    case CVATTR_SETPLAYERDATA:
        return SetPlayerData(msg, out);
    case CVATTR_GROUPDATA:
    {
        const CGroup* g = FindGroup(msg->from);
        if (!g || !out || msg->size < kWireGroupData)
            return 0;
        std::memcpy(out, g->data.data(), kWireGroupData);
        return 1;
    }
    // The lists name only the players whose entry is proven.
    case CVATTR_PLAYERCOUNT:
    case CVATTR_PLAYERAT:
    {
        std::vector<uint32_t> listed;
        for (uint32_t id : m_playerOrder)
            if (Listed(m_players[id]))
                listed.push_back(id);
        return CountOrPick(code == CVATTR_PLAYERCOUNT, listed, msg);
    }
    case CVATTR_KINDPLAYERCOUNT:
        msg->size = static_cast<uint32_t>(std::count_if(
            m_playerOrder.begin(), m_playerOrder.end(),
            [&](uint32_t id) { return Listed(m_players[id]) && m_players[id].data[1] == msg->phase; }));
        return 1;
    case CVATTR_GROUPCOUNT:
    case CVATTR_GROUPAT:
    {
        std::vector<uint32_t> kind;
        for (uint32_t id : m_groupOrder)
            if (m_groups[id].data[1] == msg->phase)
                kind.push_back(id);
        return CountOrPick(code == CVATTR_GROUPCOUNT, kind, msg);
    }
    case CVATTR_MEMBERCOUNT:
    case CVATTR_MEMBERAT:
    {
        const CGroup* g = FindGroup(msg->to);
        if (!g)
            return 0;
        std::vector<uint32_t> members;
        for (uint32_t m : g->members)
            if (const CPlayer* p = FindPlayer(m);
                p && Listed(*p) && (msg->phase == 0 || p->data[1] == msg->phase))
                members.push_back(m);
        return CountOrPick(code == CVATTR_MEMBERCOUNT, members, msg);
    }
    case CVATTR_READUSERDATA:
        return ReadUserData(msg, out);
    case CVATTR_WRITEUSERDATA:
        return WriteUserData(msg, out);
    case CVATTR_PLAYERGROUP:
    {
        if (const CGroup* g = GameGroupOf(msg->from))
            msg->to = g->id;
        else
        {
            const CPlayer* p = FindPlayer(msg->from);
            msg->to = p && p->data[1] == kTypeComputer ? m_compGroup : m_hostGroup;
        }
        return 1;
    }
    case CVATTR_SESSIONFLAG:
        return 1;
    case CVATTR_STATUSTEXT:
    case CVATTR_MESSAGEBOX:
    case CVATTR_LOGLINE:
    {
        const std::string text = out ? Text(reinterpret_cast<const char*>(out), 4096) : std::string();
        if (code == CVATTR_LOGLINE)
            Log(static_cast<int>(msg->phase), text);
        else
        {
            m_statusText = text;
            Log(1, text);
        }
        return 1;
    }
    case CVATTR_REMOVEMEMBER:
    case CVATTR_DELETEGROUP:
        return SendGroupCommand(code, msg);
    case CVATTR_HOSTKEY:
        return ReadHostKey(msg);
    case CVATTR_PINHOST:
        return PinLastHost();
    case CVATTR_CHANNELBINDING:
        return ReadChannelBinding(msg, out);
    case CVATTR_ADMIT:
    {
        CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        if (!p)
            return 0;
        if (p->admitted)
            return 1;
        if (AdmittedPlayers() >= m_maxPlayers)
        {
            msg->result = CVERR_HOSTFULL;
            return 0;
        }
        // The session may give the data block of the entry it proved: the
        // player goes by the name proven, to the letter.
        bool renamed = false;
        if (out && msg->size >= kWirePlayerData && !p->local)
        {
            std::array<uint8_t, kWirePlayerData> data = p->data;
            std::copy_n(out + PlayerField::kName.at, PlayerField::kName.size,
                        data.begin() + static_cast<std::ptrdiff_t>(PlayerField::kName.at));
            KeepPrintable(data.data(), PlayerField::kName);
            renamed = data != p->data;
            p->data = data;
            p->name = FieldText(data.data(), PlayerField::kName);
        }
        p->admitted = true;
        p->admittedAt = Clock::now();
        // Now the others hear of it (the player itself, too, when its name
        // changed), at its address's cost.
        const CChargeScope charge(*this, HostAddressOf(msg->from));
        HostAnnounce(msg->from, renamed);
        Wake();
        return 1;
    }
    case CVATTR_OWNHOSTKEY:
    {
        if (!out || msg->size < CVNET_FINGERPRINT_SIZE || m_role != Role::Host || !m_identity)
            return 0;
        const std::string fingerprint = Fingerprint(m_identity->PublicKey());
        if (fingerprint.size() >= CVNET_FINGERPRINT_SIZE)
            return 0;
        std::memcpy(out, fingerprint.c_str(), fingerprint.size() + 1);
        return 1;
    }
    case CVATTR_PLAYERADDRESS:
    {
        const CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        if (!out || msg->size < 4 || !p || p->conn < 0 || static_cast<std::size_t>(p->conn) >= m_conns.size())
            return 0;
        std::memcpy(out, &m_conns[p->conn].address, 4);
        return 1;
    }
    case CVATTR_NONEWGAMES:
    {
        if (m_role != Role::Host)
            return 0;
        m_noNewGames = true;
        // Matches under way play on; a group that has not started one is
        // broken up, so that the host ends once the matches have.
        std::vector<uint32_t> idle;
        for (const auto& [gid, g] : m_groups)
            if (g.data[1] == kGroupKindGame && !g.started)
                idle.push_back(gid);
        for (uint32_t gid : idle)
            HostBreakUp(gid);
        return 1;
    }
    case CVATTR_ENTRYFAILED:
    {
        const CPlayer* p = m_role == Role::Host ? FindPlayer(msg->from) : nullptr;
        if (!p || p->conn < 0 || static_cast<std::size_t>(p->conn) >= m_conns.size())
            return 0;
        HostPenalise(m_conns[p->conn].address, Clock::now());
        return 1;
    }
    default:
        return 0;
    }
}

bool CNetCore::LoadIdentity()
{
    if (m_keyFolder.empty())
        m_identity = CHostIdentity::Generate();
    else
    {
        std::string error;
        m_identity = CHostIdentity::LoadOrCreate(HostKeyFile(m_keyFolder), error);
        if (!m_identity)
            Log(1, error + "; no session\n");
    }
    return m_identity != nullptr;
}

static_assert(static_cast<uint32_t>(FileProblem::Link) == CVNET_PINFILE_LINK &&
              static_cast<uint32_t>(FileProblem::NotAFile) == CVNET_PINFILE_NOTAFILE &&
              static_cast<uint32_t>(FileProblem::TooLarge) == CVNET_PINFILE_TOOLARGE &&
              static_cast<uint32_t>(FileProblem::Refused) == CVNET_PINFILE_REFUSED);

uint32_t CNetCore::ReadHostKey(CVNETMSG* msg) const
{
    if (!msg->data || msg->size < sizeof(CVNET_HOSTKEY) || m_lastHostKey.name.empty())
        return 0;
    auto* out = static_cast<CVNET_HOSTKEY*>(msg->data);
    *out = CVNET_HOSTKEY{};
    auto put = [](char* field, std::size_t size, const std::string& text)
    { std::memcpy(field, text.data(), std::min(text.size(), size - 1)); };
    put(out->host, sizeof out->host, m_lastHostKey.name);
    put(out->fingerprint, sizeof out->fingerprint, m_lastHostKey.fingerprint);
    put(out->pinned, sizeof out->pinned, m_lastHostKey.pinned);
    if (!m_keyFolder.empty())
        put(out->pinFile, sizeof out->pinFile, PinFile(m_keyFolder).string());
    out->pinProblem = static_cast<uint32_t>(m_lastHostKey.pinProblem);
    return 1;
}

uint32_t CNetCore::PinLastHost()
{
    // Only a host met for the first time is pinned this way: a changed key
    // is taken only when the person removes the old pin from the file.
    if (m_keyFolder.empty() || !m_lastHostKey.unknown)
        return 0;
    if (!CHostPins(PinFile(m_keyFolder))
             .Pin(m_lastHostKey.name, m_lastHostKey.fingerprint, &m_lastHostKey.pinProblem))
        return 0;
    m_lastHostKey.unknown = false;
    return 1;
}

uint32_t CNetCore::ReadChannelBinding(CVNETMSG* msg, uint8_t* out) const
{
    if (!out || msg->size < kBindingSize)
        return 0;
    const CConn* conn = nullptr;
    if (m_role == Role::Client && !m_conns.empty() && m_conns[0].fd >= 0)
        conn = &m_conns[0];
    else if (m_role == Role::Host)
    {
        const auto p = m_players.find(msg->from);
        if (p != m_players.end() && p->second.conn >= 0 &&
            static_cast<std::size_t>(p->second.conn) < m_conns.size() && m_conns[p->second.conn].fd >= 0)
            conn = &m_conns[p->second.conn];
    }
    if (!conn)
        return 0;
    std::memcpy(out, conn->binding.data(), kBindingSize);
    return 1;
}

uint32_t CNetCore::ReadName(uint32_t code, CVNETMSG* msg, uint8_t* out)
{
    std::string name;
    if (code == CVATTR_PLAYERNAME)
    {
        const CPlayer* p = FindPlayer(msg->from);
        if (!p)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        name = p->name;
    }
    else
    {
        const CGroup* g = FindGroup(msg->from);
        if (!g)
        {
            msg->result = CVERR_FATAL;
            return 0;
        }
        name = g->name;
    }
    if (!out || msg->size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(name.size(), msg->size - 1);
    std::memcpy(out, name.data(), n);
    out[n] = 0;
    return 1;
}

uint32_t CNetCore::SetPlayerData(CVNETMSG* msg, const uint8_t* data)
{
    if (!data || msg->size < kWirePlayerData || !m_players.count(msg->from))
        return 0;
    if (m_role == Role::Host)
    {
        if (!IsLocalPlayer(msg->from) && msg->from != m_ownId)
            return 0;
        HostSetPlayerData(msg->from, data);
    }
    else
    {
        if (msg->from != m_ownId || m_conns.empty())
            return 0;
        CWireMsg w;
        w.type = WireType::Command;
        w.data = Block(kLibSetPlayerData, 24);
        w.data.insert(w.data.end(), data, data + kWirePlayerData);
        ClearPassword(w.data.data() + 24);
        SendWire(m_conns[0], w);
    }
    Wake();
    return 1;
}

uint32_t CNetCore::ReadUserData(CVNETMSG* msg, uint8_t* out)
{
    auto it = m_userData.find(msg->from);
    if (it == m_userData.end() || !out || msg->size < it->second.size())
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    std::memcpy(out, it->second.data(), it->second.size());
    msg->size = static_cast<uint32_t>(it->second.size());
    return 1;
}

uint32_t CNetCore::WriteUserData(CVNETMSG* msg, const uint8_t* data)
{
    if (!data || msg->size == 0 || msg->size > kMaxWireRecord)
        return 0;
    // A client keeps only its own record; the host those of its own players
    // and of the clients whose entry its session accepted.
    if (m_role == Role::Client && msg->from != m_ownId)
        return 0;
    if (m_role == Role::Host && !m_players.count(msg->from))
        return 0;
    m_userData[msg->from].assign(data, data + msg->size);
    if (m_role == Role::Host)
        HostServePendingRecv(Clock::now());
    return 1;
}

uint32_t CNetCore::SendGroupCommand(uint32_t code, CVNETMSG* msg)
{
    using cvblock::LibGroupCommand;
    std::vector<uint8_t> block =
        Block(code == CVATTR_REMOVEMEMBER ? kLibRemoveMember : kLibDeleteGroup, LibGroupCommand::kSize);
    Put32(block, LibGroupCommand::kSubject, msg->from);
    Put32(block, LibGroupCommand::kGroup, msg->to);
    Put32(block, LibGroupCommand::kReason, msg->phase);
    if (m_role == Role::Host)
        HostLibraryCommand(m_ownId ? m_ownId : m_hostId, 0, block, 0);
    else
        SendLibraryCommand(block);
    Wake();
    return 1;
}

// ---- the client ------------------------------------------------------------------

uint32_t CNetCore::Join(CVNETMSG* msg)
{
    std::unique_lock lock(m_mutex);
    if (!m_open || m_role != Role::None || !msg->data || msg->size < sizeof(CVNET_JOIN))
    {
        msg->result = m_role != Role::None ? CVERR_HOSTEXISTS : CVERR_NOTINIT;
        return 0;
    }
    const CVNET_JOIN join = *static_cast<const CVNET_JOIN*>(msg->data);
    if (!join.playerData || join.playerDataSize < kWirePlayerData)
    {
        msg->result = CVERR_FATAL;
        return 0;
    }
    const uint16_t defaultPort = static_cast<uint16_t>(m_requestedPort);
    const bool loopbackOnly = m_loopbackOnly;
    const std::string keyFolder = m_keyFolder;
    const uint32_t searchMs = std::max<uint32_t>(join.searchTime, 500);
    lock.unlock();
    // Without pins no host's key could be checked: a man in the middle
    // would go unseen.
    if (keyFolder.empty())
    {
        msg->result = CVERR_NOKEYFOLDER;
        return 0;
    }

    // Find the host: by name, or by a probe on the local network.
    const std::string hostText = Text(join.hostName, 255);
    sockaddr_storage target{};
    socklen_t targetLen = 0;
    const bool found = hostText.empty() ? ProbeForHost(defaultPort, loopbackOnly, searchMs, target, targetLen)
                                        : ResolveHost(hostText, defaultPort, target, targetLen);
    if (!found)
    {
        msg->result = CVERR_NOTREACHED;
        return 0;
    }
    const int fd = ConnectTo(reinterpret_cast<sockaddr*>(&target), targetLen, static_cast<int>(searchMs),
                             m_clientAddress);
    if (fd < 0)
    {
        msg->result = CVERR_NOTREACHED;
        return 0;
    }
    // Key agreement, then the join itself, both before the thread takes over.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max<uint32_t>(searchMs, 3000));
    const std::optional<CClientHandshake> hs = AgreeClientKeys(fd, deadline);
    if (!hs)
    {
        close(fd);
        msg->result = CVERR_NOCONNECTION;
        return 0;
    }
    CConn conn;
    conn.fd = fd;
    conn.live = true;
    conn.sealer = CSealer(hs->keys.clientToHost);
    conn.reader = std::make_unique<CFrameReader>(CSealer(hs->keys.hostToClient));
    // The host proves its identity before anything of the player goes out.
    const std::string pinName = PinName(hostText, target);
    const CHostCheck check =
        CheckHostProof(ReadFirstWire(fd, *conn.reader, deadline), *hs, keyFolder, pinName);
    lock.lock();
    m_lastHostKey = CLastHostKey{pinName, check.fingerprint, check.pinned, check.result == CVERR_HOSTUNKNOWN,
                                 check.pinProblem};
    lock.unlock();
    if (check.result != 0)
    {
        close(fd);
        msg->result = check.result;
        return 0;
    }
    conn.binding = check.binding;
    CWireMsg joinMsg;
    joinMsg.type = WireType::Join;
    joinMsg.name = Text(join.name, 20);
    joinMsg.comment = Text(join.comment, 52);
    joinMsg.data.assign(join.playerData, join.playerData + kWirePlayerData);
    ClearPassword(joinMsg.data.data());
    std::vector<uint8_t> frame;
    conn.sealer.Seal(EncodeWire(joinMsg), frame);
    if (!WriteAll(fd, frame.data(), frame.size(), deadline))
    {
        close(fd);
        msg->result = CVERR_NOCONNECTION;
        return 0;
    }
    std::vector<CWireMsg> snapshot;
    uint32_t refusal = 0;
    const std::optional<CWireMsg> welcome = ReadWelcome(fd, *conn.reader, deadline, snapshot, refusal);
    if (!welcome)
    {
        close(fd);
        msg->result = refusal ? refusal : CVERR_NOCONNECTION;
        return 0;
    }
    lock.lock();
    m_role = Role::Client;
    m_noComMs = std::max<uint32_t>(join.noComTime, 200);
    m_searchMs = searchMs;
    m_ownId = welcome->a;
    m_hostId = welcome->b;
    m_hostGroup = welcome->c;
    for (const CWireMsg& ev : snapshot)
        ApplyEvent(ev, false);
    conn.lastHeard = conn.lastSent = Clock::now();
    conn.player = m_hostId;
    SetNonBlocking(fd);
    m_conns.clear();
    m_conns.push_back(std::move(conn));
    // What came in one read with the welcome is taken now, not when the
    // next bytes arrive.
    TakeFrames(0);
    msg->from = m_ownId;
    char addrText[INET6_ADDRSTRLEN] = {};
    if (target.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&target)->sin_addr, addrText, sizeof addrText);
    WriteSetting("CvNet", "SPNum", "1");
    WriteSetting("CvNet", "SP1", "TCP/IP");
    WriteSetting("CvNet", "LastHost", hostText.empty() ? std::string(addrText) : hostText);
    lock.unlock();
    StartThread();
    return 1;
}

void CNetCore::ClientReceive(const CWireMsg& msg)
{
    switch (msg.type)
    {
    case WireType::Event:
        ApplyEvent(msg, true);
        break;
    case WireType::Command:
    {
        const uint32_t code = Get32(msg.data, 0);
        // The library's replies and notices and the host's commands count
        // only from the host (or from no player: the library's time-outs);
        // a player's verdict only as a master's on its group.
        const bool fromHost = msg.a == m_hostId || msg.a == 0;
        if (!fromHost &&
            (!PlayerCode(code) || (code == CVCMD_REJECT && Get32(msg.data, cvblock::Reject::kVerdict) !=
                                                               cvblock::kVerdictMasterFailure)))
        {
            char line[128];
            std::snprintf(line, sizeof line, "dropped command %u from player %08x: only the host sends it\n",
                          code, msg.a);
            Log(1, line);
            break;
        }
        if (code == CVCMD_SENDUD && msg.data.size() > cvblock::UserData::kRecordAt)
            break;
        if (code == CVCMD_MASTER_SET &&
            Get32(msg.data, cvblock::MasterRes::kAnswer) == cvblock::kMasterChosen &&
            Get32(msg.data, cvblock::MasterRes::kMaster) != m_ownId)
        {
            // Chosen players confirm to the library that they are there.
            CWireMsg ack;
            ack.type = WireType::Command;
            ack.data = Block(kLibMasterAck, 24);
            SendWire(m_conns[0], ack);
        }
        PushCommandNote(msg.a, msg.b, msg.data, msg.c, msg.d);
        break;
    }
    case WireType::Delivered:
    {
        std::vector<uint8_t> block = Block(msg.a, cvblock::Note::kSize);
        Put32(block, cvblock::Note::kSubject, msg.b);
        PushCommandNote(m_ownId, msg.b, block, 1, msg.c);
        break;
    }
    case WireType::UserData:
        // The player's own record is its own: the host's copy is taken only
        // by a player who came back with a character the host keeps, and
        // has none yet; without it the game seats the default character.
        if (msg.a != m_ownId || !m_userData.count(m_ownId))
            m_userData[msg.a] = msg.data;
        break;
    case WireType::Bye:
    {
        CNote note;
        note.code = CVCMD_HOSTENDED;
        note.block = Block(CVCMD_HOSTENDED, cvblock::Note::kSize);
        Put32(note.block, cvblock::Note::kSubject, m_hostId);
        note.from = m_hostId;
        note.to = m_ownId;
        PushNote(std::move(note));
        break;
    }
    default:
        break;
    }
}

void CNetCore::ClientLostHost()
{
    CNote note;
    note.code = CVCMD_DELPLAYER;
    note.block = Block(CVCMD_DELPLAYER, 28);
    Put32(note.block, 8, m_hostId);
    note.from = m_hostId;
    note.to = m_ownId;
    PushNote(std::move(note));
}

// ---- connections -------------------------------------------------------------------

void CNetCore::SendWire(CConn& conn, const CWireMsg& msg, OutKind kind, uint32_t sender)
{
    if (!conn.live || conn.closing)
        return;
    COutMsg out;
    out.plain = EncodeWire(msg);
    out.kind = kind;
    out.sender = sender;
    out.event = msg.type == WireType::Event;
    out.what = msg.event;
    out.a = msg.a;
    out.b = msg.b;
    if (m_role == Role::Host && m_chargeAddress != 0)
        m_chargeBytes += out.plain.size() + kFrameOverhead;
    const Clock::time_point now = Clock::now();
    if (conn.Waiting() == 0)
        conn.lastTaken = now;
    conn.lastSent = now;
    conn.queue.Push(std::move(out));
    if (conn.queue.OverCap(kMaxDroppableOutput))
        conn.queue.Trim(kMaxDroppableOutput / 2);
    SealOut(conn);
    if (conn.Waiting() > kMaxQueuedOutput)
    {
        // The peer does not read what is its own: nothing more is kept for it.
        Log(1, "output not taken; connection closed");
        conn.out.clear();
        conn.outAt = 0;
        conn.queue.Clear();
        conn.closing = true;
        if (conn.fd >= 0)
            shutdown(conn.fd, SHUT_RDWR);
    }
}

void CNetCore::SealOut(CConn& conn, bool all)
{
    while (!conn.queue.Empty() && (all || conn.Pending() < kSealAhead))
    {
        if (!conn.sealer.Seal(conn.queue.Front().plain, conn.out))
            conn.closing = true;
        conn.queue.Pop();
    }
}

void CNetCore::SendWireTo(uint32_t player, const CWireMsg& msg, OutKind kind, uint32_t sender)
{
    if (m_role == Role::Client)
    {
        if (!m_conns.empty())
            SendWire(m_conns[0], msg);
        return;
    }
    const CPlayer* p = FindPlayer(player);
    if (p && p->conn >= 0 && static_cast<std::size_t>(p->conn) < m_conns.size())
        SendWire(m_conns[p->conn], msg, kind, sender);
}

void CNetCore::Broadcast(const CWireMsg& msg, const std::set<uint32_t>& concerned)
{
    if (m_role != Role::Host)
        return;
    for (CConn& c : m_conns)
        if (c.live && c.player && FindPlayer(c.player) && FindPlayer(c.player)->welcomed)
            SendWire(c, msg, concerned.count(c.player) ? OutKind::Own : OutKind::Event, m_chargeAddress);
}

void CNetCore::CloseConn(int index, bool lost)
{
    CConn& c = m_conns[index];
    if (c.fd >= 0)
        close(c.fd);
    c.fd = -1;
    c.live = false;
    c.closing = false;
    c.out.clear();
    c.outAt = 0;
    c.queue.Clear();
    c.reader.reset();
    c.helloIn.clear();
    if (m_role == Role::Client)
    {
        if (lost)
            ClientLostHost();
        return;
    }
    const uint32_t player = c.player;
    // What the player's stay earned its address counts up to its end.
    if (player)
        HostNoteReturning(Clock::now(), player);
    c.player = 0;
    // An entry that ends unproven, other than by the host's verdict or as a
    // person at the password prompt giving way, held a
    // place among the waiting entries for nothing: when it ran out its time
    // or gave way, or the pool was full (closing and reopening would keep
    // it full of young entries), its address waits longer.
    const auto p = m_players.find(player);
    if (player && p != m_players.end() && !p->second.admitted && !c.excused)
    {
        const auto waiting =
            std::count_if(m_conns.begin(), m_conns.end(),
                          [this](const CConn& x) { return x.fd >= 0 && x.player && !HostEntryProven(x); });
        if (c.overdue || static_cast<std::size_t>(waiting) + 1 >= kMaxPendingEntries)
            HostPenalise(c.address, Clock::now());
    }
    c.excused = c.overdue = c.asked = c.crowded = false;
    if (player && m_players.count(player))
    {
        // The player's leave is its address's to pay, whoever ends it.
        const CChargeScope charge(*this, m_players[player].admitted ? c.address : 0);
        m_players[player].conn = -1;
        HostDropPlayer(player);
    }
}

void CNetCore::OnFrame(int index, const CWireMsg& msg)
{
    CConn& c = m_conns[index];
    if (m_role == Role::Client)
    {
        ClientReceive(msg);
        return;
    }
    if (msg.type == WireType::Ping)
        return;
    if (msg.type == WireType::Bye)
    {
        CloseConn(index, false);
        return;
    }
    // What the peer's message makes the host send is its address's to pay.
    const CChargeScope charge(*this, c.address);
    if (c.player == 0)
    {
        // The first message of a client must be its join.
        if (msg.type != WireType::Join)
        {
            c.closing = true;
            return;
        }
        std::array<uint8_t, kWirePlayerData> data{};
        std::copy_n(msg.data.begin(), kWirePlayerData, data.begin());
        uint32_t refusal = HostJoinRefusal(c.address);
        // A player has one name: the one in its data block, which the host's
        // session proves and everybody sees. A join that gives another
        // beside it is refused.
        if (!refusal && msg.name != FieldText(data.data(), PlayerField::kName))
        {
            Log(1, "a join whose two names differ was refused\n");
            refusal = CVERR_FATAL;
        }
        if (refusal)
        {
            CWireMsg refuse;
            refuse.type = WireType::Refuse;
            refuse.a = refusal;
            SendWire(c, refuse);
            c.closing = true;
            return;
        }
        // A client joins as a human player; it cannot claim another kind.
        data[0] = 2;
        data[1] = kTypeHuman;
        KeepPrintable(data.data(), PlayerField::kName);
        KeepPrintable(data.data(), PlayerField::kComment);
        const uint32_t id =
            HostAddPlayer(FieldText(data.data(), PlayerField::kName),
                          FieldText(data.data(), PlayerField::kComment), data.data(), index, false, 0);
        c.player = id;
        // The session as it stands, then the welcome: of the players still
        // proving their entry, only the joiner itself.
        for (uint32_t pid : m_playerOrder)
        {
            const CPlayer& p = m_players[pid];
            if (pid != id && !Listed(p))
                continue;
            SendWire(c, PlayerEvent(pid, p.name, p.comment, p.data));
        }
        for (uint32_t gid : m_groupOrder)
        {
            const CGroup& g = m_groups[gid];
            CWireMsg ev;
            ev.type = WireType::Event;
            ev.event = EventKind::AddGroup;
            ev.a = gid;
            ev.b = g.master;
            ev.name = g.name;
            ev.comment = g.comment;
            ev.data.assign(g.data.begin(), g.data.end());
            SendWire(c, ev);
            for (uint32_t m : g.members)
            {
                if (const CPlayer* p = FindPlayer(m); m != id && p && !Listed(*p))
                    continue;
                SendWire(c, MemberEvent(m, gid));
            }
        }
        CWireMsg welcome;
        welcome.type = WireType::Welcome;
        welcome.a = id;
        welcome.b = m_hostId;
        welcome.c = m_hostGroup;
        SendWire(c, welcome);
        m_players[id].welcomed = true;
        HostAddMember(m_hostGroup, id);
        return;
    }
    switch (msg.type)
    {
    case WireType::Command:
        // The sender is the connection's player, whatever the message says.
        HostRoute(c.player, msg.b, msg.data, msg.c);
        break;
    default:
        break;
    }
}

void CNetCore::InjectRawToFirstClient(const std::vector<uint8_t>& bytes)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        CConn& c = m_conns[i];
        if (c.live && c.reader && c.player)
        {
            c.reader->Append(bytes);
            std::vector<uint8_t> plain;
            while (m_conns[i].reader)
            {
                const CFrameReader::Result r = m_conns[i].reader->Next(plain);
                if (r == CFrameReader::Result::NeedMore)
                    break;
                if (r != CFrameReader::Result::Frame)
                {
                    Log(1, "bad frame; connection closed");
                    CloseConn(static_cast<int>(i), true);
                    break;
                }
                if (auto m = DecodeWire(plain))
                    OnFrame(static_cast<int>(i), *m);
            }
            return;
        }
    }
}

void CNetCore::SetEntryDeadlines(uint32_t handshakeMs, uint32_t entryMs)
{
    std::lock_guard lock(m_mutex);
    m_handshakeMs = handshakeMs;
    m_entryMs = entryMs;
}

void CNetCore::SetEntryPoolTimes(uint32_t proofMs, uint32_t silentMs, uint32_t firstPenaltyMs,
                                 uint32_t longestPenaltyMs)
{
    std::lock_guard lock(m_mutex);
    m_proofMs = proofMs;
    m_silentMs = silentMs;
    m_firstPenaltyMs = firstPenaltyMs;
    m_longestPenaltyMs = longestPenaltyMs;
}

void CNetCore::SetEntryLineRetry(uint32_t ms, uint32_t soonestMs)
{
    std::lock_guard lock(m_mutex);
    m_lineRetryMs = ms;
    m_lineSoonestRetryMs = soonestMs;
}

void CNetCore::SetReturningRules(uint32_t stayMs, uint32_t playMs, std::size_t remembered)
{
    std::lock_guard lock(m_mutex);
    m_returningStayMs = stayMs;
    m_returningPlayMs = playMs;
    m_maxReturningAddresses = std::max<std::size_t>(remembered, 1);
}

void CNetCore::SetConnectionLimits(std::size_t total, std::size_t perAddress)
{
    std::lock_guard lock(m_mutex);
    m_maxConnections = total;
    m_maxConnectionsPerAddress = perAddress;
}

void CNetCore::SetMasterConfirmTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_masterConfirmMs = ms;
}

void CNetCore::SetMasterStartTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_masterStartMs = ms;
}

std::size_t CNetCore::QueuedOutput() const
{
    std::lock_guard lock(m_mutex);
    std::size_t total = 0;
    for (const CConn& c : m_conns)
        total += c.Waiting();
    return total;
}

std::size_t CNetCore::QueuedOutputTo(uint32_t player) const
{
    std::lock_guard lock(m_mutex);
    for (const CConn& c : m_conns)
        if (c.fd >= 0 && c.player == player)
            return c.Waiting();
    return 0;
}

void CNetCore::SetOutputStallTime(uint32_t ms)
{
    std::lock_guard lock(m_mutex);
    m_outputStallMs = ms;
}

std::size_t CNetCore::PendingRecordRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_pendingRecv.size();
}

std::size_t CNetCore::AdmittedPlayers() const
{
    return static_cast<std::size_t>(
        std::count_if(m_players.begin(), m_players.end(), [](const auto& p) { return p.second.admitted; }));
}

bool CNetCore::HostEntryProven(const CConn& c) const
{
    const auto p = m_players.find(c.player);
    return p != m_players.end() && p->second.admitted;
}

uint32_t CNetCore::HostJoinRefusal(uint32_t address)
{
    if (AdmittedPlayers() >= m_maxPlayers)
        return CVERR_HOSTFULL;
    // A person at the password prompt sends no other join meanwhile.
    for (CConn& x : m_conns)
        if (x.fd >= 0 && x.player && x.address == address)
            x.crowded = true;
    // An address that must wait is refused before it can take any place.
    const Clock::time_point now = Clock::now();
    const auto penalty = m_entryFailures.find(address);
    if (penalty != m_entryFailures.end() && now < penalty->second.until)
        return CVERR_HOSTBUSY;
    std::size_t pending = 0;
    std::size_t fromAddress = 0;
    for (const CConn& x : m_conns)
        if (x.fd >= 0 && x.player && !HostEntryProven(x))
        {
            ++pending;
            fromAddress += x.address == address ? 1 : 0;
        }
    if (pending >= kMaxPendingEntries || fromAddress >= kMaxPendingEntriesPerAddress)
    {
        // A full pool gives way as the connection table does, so that
        // entries that never prove keep no one out for long; but only to a
        // join from an address with no entry waiting (an address that holds
        // some would keep its own entries young by taking the place of each
        // as it grows old) and no entry failed for as long as failures are
        // remembered (a flood's addresses, which fail over and over, take
        // free places only and leave the ones that give way to newcomers).
        // A returning player's address (one played or stayed there) goes
        // ahead of addresses never seen. The places that give way go as free
        // ones do, to those who waited in line longest (a flood that tries
        // again at once would otherwise take each as it comes).
        const bool returning = HostAddressReturning(address, now);
        std::size_t mayGo = 0;
        const int evict = fromAddress == 0 && !HostLastEntryFailure(address, now, kNoOnesPlaceAfterFailure)
                              ? HostEntryToEvict(now, returning, &mayGo)
                              : -1;
        if (evict >= 0 && !returning && HostBehindInLine(address, mayGo, now))
            return CVERR_HOSTBUSY;
        if (evict < 0)
        {
            if (fromAddress == 0)
                HostKeepInLine(address, now);
            return CVERR_HOSTBUSY;
        }
        CConn& gone = m_conns[static_cast<std::size_t>(evict)];
        // A person at the password prompt who loses the place did nothing
        // wrong: its address does not wait for it.
        const bool person = HostEntryStanding(gone, now) == EntryStanding::AtPrompt;
        Log(1, person ? "too many entries waiting; one at its password prompt gave way"
                      : "too many entries waiting; one that waited too long gave way");
        gone.overdue = !person;
        gone.excused = person;
        CloseConn(evict, true);
    }
    else if (fromAddress == 0 && !HostAddressReturning(address, now) &&
             HostBehindInLine(address, kMaxPendingEntries - pending, now))
        return CVERR_HOSTBUSY; // a returning player goes ahead of the line too
    m_entryLine.erase(address);
    return 0;
}

bool CNetCore::HostBehindInLine(uint32_t address, std::size_t freePlaces, Clock::time_point now)
{
    HostKeepInLine(address, now);
    const auto own = m_entryLine.find(address);
    const Clock::time_point since = own == m_entryLine.end() ? now : own->second.since;
    // Only an address that tried again is waited for: one join from each
    // of many addresses, as a spray sends them, keeps no place free.
    const auto ahead = std::count_if(m_entryLine.begin(), m_entryLine.end(),
                                     [&](const auto& s) {
                                         return s.first != address && s.second.since < since &&
                                                s.second.lastTry > s.second.since;
                                     });
    return static_cast<std::size_t>(ahead) >= freePlaces;
}

void CNetCore::HostKeepInLine(uint32_t address, Clock::time_point now)
{
    // An address that no longer tries again leaves the line.
    const auto retry = std::chrono::milliseconds(m_lineRetryMs);
    std::erase_if(m_entryLine, [now, retry](const auto& s) { return now - s.second.lastTry > retry; });
    const auto own = m_entryLine.find(address);
    if (own != m_entryLine.end())
    {
        if (now - own->second.lastTry < std::chrono::milliseconds(m_lineSoonestRetryMs))
            own->second.since = now;
        own->second.lastTry = now;
    }
    // An address whose entry failed takes a free place only after all who
    // wait in line, as it takes no one else's.
    else if (m_entryLine.size() < kMaxLine && !HostLastEntryFailure(address, now, kNoOnesPlaceAfterFailure))
        m_entryLine[address] = {now, now};
}

CNetCore::EntryStanding CNetCore::HostEntryStanding(const CConn& c, Clock::time_point now) const
{
    if (now - c.lastHeard > std::chrono::milliseconds(m_silentMs))
        return EntryStanding::Silent;
    return c.asked && !c.crowded ? EntryStanding::AtPrompt : EntryStanding::Talking;
}

std::optional<std::chrono::steady_clock::time_point>
CNetCore::HostLastEntryFailure(uint32_t address, Clock::time_point now,
                               std::optional<Clock::duration> within) const
{
    const auto f = m_entryFailures.find(address);
    if (f == m_entryFailures.end() || f->second.count == 0 ||
        now - f->second.last > within.value_or(std::chrono::milliseconds(m_longestPenaltyMs)))
        return std::nullopt;
    return f->second.last;
}

int CNetCore::HostEntryToEvict(Clock::time_point now, bool provenJoin, std::size_t* mayGoCount) const
{
    // What an entry has shown decides, not its age alone. A silent entry
    // goes at once; one that talks, once it has had a proof's time. A person
    // at the password prompt keeps the place to its deadline, unless its
    // address holds other waiting entries too or had failed before this one
    // began. For a join from a returning player's address, any entry from
    // an address never seen may go too. Among those that may go,
    // the one that showed least goes first, then one from an address never
    // seen, then one of the address that holds most entries (a flood from a
    // few addresses pays before a person waiting alone), then one of an
    // address that failed, then the one waiting longest.
    std::map<uint32_t, std::size_t> held;
    for (const CConn& x : m_conns)
        if (x.fd >= 0 && x.player && !HostEntryProven(x))
            ++held[x.address];
    auto failedBefore = [&](const CConn& x)
    {
        const auto last = HostLastEntryFailure(x.address, now);
        return last && *last <= x.opened;
    };
    int best = -1;
    auto rank = [&](const CConn& x)
    {
        return std::make_tuple(-static_cast<int>(HostEntryStanding(x, now)),
                               !HostAddressReturning(x.address, now), held[x.address], failedBefore(x),
                               now - x.opened);
    };
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        const CConn& x = m_conns[i];
        if (x.fd < 0 || !x.player || HostEntryProven(x))
            continue;
        const EntryStanding standing = HostEntryStanding(x, now);
        const bool proofTimeOver = now - x.opened > std::chrono::milliseconds(m_proofMs);
        const bool mayGo = standing == EntryStanding::Silent ||
                           (proofTimeOver &&
                            (standing == EntryStanding::Talking || held[x.address] > 1 || failedBefore(x))) ||
                           (provenJoin && !HostAddressReturning(x.address, now));
        if (!mayGo)
            continue;
        if (mayGoCount)
            ++*mayGoCount;
        if (best < 0 || rank(x) > rank(m_conns[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

void CNetCore::HostPenalise(uint32_t address, Clock::time_point now)
{
    if (m_entryFailures.size() >= kMaxPenalisedAddresses)
        std::erase_if(m_entryFailures, [now](const auto& f) { return f.second.until <= now; });
    if (m_entryFailures.size() >= kMaxPenalisedAddresses)
        m_entryFailures.erase(m_entryFailures.begin());
    // A place among the waiting entries is not kept for an address that waits.
    m_entryLine.erase(address);
    CEntryFailures& f = m_entryFailures[address];
    // Failures long ago are forgotten.
    if (f.count > 0 && now - f.until > std::chrono::milliseconds(kForgetEntryFailuresMs))
        f.count = 0;
    f.count = std::min<uint32_t>(f.count + 1, 16);
    const uint64_t wait = std::min<uint64_t>(uint64_t{m_firstPenaltyMs} << (f.count - 1), m_longestPenaltyMs);
    // A later failure never shortens a wait already set.
    f.until = std::max(f.until, now + std::chrono::milliseconds(wait));
    f.last = now;
}

void CNetCore::HostNoteReturning(Clock::time_point now, uint32_t leaving)
{
    if (!leaving)
    {
        if (now - m_returningNoted < kNoteReturningEvery)
            return;
        m_returningNoted = now;
        // Players at a match that started: since when.
        for (const auto& [gid, g] : m_groups)
            if (g.started && g.data[1] == kGroupKindGame)
                for (uint32_t m : g.members)
                    if (CPlayer* p = FindPlayer(m); p && p->playingSince == Clock::time_point{})
                        p->playingSince = now;
    }
    auto note = [&](CPlayer& p)
    {
        if (p.local || !p.admitted || p.conn < 0 || static_cast<std::size_t>(p.conn) >= m_conns.size())
            return;
        uint8_t earned = kReturningNone;
        if (p.playingSince != Clock::time_point{} &&
            now - p.playingSince >= std::chrono::milliseconds(m_returningPlayMs))
            earned = kReturningPlayed;
        else if (now - p.admittedAt >= std::chrono::milliseconds(m_returningStayMs))
            earned = kReturningStayed;
        // An address remembered already is kept fresh by every player who
        // enters from there; one that earns nothing new is not looked up again.
        const uint32_t address = m_conns[static_cast<std::size_t>(p.conn)].address;
        if (earned > p.returning || (leaving && HostAddressReturning(address, now)))
        {
            p.returning = std::max(p.returning, earned);
            HostRememberReturning(address, p.returning, now);
        }
    };
    if (leaving)
    {
        if (CPlayer* p = FindPlayer(leaving))
            note(*p);
        return;
    }
    for (auto& [id, p] : m_players)
        note(p);
}

void CNetCore::HostRememberReturning(uint32_t address, uint8_t earned, Clock::time_point now)
{
    auto known = m_returningAddresses.find(address);
    if (known == m_returningAddresses.end())
    {
        if (m_returningAddresses.size() >= m_maxReturningAddresses)
        {
            // Those a week unused go first, then one that only stayed before
            // one that played, then the one unused longest.
            std::erase_if(m_returningAddresses,
                          [now](const auto& a) { return now - a.second.last > kForgetReturningAddress; });
            if (m_returningAddresses.size() >= m_maxReturningAddresses)
                m_returningAddresses.erase(
                    std::min_element(m_returningAddresses.begin(), m_returningAddresses.end(),
                                     [](const auto& a, const auto& b) {
                                         return std::tie(a.second.earned, a.second.last) <
                                                std::tie(b.second.earned, b.second.last);
                                     }));
        }
        known = m_returningAddresses.emplace(address, CReturningAddress{}).first;
    }
    known->second.last = now;
    known->second.earned = std::max(known->second.earned, earned);
}

bool CNetCore::HostAddressReturning(uint32_t address, Clock::time_point now) const
{
    const auto a = m_returningAddresses.find(address);
    return a != m_returningAddresses.end() && now - a->second.last <= kForgetReturningAddress;
}

int CNetCore::HostConnToEvict(const uint32_t* address) const
{
    // A connection still in its handshake gives way before one whose player
    // waits for its entry; among those, the oldest.
    int best = -1;
    auto rank = [&](const CConn& x) { return std::make_pair(x.player != 0, x.opened); };
    for (std::size_t i = 0; i < m_conns.size(); ++i)
    {
        const CConn& x = m_conns[i];
        if (x.fd < 0 || HostEntryProven(x) || (address && x.address != *address))
            continue;
        if (best < 0 || rank(x) < rank(m_conns[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    }
    return best;
}

bool CNetCore::HostEntryInTime(const CConn& c, Clock::time_point now) const
{
    const auto since = now - c.opened;
    if (c.player == 0)
        return since <= std::chrono::milliseconds(m_handshakeMs);
    const auto p = m_players.find(c.player);
    if (p == m_players.end() || p->second.admitted)
        return true;
    return since <= std::chrono::milliseconds(m_entryMs);
}

void CNetCore::KillConnections()
{
    std::lock_guard lock(m_mutex);
    for (CConn& c : m_conns)
        if (c.fd >= 0)
            shutdown(c.fd, SHUT_RDWR);
}

void CNetCore::Wake()
{
    if (m_wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof one);
    }
}

void CNetCore::StartThread()
{
    if (m_thread.joinable())
        return;
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_stop = false;
    m_thread = std::thread([this] { ThreadMain(); });
}

void CNetCore::StopThread()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    Wake();
    m_thread.join();
    close(m_wakeFd);
    m_wakeFd = -1;
}

void CNetCore::AcceptClients()
{
    for (;;)
    {
        sockaddr_storage peer{};
        socklen_t peerLen = sizeof peer;
        const int fd =
            accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const uint32_t address =
            peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr.s_addr : 0;
        std::size_t open = 0;
        std::size_t fromAddress = 0;
        for (const CConn& x : m_conns)
            if (x.fd >= 0)
            {
                ++open;
                fromAddress += x.address == address ? 1 : 0;
            }
        if (open >= m_maxConnections || fromAddress >= m_maxConnectionsPerAddress)
        {
            // A full table takes the new connection in place of the oldest
            // one without a proven entry, so that connections that never
            // enter cannot keep players out; a full address gives way only
            // among its own connections.
            const int evict = HostConnToEvict(fromAddress >= m_maxConnectionsPerAddress ? &address : nullptr);
            if (evict < 0)
            {
                Log(1, "too many connections; one refused");
                close(fd);
                continue;
            }
            Log(1, "too many connections; the oldest without an entry closed");
            m_conns[static_cast<std::size_t>(evict)].overdue = true;
            CloseConn(evict, true);
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The system keeps little of a peer's output unsent: the rest waits
        // in the host's queue, where what others sent may still be dropped
        // and the peer's own messages are not held behind it.
        const int unsent = static_cast<int>(kKernelUnsent);
        setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
        CConn c;
        c.fd = fd;
        c.key = std::make_unique<CKeyPair>();
        const auto hello = c.key->Hello();
        c.out.assign(hello.begin(), hello.end());
        c.address = address;
        c.opened = c.lastHeard = c.lastSent = c.lastTaken = Clock::now();
        // A closed slot is reused so that player records keep their index.
        auto slot = std::find_if(m_conns.begin(), m_conns.end(), [](const CConn& x) { return x.fd < 0; });
        if (slot != m_conns.end())
            *slot = std::move(c);
        else
            m_conns.push_back(std::move(c));
    }
}

void CNetCore::AnswerProbes()
{
    for (;;)
    {
        uint8_t buf[64];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(m_udpFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return;
        if (n != static_cast<ssize_t>(sizeof kProbe - 1) || std::memcmp(buf, kProbe, sizeof kProbe - 1) != 0)
            continue;
        uint8_t answer[sizeof kProbeAnswer + 1];
        std::memcpy(answer, kProbeAnswer, sizeof kProbeAnswer - 1);
        answer[sizeof kProbeAnswer - 1] = static_cast<uint8_t>(m_port & 0xFF);
        answer[sizeof kProbeAnswer] = static_cast<uint8_t>(m_port >> 8);
        sendto(m_udpFd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

void CNetCore::ReadConn(int index)
{
    // So much from one peer in each round: a peer that sends without pause
    // must not keep the host from the others' commands and output.
    uint8_t buf[16384];
    for (int reads = 0; reads < kReadsPerRound; ++reads)
    {
        CConn& c = m_conns[index];
        if (c.fd < 0)
            return;
        const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        {
            if (c.reader && c.reader->HasPartial())
                Log(1, "connection ended inside a frame");
            CloseConn(index, true);
            return;
        }
        if (n < 0)
            return;
        c.lastHeard = Clock::now();
        std::span<const uint8_t> bytes(buf, static_cast<std::size_t>(n));
        if (!c.live)
        {
            // The host side: the client's hello first.
            const std::size_t take = std::min(bytes.size(), kHelloSize - c.helloIn.size());
            c.helloIn.insert(c.helloIn.end(), bytes.begin(), bytes.begin() + take);
            bytes = bytes.subspan(take);
            if (c.helloIn.size() < kHelloSize)
                continue;
            auto peer = ParseHello(c.helloIn);
            std::optional<std::array<uint8_t, kKeySize>> secret;
            std::optional<CSessionKeys> keys;
            if (peer)
                secret = c.key->Agree(*peer);
            if (secret)
                keys = DeriveKeys(*secret, *peer, c.key->PublicKey());
            if (!keys)
            {
                CloseConn(index, false);
                return;
            }
            c.sealer = CSealer(keys->hostToClient);
            c.reader = std::make_unique<CFrameReader>(CSealer(keys->clientToHost));
            c.live = true;
            // The host's first sealed message proves its identity: its
            // long-term key signs both ephemeral keys.
            const auto& identity = m_identity->PublicKey();
            const auto signature = m_identity->Sign(HandshakeTranscript(*peer, c.key->PublicKey(), identity));
            if (!signature)
            {
                CloseConn(index, false);
                return;
            }
            c.binding = ChannelBinding(*peer, c.key->PublicKey(), identity);
            CWireMsg proof;
            proof.type = WireType::HostProof;
            proof.data.assign(identity.begin(), identity.end());
            proof.data.insert(proof.data.end(), signature->begin(), signature->end());
            SendWire(c, proof);
        }
        c.reader->Append(bytes);
        if (!TakeFrames(index))
            return;
    }
}

bool CNetCore::TakeFrames(int index)
{
    std::vector<uint8_t> plain;
    for (;;)
    {
        CConn& cur = m_conns[index];
        if (cur.fd < 0 || !cur.reader)
            return false;
        const CFrameReader::Result r = cur.reader->Next(plain);
        if (r == CFrameReader::Result::NeedMore)
            return true;
        std::optional<CWireMsg> m;
        if (r == CFrameReader::Result::Frame)
            m = DecodeWire(plain);
        if (!m)
        {
            // A frame that fails its checks ends the connection.
            Log(1, "bad frame; connection closed");
            if (m_role == Role::Client)
            {
                CNote note;
                note.code = CVCMD_RECVERROR;
                note.block = Block(CVCMD_RECVERROR, 24);
                PushNote(std::move(note));
            }
            CloseConn(index, true);
            return false;
        }
        OnFrame(index, *m);
    }
}

void CNetCore::WriteConn(CConn& conn)
{
    for (;;)
    {
        SealOut(conn);
        if (conn.Pending() == 0 || conn.fd < 0)
            break;
        const ssize_t w = send(conn.fd, conn.out.data() + conn.outAt, conn.Pending(), MSG_NOSIGNAL);
        if (w <= 0)
            break;
        conn.outAt += static_cast<std::size_t>(w);
        conn.lastTaken = Clock::now();
        if (conn.outAt == conn.out.size())
        {
            conn.out.clear();
            conn.outAt = 0;
        }
        else if (conn.outAt > conn.out.size() / 2)
        {
            conn.out.erase(conn.out.begin(), conn.out.begin() + static_cast<std::ptrdiff_t>(conn.outAt));
            conn.outAt = 0;
        }
    }
}

void CNetCore::ThreadMain()
{
    while (!m_stop)
    {
        std::vector<pollfd> fds;
        std::vector<int> owners; // -1 wake, -2 listen, -3 udp, else connection index
        int heartbeatMs = 1000;
        {
            std::lock_guard lock(m_mutex);
            heartbeatMs = static_cast<int>(std::clamp<uint32_t>(m_noComMs / 4, 50, 1000));
            fds.push_back({m_wakeFd, POLLIN, 0});
            owners.push_back(-1);
            if (m_listenFd >= 0)
            {
                fds.push_back({m_listenFd, POLLIN, 0});
                owners.push_back(-2);
            }
            if (m_udpFd >= 0)
            {
                fds.push_back({m_udpFd, POLLIN, 0});
                owners.push_back(-3);
            }
            for (std::size_t i = 0; i < m_conns.size(); ++i)
                if (m_conns[i].fd >= 0)
                {
                    short events = POLLIN;
                    if (m_conns[i].Pending() > 0)
                        events |= POLLOUT;
                    fds.push_back({m_conns[i].fd, events, 0});
                    owners.push_back(static_cast<int>(i));
                }
        }
        poll(fds.data(), fds.size(), heartbeatMs);
        std::lock_guard lock(m_mutex);
        if (m_silent)
            continue;
        for (std::size_t k = 0; k < fds.size(); ++k)
        {
            if (fds[k].revents == 0)
                continue;
            const int owner = owners[k];
            if (owner == -1)
            {
                uint64_t v = 0;
                [[maybe_unused]] const ssize_t n = read(m_wakeFd, &v, sizeof v);
            }
            else if (owner == -2)
                AcceptClients();
            else if (owner == -3)
                AnswerProbes();
            else if (static_cast<std::size_t>(owner) < m_conns.size() && m_conns[owner].fd == fds[k].fd)
            {
                if (fds[k].revents & (POLLIN | POLLHUP | POLLERR))
                    ReadConn(owner);
            }
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < m_conns.size(); ++i)
        {
            CConn& c = m_conns[i];
            if (c.fd < 0)
                continue;
            if (c.closing && c.Waiting() == 0)
            {
                CloseConn(static_cast<int>(i), true);
                continue;
            }
            // A peer that takes none of what waits for it is not reading:
            // others' traffic never cuts one that reads, however slowly.
            if (m_role == Role::Host && c.Waiting() > 0 &&
                now - c.lastTaken > std::chrono::milliseconds(m_outputStallMs))
            {
                Log(1, "output not taken; connection closed");
                CloseConn(static_cast<int>(i), true);
                continue;
            }
            if (m_role == Role::Host && !HostEntryInTime(c, now))
            {
                Log(1, "entry not finished in time; connection closed");
                c.overdue = true;
                CloseConn(static_cast<int>(i), true);
                continue;
            }
            // Silence past the no-communication time ends the connection.
            if (now - c.lastHeard > std::chrono::milliseconds(m_noComMs))
            {
                Log(1, "no communication; connection closed");
                CloseConn(static_cast<int>(i), true);
                continue;
            }
            if (c.live && now - c.lastSent > std::chrono::milliseconds(heartbeatMs))
            {
                CWireMsg ping;
                ping.type = WireType::Ping;
                SendWire(c, ping);
            }
            WriteConn(c);
        }
        if (m_role == Role::Host)
        {
            HostCheckTimeouts(now);
            HostNoteReturning(now);
        }
    }
}
} // namespace netlib
