// The client's side of the session: finding and joining a host (the key
// agreement, the host's proof and the password), and what it receives.

#include "modules/netlib/CvBlocks.h"
#include "modules/netlib/NetCore.h"
#include "modules/netlib/NetCoreShared.h"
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
using namespace core;

namespace
{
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

} // namespace netlib
