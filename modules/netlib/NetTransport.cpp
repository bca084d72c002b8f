// The transport: sealing and queueing messages for a connection, reading and
// writing sockets, accepting connections and the library's own thread.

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
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace netlib
{
using namespace core;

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
    const Clock::time_point now = Now();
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
        const COutMsg& next = conn.queue.Front();
        // At a match (as player or spectator), what others send waits for
        // the peer's own; in the lobby it goes as it comes.
        const bool others =
            m_role == Role::Host && !all && !conn.queue.FrontIsOwn() && HostAtMatch(conn.player);
        // Others' messages go only into an empty link: what the peer has not
        // read yet of what was sent would stand ahead of its own next one.
        if (others && (conn.Pending() > 0 || Unread(conn) > kOthersIntoLink))
            break;
        if (others && (next.kind == OutKind::Chat || next.kind == OutKind::Event))
        {
            // What was sealed of it drains at its pace (the link's time, not
            // a clock a test holds); the next goes once no more than the
            // burst is ahead of that pace.
            const Clock::time_point now = Clock::now();
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - conn.othersAt).count();
            const std::size_t drained =
                static_cast<std::size_t>(std::max<int64_t>(ms, 0)) * kOthersPerSecond / 1000;
            conn.othersAhead = drained >= conn.othersAhead ? 0 : conn.othersAhead - drained;
            conn.othersAt = now;
            if (conn.othersAhead + next.plain.size() > kOthersAtOnce && conn.othersAhead > 0)
                break;
            conn.othersAhead += next.plain.size();
        }
        if (!conn.sealer.Seal(next.plain, conn.out))
            conn.closing = true;
        conn.queue.Pop();
    }
}

