#pragma once

// A flood of joins as an attacker runs it against a host's waiting places:
// many clients at once from chosen loopback addresses, each of whose entries
// behaves as a person's would (it is asked for its password, its client pings
// every second) and never answers. Every client works on its own, without
// waiting for the others: an entry that ends is reopened at once, and so is
// a refused join (a flood does not wait as a person's client does).
//
// Three shapes: so many addresses that hold so many entries each (reopening
// from the same address), or addresses never used before, one entry each, so
// many new addresses a minute, each a client of its own that tries again from
// its address until the host takes its join, holds that entry until it ends
// and is done; new ones keep coming at that rate whatever became of the
// earlier ones. In waves, that many new addresses come at once, and each
// entry the host ends is refilled at once from another new address.

#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace netbench
{
struct CAttackShape
{
    uint32_t first = 0x010000; // the first address: 127.0.0.0 with these low 24 bits
    std::size_t addresses = 64;
    std::size_t perAddress = 4;
    // Addresses never used before, one entry each, so many a minute (0: the
    // shape of addresses that hold perAddress entries each), for so many
    // minutes at most.
    std::size_t freshPerMinute = 0;
    std::size_t freshMinutes = 15;
    bool waves = false; // freshPerMinute at once, each refilled when it ends
    int retryMs = 0;    // a refused join tries again after this
    int pingMs = 1000;
};

class CEntryAttack
{
public:
    CEntryAttack(uint32_t port, const CAttackShape& shape) : m_port(port), m_shape(shape)
    {
        const std::size_t n = shape.waves            ? shape.freshPerMinute
                              : shape.freshPerMinute ? shape.freshPerMinute * shape.freshMinutes
                                                     : shape.addresses * shape.perAddress;
        m_slots.resize(n);
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        m_start = Clock::now();
        for (std::size_t i = 0; i < n; ++i)
        {
            CSlot& s = m_slots[i];
            // The k-th new address comes k minutes / freshPerMinute after the start.
            s.address = shape.first + static_cast<uint32_t>(shape.freshPerMinute ? i : i / shape.perAddress);
            s.at = shape.freshPerMinute && !shape.waves
                       ? m_start + std::chrono::milliseconds(60000 * i / shape.freshPerMinute)
                       : m_start;
        }
        m_nextFresh = shape.first + static_cast<uint32_t>(n);
        m_thread = std::thread([this] { Run(); });
    }
    ~CEntryAttack()
    {
        m_stop = true;
        m_thread.join();
        for (CSlot& s : m_slots)
            Drop(s);
        close(m_epoll);
    }
    CEntryAttack(const CEntryAttack&) = delete;
    CEntryAttack& operator=(const CEntryAttack&) = delete;

    // Joins the host took, joins it refused, entries held right now.
    std::size_t Joined() const { return m_joined; }
    std::size_t Refused() const { return m_refused; }
    std::size_t Holding() const { return m_holding; }

private:
    using Clock = std::chrono::steady_clock;
    enum class State
    {
        Idle,       // waits until `at` to join
        Connecting, // the TCP connect runs
        Hello,      // waits for the host's hello
        Joining,    // the join is out; waits for the welcome or the refusal
        Holding,    // welcomed: pings, never answers
        Done,       // a new address's entry ended
    };
    struct CSlot
    {
        State state = State::Idle;
        int fd = -1;
        uint32_t address = 0;
        Clock::time_point at{};
        Clock::time_point pinged{};
        std::unique_ptr<netlib::CKeyPair> key;
        std::vector<uint8_t> in;
        std::optional<netlib::CSealer> sealer;
        std::unique_ptr<netlib::CFrameReader> reader;
    };

    void Drop(CSlot& s)
    {
        if (s.fd >= 0)
        {
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, s.fd, nullptr);
            close(s.fd);
        }
        if (s.state == State::Holding)
            --m_holding;
        s.fd = -1;
        s.state = State::Idle;
        s.key.reset();
        s.reader.reset();
        s.sealer.reset();
        s.in.clear();
    }

    // The join ended: refused (tried again from the same address), or an
    // entry that ended (reopened at once; a new address's client is done).
    void End(CSlot& s, bool refused)
    {
        const bool held = s.state == State::Holding;
        Drop(s);
        s.at = Clock::now() + std::chrono::milliseconds(refused ? m_shape.retryMs : 0);
        if (held && m_shape.waves)
            s.address = m_nextFresh++;
        else if (held && m_shape.freshPerMinute)
            s.state = State::Done;
        if (refused)
            ++m_refused;
    }

    void Start(CSlot& s, Clock::time_point now)
    {
        s.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000000u | (s.address & 0xFFFFFFu));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(m_port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s.fd < 0 || bind(s.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            (connect(s.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS))
        {
            End(s, true);
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT;
        ev.data.u64 = static_cast<uint64_t>(&s - m_slots.data());
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, s.fd, &ev);
        s.state = State::Connecting;
        s.at = now; // when the connect began
    }

    void Send(CSlot& s, const netlib::CWireMsg& m)
    {
        std::vector<uint8_t> frame;
        if (s.sealer && s.sealer->Seal(netlib::EncodeWire(m), frame)) [[maybe_unused]]
            const ssize_t n = send(s.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    }

    void OnWritable(CSlot& s)
    {
        int error = 0;
        socklen_t len = sizeof error;
        getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error)
        {
            End(s, true);
            return;
        }
        s.key = std::make_unique<netlib::CKeyPair>();
        const auto hello = s.key->Hello();
        if (send(s.fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        {
            End(s, true);
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = static_cast<uint64_t>(&s - m_slots.data());
        epoll_ctl(m_epoll, EPOLL_CTL_MOD, s.fd, &ev);
        s.state = State::Hello;
    }

    void OnReadable(CSlot& s)
    {
        uint8_t buf[16384];
        for (;;)
        {
            const ssize_t n = recv(s.fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            {
                End(s, s.state != State::Holding);
                return;
            }
            if (n < 0)
                return;
            if (s.state == State::Holding)
                continue; // what the host says to a held entry does not matter
            std::span<const uint8_t> bytes(buf, static_cast<std::size_t>(n));
            if (s.state == State::Hello)
            {
                const std::size_t take = std::min(bytes.size(), netlib::kHelloSize - s.in.size());
                s.in.insert(s.in.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
                bytes = bytes.subspan(take);
                if (s.in.size() < netlib::kHelloSize)
                    continue;
                const auto hostKey = netlib::ParseHello(s.in);
                const auto secret = hostKey ? s.key->Agree(*hostKey) : std::nullopt;
                const auto keys =
                    secret ? netlib::DeriveKeys(*secret, s.key->PublicKey(), *hostKey) : std::nullopt;
                if (!keys)
                {
                    End(s, true);
                    return;
                }
                s.sealer.emplace(keys->clientToHost);
                s.reader = std::make_unique<netlib::CFrameReader>(netlib::CSealer(keys->hostToClient));
                netlib::CWireMsg join;
                join.type = netlib::WireType::Join;
                join.name = "attack";
                join.comment = "bytes";
                join.data.assign(netlib::kWirePlayerData, 0);
                join.data[0] = 2;
                join.data[1] = 2;
                std::copy_n(join.name.begin(), join.name.size(), join.data.begin() + 36);
                std::copy_n(join.comment.begin(), join.comment.size(), join.data.begin() + 56);
                Send(s, join);
                s.state = State::Joining;
            }
            s.reader->Append(bytes);
            std::vector<uint8_t> plain;
            for (;;)
            {
                const auto r = s.reader->Next(plain);
                if (r == netlib::CFrameReader::Result::NeedMore)
                    break;
                const auto m =
                    r == netlib::CFrameReader::Result::Frame ? netlib::DecodeWire(plain) : std::nullopt;
                if (!m || m->type == netlib::WireType::Refuse)
                {
                    End(s, true);
                    return;
                }
                if (m->type == netlib::WireType::Welcome)
                {
                    s.state = State::Holding;
                    s.pinged = Clock::now();
                    s.reader.reset();
                    ++m_joined;
                    ++m_holding;
                    break;
                }
            }
        }
    }

    void Run()
    {
        std::vector<epoll_event> events(256);
        while (!m_stop)
        {
            const int n = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), 5);
            for (int k = 0; k < n; ++k)
            {
                CSlot& s = m_slots[events[static_cast<std::size_t>(k)].data.u64];
                if (s.fd < 0)
                    continue;
                if (s.state == State::Connecting)
                    OnWritable(s);
                else
                    OnReadable(s);
            }
            const auto now = Clock::now();
            for (CSlot& s : m_slots)
            {
                if (s.state == State::Idle && now >= s.at)
                    Start(s, now);
                else if (s.state == State::Connecting && now - s.at > std::chrono::seconds(3))
                    End(s, true); // a connect the host's queue dropped
                else if (s.state == State::Holding &&
                         now - s.pinged >= std::chrono::milliseconds(m_shape.pingMs))
                {
                    netlib::CWireMsg ping;
                    ping.type = netlib::WireType::Ping;
                    Send(s, ping);
                    s.pinged = now;
                }
            }
        }
    }

    uint32_t m_port;
    CAttackShape m_shape;
    Clock::time_point m_start{};
    std::vector<CSlot> m_slots;
    int m_epoll = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_joined{0};
    uint32_t m_nextFresh = 0; // waves: the next new address
    std::atomic<std::size_t> m_refused{0};
    std::atomic<std::size_t> m_holding{0};
    std::thread m_thread;
};
} // namespace netbench
