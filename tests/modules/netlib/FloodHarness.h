#pragma once

// Clients of bytes from chosen loopback addresses, one at a time or as a
// flood that holds the places of a host's waiting entries.

#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/modules/netlib/CoreHarness.h"

namespace nettest
{
// A bare TCP connection to the host from a chosen loopback address
// (127.0.0.0 with the low 24 bits of host), as a client of bytes would open it;
// with a receive buffer of so many bytes when given (a slow link's).
inline int RawConnect(uint32_t port, uint32_t host, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000000u | (host & 0xFFFFFFu));
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
    {
        close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// A client of bytes from a loopback address (RawConnect): the key agreement
// and a sealed join, as the library's client sends them (it takes the host's
// proof unchecked). It keeps its connection open until it is destroyed, and
// keeps it alive with pings when asked to, as a client does; once welcomed it
// sends commands and reads the host's.
class CByteJoiner
{
public:
    CByteJoiner() = default;
    CByteJoiner(const CByteJoiner&) = delete;
    CByteJoiner& operator=(const CByteJoiner&) = delete;
    ~CByteJoiner()
    {
        if (fd >= 0)
            close(fd);
    }

    // The player id of the welcome, or 0 with the refusal's code (0 when the
    // connection ended without one).
    uint32_t Join(uint32_t port, uint32_t host, const std::string& name, uint32_t& refusal)
    {
        refusal = 0;
        fd = RawConnect(port, host, receiveBuffer);
        netlib::CKeyPair key;
        const auto hello = key.Hello();
        std::array<uint8_t, netlib::kHelloSize> hostHello{};
        if (fd < 0 || write(fd, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()) ||
            !nettest::ReadExactly(fd, hostHello.data(), hostHello.size()))
            return 0;
        const auto hostKey = netlib::ParseHello(hostHello);
        const auto secret = hostKey ? key.Agree(*hostKey) : std::nullopt;
        const auto keys = secret ? netlib::DeriveKeys(*secret, key.PublicKey(), *hostKey) : std::nullopt;
        if (!keys)
            return 0;
        m_sealer = netlib::CSealer(keys->clientToHost);
        netlib::CSealer& sealer = *m_sealer;
        m_reader.emplace(netlib::CSealer(keys->hostToClient));
        netlib::CFrameReader& reader = *m_reader;
        netlib::CWireMsg join;
        join.type = netlib::WireType::Join;
        join.name = name;
        join.comment = comment;
        join.data.assign(netlib::kWirePlayerData, 0);
        join.data[0] = 2;
        join.data[1] = 2;
        const std::string& named = dataName ? *dataName : name;
        std::copy_n(named.begin(), std::min<std::size_t>(named.size(), 20), join.data.begin() + 36);
        std::copy_n(comment.begin(), std::min<std::size_t>(comment.size(), 52), join.data.begin() + 56);
        std::vector<uint8_t> frame;
        sealer.Seal(netlib::EncodeWire(join), frame);
        if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            return 0;
        std::vector<uint8_t> plain;
        uint8_t buf[16384];
        for (;;)
        {
            const netlib::CFrameReader::Result r = reader.Next(plain);
            if (r == netlib::CFrameReader::Result::NeedMore)
            {
                pollfd p{fd, POLLIN, 0};
                const ssize_t n = poll(&p, 1, 3000) == 1 ? read(fd, buf, sizeof buf) : 0;
                if (n <= 0)
                    return 0;
                reader.Append(std::span<const uint8_t>(buf, static_cast<std::size_t>(n)));
                continue;
            }
            const auto m =
                r == netlib::CFrameReader::Result::Frame ? netlib::DecodeWire(plain) : std::nullopt;
            if (!m)
                return 0;
            if (m->type == netlib::WireType::Welcome)
                return m->a;
            if (m->type == netlib::WireType::Refuse)
            {
                refusal = m->a;
                return 0;
            }
        }
    }

    // A command block to a player, a group or (0) the host's library.
    void Send(uint32_t to, const std::vector<uint8_t>& block)
    {
        netlib::CWireMsg command;
        command.type = netlib::WireType::Command;
        command.b = to;
        command.data = block;
        Send(command);
    }

    // The next command block with the code the host sends (others are
    // passed over); nullopt when none comes within the time.
    std::optional<std::vector<uint8_t>> Await(uint32_t code, int ms = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::vector<uint8_t> plain;
        uint8_t buf[16384];
        while (fd >= 0 && m_reader)
        {
            const netlib::CFrameReader::Result r = m_reader->Next(plain);
            if (r == netlib::CFrameReader::Result::NeedMore)
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                pollfd p{fd, POLLIN, 0};
                const ssize_t n = left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1
                                      ? read(fd, buf, sizeof buf)
                                      : 0;
                if (n <= 0)
                    return std::nullopt;
                m_reader->Append(std::span<const uint8_t>(buf, static_cast<std::size_t>(n)));
                continue;
            }
            const auto m =
                r == netlib::CFrameReader::Result::Frame ? netlib::DecodeWire(plain) : std::nullopt;
            if (!m)
                return std::nullopt;
            if (m->type == netlib::WireType::Command && m->data.size() >= 4 &&
                (m->data[0] | m->data[1] << 8 | m->data[2] << 16 | static_cast<uint32_t>(m->data[3]) << 24) ==
                    code)
                return m->data;
        }
        return std::nullopt;
    }

    void Ping()
    {
        netlib::CWireMsg ping;
        ping.type = netlib::WireType::Ping;
        Send(ping);
    }

    // Seals the message and writes it whole (waiting while the host does not
    // take it); false once the connection is gone.
    bool Send(const netlib::CWireMsg& msg)
    {
        std::vector<uint8_t> frame;
        if (fd < 0 || !m_sealer || !m_sealer->Seal(netlib::EncodeWire(msg), frame))
            return false;
        for (std::size_t done = 0; done < frame.size();)
        {
            const ssize_t n = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // What the host sends after the welcome opens here (the bytes read with
    // the welcome are in it already).
    netlib::CFrameReader* Reader() { return m_reader ? &*m_reader : nullptr; }

    int fd = -1;
    // The name in the join's player data (the join's own name when unset),
    // and the comment of both.
    std::optional<std::string> dataName;
    std::string comment = "bytes";
    // The connection's receive buffer (0: the system's).
    int receiveBuffer = 0;

private:
    std::optional<netlib::CSealer> m_sealer;
    std::optional<netlib::CFrameReader> m_reader;
};

// Small clients of bytes from many loopback addresses that hold every place
// among the waiting entries, as a flood would: each address keeps up to four
// entries and opens a new one as soon as one of its own ends or a join is
// refused. In the other shape every entry comes from an address never used
// before and is closed before it is a given age. Pinging entries keep their
// connection alive as a client does.
struct CFloodShape
{
    uint32_t first = 10; // the first address (RawConnect)
    std::size_t addresses = 8;
    bool freshAddresses = false; // addresses from first on, one per entry
    int closeBeforeMs = 0;       // 0: entries are held
    bool ping = false;
};

class CEntryFlood
{
public:
    CEntryFlood(uint32_t port, uint8_t first, std::size_t addresses)
        : CEntryFlood(port, CFloodShape{.first = first, .addresses = addresses})
    {
    }
    CEntryFlood(uint32_t port, const CFloodShape& shape)
        : m_port(port), m_shape(shape), m_next(shape.first),
          m_slots(shape.freshAddresses ? 32 : shape.addresses * 4)
    {
        // Filled once before the flood runs on its own, so that the pool is
        // full when the test begins.
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            Step(i);
        m_thread = std::thread(
            [this]
            {
                while (!m_stop)
                {
                    for (std::size_t i = 0; i < m_slots.size() && !m_stop; ++i)
                        Step(i);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
    }
    ~CEntryFlood()
    {
        m_stop = true;
        m_thread.join();
    }

    std::size_t Joined() const { return m_joined; }

private:
    struct CSlot
    {
        std::unique_ptr<CByteJoiner> joiner;
        std::chrono::steady_clock::time_point opened{};
        std::chrono::steady_clock::time_point pinged{};
    };

    void Step(std::size_t i)
    {
        CSlot& slot = m_slots[i];
        const auto now = std::chrono::steady_clock::now();
        if (slot.joiner)
        {
            pollfd p{slot.joiner->fd, POLLIN, 0};
            uint8_t buf[4096];
            if ((poll(&p, 1, 0) == 1 && read(slot.joiner->fd, buf, sizeof buf) <= 0) ||
                (m_shape.closeBeforeMs > 0 &&
                 now - slot.opened >= std::chrono::milliseconds(m_shape.closeBeforeMs)))
                slot.joiner.reset();
            else if (m_shape.ping && now - slot.pinged >= std::chrono::milliseconds(100))
            {
                slot.joiner->Ping();
                slot.pinged = now;
            }
            return;
        }
        auto j = std::make_unique<CByteJoiner>();
        uint32_t refusal = 0;
        const uint32_t address =
            m_shape.freshAddresses ? m_next++ : m_shape.first + static_cast<uint32_t>(i / 4);
        if (j->Join(m_port, address, "flood", refusal))
        {
            slot.joiner = std::move(j);
            slot.opened = slot.pinged = std::chrono::steady_clock::now();
            ++m_joined;
        }
    }

    uint32_t m_port;
    CFloodShape m_shape;
    uint32_t m_next;
    std::vector<CSlot> m_slots;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_joined{0};
    std::thread m_thread;
};

// The host's side of an entry, as its session does it: every player that
// joins is asked for its password at once. It keeps the players the host
// dropped. While it runs, it alone takes the host's notifications.
class CAsker
{
public:
    CAsker(CCoreHarness& host, uint32_t hostId) : m_host(host)
    {
        m_thread = std::thread(
            [this, hostId]
            {
                while (!m_stop)
                {
                    const std::optional<CNote> n = m_host.Next();
                    if (!n)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    else if (n->code == CVCMD_ADDPLAYER)
                        m_host.Send(hostId, n->At(8), Command(CVCMD_ENTRY, 108));
                    else if (n->code == CVCMD_DELPLAYER)
                    {
                        std::lock_guard lock(m_mutex);
                        m_dropped.insert(n->At(8));
                    }
                }
            });
    }
    ~CAsker()
    {
        m_stop = true;
        m_thread.join();
    }
    // Whether the host dropped the player within the time.
    bool Dropped(uint32_t id, int ms = 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;)
        {
            {
                std::lock_guard lock(m_mutex);
                if (m_dropped.count(id))
                    return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    CCoreHarness& m_host;
    std::mutex m_mutex;
    std::set<uint32_t> m_dropped;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace nettest