std::size_t CNetCore::Unread(CConn& conn)
{
    // What the system holds, unsent or not acknowledged: a peer that does
    // not read closes its window and it stays. (The window the peer offers
    // would tell what fills its buffer too, but a peer that read it all
    // need not say so until more comes.)
    int held = 0;
    if (conn.fd < 0 || ioctl(conn.fd, SIOCOUTQ, &held) != 0)
        return 0;
    return static_cast<std::size_t>(std::max(held, 0));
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
            SendWire(c, msg, EventKindFor(concerned.count(c.player) != 0), m_chargeAddress);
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
    c.held.reset();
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
        HostNoteReturning(Now(), player);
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
            HostPenalise(c.address, Now());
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
            LogConnLine("a join whose two names differ was refused\n");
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
                    LogConnLine("bad frame; connection closed");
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
            // A full table takes the new connection in place of one without
            // a proven entry from the address that holds most of them, so
            // that neither connections that never enter nor one address's
            // many keep others out; a full address gives way only among its
            // own connections.
            const int evict = HostConnToEvict(address, fromAddress >= m_maxConnectionsPerAddress);
            if (evict < 0)
            {
                LogConnLine("too many connections; one refused");
                close(fd);
                continue;
            }
            LogConnLine("too many connections; one without an entry closed");
            m_conns[static_cast<std::size_t>(evict)].overdue = true;
            CloseConn(evict, true);
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The system keeps little of a peer's output unsent: the rest waits
        // in the host's queue, where what others sent may still be dropped
        // and the peer's own messages go first.
        const int unsent = static_cast<int>(kKernelUnsent);
        setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
        // The host's key pair and hello wait for the client's hello: a
        // connection that never speaks costs no key exchange.
        CConn c;
        c.fd = fd;
        c.address = address;
        c.opened = c.lastHeard = c.lastSent = c.lastTaken = Now();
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
                LogConnLine("connection ended inside a frame");
            CloseConn(index, true);
            return;
        }
        if (n < 0)
            return;
        c.lastHeard = Now();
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
            {
                c.key = std::make_unique<CKeyPair>();
                const auto hello = c.key->Hello();
                c.out.insert(c.out.end(), hello.begin(), hello.end());
                secret = c.key->Agree(*peer);
            }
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
        if (!TakeFrames(index) || m_conns[index].held)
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
        if (cur.held)
            return true;
        const CFrameReader::Result r = cur.reader->Next(plain);
        if (r == CFrameReader::Result::NeedMore)
            return true;
        std::optional<CWireMsg> m;
        if (r == CFrameReader::Result::Frame)
            m = DecodeWire(plain);
        if (!m)
        {
            // A frame that fails its checks ends the connection.
            LogConnLine("bad frame; connection closed");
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
        // A command that must wait stops the reading of its connection.
        if (m_role == Role::Host && HostMustHold(cur, *m))
        {
            cur.held = std::move(m);
            return true;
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
        // So much at a time: the system takes a write whole while little of
        // what it holds is unsent, and what it holds can no longer give way
        // to the peer's own.
        const std::size_t chunk =
            m_role == Role::Host ? std::min(conn.Pending(), kKernelUnsent) : conn.Pending();
        const ssize_t w = send(conn.fd, conn.out.data() + conn.outAt, chunk, MSG_NOSIGNAL);
        if (w <= 0)
            break;
        conn.outAt += static_cast<std::size_t>(w);
        conn.lastTaken = Now();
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
        int waitMs = heartbeatMs;
        {
            std::lock_guard lock(m_mutex);
            heartbeatMs = static_cast<int>(std::clamp<uint32_t>(m_noComMs / 4, 50, 1000));
            waitMs = heartbeatMs;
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
                    // Output that waits for its pace is looked at again soon.
                    if (m_conns[i].live && m_conns[i].Pending() == 0 && !m_conns[i].queue.Empty())
                        waitMs = std::min(waitMs, kOthersPaceLookMs);
                    short events = m_conns[i].held ? 0 : POLLIN;
                    if (m_conns[i].Pending() > 0)
                        events |= POLLOUT;
                    fds.push_back({m_conns[i].fd, events, 0});
                    owners.push_back(static_cast<int>(i));
                }
        }
        poll(fds.data(), fds.size(), waitMs);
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
                // A connection whose command waits is read once it went,
                // unless it ends meanwhile.
                if (m_conns[owner].held && (fds[k].revents & (POLLHUP | POLLERR)))
                    CloseConn(owner, true);
                else if (!m_conns[owner].held && (fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    ReadConn(owner);
            }
        }
        const Clock::time_point now = Now();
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
            // others' traffic never cuts one that reads, however slowly (its
            // reading shows as what it has not read getting less).
            if (m_role == Role::Host && c.live && c.Waiting() > 0)
            {
                const std::size_t unread = Unread(c);
                if (unread < c.unreadSeen)
                    c.lastTaken = now;
                c.unreadSeen = unread;
            }
            if (m_role == Role::Host && c.Waiting() > 0 &&
                now - c.lastTaken > std::chrono::milliseconds(m_outputStallMs))
            {
                Log(1, "output not taken; connection closed");
                CloseConn(static_cast<int>(i), true);
                continue;
            }
            if (m_role == Role::Host && !HostEntryInTime(c, now))
            {
                LogConnLine("entry not finished in time; connection closed");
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
        // Commands that waited go once their receivers took enough; their
        // connections are read again. The host not reading is no silence.
        for (std::size_t i = 0; i < m_conns.size(); ++i)
        {
            CConn& c = m_conns[i];
            if (c.fd < 0 || !c.held)
                continue;
            c.lastHeard = now;
            if (HostMustHold(c, *c.held))
                continue;
            const CWireMsg held = std::move(*c.held);
            c.held.reset();
            OnFrame(static_cast<int>(i), held);
            TakeFrames(static_cast<int>(i));
        }
        if (m_role == Role::Host)
        {
            HostCheckTimeouts(now);
            HostNoteReturning(now);
        }
    }
}

} // namespace netlib
